#pragma once
#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {

class CZorvanDoc;

// MFI, EFI, DMI/ADX and CCI.
class FlowPane {
 public:
  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(CZorvanDoc& doc);

  Line mfi{}, mfiMa{};
  Line efiForce{}, efiMa{}, efiSignal{};
  Line diPlus{}, diMinus{}, adx{};
  Line cci{}, cciMa{};
  SignalList mfiSignals, efiSignals, dmiSignals, cciSignals;
  const char* mfiTrend = kTrendNone;
  const char* efiTrend = kTrendNone;
  const char* dmiTrend = kTrendNone;
  const char* cciTrend = kTrendNone;
};

}  // namespace tarvex
