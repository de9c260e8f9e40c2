#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "IndicatorFixture.h"
#include "indicators/AveragesPane.h"
#include "indicators/CrossingScanCases.h"
#include "indicators/IndicatorSet.h"

namespace tarvex {
namespace {

using test::Bars;
using test::Prices;

constexpr std::array<Param, 7> kMaPeriods = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                             Param::Ma5, Param::Ma6, Param::Ma7};

class AveragesTest : public test::IndicatorFixture {
 protected:
  AveragesPane& pane = doc.indicators.averages;
  void SetMaPeriods(std::initializer_list<int> periods) {
    std::size_t k = 0;
    for (int p : periods) IntParam(q, kMaPeriods[k++]) = p;
  }
};

// ---- moving averages ----

TEST_F(AveragesTest, SimpleAveragesSkipMissingPricesAndStopAtTheOldestFullWindow) {
  std::vector<double> prices;
  for (int i = 0; i < 12; ++i) prices.push_back(100 - i);  // rising towards bar 0
  prices[3] = 0;                                           // a gap
  SetPrices(prices);
  SetMaPeriods({1, 2, 3, 4, 5, 6, 12});
  pane.ComputeMovingAverages(doc.quotes);
  EXPECT_DOUBLE_EQ(pane.ma[2][0], 99.0);             // 100, 99, 98
  EXPECT_DOUBLE_EQ(pane.ma[2][1], (99 + 98) / 2.0);  // the gap on bar 3 is skipped, not zero
  EXPECT_DOUBLE_EQ(pane.ma[2][4], 95.0);
  EXPECT_DOUBLE_EQ(pane.ma[2][9], 90.0);  // bar n - p: bars 9, 10, 11
  EXPECT_EQ(pane.ma[2][10], 0.0);
  EXPECT_DOUBLE_EQ(pane.ma[6][0], (100 + 99 + 98 + 96 + 95 + 94 + 93 + 92 + 91 + 90 + 89) / 11.0);
  EXPECT_EQ(pane.ma[6][1], 0.0);
}

TEST_F(AveragesTest, AnyKindOtherThanZeroGivesSeededExponentialAverages) {
  SetPrices(Repeat(50, 12));
  SetMaPeriods({5, 6, 7, 2, 3, 4, 12});
  for (const std::string kind : {"1", "", "00"}) {
    ParamText(q, Param::MaKind) = kind;
    pane.ComputeMovingAverages(doc.quotes);
    // Start bar n - p: the seed window reaches bar n, which reads 0.
    EXPECT_NEAR(pane.ma[0][7], 40 + (50 - 40) / 3.0, 1e-12) << kind;
    EXPECT_EQ(pane.ma[0][8], 0.0) << kind;
    EXPECT_NEAR(pane.ma[1][6], 250 / 6.0 + (50 - 250 / 6.0) * 2 / 7, 1e-12) << kind;  // n - p = p
    EXPECT_TRUE(test::AllZero(pane.ma[2])) << kind;  // n < 2p: no line
  }
}

TEST_F(AveragesTest, RerunWithAPeriodTooLongForTheDataClearsTheOldLine) {
  // The optimiser re-runs the step with candidate periods; a seeded EMA that cannot start
  // leaves its output alone, so the step clears the line itself.
  SetPrices(Repeat(50, 12));
  ParamText(q, Param::MaKind) = "1";
  SetMaPeriods({3, 4, 5, 6, 2, 2, 2});
  pane.ComputeMovingAverages(doc.quotes);
  ASSERT_GT(pane.ma[0][0], 49.0);
  IntParam(q, Param::Ma1) = 8;
  pane.ComputeMovingAverages(doc.quotes);
  EXPECT_TRUE(test::AllZero(pane.ma[0]));
}

// ---- MA cross ----

struct CrossCase {
  const char* name;
  std::vector<double> prices;
  std::vector<int> buys, sells;
  const char* trend;
  int buysToday, sellsToday;
};

TEST_F(AveragesTest, MaCrossSignalsPricesScoresAndTrend) {
  // With MA1 = the price and MA2 its 2-bar average, MA1 is above MA2 exactly when the price
  // rose from the older bar.
  const std::vector<CrossCase> cases = {
      // Bar 4: MA1 equals MA2 (<=) after being above on bar 5: a sell. Bar 7: equal, and bar 6
      // above: a buy on bar 6.
      {"ties", {12, 11, 10, 11, 12, 12, 11, 10, 10, 10}, {1, 6}, {4}, kTrendUp, 0, 0},
      {"buy today", {11, 10, 11, 12, 13, 13}, {0}, {}, kTrendUp, 1, 0},
      {"sell today", {10, 11, 10, 9, 9, 9}, {2}, {0}, kTrendDown, 0, 1},
      {"equal today gives falling", {10, 10, 9, 9, 9, 9}, {1}, {0}, kTrendDown, 0, 1},
      {"flat", Repeat(10, 8), {}, {}, kTrendDown, 0, 0},
  };
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrices(c.prices);
    SetMaPeriods({1, 2, 3, 3, 3, 3, 3});
    pane.Compute(doc.quotes);
    EXPECT_EQ(Bars(pane.maCross, true), c.buys);
    EXPECT_EQ(Bars(pane.maCross, false), c.sells);
    for (std::size_t k = 0; k < c.buys.size(); ++k)  // below the bar by one bar range
      EXPECT_DOUBLE_EQ(pane.maCross.buyPrice[k], c.prices[c.buys[k]] - 2 - 4);
    for (std::size_t k = 0; k < c.sells.size(); ++k)
      EXPECT_DOUBLE_EQ(pane.maCross.sellPrice[k], c.prices[c.sells[k]] + 2 + 4);
    EXPECT_STREQ(pane.maTrend, c.trend);
    EXPECT_EQ(pane.maCross.buyTodayCount, c.buysToday);
    EXPECT_EQ(pane.maCross.sellTodayCount, c.sellsToday);
    EXPECT_DOUBLE_EQ(pane.maCross.buyScore, 0.5 + 0.3 * c.buysToday);
    EXPECT_DOUBLE_EQ(pane.maCross.sellScore, 0.5 + 0.3 * c.sellsToday);
  }
}

// MA1 over MA2 on hand-set lines: buys count a tie on the older bar, sells one on the newer
// bar, and each signal is drawn one bar range below (buy) or above (sell) the bar.
TEST_F(AveragesTest, MaCrossRuleStrictnessBoundsPricesAndScores) {
  const test::CrossingRule rule = {
      "MA",
      [](CZorvanDoc& d) { IntParam(d.quotes, Param::Ma2) = 7; },
      [](CZorvanDoc& d) -> Line& { return d.indicators.averages.ma[0]; },
      [](CZorvanDoc& d) -> Line& { return d.indicators.averages.ma[1]; },
      [](CZorvanDoc& d) { d.indicators.averages.ScanMaCross(d.quotes); },
      [](CZorvanDoc& d) -> SignalList& { return d.indicators.averages.maCross; },
      [](CZorvanDoc& d) -> const char*& { return d.indicators.averages.maTrend; },
      test::Settle::kPerSide,
      {test::TieCounts::kOnOlderBar, 100 - 7, test::SignalPriceAt::kBelowTheBar},
      {test::TieCounts::kOnNewerBar, 100 - 7, test::SignalPriceAt::kAboveTheBar},
      0.3,
      test::TrendBy::kLineAbove,
      [](CZorvanDoc& d) { IntParam(d.quotes, Param::Ma2) = -5; },
      test::BoundClamp::kCapacity};
  test::CheckCrossingRule(rule, doc);
}

TEST_F(AveragesTest, MaCrossLooksNoFurtherBackThanTheSecondPeriod) {
  // A rise on bar 6 from a trough on bar 7 is a buy on bar 6; with MA2's period 4 the scan
  // stops before bar n - 4 = 6.
  SetPrices({10, 10, 10, 10, 10, 10, 11, 9, 10, 10});
  SetMaPeriods({1, 2, 3, 3, 3, 3, 3});
  pane.Compute(doc.quotes);
  EXPECT_EQ(Bars(pane.maCross, true), std::vector<int>{6});
  SetMaPeriods({1, 4, 3, 3, 3, 3, 3});
  pane.Compute(doc.quotes);
  EXPECT_EQ(pane.maCross.buyCount, 0);
}

// ---- Bollinger bands ----

TEST_F(AveragesTest, BollingerDeviationsAreTakenAgainstTheMiddleLineAtEachBar) {
  // P[j] = 100 + j^2 with a 2-bar middle line: M[j] = 100 + (j^2 + (j+1)^2) / 2, so
  // P[j] - M[j] = -(2j + 1) / 2.
  std::vector<double> prices;
  for (int j = 0; j < 8; ++j) prices.push_back(100 + j * j);
  SetPrices(prices);
  IntParam(q, Param::BollWindow) = 2;  // deviation window
  IntParam(q, Param::BollMiddle) = 2;  // middle period
  pane.ComputeBollinger(doc.quotes);
  struct Expect {
    int bar;
    double middle, meanSquare;
  };
  for (const Expect e : {Expect{0, 100.5, (0.25 + 2.25) / 2}, Expect{1, 102.5, (2.25 + 6.25) / 2},
                         Expect{2, 106.5, (6.25 + 12.25) / 2}}) {
    const double d = std::sqrt(e.meanSquare) * 1.8;
    EXPECT_NEAR(pane.bollUpper[e.bar], e.middle + d, 1e-12) << e.bar;
    EXPECT_NEAR(pane.bollLower[e.bar], e.middle - d, 1e-12) << e.bar;
  }
  // Bars 0 .. n - w - m - 2 = 2 only.
  EXPECT_EQ(pane.bollUpper[3], 0.0);
  EXPECT_EQ(pane.bollLower[3], 0.0);
}

TEST_F(AveragesTest, ConstantPriceGivesZeroWidthBandsAndNoSignals) {
  SetPrices(Repeat(40, 120));
  pane.Compute(doc.quotes);
  for (int i = 0; i <= 120 - 20 - 20 - 2; ++i) {
    ASSERT_EQ(pane.bollUpper[i], 40.0) << i;
    ASSERT_EQ(pane.bollLower[i], 40.0) << i;
  }
  EXPECT_EQ(pane.bollUpper[120 - 20 - 20 - 1], 0.0);
  EXPECT_EQ(pane.bollinger.buyCount, 0);
  EXPECT_EQ(pane.bollinger.sellCount, 0);
}

TEST_F(AveragesTest, BollingerScansUseTheThirdMaPeriodInTheirBound) {
  // Bands set by hand at 95 and 105; the bound is n - (window + MA3 period + 25) = 10, however
  // long the middle line is.
  std::vector<double> prices = Repeat(100, 40);
  prices[3] = 90;              // buy on bar 2
  prices[6] = prices[7] = 90;  // buys on bar 6 (equal prices count) and bar 5
  prices[10] = 90;             // buy on bar 9, the last bar scanned
  prices[11] = 90;             // bar 10: beyond the bound
  prices[1] = 110;             // sell on bar 0
  prices[14] = 110;            // beyond the bound
  SetPrices(prices);
  IntParam(q, Param::BollWindow) = 2;
  IntParam(q, Param::Ma3) = 3;
  IntParam(q, Param::BollMiddle) = 30;
  pane.bollUpper.fill(105);
  pane.bollLower.fill(95);
  pane.bollinger.Reset();
  pane.ScanBollingerBuys(doc.quotes);
  pane.ScanBollingerSells(doc.quotes);
  EXPECT_EQ(Bars(pane.bollinger, true), (std::vector<int>{2, 5, 6, 9}));
  EXPECT_EQ(Prices(pane.bollinger, true), (std::vector<double>{94, 94, 84, 94}));
  EXPECT_EQ(Bars(pane.bollinger, false), std::vector<int>{0});
  EXPECT_EQ(Prices(pane.bollinger, false), std::vector<double>{106});
  EXPECT_EQ(pane.bollinger.sellTodayCount, 1);
  EXPECT_DOUBLE_EQ(pane.bollinger.sellScore, 0.8);
  EXPECT_DOUBLE_EQ(pane.bollinger.buyScore, 0.5);
}

// ---- MA envelope ----

struct EnvelopeCase {
  const char* name;
  int bars;
  std::vector<std::pair<int, double>> changes;  // bar, price (others 100)
  double width;
};

TEST_F(AveragesTest, EnvelopeWidthIsTheThirdLargestDistinctDeviation) {
  // A spike of 110 on bar b raises the 10-bar average of bars b-9..b to 101 (deviation 0.01)
  // and deviates 9/110 itself; a spike of 120 gives 0.02 and 18/120.
  const std::vector<EnvelopeCase> cases = {
      {"constant", 50, {}, 0.0},
      {"two deviations only", 50, {{5, 110}}, 0.0},
      {"three distinct deviations", 50, {{5, 110}, {20, 120}}, 0.9 * 0.02},
      {"equal largest deviations count once", 50, {{5, 110}, {25, 110}}, 0.0},
      // Bar 1 has no price and repeats bar 0's deviation (19/110) instead of dividing by 0.
      {"gap repeats the previous deviation", 50, {{0, 110}, {1, 0}, {20, 120}}, 0.9 * 0.02},
      // Bar 20 lies beyond k = 18; only the 0.02 deviations of the bars whose average includes it
      // count.
      {"short series covers bars 0..n-12", 30, {{5, 110}, {20, 120}}, 0.9 * 0.01},
      {"eleven bars compute nothing", 11, {{5, 110}}, 0.0},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> prices = Repeat(100, c.bars);
    for (auto [bar, price] : c.changes) prices[bar] = price;
    SetPrices(prices);
    pane.envWidth = 7;
    pane.ComputeEnvelope(doc.quotes);
    EXPECT_NEAR(pane.envWidth, c.width, 1e-12);
  }
}

TEST_F(AveragesTest, EnvelopeLinesFollowTheTenBarAverage) {
  std::vector<double> prices = Repeat(100, 50);
  prices[5] = 110;
  prices[20] = 120;
  SetPrices(prices);
  pane.ComputeEnvelope(doc.quotes);
  const double w = 0.9 * 0.02;
  EXPECT_NEAR(pane.envUpper[0], 101 + w * 100, 1e-12);
  EXPECT_NEAR(pane.envLower[5], 101 - w * 110, 1e-12);
  EXPECT_NEAR(pane.envUpper[11], 102 + w * 100, 1e-12);
  EXPECT_NEAR(pane.envLower[30], 100 - w * 100, 1e-12);
  EXPECT_EQ(pane.envUpper[31], 0.0);  // the newest 31 bars only
  // A constant price: both lines are the average itself.
  SetPrices(Repeat(100, 20));
  pane.ComputeEnvelope(doc.quotes);
  EXPECT_EQ(pane.envUpper[8], 100.0);
  EXPECT_EQ(pane.envLower[8], 100.0);
  EXPECT_EQ(pane.envUpper[9], 0.0);  // k = n - 12 = 8
}

TEST_F(AveragesTest, EnvelopeScansAreNotMirrorImages) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> changes;
    std::vector<int> buys, sells;
    int bars;
  };
  const std::vector<Case> cases = {
      {"dip then rise is a buy", {{3, 90}}, {2}, {}, 41},
      {"dip on the oldest scanned bar", {{30, 90}}, {29}, {}, 41},
      {"dip beyond the newest 30 bars", {{31, 90}}, {}, {}, 41},
      {"two bars above and falling is a sell", {{8, 108}, {9, 110}}, {}, {8}, 41},
      {"one bar above is no sell", {{15, 110}}, {}, {}, 41},
      {"two bars above but rising is no sell", {{8, 110}, {9, 108}}, {}, {}, 41},
      {"forty bars are too few", {{3, 90}, {8, 108}, {9, 110}}, {}, {}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> prices = Repeat(100, c.bars);
    for (auto [bar, price] : c.changes) prices[bar] = price;
    SetPrices(prices);
    pane.envelope.Reset();
    pane.envUpper.fill(0);
    pane.envLower.fill(0);
    for (int i = 0; i <= 30; ++i) {
      pane.envUpper[i] = 105;
      pane.envLower[i] = 95;
    }
    pane.ScanEnvelopeBuys(doc.quotes);
    pane.ScanEnvelopeSells(doc.quotes);
    EXPECT_EQ(Bars(pane.envelope, true), c.buys);
    EXPECT_EQ(Bars(pane.envelope, false), c.sells);
    for (int k = 0; k < pane.envelope.buyCount; ++k)  // half a bar range below the bar
      EXPECT_DOUBLE_EQ(pane.envelope.buyPrice[k], prices[pane.envelope.buyBar[k]] - 2 - 2);
    for (int k = 0; k < pane.envelope.sellCount; ++k)
      EXPECT_DOUBLE_EQ(pane.envelope.sellPrice[k], prices[pane.envelope.sellBar[k]] + 2 + 2);
  }
}

TEST_F(AveragesTest, EnvelopeScoresDifferBySide) {
  pane.envUpper.fill(0);
  pane.envLower.fill(0);
  for (int i = 0; i <= 30; ++i) {
    pane.envUpper[i] = 105;
    pane.envLower[i] = 95;
  }
  std::vector<double> prices = Repeat(100, 45);
  prices[1] = 90;
  SetPrices(prices);
  pane.envelope.Reset();
  pane.ScanEnvelopeBuys(doc.quotes);
  EXPECT_EQ(pane.envelope.buyTodayCount, 1);
  EXPECT_DOUBLE_EQ(pane.envelope.buyScore, 0.8);
  prices[1] = 110;
  prices[0] = 108;
  SetPrices(prices);
  pane.envelope.Reset();
  pane.ScanEnvelopeSells(doc.quotes);
  EXPECT_EQ(pane.envelope.sellTodayCount, 1);
  EXPECT_DOUBLE_EQ(pane.envelope.sellScore, 0.7);
}

// ---- volume averages, changes, the whole run ----

TEST_F(AveragesTest, VolumeAveragesCountZeroVolumes) {
  SetPrices(Repeat(10, 4));
  const double volumes[4] = {10, 0, 20, 30};
  for (int i = 0; i < 4; ++i) q.volume[i] = volumes[i];
  IntParam(q, Param::VolMa1) = 2;
  IntParam(q, Param::VolMa2) = 4;
  IntParam(q, Param::VolMa3) = 5;
  IntParam(q, Param::VolMa4) = 1;
  pane.ComputeVolumeAverages(doc.quotes);
  EXPECT_EQ(pane.volMa[0][0], 5.0);
  EXPECT_EQ(pane.volMa[0][1], 10.0);
  EXPECT_EQ(pane.volMa[0][2], 25.0);  // bar n - p is included
  EXPECT_EQ(pane.volMa[0][3], 0.0);
  EXPECT_EQ(pane.volMa[1][0], 15.0);
  EXPECT_EQ(pane.volMa[1][1], 0.0);
  EXPECT_TRUE(test::AllZero(pane.volMa[2]));  // period longer than the data
  EXPECT_EQ(pane.volMa[3][1], 0.0);
  EXPECT_EQ(pane.volMa[3][3], 30.0);
}

TEST_F(AveragesTest, PercentChangesAndAMissingBasePrice) {
  SetPrices({110, 100, 90, 80, 70, 55, 50});
  pane.Compute(doc.quotes);
  EXPECT_DOUBLE_EQ(pane.change1Pct, 10.0);
  EXPECT_DOUBLE_EQ(pane.change5Pct, 100.0);
  // Three bars: bar 5 does not exist; the change over it is 0 rather than infinite.
  SetPrices({110, 100, 90});
  pane.Compute(doc.quotes);
  EXPECT_DOUBLE_EQ(pane.change1Pct, 10.0);
  EXPECT_EQ(pane.change5Pct, 0.0);
}

TEST_F(AveragesTest, ThreeBarsRunWithoutSignalsAndSwitchTheVolumeIndicatorsOn) {
  SetPrices({12, 11, 10});
  doc.indicators.volumeIndicatorsOn = false;
  ComputeIndicators(doc.quotes, {}, doc.indicators);
  EXPECT_TRUE(doc.indicators.volumeIndicatorsOn);
  for (const SignalList* list : {&pane.maCross, &pane.bollinger, &pane.envelope}) {
    EXPECT_EQ(list->buyCount + list->sellCount, 0);
    EXPECT_EQ(list->buyScore, 0.5);
    EXPECT_EQ(list->sellScore, 0.5);
  }
  EXPECT_STREQ(pane.maTrend, kTrendDown);  // both MAs are 0
  EXPECT_TRUE(test::AllZero(pane.ma[0]));
  EXPECT_TRUE(test::AllZero(pane.bollUpper));
  EXPECT_EQ(pane.envWidth, 0.0);
}

TEST_F(AveragesTest, EveryRunStartsFromResetSignals) {
  SetPrices({11, 10, 11, 12, 13, 13});
  SetMaPeriods({1, 2, 3, 3, 3, 3, 3});
  pane.Compute(doc.quotes);
  ASSERT_EQ(pane.maCross.buyTodayCount, 1);
  SetPrices(Repeat(10, 6));
  pane.Compute(doc.quotes);
  EXPECT_EQ(pane.maCross.buyCount, 0);
  EXPECT_EQ(pane.maCross.buyTodayCount, 0);
  EXPECT_EQ(pane.maCross.buyScore, 0.5);
  EXPECT_EQ(pane.maCross.buyBar[0], 0);
}

TEST_F(AveragesTest, OutOfRangePeriodsNeitherCrashNorProduceNonsense) {
  std::vector<double> prices;
  for (int i = 0; i < kMaxBars; ++i) prices.push_back(50 + 20 * std::sin(i * 0.3));
  for (const int value : {0, -1, -5, 401, 1000, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(value);
    SetPrices(prices);
    for (Param p : test::IntegerParams()) IntParam(q, p) = value;
    for (const char* kind : {"0", "1"}) {
      ParamText(q, Param::MaKind) = kind;
      pane.Compute(doc.quotes);
      for (const Line* line : {&pane.ma[0], &pane.ma[6], &pane.bollUpper, &pane.bollLower,
                               &pane.envUpper, &pane.volMa[0], &pane.volMa[3]})
        EXPECT_TRUE(test::AllFinite(*line));
      if (value > kMaxBars) {  // periods longer than the data: no line, no signal
        EXPECT_TRUE(test::AllZero(pane.ma[0]));
        EXPECT_TRUE(test::AllZero(pane.bollUpper));
        EXPECT_TRUE(test::AllZero(pane.volMa[1]));
        EXPECT_EQ(pane.maCross.buyCount + pane.maCross.sellCount, 0);
        EXPECT_EQ(pane.bollinger.buyCount + pane.bollinger.sellCount, 0);
      }
    }
  }
}

}  // namespace
}  // namespace tarvex
