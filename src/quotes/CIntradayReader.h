#pragma once

namespace tarvex {

class CZorvanDoc;

// Quote source 8: a tab-separated intraday file per symbol.
class CIntradayReader {
 public:
  void Load(CZorvanDoc& doc);

  int m_readResult = 1;
};

}  // namespace tarvex
