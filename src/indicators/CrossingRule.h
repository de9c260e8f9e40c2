#pragma once
// A rule that signals where a line crosses a reference line, held as data, and the one walker
// that scans every such rule. Each rule's data sits with its indicator's code; the walker takes
// the two lines as arguments, so that the optimiser can scan a lane's line in place of the
// pane's.
#include <array>
#include <cstddef>
#include <initializer_list>

#include "core/ExtraParameterFields.h"
#include "core/ParameterFields.h"
#include "core/Series.h"
#include "core/SignalList.h"
#include "indicators/Engine.h"

namespace tarvex {

class AnalysisPane;

// How a side's bound is kept within the series. The three differ only where the periods and
// the margin add up to 0 or less, which a candidate of the optimiser or a hand-edited file can
// bring.
enum class BoundClamp {
  SecondLastSlot,  // at most 399: bar i+1 is always a slot (pane::LastScanBound)
  Capacity,        // at most 400: bar 399 compares with a bar 400 that reads 0 (ScanEnd)
  WithinBars,      // within 0..n-1: bar i+1 is always one of the bars
};

// The first bar a side does not scan: the bars less the named periods and a margin, clamped.
struct ScanBound {
  std::array<Param, 2> periods{};
  int periodCount = 0;
  // The periods are real parameters used as whole bars (else integer ones); both are limited
  // as every period is.
  bool realPeriods = false;
  // An ExtraParameter subtracted as it is stored (Extra::kNone: none).
  Extra extra = Extra::kNone;
  int margin = 0;
  BoundClamp clamp = BoundClamp::Capacity;
};

// The bound of the bars less up to two integer periods and a margin.
constexpr ScanBound BarsLess(std::initializer_list<Param> periods, int margin, BoundClamp clamp) {
  ScanBound bound;
  for (const Param period : periods)
    bound.periods[static_cast<std::size_t>(bound.periodCount++)] = period;
  bound.margin = margin;
  bound.clamp = clamp;
  return bound;
}

// Where a side records the price of a signal on bar i.
enum class PriceAt {
  ReferenceAtBar,
  ReferenceAtOlderBar,  // bar i+1, which reads 0 past the last slot
  LineAtBar,
  BuyMark,   // below the bar by one bar range, where the price chart draws a buy
  SellMark,  // above the bar by one bar range
};

struct CrossingSide {
  Touch touch;  // which bar of a crossing may have the line on the reference
  ScanBound bound;
  PriceAt price;
};

// When a scan stops under the walk window of its list (SignalList::walkWindow): each side once
// it is settled, both sides once both are, or never (the scan runs to its bound).
enum class Settle { PerSide, BothSides, Never };

// How the trend word is decided: rising when the line lies strictly above the reference on
// bar 0, or when the latest signal is a buy (SignalList::LatestIsBuy).
enum class TrendRule { LineAbove, LatestSignal };

struct CrossingRule {
  CrossingSide buy;   // the line crossing the reference upwards
  CrossingSide sell;  // downwards
  double increment;   // what a signal on bar 0 adds to its side's score
  Settle settle;
  TrendRule trend;
  // Whether the parameters let the rule scan at all (null: always); the trend is set either way.
  bool (*usable)(const AnalysisPane& q) = nullptr;
};

// Scans `line` against `reference` from bar 0 towards older bars as `rule` says, appending the
// buys and sells to `list` (the caller resets it), then sets `trend`.
void ScanCrossings(const CrossingRule& rule, const AnalysisPane& q, const Line& line,
                   const Line& reference, SignalList& list, const char*& trend);

// The price chart's markers of a signal on bar i: below the bar (a buy) or above it (a sell),
// k bar ranges away.
double BuyMark(const AnalysisPane& q, long long i, double k);
double SellMark(const AnalysisPane& q, long long i, double k);

}  // namespace tarvex
