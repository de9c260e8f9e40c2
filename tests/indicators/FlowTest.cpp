#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "indicators/CrossingScanCases.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

constexpr double kTol = 1e-9;

// Fills the series from bar 0 (newest); high and low default to the close.
void FillSeries(AnalysisPane& q, const std::vector<double>& close,
                const std::vector<double>& volume, const std::vector<double>& high = {},
                const std::vector<double>& low = {}) {
  q.ClearSeries();
  for (std::size_t i = 0; i < close.size(); ++i) {
    q.adjClose[i] = close[i];
    q.high[i] = high.empty() ? close[i] : high[i];
    q.low[i] = low.empty() ? close[i] : low[i];
    q.volume[i] = volume.empty() ? 1.0 : volume[i];
  }
  q.barCount = static_cast<int>(close.size());
}

void SetFlowDefaults(AnalysisPane& q) {
  IntParam(q, Param::CciPeriod) = 15;
  IntParam(q, Param::CciAverage) = 7;
  IntParam(q, Param::DmiPeriod) = 14;
  IntParam(q, Param::EfiAverage) = 10;
  IntParam(q, Param::EfiSignal) = 5;
  IntParam(q, Param::MfiPeriod) = 14;
  IntParam(q, Param::MfiAverage) = 10;
}

// Entries 0..expected.size()-1 match; every later entry is 0.
void ExpectLine(const Line& line, const std::vector<double>& expected, const char* what) {
  SCOPED_TRACE(what);
  for (int i = 0; i < kMaxBars; ++i) {
    const double want = i < static_cast<int>(expected.size()) ? expected[i] : 0.0;
    EXPECT_NEAR(line[i], want, 1e-6) << "bar " << i;
  }
}

// ---- MFI ----

TEST(FlowPaneMfi, LinesOfHandMadeSeries) {
  struct Case {
    const char* name;
    std::vector<double> close, volume;
    int period, average;
    std::vector<double> mfi, mfiMa;
  };
  const std::vector<Case> cases = {
      // Bar 0: up flow 12, down flow 10; bar 1: down 10, up 11; bars 2 and 3 have no down flow
      // (equal typical prices count on neither side).
      {"mixed",
       {12, 10, 11, 10, 10, 9},
       {},
       2,
       2,
       {(1 - 1 / 2.2) * 100, (1 - 1 / 2.1) * 100, 100, 100},
       {((1 - 1 / 2.2) * 100 + (1 - 1 / 2.1) * 100) / 2, ((1 - 1 / 2.1) * 100 + 100) / 2}},
      {"strictly rising", {15, 14, 13, 12, 11, 10}, {}, 3, 1, {100, 100, 100}, {100, 100}},
      // Up flow 110 against down flow -110: a ratio of -1 leaves bar 0 at 0.
      {"ratio of minus one", {11, 10, 11, 10}, {10, -11, 1, 1}, 2, 1, {0, (1 - 1 / 0.9) * 100}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillSeries(doc.quotes, c.close, c.volume);
    IntParam(doc.quotes, Param::MfiPeriod) = c.period;
    IntParam(doc.quotes, Param::MfiAverage) = c.average;
    doc.indicators.flow.ComputeMfi(doc.quotes);
    ExpectLine(doc.indicators.flow.mfi, c.mfi, "mfi");
    ExpectLine(doc.indicators.flow.mfiMa, c.mfiMa, "mfiMa");
  }
}

// ---- The crossing scans of MFI, DMI and CCI ----

TEST(FlowPaneScans, CrossingRulesStrictnessBoundsPricesAndScores) {
  using test::CrossingRule;
  using test::SignalPriceAt;
  constexpr auto kOlder = test::TieCounts::kOnOlderBar;
  constexpr auto kNewer = test::TieCounts::kOnNewerBar;
  constexpr auto kNeither = test::TieCounts::kOnNeither;
  constexpr auto kRefAtBar = SignalPriceAt::kReferenceAtBar;
  constexpr auto kSecondLastSlot = test::BoundClamp::kSecondLastSlot;
  const std::vector<CrossingRule> rules = {
      {"MFI",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::MfiPeriod) = 10; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.mfi; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.mfiMa; },
       [](CZorvanDoc& d) { d.indicators.flow.ScanMfi(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.flow.mfiSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.flow.mfiTrend; },
       test::Settle::kPerSide,
       {kOlder, 100 - (10 + 5), kRefAtBar},
       {kOlder, 100 - (10 + 5), kRefAtBar},
       0.2,
       test::TrendBy::kLineAbove,
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::MfiPeriod) = -10; },
       kSecondLastSlot},
      {"EFI",
       [](CZorvanDoc& d) {
         IntParam(d.quotes, Param::EfiAverage) = 10;
         IntParam(d.quotes, Param::EfiSignal) = 5;
       },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.efiMa; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.efiSignal; },
       [](CZorvanDoc& d) { d.indicators.flow.ScanEfi(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.flow.efiSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.flow.efiTrend; },
       test::Settle::kBothSides,
       // Both periods must be at least 1, so the bound never reaches past the bars.
       {kOlder, 100 - 4 - 10 - 5, kRefAtBar},
       {kOlder, 100 - 4 - 10 - 5, kRefAtBar},
       0.0},
      {"DMI",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::DmiPeriod) = 14; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.diPlus; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.diMinus; },
       [](CZorvanDoc& d) { d.indicators.flow.ScanDmi(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.flow.dmiSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.flow.dmiTrend; },
       test::Settle::kNever,
       {kNewer, 100 - 14 - 1, SignalPriceAt::kLineAtBar},
       {kNewer, 100 - 14 - 1, kRefAtBar},
       0.2,
       test::TrendBy::kLineAbove,
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::DmiPeriod) = -6; },
       kSecondLastSlot},
      {"CCI",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::CciPeriod) = 5; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.cci; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.flow.cciMa; },
       [](CZorvanDoc& d) { d.indicators.flow.ScanCci(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.flow.cciSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.flow.cciTrend; },
       test::Settle::kPerSide,
       {kNeither, 100 - 30, kRefAtBar},
       {kNeither, 100 - 30, kRefAtBar},
       0.3},
  };
  for (const CrossingRule& rule : rules) {
    test::TestDocument t;
    test::CheckCrossingRule(rule, *t.doc);
  }
  // EFI with an average of fewer than 1 bar scans nothing, yet still takes its trend from the
  // lines.
  SCOPED_TRACE("EFI average 0");
  const CrossingRule& efi = rules[1];
  ASSERT_EQ(efi.name, "EFI");
  test::TestDocument t;
  t.doc->quotes.barCount = test::kCrossingBars;
  IntParam(t.doc->quotes, Param::EfiAverage) = 0;
  IntParam(t.doc->quotes, Param::EfiSignal) = 5;
  test::CheckCrossingCase(efi, *t.doc, {"HLH", 'H', {}, {}, kTrendUp});
}

// ---- EFI ----

// Prices rise by 1 a bar with volume 1, so the force is 1, except on bar `jumpBar`, whose
// change is `jump`.
void FillForceSeries(AnalysisPane& q, int n, int jumpBar, double jump) {
  std::vector<double> close(static_cast<std::size_t>(n));
  close[static_cast<std::size_t>(n - 1)] = 80;
  for (int i = n - 2; i >= 0; --i) {
    close[static_cast<std::size_t>(i)] =
        close[static_cast<std::size_t>(i + 1)] + (i == jumpBar ? jump : 1.0);
  }
  FillSeries(q, close, {});
  IntParam(q, Param::EfiAverage) = 3;  // alpha 0.5
  IntParam(q, Param::EfiSignal) = 3;
}

TEST(FlowPaneEfi, ForceAverageAndSignalOfAJumpOnBarZero) {
  struct Case {
    const char* name;
    double jump, force0, ma0, signal0;
    bool buy;
    const char* trend;
  };
  // With both periods 3 each average moves half-way: 1 -> (9+1)/2 = 5 -> (5+1)/2 = 3.
  const std::vector<Case> cases = {
      {"up", 9, 9, 5, 3, true, kTrendUp},
      {"down", -7, -7, -3, -1, false, kTrendDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillForceSeries(doc.quotes, 20, 0, c.jump);
    doc.indicators.flow.ComputeEfi(doc.quotes);
    const FlowPane& f = doc.indicators.flow;

    // The force stops at bar n-2; the average starts at n-2-f = 15, the signal at n-3-f-g = 11.
    std::vector<double> force(19, 1.0), ma(16, 1.0), signal(12, 1.0);
    force[0] = c.force0;
    ma[0] = c.ma0;
    signal[0] = c.signal0;
    ExpectLine(f.efiForce, force, "efiForce");
    ExpectLine(f.efiMa, ma, "efiMa");
    ExpectLine(f.efiSignal, signal, "efiSignal");

    const SignalList& s = f.efiSignals;
    EXPECT_EQ(s.buyCount, c.buy ? 1 : 0);
    EXPECT_EQ(s.sellCount, c.buy ? 0 : 1);
    EXPECT_EQ(s.buyTodayCount, c.buy ? 1 : 0);
    EXPECT_EQ(s.sellTodayCount, c.buy ? 0 : 1);
    EXPECT_DOUBLE_EQ(c.buy ? s.buyPrice[0] : s.sellPrice[0], c.signal0);
    // EFI signals never score.
    EXPECT_DOUBLE_EQ(s.buyScore, 0.5);
    EXPECT_DOUBLE_EQ(s.sellScore, 0.5);
    EXPECT_STREQ(f.efiTrend, c.trend);
  }
}

TEST(FlowPaneEfi, ScanStopsBeforeBarNMinus4MinusBothPeriods) {
  // n = 20 and periods 3 and 3: bars 0..9 are scanned.
  for (const auto& [jumpBar, found] : std::vector<std::pair<int, bool>>{{9, true}, {10, false}}) {
    SCOPED_TRACE(jumpBar);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillForceSeries(doc.quotes, 20, jumpBar, 9);
    doc.indicators.flow.ComputeEfi(doc.quotes);
    const SignalList& s = doc.indicators.flow.efiSignals;
    ASSERT_EQ(s.buyCount, found ? 1 : 0);
    if (found) EXPECT_EQ(s.buyBar[0], jumpBar);
  }
}

// ---- DMI ----

// Bars 1.. rise by 1 a bar (close 100 - i, high close + 1, low close - 1): +DM 1, -DM 0,
// true range 2. Bar 0 is given.
void FillDmiSeries(AnalysisPane& q, int n, double high0, double low0, double close0) {
  std::vector<double> close, high, low;
  for (int i = 0; i < n; ++i) {
    close.push_back(100.0 - i);
    high.push_back(101.0 - i);
    low.push_back(99.0 - i);
  }
  close[0] = close0;
  high[0] = high0;
  low[0] = low0;
  FillSeries(q, close, {}, high, low);
}

TEST(FlowPaneDmi, BarZeroAfterASteadyRiseSmoothedWithTwoOverPPlusOne) {
  struct Case {
    const char* name;
    double high0, low0, close0;
    double diPlus0, diMinus0, adx0;
    bool sellToday;
    const char* trend;
  };
  // Period 5: each smoothed value keeps 2/3 of the previous one and takes 1/3 of the new.
  const std::vector<Case> cases = {
      // +DM 3, TR 4: (2/3 + 1) / (4/3 + 4/3).
      {"up move", 103, 99, 102, 62.5, 0, 100, false, kTrendUp},
      // +DM 2 and -DM 2: equal moves count only as -DM. TR 6.
      {"outside bar, equal moves", 102, 96, 99, 20, 20, 200.0 / 3, true, kTrendDown},
      // +DM 3 and -DM 1: the smaller move is dropped. TR 6.
      {"outside bar, larger up move", 103, 97, 100, 50, 0, 100, false, kTrendUp},
      // -DM 3, TR 4; DX 0.2.
      {"down move", 99, 95, 96, 25, 37.5, (2.0 / 3 + 0.2 / 3) * 100, true, kTrendDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillDmiSeries(doc.quotes, 40, c.high0, c.low0, c.close0);
    IntParam(doc.quotes, Param::DmiPeriod) = 5;
    ASSERT_TRUE(doc.indicators.flow.ComputeDmi(doc.quotes));
    doc.indicators.flow.ScanDmi(doc.quotes);
    const FlowPane& f = doc.indicators.flow;
    EXPECT_NEAR(f.diPlus[0], c.diPlus0, kTol);
    EXPECT_NEAR(f.diMinus[0], c.diMinus0, kTol);
    EXPECT_NEAR(f.adx[0], c.adx0, kTol);
    // m = n - 2 = 38: DI up to bar m-p-1 = 32, ADX up to bar m-2p = 28.
    EXPECT_NEAR(f.diPlus[32], 50, kTol);
    EXPECT_EQ(f.diPlus[33], 0.0);
    EXPECT_NEAR(f.adx[28], 100, kTol);
    EXPECT_EQ(f.adx[29], 0.0);
    EXPECT_EQ(f.dmiSignals.buyCount, 0);
    EXPECT_EQ(f.dmiSignals.sellCount, c.sellToday ? 1 : 0);
    EXPECT_EQ(f.dmiSignals.sellTodayCount, c.sellToday ? 1 : 0);
    EXPECT_DOUBLE_EQ(f.dmiSignals.sellScore, c.sellToday ? 0.7 : 0.5);
    if (c.sellToday) EXPECT_NEAR(f.dmiSignals.sellPrice[0], c.diMinus0, kTol);
    EXPECT_STREQ(f.dmiTrend, c.trend);
  }
}

TEST(FlowPaneDmi, SizeTestWithTheStoredPeriodThenPeriodRepair) {
  struct Case {
    int n, storedPeriod;
    bool computed;
    int periodAfter;
  };
  const std::vector<Case> cases = {
      {100, 0, true, 14},
      {100, -3, true, 14},
      {400, 150, true, 14},
      {300, 150, false, 150},
      {400, 101, true, 14},
      {400, 100, true, 100},
      {17, 5, true, 5},  // n - 2 = 15 is not below 2p + 5 = 15
      {16, 5, false, 5},
      // Passes the test with period 0 but is too short for the repaired 14: nothing computed.
      {7, 0, false, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " period " << c.storedPeriod);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillDmiSeries(doc.quotes, c.n, 101, 99, 100);
    IntParam(doc.quotes, Param::DmiPeriod) = c.storedPeriod;
    EXPECT_EQ(doc.indicators.flow.ComputeDmi(doc.quotes), c.computed);
    EXPECT_EQ(IntParam(doc.quotes, Param::DmiPeriod), c.periodAfter);
    EXPECT_NEAR(doc.indicators.flow.diPlus[0], c.computed ? 50.0 : 0.0, kTol);
  }
}

// ---- CCI ----

TEST(FlowPaneCci, LinesOfHandMadeSeries) {
  struct Case {
    const char* name;
    std::vector<double> typical;
    std::vector<double> cci, cciMa;
  };
  const std::vector<Case> cases = {
      // Period 2: averages 10, 7, 6, 7.5, 7.5, 6, 6. Bar 0 deviates 2 from its average and bar 1
      // 1 from its own: mean deviation 1.5 (not 2, which the average of bar 0 would give).
      // Bar 4 lies beyond n - 2p - 1 = 3 and is not computed.
      {"varied",
       {12, 8, 6, 6, 9, 6, 6, 6},
       {2 / 0.015 / 1.5, 1 / 0.015 / 0.5, 0, -1.5 / 0.015 / 1.5},
       {(2 / 0.015 / 1.5 + 1 / 0.015 / 0.5) / 2, (1 / 0.015 / 0.5) / 2, (-1.5 / 0.015 / 1.5) / 2}},
      // A flat typical price has no mean deviation: nothing is computed.
      {"flat", {7, 7, 7, 7, 7, 7, 7, 7}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillSeries(doc.quotes, c.typical, {});
    IntParam(doc.quotes, Param::CciPeriod) = 2;
    IntParam(doc.quotes, Param::CciAverage) = 2;
    doc.indicators.flow.ComputeCci(doc.quotes);
    ExpectLine(doc.indicators.flow.cci, c.cci, "cci");
    ExpectLine(doc.indicators.flow.cciMa, c.cciMa, "cciMa");
  }
}

// ---- Compute ----

// A deterministic zigzag with drift and varying volume, so that every indicator moves.
void FillWavySeries(AnalysisPane& q, int n) {
  std::vector<double> close, high, low, volume;
  for (int i = 0; i < n; ++i) {
    const double c = 50 + 10 * std::sin(i * 0.37) + 3 * std::sin(i * 1.9) + 0.02 * i;
    close.push_back(c);
    high.push_back(c + 1 + std::fabs(std::sin(i * 0.7)));
    low.push_back(c - 1 - std::fabs(std::cos(i * 0.5)));
    volume.push_back(1000 + 300 * std::sin(i * 0.23));
  }
  FillSeries(q, close, volume, high, low);
}

TEST(FlowPaneCompute, DmiNeedsMoreThan32BarsAndCciMoreThan60) {
  struct Case {
    int n, dmiPeriod;
    bool dmiRuns, cciRuns;
  };
  const std::vector<Case> cases = {
      {32, 3, false, false}, {33, 3, true, false}, {60, 14, true, false}, {61, 14, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillWavySeries(doc.quotes, c.n);
    SetFlowDefaults(doc.quotes);
    IntParam(doc.quotes, Param::DmiPeriod) = c.dmiPeriod;
    doc.indicators.flow.Compute(doc.quotes);
    const FlowPane& f = doc.indicators.flow;
    EXPECT_EQ(std::string(f.dmiTrend).empty(), !c.dmiRuns);
    EXPECT_EQ(f.diPlus[0] != 0.0, c.dmiRuns);
    EXPECT_EQ(std::string(f.cciTrend).empty(), !c.cciRuns);
    EXPECT_EQ(f.cci[0] != 0.0, c.cciRuns);
    EXPECT_FALSE(std::string(f.mfiTrend).empty());
    EXPECT_FALSE(std::string(f.efiTrend).empty());
  }
}

TEST(FlowPaneCompute, ThreeBarsLeaveEverythingEmptyAndASecondRunResets) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  FlowPane& f = doc.indicators.flow;
  FillWavySeries(doc.quotes, 3);
  SetFlowDefaults(doc.quotes);
  // Leftovers of an earlier run must not survive.
  f.mfiSignals.AddBuy(0, 1, 0.2);
  f.cci[5] = 7;
  f.dmiTrend = kTrendUp;
  f.Compute(doc.quotes);

  for (const Line* line : {&f.mfi, &f.mfiMa, &f.efiMa, &f.efiSignal, &f.diPlus, &f.diMinus, &f.adx,
                           &f.cci, &f.cciMa}) {
    for (double v : *line) ASSERT_EQ(v, 0.0);
  }
  for (const SignalList* s : {&f.mfiSignals, &f.efiSignals, &f.dmiSignals, &f.cciSignals}) {
    EXPECT_EQ(s->buyCount + s->sellCount + s->buyTodayCount + s->sellTodayCount, 0);
    EXPECT_EQ(s->buyScore, 0.5);
    EXPECT_EQ(s->sellScore, 0.5);
  }
  EXPECT_STREQ(f.mfiTrend, kTrendDown);
  EXPECT_STREQ(f.efiTrend, kTrendDown);
  EXPECT_STREQ(f.dmiTrend, kTrendNone);
  EXPECT_STREQ(f.cciTrend, kTrendNone);
}

// Signal lists in ascending bar order within capacity, and finite lines, for ordinary and for
// absurd parameters (as a user's file may hold them).
TEST(FlowPaneCompute, AnyParametersKeepListsOrderedAndLinesFinite) {
  const std::vector<int> periods = {1, 2, 14, 0, -7, 399, 401, 100000, -2147483647 - 1, 2147483647};
  for (int period : periods) {
    for (int n : {400, 61, 3}) {
      SCOPED_TRACE(testing::Message() << "period " << period << " n " << n);
      test::TestDocument t;
      CZorvanDoc& doc = *t.doc;
      FillWavySeries(doc.quotes, n);
      SetFlowDefaults(doc.quotes);
      for (Param p : {Param::CciPeriod, Param::CciAverage, Param::DmiPeriod, Param::EfiAverage,
                      Param::MfiPeriod, Param::MfiAverage, Param::EfiSignal})
        IntParam(doc.quotes, p) = period;
      doc.indicators.flow.Compute(doc.quotes);
      const FlowPane& f = doc.indicators.flow;
      for (const Line* line : {&f.mfi, &f.mfiMa, &f.efiForce, &f.efiMa, &f.efiSignal, &f.diPlus,
                               &f.diMinus, &f.adx, &f.cci, &f.cciMa}) {
        for (double v : *line) ASSERT_TRUE(std::isfinite(v));
      }
      for (const SignalList* s : {&f.mfiSignals, &f.efiSignals, &f.dmiSignals, &f.cciSignals}) {
        ASSERT_LE(s->buyCount, 200);
        ASSERT_LE(s->sellCount, 200);
        for (int k = 1; k < s->buyCount; ++k) ASSERT_LT(s->buyBar[k - 1], s->buyBar[k]);
        for (int k = 1; k < s->sellCount; ++k) ASSERT_LT(s->sellBar[k - 1], s->sellBar[k]);
      }
    }
  }
}

}  // namespace
}  // namespace tarvex
