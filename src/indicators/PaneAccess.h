#pragma once
// Safe access to the document's series and parameters for the indicator components whose
// steps the optimiser calls with any parameter a user's file may hold.
#include <algorithm>

#include "core/AnalysisPane.h"
#include "core/ParameterFields.h"
#include "core/Series.h"
#include "core/Trend.h"
#include "indicators/Engine.h"

namespace tarvex::pane {

// An integer parameter of the active set, limited so that bound arithmetic cannot overflow;
// every period beyond the limit already makes the loops empty.
inline int Period(const AnalysisPane& q, Param p) {
  return LimitParam(IntParam(q, p));
}

// A real parameter of the active set that stands for a period, truncated to a whole number and
// limited like Period.
inline int RealPeriod(const AnalysisPane& q, Param p) {
  return TruncateParam(RealParam(q, p));
}

// The bars a component may read: barCount kept within 0..400.
inline int BarCount(const AnalysisPane& q) {
  return UsableBars(q.barCount);
}

// Writes past either end of a series are dropped (reads give 0.0: ValueAt).
inline void Set(Line& line, int i, double value) {
  if (i >= 0 && i < kMaxBars) line[static_cast<std::size_t>(i)] = value;
}

// A scan compares bar i with bar i+1, so it never goes beyond the second-oldest slot.
inline int LastScanBound(int bound) {
  return std::min(bound, kMaxBars - 1);
}

}  // namespace tarvex::pane
