#pragma once
// Shared cases for the line-versus-reference crossing scans: each rule is described by its
// lines, its scans, and per side its tie rule, its bound and the price it records, plus its
// score increment and its trend; the same hand-made patterns are run through every rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/SignalList.h"
#include "core/Trend.h"
#include "document/CZorvanDoc.h"

namespace tarvex::test {

// Where a side draws its signal price.
enum class SignalPriceAt {
  kReferenceAtBar,
  kReferenceAtOlderBar,
  kLineAtBar,
  kBelowTheBar,  // the bar's low less one bar range
  kAboveTheBar,  // the bar's high plus one bar range
};

// Which bar of a crossing may have the line equal to the reference.
enum class TieCounts { kOnNeither, kOnNewerBar, kOnOlderBar };

// How the rule's trend word is decided.
enum class TrendBy {
  kLineAbove,  // rising only when the line is strictly above the reference on bar 0
  // Rising when the newest buy is newer than the newest sell, an empty side reading bar 0: so
  // no signals, or a buy today alone, read falling, and sells alone read rising.
  kLatestSignal,
};

// How far a scan may run when its periods put the bound past the bars: up to the series'
// capacity (bar i = 399 then compares with a bar 400 that reads 0), up to the last slot but one,
// or within the bars.
enum class BoundClamp { kCapacity, kSecondLastSlot, kWithinBars };

// When a scan stops under a walk window (a list is settled on a side once that side holds an
// entry at or beyond the window): each side on its own, both sides together, or never.
enum class Settle { kPerSide, kBothSides, kNever };

struct CrossingSide {
  TieCounts tie;
  int bound;  // first bar not scanned, with 100 bars and setParameters
  SignalPriceAt price;
};

struct CrossingRule {
  std::string name;
  std::function<void(CZorvanDoc&)> setParameters;
  std::function<Line&(CZorvanDoc&)> line;
  std::function<Line&(CZorvanDoc&)> reference;
  std::function<void(CZorvanDoc&)> scan;  // buys, then sells with the trend
  std::function<SignalList&(CZorvanDoc&)> list;
  std::function<const char*&(CZorvanDoc&)> trend;
  Settle settle;
  CrossingSide buy;
  CrossingSide sell;
  double increment;
  TrendBy trendBy = TrendBy::kLineAbove;
  // Sets the periods so that the buy side's bound lies 5 bars past the bars (null: the rule's
  // margins keep it within them).
  std::function<void(CZorvanDoc&)> buyBoundPastBars = nullptr;
  BoundClamp clamp = BoundClamp::kCapacity;
};

inline constexpr int kCrossingBars = 100;

// A pattern gives, per bar from bar 0, 'H' above the reference, 'L' below, 'T' touching; bars
// beyond the pattern take `fill`, up to the last slot whatever the bar count, so that a scan
// reading past its bars finds crossings there.
inline void ApplyPattern(const CrossingRule& rule, CZorvanDoc& doc, const std::string& pattern,
                         char fill) {
  Line& line = rule.line(doc);
  Line& reference = rule.reference(doc);
  line.fill(0.0);
  reference.fill(0.0);
  for (int i = 0; i < kMaxBars; ++i) {
    // A reference that changes from bar to bar shows which bar a signal price is taken from.
    reference[i] = 1.0 + i / 1000.0;
    const char c = i < static_cast<int>(pattern.size()) ? pattern[i] : fill;
    line[i] = reference[i] + (c == 'H' ? 1.0 : c == 'L' ? -1.0 : 0.0);
    // Bars of range 1 whose low is 9 + i: a mark below bar i lies at 8 + i, above it at 11 + i.
    doc.quotes.low[i] = 9.0 + i;
    doc.quotes.high[i] = 10.0 + i;
  }
}

inline std::vector<int> Bars(const std::array<int, 200>& bars, int count) {
  return std::vector<int>(bars.begin(), bars.begin() + count);
}

inline double ExpectedPrice(const CrossingRule& rule, CZorvanDoc& doc, SignalPriceAt at, int i) {
  switch (at) {
    case SignalPriceAt::kReferenceAtBar:
      return rule.reference(doc)[i];
    case SignalPriceAt::kReferenceAtOlderBar:  // the bar past the last slot reads 0
      return i + 1 < kMaxBars ? rule.reference(doc)[i + 1] : 0.0;
    case SignalPriceAt::kLineAtBar:
      return rule.line(doc)[i];
    case SignalPriceAt::kBelowTheBar:
      return 8.0 + i;
    case SignalPriceAt::kAboveTheBar:
      return 11.0 + i;
  }
  return 0.0;
}

struct CrossingCase {
  std::string pattern;
  char fill;
  std::vector<int> buys, sells;
  const char* lineAboveTrend;  // the trend of a kLineAbove rule
  int walkWindow = SignalList::kWholeSeries;
};

// Scans one pattern and checks the lists, scores, prices and trend against the case.
inline void CheckCrossingCase(const CrossingRule& rule, CZorvanDoc& doc, const CrossingCase& c) {
  ApplyPattern(rule, doc, c.pattern, c.fill);
  SignalList& list = rule.list(doc);
  list.Reset();
  list.walkWindow = c.walkWindow;
  rule.trend(doc) = kTrendNone;
  rule.scan(doc);

  EXPECT_EQ(Bars(list.buyBar, list.buyCount), c.buys);
  EXPECT_EQ(Bars(list.sellBar, list.sellCount), c.sells);
  const int newestBuy = c.buys.empty() ? 0 : c.buys[0];
  const int newestSell = c.sells.empty() ? 0 : c.sells[0];
  EXPECT_STREQ(rule.trend(doc), rule.trendBy == TrendBy::kLineAbove ? c.lineAboveTrend
                                : newestBuy < newestSell            ? kTrendUp
                                                                    : kTrendDown);
  const bool buyToday = !c.buys.empty() && c.buys[0] == 0;
  const bool sellToday = !c.sells.empty() && c.sells[0] == 0;
  EXPECT_EQ(list.buyTodayCount, buyToday ? 1 : 0);
  EXPECT_EQ(list.sellTodayCount, sellToday ? 1 : 0);
  EXPECT_DOUBLE_EQ(list.buyScore, 0.5 + (buyToday ? rule.increment : 0.0));
  EXPECT_DOUBLE_EQ(list.sellScore, 0.5 + (sellToday ? rule.increment : 0.0));
  for (int k = 0; k < list.buyCount && k < static_cast<int>(c.buys.size()); ++k) {
    EXPECT_DOUBLE_EQ(list.buyPrice[k], ExpectedPrice(rule, doc, rule.buy.price, c.buys[k]));
  }
  for (int k = 0; k < list.sellCount && k < static_cast<int>(c.sells.size()); ++k) {
    EXPECT_DOUBLE_EQ(list.sellPrice[k], ExpectedPrice(rule, doc, rule.sell.price, c.sells[k]));
  }
}

// The bars a side finds in a pattern that holds a tie: the tie "HTL" (or "LTH") is a crossing
// on bar 0 when the older bar may touch, on bar 1 when the newer bar may; "TL" (or "TH") only
// when the newer bar may.
inline std::vector<int> OlderTieBars(TieCounts tie) {
  if (tie == TieCounts::kOnOlderBar) return {0};
  if (tie == TieCounts::kOnNewerBar) return {1};
  return {};
}
inline std::vector<int> NewerTieBars(TieCounts tie) {
  return tie == TieCounts::kOnNewerBar ? std::vector<int>{0} : std::vector<int>{};
}

inline std::string Run(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

// With the buy bound 5 bars past 100 and past 400 bars, the buys stop where the clamp puts the
// end: a buy on the last bar scanned, none a bar further. Bar 400 cannot be written; it reads 0
// on both lines, a tie that only a side counting older ties takes for a crossing.
inline void CheckBoundClamp(const CrossingRule& rule, CZorvanDoc& doc) {
  for (const int bars : {100, 400}) {
    SCOPED_TRACE("clamp at " + std::to_string(bars) + " bars");
    doc.quotes.barCount = bars;
    rule.buyBoundPastBars(doc);
    const int end = rule.clamp == BoundClamp::kCapacity         ? std::min(bars + 5, 400)
                    : rule.clamp == BoundClamp::kSecondLastSlot ? std::min(bars + 5, 399)
                                                                : bars - 1;
    const bool lastBarSeen = end < 400 || rule.buy.tie == TieCounts::kOnOlderBar;
    CheckCrossingCase(rule, doc,
                      {Run(end, 'H'),
                       'L',
                       lastBarSeen ? std::vector<int>{end - 1} : std::vector<int>{},
                       {},
                       kTrendUp});
    if (end < 400) CheckCrossingCase(rule, doc, {Run(end + 1, 'H'), 'L', {}, {}, kTrendUp});
  }
}

// Under a walk window of 3, alternating crossings stop once each side holds one at bar 3 or
// beyond. Under a window of 1, buys that follow each other without a sell (possible only where
// a tie counts) go on while the sells are unsettled, unless each side stops on its own.
inline void CheckSettling(const CrossingRule& rule, CZorvanDoc& doc) {
  SCOPED_TRACE("walk window");
  const bool never = rule.settle == Settle::kNever;
  CheckCrossingCase(
      rule, doc,
      {"HLHLHLHL", 'L', never ? std::vector<int>{0, 2, 4, 6} : std::vector<int>{0, 2, 4},
       never ? std::vector<int>{1, 3, 5} : std::vector<int>{1, 3}, kTrendUp, 3});
  const std::vector<int> buys =
      rule.settle == Settle::kPerSide ? std::vector<int>{0, 2} : std::vector<int>{0, 2, 4};
  if (rule.buy.tie != rule.sell.tie) return;  // the patterns below would hold sells too
  if (rule.buy.tie == TieCounts::kOnOlderBar) {
    CheckCrossingCase(rule, doc, {"HTHTHT", 'T', buys, {}, kTrendUp, 1});
  } else if (rule.buy.tie == TieCounts::kOnNewerBar) {
    CheckCrossingCase(rule, doc, {"TLTLTL", 'L', buys, {}, kTrendDown, 1});
  }
}

// Runs every pattern through one rule.
inline void CheckCrossingRule(const CrossingRule& rule, CZorvanDoc& doc) {
  SCOPED_TRACE(rule.name);
  doc.quotes.barCount = kCrossingBars;
  rule.setParameters(doc);
  const std::vector<int> none;
  const int buyBound = rule.buy.bound, sellBound = rule.sell.bound;
  const std::vector<CrossingCase> cases = {
      {"HL", 'L', {0}, none, kTrendUp},
      {"LH", 'H', none, {0}, kTrendDown},
      {"HTL", 'L', OlderTieBars(rule.buy.tie), none, kTrendUp},
      {"TL", 'L', NewerTieBars(rule.buy.tie), none, kTrendDown},
      {"LTH", 'H', none, OlderTieBars(rule.sell.tie), kTrendDown},
      {"TH", 'H', none, NewerTieBars(rule.sell.tie), kTrendDown},
      // Touching today after a buy on bar 1 and a sell on bar 2: only a rule that follows its
      // signals calls this rising, unless the touch is itself a sell.
      {"THLH",
       'H',
       {1},
       rule.sell.tie == TieCounts::kOnNewerBar ? std::vector<int>{0, 2} : std::vector<int>{2},
       kTrendDown},
      {Run(buyBound, 'H'), 'L', {buyBound - 1}, none, kTrendUp},
      {Run(buyBound + 1, 'H'), 'L', none, none, kTrendUp},
      {Run(sellBound, 'L'), 'H', none, {sellBound - 1}, kTrendDown},
      {Run(sellBound + 1, 'L'), 'H', none, none, kTrendDown},
  };
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.pattern.size() > 4 ? "bound " + std::to_string(c.pattern.size()) : c.pattern);
    CheckCrossingCase(rule, doc, c);
  }
  CheckSettling(rule, doc);
  if (rule.buyBoundPastBars) CheckBoundClamp(rule, doc);
}

}  // namespace tarvex::test
