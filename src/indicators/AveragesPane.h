#pragma once

namespace tarvex {

class CZorvanDoc;

class AveragesPane {
 public:
  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(CZorvanDoc& doc);
};

}  // namespace tarvex
