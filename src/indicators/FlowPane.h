#pragma once
#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {
struct WindowSums;
}

namespace tarvex {

class AnalysisPane;

// The MFI and CCI averages: out[i] is the mean of in[i..i+average-1] for bars 0..n-period-
// average-1 (MFI) and 0..n-period-average-2 (CCI).
void AverageMfi(int n, int period, int average, const Line& mfi, Line& mfiMa,
                WindowSums* sums = nullptr);
void AverageCci(int n, int period, int average, const Line& cci, Line& cciMa,
                WindowSums* sums = nullptr);

// MFI, EFI, DMI/ADX and CCI.
//
// Every step reads its periods from the document's parameter arrays when it is called, so the
// optimiser can write a candidate and call a single step again. Line steps zero their own lines
// first; scan steps only append to their SignalList (the caller resets it). No step allocates.
class FlowPane {
 public:
  // The DMI is computed only with more than 32 bars, the CCI only with more than 60.
  static constexpr int kDmiMinBars = 32;
  static constexpr int kCciMinBars = 60;

  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(AnalysisPane& q);

  // Money flow index over MfiPeriod bars and its average over MfiAverage bars.
  void ComputeMfi(const AnalysisPane& q);
  // Its crossings of the average; also sets `mfiTrend`.
  void ScanMfi(const AnalysisPane& q);

  // Force index, its average (EfiAverage) and signal (EfiSignal), the signals and the
  // trend, in one step: the lines, then the scan.
  void ComputeEfi(const AnalysisPane& q);
  void ComputeEfiLines(const AnalysisPane& q);
  // The lines' steps: the force depends on no parameter, its average on EfiAverage, the
  // signal line on both periods.
  void ComputeEfiForce(const AnalysisPane& q);
  void AverageEfiForce(const AnalysisPane& q);
  void ComputeEfiSignal(const AnalysisPane& q);
  // Also sets `efiTrend`.
  void ScanEfi(const AnalysisPane& q);
  static bool EfiPeriodsUsable(const AnalysisPane& q);

  // Directional movement over DmiPeriod bars. Returns false when the series is too short for
  // the period, in which case nothing is computed and the scans should not run. An out-of-range
  // period becomes 14, also in the parameter.
  bool ComputeDmi(AnalysisPane& q);
  // The crossings of +DI and -DI; also sets `dmiTrend`.
  void ScanDmi(const AnalysisPane& q);

  // Commodity channel index over CciPeriod bars and its average over CciAverage bars.
  void ComputeCci(const AnalysisPane& q);
  // Its crossings of the average; also sets `cciTrend`.
  void ScanCci(const AnalysisPane& q);

  Line mfi{}, mfiMa{};
  Line efiForce{}, efiMa{}, efiSignal{};
  Line diPlus{}, diMinus{}, adx{};
  Line cci{}, cciMa{};
  SignalList mfiSignals, efiSignals, dmiSignals, cciSignals;
  const char* mfiTrend = kTrendNone;
  const char* efiTrend = kTrendNone;
  const char* dmiTrend = kTrendNone;
  const char* cciTrend = kTrendNone;

 private:
  void Reset();

  // Work series of the DMI and CCI steps, kept here so that no step allocates.
  Line plusDm_{}, minusDm_{}, trueRange_{};
  Line smoothPlusDm_{}, smoothMinusDm_{}, smoothTrueRange_{};
  Line dx_{};
  Line typicalAverage_{};
};

}  // namespace tarvex
