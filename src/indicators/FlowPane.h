#pragma once
#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {

class CZorvanDoc;

// MFI, EFI, DMI/ADX and CCI.
//
// Every step reads its periods from the document's parameter arrays when it is called, so the
// optimiser can write a candidate and call a single step again. Line steps zero their own lines
// first; scan steps only append to their SignalList (the caller resets it). No step allocates.
class FlowPane {
 public:
  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(CZorvanDoc& doc);

  // Money flow index over intParams[29] bars and its average over intParams[30] bars.
  void ComputeMfi(CZorvanDoc& doc);
  void ScanMfiBuys(CZorvanDoc& doc);
  // Also sets `mfiTrend`.
  void ScanMfiSells(CZorvanDoc& doc);

  // Force index, its average (intParams[25]) and signal (intParams[31]), the signals and the
  // trend, in one step.
  void ComputeEfi(CZorvanDoc& doc);

  // Directional movement over intParams[20] bars. Returns false when the series is too short for
  // the period, in which case nothing is computed and the scans should not run. An out-of-range
  // period becomes 14, also in intParams[20].
  bool ComputeDmi(CZorvanDoc& doc);
  void ScanDmiBuys(CZorvanDoc& doc);
  // Also sets `dmiTrend`.
  void ScanDmiSells(CZorvanDoc& doc);

  // Commodity channel index over intParams[18] bars and its average over intParams[19] bars.
  void ComputeCci(CZorvanDoc& doc);
  void ScanCciBuys(CZorvanDoc& doc);
  // Also sets `cciTrend`.
  void ScanCciSells(CZorvanDoc& doc);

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
