#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "IndicatorFixture.h"
#include "indicators/CrossingScanCases.h"
#include "indicators/OscillatorsPane.h"

namespace tarvex {
namespace {

using test::Bars;
using test::Prices;

class OscillatorsTest : public test::IndicatorFixture {
 protected:
  OscillatorsPane& pane = doc.indicators.oscillators;
};

// ---- MACD ----

TEST_F(OscillatorsTest, MacdFollowsTheWeightedCloseFromTheOldestPrice) {
  // Close 10 with high 14 and low 10: the weighted close is (14 + 10 + 20) / 4 = 11, while both
  // averages start from the oldest close, 10.
  SetPrices({10, 10, 10});
  for (int i = 0; i < 3; ++i) q.high[i] = 14, q.low[i] = 10;
  IntParam(q, Param::MacdFast) = 2;    // alpha 2/3
  IntParam(q, Param::MacdSlow) = 3;    // alpha 1/2
  IntParam(q, Param::MacdSignal) = 2;  // alpha 2/3
  pane.ComputeMacd(doc.quotes);
  EXPECT_NEAR(pane.dif[1], 1.0 / 6, 1e-12);  // 32/3 - 21/2
  EXPECT_NEAR(pane.dea[1], 1.0 / 9, 1e-12);
  EXPECT_NEAR(pane.dif[0], 5.0 / 36, 1e-12);  // 98/9 - 43/4
  EXPECT_NEAR(pane.dea[0], 7.0 / 54, 1e-12);
  EXPECT_NEAR(pane.macdHist[0], 1.0 / 108, 1e-12);
  EXPECT_EQ(pane.dif[2], 0.0);
  EXPECT_EQ(pane.dea[2], 0.0);
}

// A crossing scan checked on hand-set lines: A = reference + offset, the reference rising by 1
// a bar so that every signal price names its bar.
struct CrossingScan {
  const char* name;
  std::function<void(OscillatorsPane&, const std::vector<double>&)> setLines;
  std::function<void(OscillatorsPane&, const CZorvanDoc&)> scan;
  std::function<const SignalList&(const OscillatorsPane&)> list;
  Param boundParam;  // the scan stops before bar n minus this parameter
  double increment;
};

TEST_F(OscillatorsTest, MacdAndStochasticCrossingsCountTiesOnTheNewerBar) {
  auto set = [](Line& a, Line& b, const std::vector<double>& offset) {
    a.fill(0);
    b.fill(0);
    for (std::size_t i = 0; i < offset.size(); ++i) {
      b[i] = 2 + 0.5 * static_cast<double>(i);
      a[i] = b[i] + offset[i];
    }
  };
  const std::vector<CrossingScan> scans = {
      {"MACD", [&](OscillatorsPane& p, const auto& o) { set(p.dif, p.dea, o); },
       [](OscillatorsPane& p, const CZorvanDoc& d) { p.ScanMacd(d.quotes); },
       [](const OscillatorsPane& p) -> const SignalList& { return p.macdSignals; },
       Param::MacdSignal, 0.2},
      {"SO", [&](OscillatorsPane& p, const auto& o) { set(p.stochK, p.stochD, o); },
       [](OscillatorsPane& p, const CZorvanDoc& d) { p.ScanStochastic(d.quotes); },
       [](const OscillatorsPane& p) -> const SignalList& { return p.soSignals; }, Param::SoWindow,
       0.4},
  };
  // Buys: bar 1 (equal, older below), bar 5; bar 7 lies on the bound. Sells: bar 3 (equal,
  // older above), bar 6.
  const std::vector<double> offset = {1, 0, -1, 0, 1, 1, -1, 1, -1, 0};
  for (const CrossingScan& s : scans) {
    SCOPED_TRACE(s.name);
    SetPrices(Repeat(10, 10));
    IntParam(q, s.boundParam) = 3;
    pane.macdSignals.Reset();
    pane.soSignals.Reset();
    s.setLines(pane, offset);
    s.scan(pane, doc);
    const SignalList& list = s.list(pane);
    EXPECT_EQ(Bars(list, true), (std::vector<int>{1, 5}));
    EXPECT_EQ(Prices(list, true), (std::vector<double>{2.5, 4.5}));  // the reference at bar i
    EXPECT_EQ(Bars(list, false), (std::vector<int>{3, 6}));
    EXPECT_EQ(Prices(list, false), (std::vector<double>{3.5, 5.0}));
    // A buy today scores the indicator's increment.
    s.setLines(pane, {1, -1, -1});
    pane.macdSignals.Reset();
    pane.soSignals.Reset();
    s.scan(pane, doc);
    EXPECT_EQ(list.buyTodayCount, 1);
    EXPECT_DOUBLE_EQ(list.buyScore, 0.5 + s.increment);
    EXPECT_DOUBLE_EQ(list.sellScore, 0.5);
  }
}

TEST_F(OscillatorsTest, CrossingRulesStrictnessBoundsPricesAndScores) {
  using test::CrossingRule;
  constexpr auto kOlder = test::TieCounts::kOnOlderBar;
  constexpr auto kNewer = test::TieCounts::kOnNewerBar;
  constexpr auto kNeither = test::TieCounts::kOnNeither;
  constexpr auto kRefAtBar = test::SignalPriceAt::kReferenceAtBar;
  constexpr auto kRefAtOlderBar = test::SignalPriceAt::kReferenceAtOlderBar;
  constexpr auto kCapacity = test::BoundClamp::kCapacity;
  const std::vector<CrossingRule> rules = {
      {"MACD",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::MacdSignal) = 9; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.dif; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.dea; },
       [](CZorvanDoc& d) { d.indicators.oscillators.ScanMacd(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.oscillators.macdSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.oscillators.macdTrend; },
       test::Settle::kPerSide,
       {kNewer, 100 - 9, kRefAtBar},
       {kNewer, 100 - 9, kRefAtBar},
       0.2,
       test::TrendBy::kLineAbove,
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::MacdSignal) = -5; },
       kCapacity},
      {"RSI",
       [](CZorvanDoc& d) {
         IntParam(d.quotes, Param::RsiPeriod) = 10;
         IntParam(d.quotes, Param::RsiAverage) = 6;
       },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.rsi; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.rsiMa; },
       [](CZorvanDoc& d) { d.indicators.oscillators.ScanRsi(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.oscillators.rsiSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.oscillators.rsiTrend; },
       test::Settle::kPerSide,
       {kOlder, 100 - 10 - 6, kRefAtOlderBar},
       {kOlder, 100 - 6, kRefAtOlderBar},  // only the average bounds the sells
       0.4,
       test::TrendBy::kLineAbove,
       [](CZorvanDoc& d) {
         IntParam(d.quotes, Param::RsiPeriod) = -3;
         IntParam(d.quotes, Param::RsiAverage) = -2;
       },
       kCapacity},
      {"SO",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::SoWindow) = 20; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.stochK; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.stochD; },
       [](CZorvanDoc& d) { d.indicators.oscillators.ScanStochastic(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.oscillators.soSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.oscillators.soTrend; },
       test::Settle::kPerSide,
       {kNewer, 100 - 20, kRefAtBar},
       {kNewer, 100 - 20, kRefAtBar},
       0.4,
       test::TrendBy::kLineAbove,
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::SoWindow) = -5; },
       kCapacity},
      {"ROC",
       [](CZorvanDoc& d) {
         IntParam(d.quotes, Param::RocPeriod) = 10;
         IntParam(d.quotes, Param::RocAverage) = 5;
       },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.roc; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.oscillators.rocMa; },
       [](CZorvanDoc& d) { d.indicators.oscillators.ScanRoc(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.oscillators.rocSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.oscillators.rocTrend; },
       test::Settle::kPerSide,
       {kNeither, 100 - 10 - 5, kRefAtBar},
       {kNeither, 100 - 19, kRefAtBar},  // a fixed margin, whatever the periods
       0.2,
       test::TrendBy::kLatestSignal,
       [](CZorvanDoc& d) {
         IntParam(d.quotes, Param::RocPeriod) = -3;
         IntParam(d.quotes, Param::RocAverage) = -2;
       },
       kCapacity},
  };
  for (const CrossingRule& rule : rules) {
    test::TestDocument fresh;
    test::CheckCrossingRule(rule, *fresh.doc);
  }
}

TEST_F(OscillatorsTest, LineVersusReferenceTrends) {
  struct Case {
    double line, reference;
    const char* trend;
  };
  for (const Case c : {Case{2, 1, kTrendUp}, Case{1, 1, kTrendDown}, Case{0, 1, kTrendDown}}) {
    SetPrices(Repeat(10, 5));
    pane.dif[0] = c.line;
    pane.dea[0] = c.reference;
    pane.ScanMacd(doc.quotes);
    EXPECT_STREQ(pane.macdTrend, c.trend);
    pane.stochK[0] = c.line;
    pane.stochD[0] = c.reference;
    pane.ScanStochastic(doc.quotes);
    EXPECT_STREQ(pane.soTrend, c.trend);
    pane.rsi[0] = c.line;
    pane.rsiMa[0] = c.reference;
    pane.ScanRsi(doc.quotes);
    EXPECT_STREQ(pane.rsiTrend, c.trend);
  }
}

// ---- RSI ----

TEST_F(OscillatorsTest, RsiAveragesEachSideOverItsOwnBars) {
  struct Case {
    const char* name;
    std::vector<double> prices;
    int period;
    std::vector<double> expected;  // rsi of bars 0.., then 0 beyond n - p - 1
  };
  const std::vector<Case> cases = {
      // Window of bar 0: up 2 and 3 (two bars), down 1 (one bar), one unchanged bar:
      // 2.5 * 100 / (2.5 + 1), not the period-divided 83.3. Bar 1 = n - p - 1 is the last.
      {"mixed", {10, 8, 9, 6, 6, 6}, 4, {500.0 / 7, 75.0, 0.0}},
      {"rising", {15, 14, 13, 12, 11, 10, 9}, 3, {100, 100, 100, 100, 0}},
      {"falling", {9, 10, 11, 12, 13, 14, 15}, 3, {0, 0, 0, 0, 0}},
      {"unchanged counts as rising", {7, 7, 7, 7, 7}, 2, {100, 100, 100, 0}},
      {"no up bar", {6, 7, 7, 7}, 2, {0, 100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrices(c.prices);
    IntParam(q, Param::RsiPeriod) = c.period;
    IntParam(q, Param::RsiAverage) = 2;
    pane.ComputeRsi(doc.quotes);
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(pane.rsi[i], c.expected[i], 1e-12) << i;
  }
}

TEST_F(OscillatorsTest, RsiAverageStartsWhereBothPeriodsFit) {
  std::vector<double> prices;
  for (int i = 0; i < 20; ++i) prices.push_back(100 - i);
  SetPrices(prices);
  IntParam(q, Param::RsiPeriod) = 4;
  IntParam(q, Param::RsiAverage) = 3;
  pane.ComputeRsi(doc.quotes);
  EXPECT_EQ(pane.rsi[15], 100.0);  // n - p - 1
  EXPECT_EQ(pane.rsi[16], 0.0);
  EXPECT_EQ(pane.rsiMa[13], 100.0);  // start n - 4 - 3
  EXPECT_EQ(pane.rsiMa[14], 0.0);
}

TEST_F(OscillatorsTest, RsiSellsLookFurtherBackThanBuys) {
  // Buys stop before n - 10 - 3 = 7, sells before n - 3 = 17; prices are the average at the
  // older bar.
  SetPrices(Repeat(10, 20));
  IntParam(q, Param::RsiPeriod) = 10;
  IntParam(q, Param::RsiAverage) = 3;
  const double offset[20] = {1, 1, 1, 0, 0, -1, 1, 1, 1, 1, 1, 1, 5, -5, -5, -5, -1, 0, 1, 1};
  for (int i = 0; i < 20; ++i) {
    pane.rsiMa[i] = 50 + i;
    pane.rsi[i] = pane.rsiMa[i] + offset[i];
  }
  pane.rsiSignals.Reset();
  pane.ScanRsi(doc.quotes);
  EXPECT_EQ(Bars(pane.rsiSignals, true), std::vector<int>{2});  // bar 12 lies past the bound
  EXPECT_EQ(Prices(pane.rsiSignals, true), std::vector<double>{53});
  EXPECT_EQ(Bars(pane.rsiSignals, false), (std::vector<int>{5, 16}));
  EXPECT_EQ(Prices(pane.rsiSignals, false), (std::vector<double>{56, 67}));
  EXPECT_STREQ(pane.rsiTrend, kTrendUp);
}

// ---- stochastic ----

TEST_F(OscillatorsTest, StochasticUsesClosingPricesAndSmoothsFromFifty) {
  SetPrices({12, 8, 10, 9, 11}, 5.0);  // highs and lows far from the closes
  IntParam(q, Param::SoWindow) = 3;
  IntParam(q, Param::SoKSmoothing) = 2;  // alpha 2/3
  IntParam(q, Param::SoDSmoothing) = 3;  // alpha 1/2
  pane.ComputeStochastic(doc.quotes);
  EXPECT_EQ(pane.stochK[3], 50.0);  // the seed on bar n - w + 1
  EXPECT_EQ(pane.stochD[3], 50.0);
  EXPECT_EQ(pane.stochK[4], 0.0);
  EXPECT_NEAR(pane.stochK[2], 50.0, 1e-12);      // RSV 50
  EXPECT_NEAR(pane.stochK[1], 50.0 / 3, 1e-12);  // RSV 0
  EXPECT_NEAR(pane.stochD[1], 100.0 / 3, 1e-12);
  EXPECT_NEAR(pane.stochJ[1], -50.0 / 3, 1e-12);
  EXPECT_NEAR(pane.stochK[0], 650.0 / 9, 1e-12);  // RSV 100
  EXPECT_NEAR(pane.stochD[0], 475.0 / 9, 1e-12);
  EXPECT_NEAR(pane.stochJ[0], 1000.0 / 9, 1e-12);
}

TEST_F(OscillatorsTest, StochasticFlatWindowsAndTooFewBars) {
  struct Case {
    const char* name;
    std::vector<double> prices;
    int window;
    std::vector<double> k, j;  // stochK and stochJ of bars 0..
  };
  const std::vector<Case> cases = {
      {"flat keeps the seed", Repeat(7, 5), 3, {50, 50, 50, 50, 0}, {50, 50, 50, 0, 0}},
      // Without smoothing %K is the raw value: 0 on bar 2, 100 on bar 1, kept on flat bar 0.
      {"flat keeps the previous value", {9, 9, 8, 9}, 2, {100, 100, 0, 50}, {100, 100, 0, 0}},
      {"seed on bar 0 only", {7, 8, 9}, 4, {50, 0, 0}, {0, 0, 0}},
      {"seed before bar 0", {7, 8, 9}, 5, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrices(c.prices);
    IntParam(q, Param::SoWindow) = c.window;
    IntParam(q, Param::SoKSmoothing) = 1;
    IntParam(q, Param::SoDSmoothing) = 1;
    pane.ComputeStochastic(doc.quotes);
    for (std::size_t i = 0; i < c.k.size(); ++i) {
      EXPECT_NEAR(pane.stochK[i], c.k[i], 1e-12) << i;
      EXPECT_NEAR(pane.stochD[i], c.k[i], 1e-12) << i;  // %D follows %K exactly here
      EXPECT_NEAR(pane.stochJ[i], c.j[i], 1e-12) << i;
    }
  }
}

// ---- Williams %R ----

TEST_F(OscillatorsTest, WilliamsPercentRangesOverClosingPrices) {
  SetPrices({12, 8, 10, 9, 11, 11, 11}, 5.0);
  IntParam(q, Param::WmsWindow) = 3;
  pane.ComputeWms(doc.quotes);
  EXPECT_DOUBLE_EQ(pane.wms[0], 0.0);     // the highest close
  EXPECT_DOUBLE_EQ(pane.wms[1], -100.0);  // the lowest
  EXPECT_DOUBLE_EQ(pane.wms[2], -50.0);
  EXPECT_DOUBLE_EQ(pane.wms[3], -100.0);
  EXPECT_EQ(pane.wms[4], 0.0);  // flat window 11, 11, 11 stays 0
  EXPECT_EQ(pane.wms[5], 0.0);  // beyond n - w
}

TEST_F(OscillatorsTest, WilliamsLevelCrossings) {
  // Newest first. Bar 0 jumps from -90 through both levels: one buy, priced at the lower level.
  const double values[20] = {-10, -90, -50, -10, -50, -80, -85, -10, -50, -50,
                             -50, -50, -50, -50, -50, -50, -90, -10, -50, -50};
  SetPrices(Repeat(10, 20));
  IntParam(q, Param::WmsWindow) = 2;  // bound n - w - 2 = 16
  for (int i = 0; i < 20; ++i) pane.wms[i] = values[i];
  pane.wmsSignals.Reset();
  pane.ScanWms(doc.quotes);
  pane.SetWmsTrend();
  // Bar 4 (-50 over -80) crosses nothing: the lower level must lie strictly above the older
  // value. Bar 5 (-80 over -85) reaches the level exactly and counts. Bar 16 lies past the bound.
  EXPECT_EQ(Bars(pane.wmsSignals, true), (std::vector<int>{0, 3, 5, 7, 15}));
  EXPECT_EQ(Prices(pane.wmsSignals, true), (std::vector<double>{-80, -20, -80, -20, -80}));
  EXPECT_EQ(Bars(pane.wmsSignals, false), (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(Prices(pane.wmsSignals, false), (std::vector<double>{-80, -20, -20}));
  EXPECT_EQ(pane.wmsSignals.buyTodayCount, 1);
  EXPECT_DOUBLE_EQ(pane.wmsSignals.buyScore, 0.8);
  EXPECT_DOUBLE_EQ(pane.wmsSignals.sellScore, 0.5);
  EXPECT_STREQ(pane.wmsTrend, kTrendUp);
}

TEST_F(OscillatorsTest, WilliamsScanStopsRecordingAtTheListCapacity) {
  // A repeating -10, -50, -90 gives two upward crossings and one downward every three bars:
  // about 264 buys in 400 bars, more than a list holds.
  const double cycle[3] = {-10, -50, -90};
  SetPrices(Repeat(10, kMaxBars));
  IntParam(q, Param::WmsWindow) = 2;
  for (int i = 0; i < kMaxBars; ++i) pane.wms[i] = cycle[i % 3];
  pane.wmsSignals.Reset();
  pane.ScanWms(doc.quotes);
  EXPECT_EQ(pane.wmsSignals.buyCount, SignalList::kCapacity);
  EXPECT_EQ(pane.wmsSignals.buyBar[SignalList::kCapacity - 1], 298);  // the 200th crossing
  EXPECT_EQ(pane.wmsSignals.sellCount, 132);  // bars 2, 5, .., 395: the sells still all count
}

// ---- TXI ----

TEST_F(OscillatorsTest, TxiFilterDecodesItsGainsAndForecastsOneBarAhead) {
  // Gains 0.5, 0.2 and 0.1; input period 1.9 truncates to 1, so the input is the price itself
  // on bars 0..n-2 and the filter starts on bar n - 4 from level P[3].
  SetPrices({12, 12, 11, 10, 9, 8});
  IntParam(q, Param::TxiAlpha) = 1400;
  IntParam(q, Param::TxiBeta) = 2400;
  RealParam(q, Param::TxiGamma) = 100700;
  RealParam(q, Param::TxiInputPeriod) = 1.9;
  pane.ComputeTxi(doc.quotes);
  EXPECT_EQ(pane.txiInput[4], 9.0);
  EXPECT_EQ(pane.txiInput[5], 0.0);
  EXPECT_NEAR(pane.txi[2], 10.8, 1e-12);
  EXPECT_NEAR(pane.txi[1], 12.26, 1e-12);
  EXPECT_NEAR(pane.txi[0], 13.352, 1e-12);
  EXPECT_EQ(pane.txi[3], 0.0);
}

TEST_F(OscillatorsTest, TxiOfAConstantPriceIsTheConstant) {
  SetPrices(Repeat(25, 20));  // defaults: input period 2, start bar 17, filter from bar 15
  pane.ComputeTxi(doc.quotes);
  for (int i = 0; i <= 15; ++i) ASSERT_EQ(pane.txi[i], 25.0) << i;
  EXPECT_EQ(pane.txi[16], 0.0);
  EXPECT_EQ(pane.txiInput[17], 25.0);
  // Too few bars for the input average (n < 2e + 1): the filter runs on zeros.
  SetPrices(Repeat(25, 4));
  pane.ComputeTxi(doc.quotes);
  EXPECT_TRUE(test::AllZero(pane.txiInput));
  EXPECT_TRUE(test::AllZero(pane.txi));
}

TEST_F(OscillatorsTest, TxiRunsOfTurningPointsCollapseToTheOldest) {
  // Troughs on bars 1 and 3 with no peak between: one buy, on bar 2 (the older), though the
  // bar-0 buy still counts for today. Then a peak on bar 10.
  const std::vector<double> values = {5, 4, 4, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  SetPrices(Repeat(10, 20));
  RealParam(q, Param::TxiInputPeriod) = 1;  // bound n - 1 - 5 = 14
  for (std::size_t i = 0; i < values.size(); ++i) pane.txi[i] = values[i];
  pane.txiSignals.Reset();
  pane.ScanTxi(doc.quotes);
  EXPECT_EQ(Bars(pane.txiSignals, true), std::vector<int>{2});
  EXPECT_EQ(Prices(pane.txiSignals, true), std::vector<double>{3.01});
  EXPECT_EQ(pane.txiSignals.buyTodayCount, 1);
  EXPECT_EQ(pane.txiSignals.buyScore, 0.5);  // TXI has no score increment
  EXPECT_EQ(Bars(pane.txiSignals, false), std::vector<int>{9});
  EXPECT_EQ(Prices(pane.txiSignals, false), std::vector<double>{10.01});
  EXPECT_STREQ(pane.txiTrend, kTrendUp);
  // No turning point at all: falling.
  pane.txi.fill(0);
  pane.txiSignals.Reset();
  pane.ScanTxi(doc.quotes);
  EXPECT_EQ(pane.txiSignals.buyCount + pane.txiSignals.sellCount, 0);
  EXPECT_STREQ(pane.txiTrend, kTrendDown);
}

TEST_F(OscillatorsTest, TxiScanEndsOnceASideHoldsMoreThan190) {
  // A zig-zag has a trough or a peak on every bar: buys on even bars, sells on odd ones. The
  // 191st sell (bar 381) is still recorded; the next buy (bar 382) finds 191 and ends the scan.
  SetPrices(Repeat(10, kMaxBars));
  RealParam(q, Param::TxiInputPeriod) = 1;
  for (int i = 0; i < kMaxBars; ++i) pane.txi[i] = i % 2 == 0 ? 1.0 : 0.0;
  pane.txiSignals.Reset();
  pane.txiTrend = kTrendNone;
  pane.ScanTxi(doc.quotes);
  EXPECT_EQ(pane.txiSignals.buyCount, 191);
  EXPECT_EQ(pane.txiSignals.sellCount, 191);
  EXPECT_EQ(pane.txiSignals.buyBar[190], 380);
  EXPECT_EQ(pane.txiSignals.sellBar[190], 381);
  EXPECT_STREQ(pane.txiTrend, kTrendNone);  // the trend is not set by a stopped scan
}

// ---- ROC ----

TEST_F(OscillatorsTest, RocReferenceLiesPeriodMinusOneBarsBack) {
  SetPrices({12, 11, 10, 8, 0, 5});
  IntParam(q, Param::RocPeriod) = 3;
  IntParam(q, Param::RocAverage) = 2;
  pane.ComputeRoc(doc.quotes);
  EXPECT_DOUBLE_EQ(pane.roc[0], 20.0);  // against bar 2, not bar 3
  EXPECT_DOUBLE_EQ(pane.roc[1], 37.5);
  EXPECT_EQ(pane.roc[2], 0.0);  // reference bar 4 has no price
  EXPECT_EQ(pane.roc[3], 0.0);  // beyond n - q - 1
  EXPECT_DOUBLE_EQ(pane.rocMa[0], 28.75);
  EXPECT_EQ(pane.rocMa[1], 0.0);  // beyond n - q - a - 1
}

TEST_F(OscillatorsTest, RocSellsAreNeverLookedForAtBarNMinus19OrOlder) {
  // Buys stop before n - 3 - 2 = 25, sells before n - 19 = 11; both comparisons are strict.
  SetPrices(Repeat(10, 30));
  IntParam(q, Param::RocPeriod) = 3;
  IntParam(q, Param::RocAverage) = 2;
  std::vector<double> offset(30, -1.0);
  for (int i : {1, 2, 6, 12, 13, 14, 15, 16, 17, 18, 19, 20}) offset[i] = 1;
  offset[3] = 0;
  for (int i = 0; i < 30; ++i) {
    pane.rocMa[i] = 10 + i;
    pane.roc[i] = pane.rocMa[i] + offset[i];
  }
  pane.rocSignals.Reset();
  pane.ScanRoc(doc.quotes);
  EXPECT_EQ(Bars(pane.rocSignals, true), (std::vector<int>{6, 20}));  // not bar 2 (a tie)
  EXPECT_EQ(Prices(pane.rocSignals, true), (std::vector<double>{16, 30}));
  EXPECT_EQ(Bars(pane.rocSignals, false), (std::vector<int>{0, 5}));  // not bar 11
  EXPECT_EQ(Prices(pane.rocSignals, false), (std::vector<double>{10, 15}));
  EXPECT_EQ(pane.rocSignals.sellTodayCount, 1);
  EXPECT_DOUBLE_EQ(pane.rocSignals.sellScore, 0.7);
  EXPECT_STREQ(pane.rocTrend, kTrendDown);  // the latest signal is a sell
}

// ---- the whole component ----

TEST_F(OscillatorsTest, ThreeBarsRunWithoutSignals) {
  SetPrices({12, 11, 10});
  pane.Compute(doc.quotes);
  for (const SignalList* list : {&pane.macdSignals, &pane.rsiSignals, &pane.soSignals,
                                 &pane.wmsSignals, &pane.txiSignals, &pane.rocSignals}) {
    EXPECT_EQ(list->buyCount + list->sellCount, 0);
    EXPECT_EQ(list->buyScore, 0.5);
    EXPECT_EQ(list->sellScore, 0.5);
  }
  EXPECT_TRUE(test::AllZero(pane.rsi));
  EXPECT_TRUE(test::AllZero(pane.stochK));
  EXPECT_TRUE(test::AllZero(pane.txi));
  for (const char* trend :
       {pane.rsiTrend, pane.soTrend, pane.wmsTrend, pane.txiTrend, pane.rocTrend})
    EXPECT_STREQ(trend, kTrendDown);
  // MACD reaches back to the oldest bar even here; its trend follows its lines.
  EXPECT_STREQ(pane.macdTrend, pane.dif[0] > pane.dea[0] ? kTrendUp : kTrendDown);
  EXPECT_NE(pane.dif[0], 0.0);
}

TEST_F(OscillatorsTest, EveryRunStartsFromResetSignals) {
  // A rising close over a long series gives an MACD buy somewhere; a second run on a constant
  // series must not keep it.
  std::vector<double> prices;
  for (int i = 0; i < 120; ++i) prices.push_back(50 + 10 * std::sin(i * 0.25));
  SetPrices(prices);
  pane.Compute(doc.quotes);
  ASSERT_GT(pane.macdSignals.buyCount, 0);
  ASSERT_GT(pane.wmsSignals.buyCount, 0);
  SetPrices(Repeat(50, 120));
  pane.Compute(doc.quotes);
  EXPECT_EQ(pane.macdSignals.buyCount, 0);
  EXPECT_EQ(pane.wmsSignals.buyCount, 0);
  EXPECT_EQ(pane.macdSignals.buyBar[0], 0);
  EXPECT_STREQ(pane.macdTrend, kTrendDown);
}

TEST_F(OscillatorsTest, OutOfRangePeriodsNeitherCrashNorProduceNonsense) {
  std::vector<double> prices;
  for (int i = 0; i < kMaxBars; ++i) prices.push_back(50 + 20 * std::sin(i * 0.3));
  for (const int value : {0, -1, -5, 401, 1000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(value);
    SetPrices(prices);
    for (Param p : test::IntegerParams())
      if (p != Param::TxiAlpha && p != Param::TxiBeta) IntParam(q, p) = value;  // coded gains
    for (const double input : {1e300, -1e300, std::nan(""), double(value)}) {
      RealParam(q, Param::TxiInputPeriod) = input;
      pane.Compute(doc.quotes);
      for (const Line* line : {&pane.dif, &pane.dea, &pane.rsi, &pane.rsiMa, &pane.stochK,
                               &pane.stochJ, &pane.wms, &pane.txi, &pane.roc, &pane.rocMa})
        EXPECT_TRUE(test::AllFinite(*line));
    }
    if (value > kMaxBars) {  // periods longer than the data: no line, no signal
      // (%K keeps its seed on bar n - w + 1 = 0 when w = 401; %J is written by the loop only.)
      for (const Line* line : {&pane.rsi, &pane.stochJ, &pane.wms, &pane.roc, &pane.rocMa})
        EXPECT_TRUE(test::AllZero(*line));
      for (const SignalList* list : {&pane.macdSignals, &pane.rsiSignals, &pane.soSignals,
                                     &pane.wmsSignals, &pane.rocSignals})
        EXPECT_EQ(list->buyCount + list->sellCount, 0);
    }
  }
}

}  // namespace
}  // namespace tarvex
