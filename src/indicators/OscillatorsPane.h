#pragma once
#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"
#include "indicators/Formulas.h"

namespace tarvex {

class AnalysisPane;

// The TXI filter gains of the active parameter set.
TxiGains TxiGainsOf(const AnalysisPane& q);
// The bar the TXI tracking filter starts from: two bars newer than the input average.
long long TxiFilterStart(const AnalysisPane& q);
// The ROC average: rocMa[i] is the mean of roc[i..i+average-1] for bars 0..n-period-average-1.
void AverageRoc(int n, int period, int average, const Line& roc, Line& rocMa,
                WindowSums* sums = nullptr);

// MACD, RSI, the stochastic oscillator, Williams %R, the TXI filter and ROC. Every step reads
// the series and the parameters from the document's quote pane at call time, writes only the
// lines, signals and trend it owns and allocates nothing, so the optimisers can call the steps
// directly with candidate parameters (after resetting the signal list themselves).
class OscillatorsPane {
 public:
  // Score increment of a Williams %R signal on bar 0 (TXI has none; the crossing rules hold
  // their own).
  static constexpr double kWmsIncrement = 0.3;
  // The TXI scan ends once a side holds more than this many signals.
  static constexpr int kTxiSignalLimit = 190;

  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(const AnalysisPane& q);

  // Zeroes every line, resets the six signal lists and empties the six trend texts.
  void Reset();

  void ComputeMacd(const AnalysisPane& q);
  void ScanMacd(const AnalysisPane& q);  // sets `macdTrend` too

  void ComputeRsi(const AnalysisPane& q);
  void ScanRsi(const AnalysisPane& q);  // sets `rsiTrend` too

  void ComputeStochastic(const AnalysisPane& q);
  // Sets `soTrend` too.
  void ScanStochastic(const AnalysisPane& q) { ScanStochastic(q, stochD); }
  // The same with `d` standing for `stochD` (the optimiser scans the %D lines it keeps for
  // several candidates where they are).
  void ScanStochastic(const AnalysisPane& q, const Line& d);

  void ComputeWms(const AnalysisPane& q);
  void ScanWms(const AnalysisPane& q);
  void SetWmsTrend();

  void ComputeTxi(const AnalysisPane& q);
  // The tracking filter over the input average as it stands (the second half of ComputeTxi):
  // the optimiser's candidates change the gains only.
  void FilterTxiInput(const AnalysisPane& q);
  // Sets `txiTrend` unless the scan stopped early.
  void ScanTxi(const AnalysisPane& q) { ScanTxi(q, txi); }
  // The same with `line` standing for `txi` (the optimiser scans the filter lines it keeps for
  // several candidates where they are).
  void ScanTxi(const AnalysisPane& q, const Line& line);

  void ComputeRoc(const AnalysisPane& q);
  void ScanRoc(const AnalysisPane& q);  // sets `rocTrend` too

  Line dif{}, dea{}, macdHist{};
  Line rsi{}, rsiMa{};
  Line stochK{}, stochD{}, stochJ{};
  Line wms{};
  Line txi{}, txiInput{};
  Line roc{}, rocMa{};
  SignalList macdSignals, rsiSignals, soSignals, wmsSignals, txiSignals, rocSignals;
  const char* macdTrend = kTrendNone;
  const char* rsiTrend = kTrendNone;
  const char* soTrend = kTrendNone;
  const char* wmsTrend = kTrendNone;
  const char* txiTrend = kTrendNone;
  const char* rocTrend = kTrendNone;

 private:
  // Work space of the stochastic and Williams %R steps, kept here so that no step allocates.
  WindowExtremes extremes_;
  Line raw_{};
  FlatBars flat_{};
};

}  // namespace tarvex
