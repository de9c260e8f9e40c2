#pragma once
#include <array>

#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {

class CZorvanDoc;

// Price moving averages, Bollinger bands, the moving-average envelope and the volume averages.
class AveragesPane {
 public:
  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(CZorvanDoc& doc);

  std::array<Line, 7> ma{};  // MA1..MA7
  Line bollUpper{}, bollLower{};
  Line envUpper{}, envLower{};
  double envWidth = 0.0;
  std::array<Line, 4> volMa{};
  SignalList maCross, bollinger, envelope;
  const char* maTrend = kTrendNone;
  double change1Pct = 0.0, change5Pct = 0.0;
};

}  // namespace tarvex
