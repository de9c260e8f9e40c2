#include "indicators/CrossingRule.h"

#include <algorithm>

#include "core/AnalysisPane.h"
#include "indicators/PaneAccess.h"

namespace tarvex {

namespace {

using Index = long long;

// The bars less the side's periods and margin, in 64-bit arithmetic (an ExtraParameter is not
// limited), clamped as the rule says.
Index EndOf(const ScanBound& bound, const AnalysisPane& q) {
  const int n = pane::BarCount(q);
  Index end = Index{n} - bound.margin;
  for (int k = 0; k < bound.periodCount; ++k) {
    const Param period = bound.periods[static_cast<std::size_t>(k)];
    end -= bound.realPeriods ? pane::RealPeriod(q, period) : pane::Period(q, period);
  }
  if (bound.extra != Extra::kNone) end -= ExtraInt(q, bound.extra);
  switch (bound.clamp) {
    case BoundClamp::SecondLastSlot:
      // A bound below 0 scans nothing, as one of 0 does.
      return pane::LastScanBound(static_cast<int>(ScanEnd(end)));
    case BoundClamp::Capacity:
      return ScanEnd(end);
    case BoundClamp::WithinBars:
      return std::clamp<Index>(end, 0, std::max(n - 1, 0));
  }
  return 0;
}

double PriceOf(PriceAt at, const AnalysisPane& q, const Line& line, const Line& reference,
               Index i) {
  switch (at) {
    case PriceAt::ReferenceAtBar:
      return ValueAt(reference, i);
    case PriceAt::ReferenceAtOlderBar:
      return ValueAt(reference, i + 1);
    case PriceAt::LineAtBar:
      return ValueAt(line, i);
    case PriceAt::BuyMark:
      return BuyMark(q, i, 1.0);
    case PriceAt::SellMark:
      return SellMark(q, i, 1.0);
  }
  return 0.0;
}

// Whether a side still scans: under Settle::PerSide it stops once it is settled.
bool BuysOpen(Settle settle, const SignalList& list) {
  return settle != Settle::PerSide || !list.BuysSettled();
}
bool SellsOpen(Settle settle, const SignalList& list) {
  return settle != Settle::PerSide || !list.SellsSettled();
}

// One pass over both sides. The sides write separate entries, so this gives the lists a pass
// per side gives, each side stopping at its own bound.
void Walk(const CrossingRule& rule, const AnalysisPane& q, const Line& line, const Line& reference,
          SignalList& list) {
  const Index buyEnd = EndOf(rule.buy.bound, q), sellEnd = EndOf(rule.sell.bound, q);
  const Index end = std::max(buyEnd, sellEnd);
  bool buys = BuysOpen(rule.settle, list), sells = SellsOpen(rule.settle, list);
  for (Index i = 0; i < end && (buys || sells); ++i) {
    if (rule.settle == Settle::BothSides && list.Settled()) break;
    const int bar = static_cast<int>(i);
    if (buys && i < buyEnd && CrossesUp(line, reference, i, rule.buy.touch)) {
      list.AddBuy(bar, PriceOf(rule.buy.price, q, line, reference, i), rule.increment);
      buys = BuysOpen(rule.settle, list);
    }
    if (sells && i < sellEnd && CrossesDown(line, reference, i, rule.sell.touch)) {
      list.AddSell(bar, PriceOf(rule.sell.price, q, line, reference, i), rule.increment);
      sells = SellsOpen(rule.settle, list);
    }
  }
}

}  // namespace

void ScanCrossings(const CrossingRule& rule, const AnalysisPane& q, const Line& line,
                   const Line& reference, SignalList& list, const char*& trend) {
  if (!rule.usable || rule.usable(q)) Walk(rule, q, line, reference, list);
  trend = rule.trend == TrendRule::LatestSignal ? TrendOf(list.LatestIsBuy())
                                                : TrendAbove(line, reference);
}

double BuyMark(const AnalysisPane& q, long long i, double k) {
  return ValueAt(q.low, i) - k * (ValueAt(q.high, i) - ValueAt(q.low, i));
}

double SellMark(const AnalysisPane& q, long long i, double k) {
  return ValueAt(q.high, i) + k * (ValueAt(q.high, i) - ValueAt(q.low, i));
}

}  // namespace tarvex
