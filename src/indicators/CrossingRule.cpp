#include "indicators/CrossingRule.h"

#include <algorithm>
#include <type_traits>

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

// What a walk reads: the rule, the series (for the marks) and the two lines.
struct WalkInput {
  const CrossingRule& rule;
  const AnalysisPane& q;
  const Line& line;
  const Line& reference;
};

void AddBuy(const WalkInput& in, Index i, SignalList& list) {
  list.AddBuy(static_cast<int>(i), PriceOf(in.rule.buy.price, in.q, in.line, in.reference, i),
              in.rule.increment);
}
void AddSell(const WalkInput& in, Index i, SignalList& list) {
  list.AddSell(static_cast<int>(i), PriceOf(in.rule.sell.price, in.q, in.line, in.reference, i),
               in.rule.increment);
}

// The tie rules are template arguments, so that each loop tests fixed comparisons; Touched
// calls `walk` with the one a side has.
template <class Walk>
void Touched(Touch touch, Walk walk) {
  switch (touch) {
    case Touch::Neither:
      return walk(std::integral_constant<Touch, Touch::Neither>{});
    case Touch::Newer:
      return walk(std::integral_constant<Touch, Touch::Newer>{});
    case Touch::Older:
      return walk(std::integral_constant<Touch, Touch::Older>{});
  }
}

// One side up to its bound; under Settle::PerSide it stops once it is settled.
template <Touch T>
void WalkBuys(const WalkInput& in, Index end, SignalList& list) {
  const bool perSide = in.rule.settle == Settle::PerSide;
  for (Index i = 0; i < end && !(perSide && list.BuysSettled()); ++i)
    if (CrossesUp(in.line, in.reference, i, T)) AddBuy(in, i, list);
}
template <Touch T>
void WalkSells(const WalkInput& in, Index end, SignalList& list) {
  const bool perSide = in.rule.settle == Settle::PerSide;
  for (Index i = 0; i < end && !(perSide && list.SellsSettled()); ++i)
    if (CrossesDown(in.line, in.reference, i, T)) AddSell(in, i, list);
}

// Both sides in one pass, which stops once both are settled (Settle::BothSides).
template <Touch BuyTouch, Touch SellTouch>
void WalkBoth(const WalkInput& in, Index buyEnd, Index sellEnd, SignalList& list) {
  const Index end = std::max(buyEnd, sellEnd);
  for (Index i = 0; i < end && !list.Settled(); ++i) {
    if (i < buyEnd && CrossesUp(in.line, in.reference, i, BuyTouch)) AddBuy(in, i, list);
    if (i < sellEnd && CrossesDown(in.line, in.reference, i, SellTouch)) AddSell(in, i, list);
  }
}

void Walk(const WalkInput& in, SignalList& list) {
  const CrossingRule& rule = in.rule;
  const Index buyEnd = EndOf(rule.buy.bound, in.q), sellEnd = EndOf(rule.sell.bound, in.q);
  if (rule.settle == Settle::BothSides) {
    Touched(rule.buy.touch, [&](auto buy) {
      Touched(rule.sell.touch, [&](auto sell) {
        WalkBoth<decltype(buy)::value, decltype(sell)::value>(in, buyEnd, sellEnd, list);
      });
    });
    return;
  }
  // The sides write separate entries, so a pass per side gives what one pass over both would.
  Touched(rule.buy.touch, [&](auto buy) { WalkBuys<decltype(buy)::value>(in, buyEnd, list); });
  Touched(rule.sell.touch, [&](auto sell) { WalkSells<decltype(sell)::value>(in, sellEnd, list); });
}

}  // namespace

void ScanCrossings(const CrossingRule& rule, const AnalysisPane& q, const Line& line,
                   const Line& reference, SignalList& list, const char*& trend) {
  if (!rule.usable || rule.usable(q)) Walk({rule, q, line, reference}, list);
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
