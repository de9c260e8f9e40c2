#pragma once
// Shared cases for the line-versus-reference crossing scans: each rule is described by its
// lines, its scans, its bound and strictness, its signal price and its score increment, and
// the same hand-made patterns are run through every rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/SignalList.h"
#include "core/Trend.h"
#include "document/CZorvanDoc.h"

namespace tarvex::test {

// Where a rule draws its signal.
enum class SignalPriceAt { kReferenceAtBar, kReferenceAtOlderBar, kLineAtBar };

struct CrossingRule {
  std::string name;
  std::function<void(CZorvanDoc&)> setParameters;
  std::function<Line&(CZorvanDoc&)> line;
  std::function<Line&(CZorvanDoc&)> reference;
  std::function<void(CZorvanDoc&)> scan;  // buys, then sells with the trend
  std::function<SignalList&(CZorvanDoc&)> list;
  std::function<const char*&(CZorvanDoc&)> trend;
  int bound;            // first bar not scanned, with 100 bars and setParameters
  bool newerTieCounts;  // a buy needs only line == reference on the signal bar
  bool olderTieCounts;  // a buy needs only line == reference on the bar before
  SignalPriceAt buyPrice;
  SignalPriceAt sellPrice;
  double increment;
};

inline constexpr int kCrossingBars = 100;

// A pattern gives, per bar from bar 0, 'H' above the reference, 'L' below, 'T' touching; bars
// beyond the pattern take `fill`.
inline void ApplyPattern(const CrossingRule& rule, CZorvanDoc& doc, const std::string& pattern,
                         char fill) {
  Line& line = rule.line(doc);
  Line& reference = rule.reference(doc);
  line.fill(0.0);
  reference.fill(0.0);
  for (int i = 0; i < kCrossingBars; ++i) {
    // A reference that changes from bar to bar shows which bar a signal price is taken from.
    reference[i] = 1.0 + i / 1000.0;
    const char c = i < static_cast<int>(pattern.size()) ? pattern[i] : fill;
    line[i] = reference[i] + (c == 'H' ? 1.0 : c == 'L' ? -1.0 : 0.0);
  }
}

inline std::vector<int> Bars(const std::array<int, 200>& bars, int count) {
  return std::vector<int>(bars.begin(), bars.begin() + count);
}

inline double ExpectedPrice(const CrossingRule& rule, CZorvanDoc& doc, SignalPriceAt at, int i) {
  switch (at) {
    case SignalPriceAt::kReferenceAtBar:
      return rule.reference(doc)[i];
    case SignalPriceAt::kReferenceAtOlderBar:
      return rule.reference(doc)[i + 1];
    case SignalPriceAt::kLineAtBar:
      return rule.line(doc)[i];
  }
  return 0.0;
}

// Runs every pattern through one rule.
inline void CheckCrossingRule(const CrossingRule& rule, CZorvanDoc& doc) {
  SCOPED_TRACE(rule.name);
  doc.quotes.barCount = kCrossingBars;
  rule.setParameters(doc);
  const std::vector<int> none;
  const std::vector<int> olderTieBuy = rule.olderTieCounts   ? std::vector<int>{0}
                                       : rule.newerTieCounts ? std::vector<int>{1}
                                                             : none;
  const std::vector<int> newerTieBuy = rule.newerTieCounts ? std::vector<int>{0} : none;
  struct Case {
    std::string pattern;
    char fill;
    std::vector<int> buys, sells;
    const char* trend;
  };
  const std::vector<Case> cases = {
      {"HL", 'L', {0}, none, kTrendUp},
      {"LH", 'H', none, {0}, kTrendDown},
      {"HTL", 'L', olderTieBuy, none, kTrendUp},
      {"TL", 'L', newerTieBuy, none, kTrendDown},
      {"LTH", 'H', none, olderTieBuy, kTrendDown},
      {"TH", 'H', none, newerTieBuy, kTrendDown},
      {std::string(static_cast<std::size_t>(rule.bound), 'H'),
       'L',
       {rule.bound - 1},
       none,
       kTrendUp},
      {std::string(static_cast<std::size_t>(rule.bound + 1), 'H'), 'L', none, none, kTrendUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern.size() > 4 ? "bound " + std::to_string(c.pattern.size()) : c.pattern);
    ApplyPattern(rule, doc, c.pattern, c.fill);
    SignalList& list = rule.list(doc);
    list.Reset();
    rule.trend(doc) = kTrendNone;
    rule.scan(doc);

    EXPECT_EQ(Bars(list.buyBar, list.buyCount), c.buys);
    EXPECT_EQ(Bars(list.sellBar, list.sellCount), c.sells);
    EXPECT_STREQ(rule.trend(doc), c.trend);
    const bool buyToday = !c.buys.empty() && c.buys[0] == 0;
    const bool sellToday = !c.sells.empty() && c.sells[0] == 0;
    EXPECT_EQ(list.buyTodayCount, buyToday ? 1 : 0);
    EXPECT_EQ(list.sellTodayCount, sellToday ? 1 : 0);
    EXPECT_DOUBLE_EQ(list.buyScore, 0.5 + (buyToday ? rule.increment : 0.0));
    EXPECT_DOUBLE_EQ(list.sellScore, 0.5 + (sellToday ? rule.increment : 0.0));
    if (list.buyCount > 0) {
      EXPECT_DOUBLE_EQ(list.buyPrice[0], ExpectedPrice(rule, doc, rule.buyPrice, c.buys[0]));
    }
    if (list.sellCount > 0) {
      EXPECT_DOUBLE_EQ(list.sellPrice[0], ExpectedPrice(rule, doc, rule.sellPrice, c.sells[0]));
    }
  }
}

}  // namespace tarvex::test
