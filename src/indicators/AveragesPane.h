#pragma once
#include <array>

#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {

class AnalysisPane;

// Whether the price moving averages are simple (the MA kind "0") rather than exponential.
bool SimpleAverages(const AnalysisPane& q);

// Price moving averages, Bollinger bands, the moving-average envelope and the volume averages.
// Every step reads the series and the parameters from the document's quote pane at call time,
// writes only the lines and signals it owns and allocates nothing, so the optimisers can call
// the steps directly with candidate parameters.
class AveragesPane {
 public:
  // Score increments of a signal on bar 0 (the MA crossing rule holds its own).
  static constexpr double kBollingerIncrement = 0.3;
  static constexpr double kEnvelopeBuyIncrement = 0.3;
  static constexpr double kEnvelopeSellIncrement = 0.2;

  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(const AnalysisPane& q);

  // Zeroes every line and resets the three signal lists and the MA trend.
  void Reset();
  // The 1-bar and 5-bar percentage changes of the price.
  void ComputeChanges(const AnalysisPane& q);
  // MA1..MA7: simple averages of the positive prices when the MA kind is "0", else seeded EMAs.
  void ComputeMovingAverages(const AnalysisPane& q);
  // Crossings of MA1 and MA2 into `maCross`; sets `maTrend`.
  void ScanMaCross(const AnalysisPane& q);
  void ComputeBollinger(const AnalysisPane& q);
  void ScanBollingerBuys(const AnalysisPane& q);
  void ScanBollingerSells(const AnalysisPane& q);
  void ComputeEnvelope(const AnalysisPane& q);
  // The envelope scans look at the newest 30 bars and need more than 40 bars of data.
  void ScanEnvelopeBuys(const AnalysisPane& q);
  void ScanEnvelopeSells(const AnalysisPane& q);
  void ComputeVolumeAverages(const AnalysisPane& q);

  std::array<Line, 7> ma{};  // MA1..MA7
  Line bollUpper{}, bollLower{};
  Line envUpper{}, envLower{};
  double envWidth = 0.0;
  std::array<Line, 4> volMa{};
  SignalList maCross, bollinger, envelope;
  const char* maTrend = kTrendNone;
  double change1Pct = 0.0, change5Pct = 0.0;

 private:
  // Work series, kept here so that no step allocates: the Bollinger middle line and the
  // envelope's 10-bar average.
  Line bollMiddle_{};
  Line envAverage_{};
};

}  // namespace tarvex
