#pragma once
#include <array>
#include <string>

#include "core/Series.h"

namespace tarvex {

class AnalysisPane;

// Candlestick recognition: names at most one pattern ending on each bar of the analysed series
// (64 rule sets in six recognisers, bullish before bearish, high before medium before low
// reliability). The candle list page of the 28 newest bars is rendered in reports/.
//
// The per-bar texts point at static UTF-8 literals ("" when the bar has no pattern), so a scan
// allocates nothing.
class CandlestickPane {
 public:
  // Number of newest bars listed on the candle list page.
  static constexpr int kListedBars = 28;
  // Marker value of a bar with a pattern; the chart view turns it into a marker position.
  static constexpr double kMarkValue = 8.0;

  CandlestickPane();

  // Clears the results, computes `avg3` and tests every eligible bar; with `newestBarOnly` (a
  // scan, whose summary row shows the newest bar's pattern only) the newest bar alone.
  void Compute(const AnalysisPane& q, bool newestBarOnly = false);

  std::array<const char*, kMaxBars> patternName{};
  std::array<const char*, kMaxBars> patternTrend{};
  std::array<const char*, kMaxBars> patternKind{};
  std::array<const char*, kMaxBars> patternReliability{};
  Line avg3{};
  std::array<int, kMaxBars> bullBar{};
  std::array<int, kMaxBars> bearBar{};
  Line bullMark{};
  Line bearMark{};
  double avgBody = 0.0;
  int found = 0;

 private:
  void ClearResults();
  void ComputeAverageCloses(const AnalysisPane& q, int n);
  void ScanBars(const AnalysisPane& q, int n, bool newestBarOnly);
  void RecogniseBar(const AnalysisPane& q, int i);
};

}  // namespace tarvex
