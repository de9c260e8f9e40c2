#pragma once
#include <string>

namespace tarvex {

class CZorvanDoc;

// Quote source 1: one end-of-day file per trading day, holding a line per symbol.
class CEodReader {
 public:
  void Load(CZorvanDoc& doc);

  std::string m_fileKey;
  std::string m_specifiedPath;
  int m_fileFound = 0;
  int m_historyLoaded = 0;
};

}  // namespace tarvex
