/*
 * Checks the composite indicators of CZorvanDoc (OBV, PVT, ITA, PPO, BBI and the trend tally) by
 * filling a fresh test::TestDocument per case, setting parameters through IntParam and RealParam,
 * running one Compute or Scan method or the whole ComputeComposites, and comparing the resulting
 * lines, signal lists and texts. Bar 0 is the newest bar and higher indices are older, so running
 * sums start from the oldest bar and trends read bars 0 and 1. FillSeries and ExpectLine are
 * shared by most tests. Members, TallyTrends and TallyLists fix the order in which the BBI weights
 * and tally counts map onto the document's lists.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "indicators/CrossingScanCases.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// Tolerance for BBI scores, which are products of damping factors; ExpectLine uses a looser 1e-6
// for whole lines.
constexpr double kTol = 1e-9;

// Gives every bar open, high, low and adjusted close equal to its close, so each bar has no range.
// A given volume vector must be at least as long as close; an empty one gives every bar volume 1.
void FillSeries(AnalysisPane& q, const std::vector<double>& close,
                const std::vector<double>& volume = {}) {
  // Clears first so that bars beyond close.size() do not keep values from an earlier fill.
  q.ClearSeries();
  for (std::size_t i = 0; i < close.size(); ++i) {
    q.adjClose[i] = q.high[i] = q.low[i] = q.open[i] = close[i];
    q.volume[i] = volume.empty() ? 1.0 : volume[i];
  }
  // barCount is set last, after all bars it covers have been written.
  q.barCount = static_cast<int>(close.size());
}

// Entries 0..expected.size()-1 match; every later entry is 0.
void ExpectLine(const Line& line, const std::vector<double>& expected, const char* what) {
  // Every one of the kMaxBars entries is checked, so a value left on a bar beyond the expected
  // prefix fails too.
  SCOPED_TRACE(what);
  for (int i = 0; i < kMaxBars; ++i) {
    const double want = i < static_cast<int>(expected.size()) ? expected[i] : 0.0;
    EXPECT_NEAR(line[i], want, 1e-6) << "bar " << i;
  }
}

// The fifteen BBI members in the order of their weights 1..15.
std::array<SignalList*, 15> Members(CZorvanDoc& d) {
  // Slot k-1 here pairs with quotes.bbiWeights[k]; bbiWeights[0] belongs to no member, as the
  // per-member weight test shows.
  return {&d.indicators.averages.maCross,        &d.indicators.composites.itaSignals,
          &d.indicators.oscillators.macdSignals, &d.indicators.oscillators.soSignals,
          &d.indicators.oscillators.rsiSignals,  &d.indicators.flow.cciSignals,
          &d.indicators.flow.dmiSignals,         &d.indicators.oscillators.txiSignals,
          &d.indicators.oscillators.rocSignals,  &d.indicators.flow.efiSignals,
          &d.indicators.oscillators.wmsSignals,  &d.indicators.ppo.signals,
          &d.indicators.flow.mfiSignals,         &d.indicators.composites.obvSignals,
          &d.indicators.composites.pvtSignals};
}

// Readings of bar 0 that do not damp the BBI score.
void SetNeutralReadings(CZorvanDoc& d) {
  // Each value lies strictly inside the bands that the damping test shows to scale the score, so
  // the score stays at its undamped ±0.3 or weighted value.
  d.indicators.oscillators.rsi[0] = 50;
  d.indicators.flow.cci[0] = 0;
  d.indicators.oscillators.wms[0] = -50;
  d.indicators.flow.mfi[0] = 50;
}

// ---- Crossing scans of OBV, PVT, PPO and BBI ----

TEST(CompositesPaneScans, CrossingRulesStrictnessBoundsPricesAndScores) {
  using test::CrossingRule;
  // Short aliases for the enum values used in the rule table below.
  constexpr auto kOlder = test::TieCounts::kOnOlderBar;
  constexpr auto kNewer = test::TieCounts::kOnNewerBar;
  constexpr auto kRefAtBar = test::SignalPriceAt::kReferenceAtBar;
  constexpr auto kRefAtOlderBar = test::SignalPriceAt::kReferenceAtOlderBar;
  constexpr auto kLineAbove = test::TrendBy::kLineAbove;
  constexpr auto kSecondLastSlot = test::BoundClamp::kSecondLastSlot;
  // One row per indicator: the setup of its period, its main line and reference line, its scan,
  // signal list and trend text, how it settles, the buy and sell bound settings and a score value.
  // PVT, PPO and BBI also give a trend rule, a setup with a negative period and how the bound is
  // clamped then. OBV's bound stays 100 - 15 while its average is 40; PVT's is 100 - 12 - 3 for
  // period 12, PPO's 100 - 12 for slow 12, and BBI's 100 - 5 - 5 once its long period 5.9 is
  // truncated. Only PPO counts a tie on the newer bar.
  const std::vector<CrossingRule> rules = {
      {"OBV",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::ObvAverage) = 40; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.composites.obv; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.composites.obvMa; },
       [](CZorvanDoc& d) { d.indicators.composites.ScanObv(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.composites.obvSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.composites.obvTrend; },
       test::Settle::kNever,
       // A fixed margin, whatever the average period.
       {kOlder, 100 - 15, kRefAtBar},
       {kOlder, 100 - 15, kRefAtBar},
       0.1},
      {"PVT",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::PvtAverage) = 12; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.composites.pvt; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.composites.pvtMa; },
       [](CZorvanDoc& d) { d.indicators.composites.ScanPvt(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.composites.pvtSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.composites.pvtTrend; },
       test::Settle::kNever,
       {kOlder, 100 - 12 - 3, kRefAtBar},
       {kOlder, 100 - 12 - 3, kRefAtBar},
       0.1,
       kLineAbove,
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::PvtAverage) = -8; },
       kSecondLastSlot},
      {"PPO",
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::PpoSlow) = 12; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.ppo.line; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.ppo.signal; },
       [](CZorvanDoc& d) { d.indicators.ppo.Scan(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.ppo.signals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.ppo.trend; },
       test::Settle::kBothSides,
       {kNewer, 100 - 12, kRefAtBar},
       {kNewer, 100 - 12, kRefAtBar},
       0.0,
       kLineAbove,
       [](CZorvanDoc& d) { IntParam(d.quotes, Param::PpoSlow) = -5; },
       kSecondLastSlot},
      {"BBI",
       [](CZorvanDoc& d) { RealParam(d.quotes, Param::BbiLong) = 5.9; },  // truncated to 5
       [](CZorvanDoc& d) -> Line& { return d.indicators.composites.bbiShort; },
       [](CZorvanDoc& d) -> Line& { return d.indicators.composites.bbiLong; },
       [](CZorvanDoc& d) { d.indicators.composites.ScanBbi(d.quotes); },
       [](CZorvanDoc& d) -> SignalList& { return d.indicators.composites.bbiSignals; },
       [](CZorvanDoc& d) -> const char*& { return d.indicators.composites.bbiTrend; },
       test::Settle::kBothSides,
       {kOlder, 100 - 5 - 5, kRefAtOlderBar},
       {kOlder, 100 - 5 - 5, kRefAtOlderBar},
       0.6,
       kLineAbove,
       [](CZorvanDoc& d) { RealParam(d.quotes, Param::BbiLong) = -10.9; },  // truncated to -10
       kSecondLastSlot},
  };
  // Each rule gets its own document so that lists and trends of one indicator cannot leak into the
  // next.
  for (const CrossingRule& rule : rules) {
    test::TestDocument t;
    test::CheckCrossingRule(rule, *t.doc);
  }
}

// ---- OBV and PVT lines ----

TEST(CompositesPaneObv, LineFromSeedAndDirectionOfEachBar) {
  // close, volume and the expected obv line are all indexed from bar 0, the newest.
  struct Case {
    const char* name;
    std::vector<double> close, volume, obv;
  };
  // Volumes 1..25 on bars 0..24, so bar i has volume i + 1.
  std::vector<double> risingVolume;
  for (int i = 0; i < 25; ++i) risingVolume.push_back(i + 1);
  // The seed sums the volumes of at most 20 bars ending one bar newer than the oldest and divides
  // by 20 in each case here: bars 0..3 for five bars, bars 4..23 for 25.
  const std::vector<Case> cases = {
      // Seed (10+20+30+40)/20 = 5 on bar 4; up +40, up +30, flat, down -10.
      {"short", {5, 6, 6, 5, 4}, {10, 20, 30, 40, 50}, {65, 75, 75, 45, 5}},
      // Flat prices: every bar keeps the seed, the mean volume of bars 4..23 over 20.
      {"seed of 20 bars", std::vector<double>(25, 7), risingVolume,
       std::vector<double>(25, (5 + 24) * 20 / 2 / 20.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillSeries(doc.quotes, c.close, c.volume);
    // Period 2 only matters for obvMa below; the obv line itself does not depend on it.
    IntParam(doc.quotes, Param::ObvAverage) = 2;
    doc.indicators.composites.ComputeObv(doc.quotes);
    ExpectLine(doc.indicators.composites.obv, c.obv, "obv");
  }
  // The average starts at n - p - 3.
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  FillSeries(doc.quotes, std::vector<double>(25, 7), risingVolume);
  IntParam(doc.quotes, Param::ObvAverage) = 2;
  doc.indicators.composites.ComputeObv(doc.quotes);
  ExpectLine(doc.indicators.composites.obvMa, std::vector<double>(21, 14.5), "obvMa");
}

// Oldest bar 3 starts at 0; bar 2 adds (12 - 8) / 8 × 7 = 3.5, bar 1 adds (10 - 12) / 12 × 5 =
// -5/6, bar 0 adds (11 - 10) / 10 × 2 = 0.2, each sum carried to the newer bar.
TEST(CompositesPanePvt, RelativeChangesTimesVolume) {
  struct Case {
    const char* name;
    std::vector<double> close, volume, pvt;
  };
  const std::vector<Case> cases = {
      {"all bars", {11, 10, 12, 8}, {2, 5, 7, 1}, {3.5 - 5.0 / 6 + 0.2, 3.5 - 5.0 / 6, 3.5, 0}},
      // A bar without volume carries the older value.
      {"zero volume", {11, 10, 12, 8}, {2, 5, 0, 1}, {-5.0 / 6 + 0.2, -5.0 / 6, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillSeries(doc.quotes, c.close, c.volume);
    // The average period is set but only the pvt line is checked.
    IntParam(doc.quotes, Param::PvtAverage) = 12;
    doc.indicators.composites.ComputePvt(doc.quotes);
    ExpectLine(doc.indicators.composites.pvt, c.pvt, "pvt");
  }
}

// ---- ITA ----

TEST(CompositesPaneIta, FilterHoldsMovesThePriceDoesNotConfirm) {
  // smooth and filtered list bars 0 upward; a shorter filtered vector means the filter has not
  // started on the remaining older bars, which must stay 0.
  struct Case {
    const char* name;
    std::vector<double> close;
    double confirmWindow;
    std::vector<double> smooth, filtered;
  };
  // T3 period 1 passes the price through; window 2 makes the smoother move half-way to 100 on a
  // rise and to 0 on a fall, from 50 on bar 6.
  const std::vector<Case> cases = {
      // Bars 5 and 4: the smoother falls while the price is at its high: held at 50.
      {"held near the high",
       {13, 12, 11, 12, 13, 12, 11, 10},
       2,
       {30.46875, 10.9375, -28.125, -6.25, 37.5, 25, 50},
       {30.46875, 10.9375, -28.125, -6.25, 50, 50, 50}},
      // Bar 6: the smoother's start (50) would rise while the price is at its low: held at 0.
      {"held near the low",
       {10, 11, 12, 11, 10, 11, 12, 13},
       2,
       {-30.46875, -10.9375, 28.125, 6.25, -37.5, -25, 50},
       {-30.46875, -10.9375, 28.125, 6.25, -37.5, -25, 0}},
      // Bar 5: the smoother falls to 25 but stays above the held 0: held.
      {"falling but above the held value",
       {10, 10, 10, 10, 10, 11, 10, 10},
       3,
       {-12.5, -12.5, -12.5, -12.5, -12.5, 25, 50},
       {-12.5, -12.5, -12.5, -12.5, -12.5, 0}},
  };
  // The smoothing window is fixed at 2 in all cases, so the smoother starts on bar 6 of the eight;
  // the confirmation window sets where the filter starts, bar 6 for window 2 and bar 5 for window
  // 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    FillSeries(doc.quotes, c.close);
    RealParam(doc.quotes, Param::ItaT3Period) = 1;
    RealParam(doc.quotes, Param::ItaSmoothWindow) = 2;
    RealParam(doc.quotes, Param::ItaConfirmWindow) = c.confirmWindow;
    doc.indicators.composites.ComputeIta(doc.quotes);
    const CompositesPane& p = doc.indicators.composites;
    // Period 1 makes the T3 stage an identity, so each case can be traced on the raw closes.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(p.itaT3[i], c.close[i], 1e-9) << i;
    ExpectLine(p.itaSmooth, c.smooth, "itaSmooth");
    ExpectLine(p.itaFiltered, c.filtered, "itaFiltered");
    // The published ita line equals the filtered line, not the smoother.
    ExpectLine(p.ita, c.filtered, "ita");
  }
}

// Closes 200 - i make bar 0 the highest and bar 99 the lowest, a steady rise in time; the
// confirmation start is n minus the window, 78 for 22 and 70 for 30.
TEST(CompositesPaneIta, FilterStartsAtTheLongerOfBothWindows) {
  // 100 rising bars, T3 period 2 and smoothing window 24: the smoother starts from 50 at bar 75.
  // A confirmation window of 22 starts the filter at bar 78, which passes that 50 through; a
  // window of 30 starts it at bar 74, below it.
  for (const auto& [window, filtered75] :
       std::vector<std::pair<double, double>>{{22, 50}, {30, 0}}) {
    SCOPED_TRACE(window);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    std::vector<double> close;
    // Prices fall with the index, so older bars are lower.
    for (int i = 0; i < 100; ++i) close.push_back(200.0 - i);
    FillSeries(doc.quotes, close);
    RealParam(doc.quotes, Param::ItaT3Period) = 2;
    RealParam(doc.quotes, Param::ItaSmoothWindow) = 24;
    RealParam(doc.quotes, Param::ItaConfirmWindow) = window;
    doc.indicators.composites.ComputeIta(doc.quotes);
    const CompositesPane& p = doc.indicators.composites;
    // Bar 75 is where the smoother starts from 50 with these parameters.
    EXPECT_EQ(p.itaSmooth[75], 50.0);
    EXPECT_EQ(p.itaFiltered[75], filtered75);
    const int confirmStart = 100 - static_cast<int>(window);
    EXPECT_EQ(p.itaConfirm[confirmStart], 50.0);  // the price is at its window high
    // The bar just older than the confirmation start is never written.
    EXPECT_EQ(p.itaConfirm[confirmStart + 1], 0.0);
  }
}

// Runs the ITA scan over a hand-set line with T3 period 1.
void ScanItaLine(CZorvanDoc& doc, const std::vector<double>& values, int n) {
  // Only barCount is set; the quote series keep what TestDocument gave them, and the scan reads
  // the hand-set ita line.
  doc.quotes.barCount = n;
  RealParam(doc.quotes, Param::ItaT3Period) = 1;
  // Clears the whole line so entries past values.size() are 0, as a scan of an earlier call may
  // have left them otherwise.
  doc.indicators.composites.ita.fill(0.0);
  for (std::size_t i = 0; i < values.size(); ++i) doc.indicators.composites.ita[i] = values[i];
  // Reset before the scan so counts, today counts and scores start from their initial state.
  doc.indicators.composites.itaSignals.Reset();
  doc.indicators.composites.ScanIta(doc.quotes);
}

// Each turning point is recorded one bar newer than its extreme and carries the extreme's value:
// the trough at bar 5 (value 1) becomes a buy on bar 4, the peak at bar 6 (value 3) a sell on bar
// 5.
TEST(CompositesPaneIta, TurningPointsCollapseToTheOldestOfARun) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  // Troughs at bars 1, 3 and 5 without a peak between them, then a peak at bar 6.
  ScanItaLine(doc, {6, 4, 4, 2, 2, 1, 3}, 7);
  const SignalList& s = doc.indicators.composites.itaSignals;
  ASSERT_EQ(s.buyCount, 1);
  EXPECT_EQ(s.buyBar[0], 4);
  EXPECT_EQ(s.buyPrice[0], 1.0);
  // The bar-0 buy was overwritten but still counts for today; ITA has no score.
  EXPECT_EQ(s.buyTodayCount, 1);
  // 0.5 is the score a list keeps when no score is given, as the leftover check in the three-bar
  // test also shows.
  EXPECT_EQ(s.buyScore, 0.5);
  ASSERT_EQ(s.sellCount, 1);
  EXPECT_EQ(s.sellBar[0], 5);
  EXPECT_EQ(s.sellPrice[0], 3.0);
  // ita[0] = 6 is above ita[1] = 4, so the trend rises.
  EXPECT_STREQ(doc.indicators.composites.itaTrend, kTrendUp);
}

// Signals are added from bar 0 toward older bars, so the list fills in ascending bar order and the
// cap is reached on the oldest bars.
TEST(CompositesPaneIta, ScanEndsWithoutTrendOnceASideHoldsMoreThan190) {
  for (int n : {400, 100}) {
    SCOPED_TRACE(n);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    // A zigzag turns on every bar: buys at even bars, sells at odd bars.
    std::vector<double> zigzag;
    // Every bar is a turning point, so each bar after bar 0 produces a buy or a sell.
    for (int i = 0; i < n; ++i) zigzag.push_back(i % 2 == 0 ? 1.0 : -1.0);
    // Preset so that a scan which stops early is seen by the trend it leaves untouched.
    doc.indicators.composites.itaTrend = kTrendDown;  // the rule would give rising
    ScanItaLine(doc, zigzag, n);
    const SignalList& s = doc.indicators.composites.itaSignals;
    if (n == 400) {
      // The 192nd buy (bar 382) finds 191 entries: the scan ends there.
      EXPECT_EQ(s.buyCount, 191);
      // The 191st buy sits on bar 2 × 190 = 380; the sell list fills to the same count.
      EXPECT_EQ(s.buyBar[190], 380);
      EXPECT_EQ(s.sellCount, 191);
      EXPECT_STREQ(doc.indicators.composites.itaTrend, kTrendDown);
    } else {
      // With n = 100 the scan stops below bar 99: even bars 0..98 give 50 buys, odd bars 1..97
      // give 49 sells, and the scan reaches its trend step.
      EXPECT_EQ(s.buyCount, 50);  // bars 0, 2, ..., 98 below the bound 99
      EXPECT_EQ(s.sellCount, 49);
      EXPECT_STREQ(doc.indicators.composites.itaTrend, kTrendUp);
    }
  }
}

// Equal values give a trend only at the extremes shown: 50 rises, -50 falls, and 10 or 0 give
// none.
TEST(CompositesPaneIta, TrendOfTheNewestTwoValues) {
  struct Case {
    double ita0, ita1;
    const char* trend;
  };
  const std::vector<Case> cases = {
      {3, 1, kTrendUp},       {1, 3, kTrendDown},   {50, 50, kTrendUp},
      {-50, -50, kTrendDown}, {10, 10, kTrendNone}, {0, 0, kTrendNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ita0 << " " << c.ita1);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    // Bar 2 repeats bar 1 so the older pair is flat and cannot be a turning point that changes the
    // outcome.
    ScanItaLine(doc, {c.ita0, c.ita1, c.ita1}, 3);
    EXPECT_STREQ(doc.indicators.composites.itaTrend, c.trend);
  }
}

// ---- PPO ----

TEST(CompositesPanePpo, JumpOnBarZero) {
  // Only bar 0 differs from the flat 10, so every older bar has PPO 0 and the expected lines hold
  // a single entry.
  struct Case {
    const char* name;
    double price0, ppo0;
  };
  // Periods 3, 7 and 3 (smoothing 0.5, 0.25, 0.5) over a flat 10: the averages move to 11 and
  // 10.5 on a jump to 12, to 9 and 9.5 on a drop to 8.
  const std::vector<Case> cases = {
      {"jump", 12, 0.5 * 100 / 10.5},
      {"drop", 8, -0.5 * 100 / 9.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    // Twenty flat bars let all three averages settle at 10 before bar 0.
    std::vector<double> close(20, 10.0);
    close[0] = c.price0;
    FillSeries(doc.quotes, close);
    IntParam(doc.quotes, Param::PpoFast) = 3;
    IntParam(doc.quotes, Param::PpoSlow) = 7;
    IntParam(doc.quotes, Param::PpoSignal) = 3;
    PpoResult& p = doc.indicators.ppo;
    p.ComputeLines(doc.quotes);
    p.Scan(doc.quotes);
    ExpectLine(p.line, {c.ppo0}, "ppo");
    // The signal moves half-way from 0 to the line, and the histogram is line minus signal, also
    // half the line.
    ExpectLine(p.signal, {c.ppo0 / 2}, "ppoSignal");
    ExpectLine(p.hist, {c.ppo0 / 2}, "ppoHist");
    // The older bar touches its signal, which a PPO crossing does not accept.
    EXPECT_EQ(p.signals.buyCount + p.signals.sellCount, 0);
    // The trend follows the sign of the PPO on bar 0.
    EXPECT_STREQ(p.trend, c.price0 > 10 ? kTrendUp : kTrendDown);
  }
}

// All prices 0 make the slow average 0 on every bar; those bars are skipped, so the line stays 0
// and no division by zero reaches it.
TEST(CompositesPanePpo, ZeroSlowAverageIsSkipped) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  FillSeries(doc.quotes, std::vector<double>(30, 0.0));
  IntParam(doc.quotes, Param::PpoFast) = 3;
  IntParam(doc.quotes, Param::PpoSlow) = 12;
  IntParam(doc.quotes, Param::PpoSignal) = 6;
  doc.indicators.ppo.ComputeLines(doc.quotes);
  ExpectLine(doc.indicators.ppo.line, {}, "ppo");
}

// ---- BBI ----

TEST(CompositesPaneBbi, MemberIsBullishWhenItsLatestBuyIsNewerThanItsLatestSell) {
  // vote holds bars 0..7 and each entry is 2 or 0, since only maCross, with weight 2, has signals.
  struct Case {
    const char* name;
    std::vector<int> buys, sells;
    std::vector<double> vote;  // bars 0..7, weight 2
  };
  // On each bar the member counts when its newest buy at or older than that bar is newer than its
  // newest sell there: with buys 0 and 6 and a sell on 3, bars 6..4 follow the buy on 6, bars 3..1
  // the sell, bar 0 its own buy, and bar 7 has no signal yet.
  const std::vector<Case> cases = {
      {"buy only", {3}, {}, {2, 2, 2, 2, 0, 0, 0, 0}},
      {"buy and sell on one bar", {2}, {2}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"buy newer than sell", {1}, {4}, {2, 2, 0, 0, 0, 0, 0, 0}},
      {"sell newer than buy", {5}, {2}, {0, 0, 0, 2, 2, 2, 0, 0}},
      {"sell only", {}, {1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"alternating", {0, 6}, {3}, {2, 0, 0, 0, 2, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    doc.quotes.barCount = 8;
    RealParam(doc.quotes, Param::BbiShort) = 3;
    RealParam(doc.quotes, Param::BbiLong) = 5;
    // bbiWeights[1] is the weight of maCross, the first member.
    doc.quotes.bbiWeights[1] = 2;
    for (int b : c.buys) doc.indicators.averages.maCross.AddBuy(b, 1.0);
    for (int b : c.sells) doc.indicators.averages.maCross.AddSell(b, 1.0);
    // ComputeBbi reads the member lists through the indicators object, so the signals are added to
    // it before the call.
    doc.indicators.composites.ComputeBbi(doc.quotes, doc.indicators);
    ExpectLine(doc.indicators.composites.bbiVote, c.vote, "bbiVote");
  }
}

// A buy on bar 2 makes the single member bullish on bars 2..0 with its own weight 7, while weight
// 100 on slot 0 does not enter the vote.
TEST(CompositesPaneBbi, EachMemberCountsWithItsOwnWeight) {
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    doc.quotes.barCount = 10;
    RealParam(doc.quotes, Param::BbiShort) = 3;
    RealParam(doc.quotes, Param::BbiLong) = 5;
    doc.quotes.bbiWeights[0] = 100;  // not a member
    doc.quotes.bbiWeights[k] = 7;
    SetNeutralReadings(doc);
    Members(doc)[k - 1]->AddBuy(2, 1.0);
    doc.indicators.composites.ComputeBbi(doc.quotes, doc.indicators);
    ExpectLine(doc.indicators.composites.bbiVote, {7, 7, 7}, "bbiVote");
    // One member holding the whole nonzero weight counts as fully bullish, the same +0.3 as all
    // fifteen members with unit weights.
    EXPECT_NEAR(doc.indicators.composites.bbiScore, 0.3, kTol);
  }
}

TEST(CompositesPaneBbi, ScoreDampedByOverboughtAndOversoldReadings) {
  struct Case {
    double rsi, cci, wms, mfi;
    bool allBullish;
    double score;
  };
  // The cases show two damping factors per reading, 0.9 for a moderate reading and 0.81 for an
  // extreme one, multiplied together across readings.
  const double d1 = 0.81, d2 = 0.9;
  // Read from the cases: RSI above 75 or below 25 gives 0.81; CCI beyond ±100 gives 0.9 and 150 or
  // -141 gives 0.81 while 140 still gives 0.9; Williams %R above -20 or below -80 gives 0.9 and
  // above -10 or below -90 gives 0.81; MFI above 80 or below 20 gives 0.81. A bearish score is
  // damped the same way.
  const std::vector<Case> cases = {
      {50, 0, -50, 50, true, 0.3},
      {50, 0, -50, 50, false, -0.3},
      {80, 120, -50, 50, true, 0.3 * d1 * d2},
      {20, 0, -50, 50, true, 0.3 * d1},
      {75, 100, -20, 80, true, 0.3},  // the levels themselves do not damp
      {25, -100, -80, 20, true, 0.3},
      {50, 140, -10, 50, true, 0.3 * d2 * d2},
      {50, -141, -91, 50, true, 0.3 * d1 * d1},
      {50, -101, -81, 50, true, 0.3 * d2 * d2},
      {50, 0, -9, 81, false, -0.3 * d1 * d1},
      {50, 0, -50, 19, true, 0.3 * d1},
      {90, 150, -5, 90, true, 0.3 * d1 * d1 * d1 * d1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rsi << " " << c.cci << " " << c.wms << " " << c.mfi);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    doc.quotes.barCount = 10;
    RealParam(doc.quotes, Param::BbiShort) = 3;
    RealParam(doc.quotes, Param::BbiLong) = 5;
    // Unit weights on all members make the full weight 15, so all bullish gives +0.3 and none
    // -0.3.
    for (int k = 1; k <= 15; ++k) doc.quotes.bbiWeights[k] = 1;
    if (c.allBullish) {
      // A buy on bar 0 makes each member bullish on bar 0 only, the bar whose readings are damped.
      for (SignalList* member : Members(doc)) member->AddBuy(0, 1.0);
    }
    doc.indicators.oscillators.rsi[0] = c.rsi;
    doc.indicators.flow.cci[0] = c.cci;
    doc.indicators.oscillators.wms[0] = c.wms;
    doc.indicators.flow.mfi[0] = c.mfi;
    doc.indicators.composites.ComputeBbi(doc.quotes, doc.indicators);
    EXPECT_NEAR(doc.indicators.composites.bbiScore, c.score, kTol);
  }
}

// With every weight 0 the buys cannot move the vote or the score, and the averages still run over
// the zero vote.
TEST(CompositesPaneBbi, AllWeightsZeroLeaveVoteAndScoreZeroButAveragesRun) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  FillSeries(doc.quotes, std::vector<double>(20, 10.0));
  RealParam(doc.quotes, Param::BbiShort) = 3;
  RealParam(doc.quotes, Param::BbiLong) = 5;
  for (SignalList* member : Members(doc)) member->AddBuy(5, 1.0);
  SetNeutralReadings(doc);
  // The full computation also runs the tally, so the percentage texts are checked here: a zero
  // score splits them 0.50 and 0.50.
  ComputeComposites(doc.quotes, doc.indicators);
  const CompositesPane& p = doc.indicators.composites;
  ExpectLine(p.bbiVote, {}, "bbiVote");
  EXPECT_EQ(p.bbiScore, 0.0);
  // Equal averages give a falling trend, not none.
  EXPECT_STREQ(p.bbiTrend, kTrendDown);  // averages of zeros: equal
  EXPECT_EQ(p.bullPctText, "  0.50");
  EXPECT_EQ(p.bearPctText, "  0.50");
}

// Buys on bar 19, the oldest, make all fifteen members bullish on every bar, so the vote is 15
// throughout and both averages of it are 15 where they are written.
TEST(CompositesPaneBbi, AveragesStartAtTheirSeedBarsWithTruncatedPeriods) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.quotes.barCount = 20;
  RealParam(doc.quotes, Param::BbiShort) = 3.7;  // 3
  RealParam(doc.quotes, Param::BbiLong) = 5.2;   // 5
  for (int k = 1; k <= 15; ++k) doc.quotes.bbiWeights[k] = 1;
  for (SignalList* member : Members(doc)) member->AddBuy(19, 1.0);
  doc.indicators.composites.ComputeBbi(doc.quotes, doc.indicators);
  const CompositesPane& p = doc.indicators.composites;
  ExpectLine(p.bbiVote, std::vector<double>(20, 15), "bbiVote");
  ExpectLine(p.bbiShort, std::vector<double>(17, 15), "bbiShort");  // bars n-1-3 .. 0
  // The long average starts 5 bars newer than the short one, so its seed bar is 19 - 3 - 5 = 11.
  ExpectLine(p.bbiLong, std::vector<double>(12, 15), "bbiLong");    // bars n-1-3-5 .. 0
}

// With reuseBbiVote set, only the candidate with periods near 1 and 2 rebuilds the vote; later
// candidates keep it and recompute only the averages and score.
TEST(CompositesPaneBbi, OptimisationReusesTheVoteExceptForTheFirstCandidate) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  CompositesPane& p = doc.indicators.composites;
  doc.quotes.barCount = 10;
  for (int k = 1; k <= 15; ++k) doc.quotes.bbiWeights[k] = 1;
  SetNeutralReadings(doc);
  SignalList& maCross = doc.indicators.averages.maCross;
  auto candidate = [&](double shortPeriod, double longPeriod) {
    RealParam(doc.quotes, Param::BbiShort) = shortPeriod;
    RealParam(doc.quotes, Param::BbiLong) = longPeriod;
    p.ComputeBbi(doc.quotes, doc.indicators);
  };

  doc.indicators.reuseBbiVote = true;
  maCross.AddBuy(0, 1.0);
  // Only maCross is bullish on bar 0: vote 1 of a full weight 15, giving (1 - 7.5) / 25 = -0.26.
  candidate(1, 2);  // builds the vote
  EXPECT_EQ(p.bbiVote[0], 1.0);
  EXPECT_NEAR(p.bbiScore, (1 - 7.5) / 25, kTol);

  maCross.Reset();
  // The vote and score stay even though maCross no longer holds a buy.
  candidate(2, 4);  // reuses it, but averages with the new period
  EXPECT_EQ(p.bbiVote[0], 1.0);
  EXPECT_NEAR(p.bbiScore, (1 - 7.5) / 25, kTol);
  // 2/3 rather than the plain mean 0.5 of bars 0 and 1, whose votes are 1 and 0.
  EXPECT_NEAR(p.bbiShort[0], 2.0 / 3, kTol);

  // 1.005 still counts as the short period of the first candidate, so the vote is rebuilt from the
  // now empty maCross.
  candidate(1.005, 2.0);  // counts as the first candidate: rebuilt
  EXPECT_EQ(p.bbiVote[0], 0.0);
  EXPECT_NEAR(p.bbiScore, -0.3, kTol);

  maCross.AddBuy(0, 1.0);
  // 0.99 does not count as the first candidate, so the new buy is ignored and the vote stays 0.
  candidate(0.99, 2.0);  // outside the band: reused
  EXPECT_EQ(p.bbiVote[0], 0.0);

  // The full computation after an optimisation rebuilds the vote whatever the periods.
  RealParam(doc.quotes, Param::BbiShort) = 3;
  RealParam(doc.quotes, Param::BbiLong) = 5;
  // ComputeComposites rebuilds even though reuseBbiVote is still set, picking up the buy on bar 0.
  ComputeComposites(doc.quotes, doc.indicators);
  EXPECT_EQ(p.bbiVote[0], 1.0);

  // Outside an optimisation every call rebuilds.
  doc.indicators.reuseBbiVote = false;
  maCross.Reset();
  candidate(2, 4);
  EXPECT_EQ(p.bbiVote[0], 0.0);
}

// ---- Trend tally ----

// The sixteen trend texts of the tally.
std::array<const char**, 16> TallyTrends(CZorvanDoc& d) {
  // The order matters only for the case strings below, whose k-th letter sets the k-th text.
  return {&d.indicators.averages.maTrend,
          &d.indicators.oscillators.macdTrend,
          &d.indicators.oscillators.soTrend,
          &d.indicators.oscillators.wmsTrend,
          &d.indicators.composites.itaTrend,
          &d.indicators.composites.bbiTrend,
          &d.indicators.ppo.trend,
          &d.indicators.oscillators.rsiTrend,
          &d.indicators.oscillators.txiTrend,
          &d.indicators.oscillators.rocTrend,
          &d.indicators.flow.dmiTrend,
          &d.indicators.flow.cciTrend,
          &d.indicators.flow.efiTrend,
          &d.indicators.flow.mfiTrend,
          &d.indicators.composites.obvTrend,
          &d.indicators.composites.pvtTrend};
}

// The eighteen signal lists of the today totals.
std::array<SignalList*, 18> TallyLists(CZorvanDoc& d) {
  // The buy cases fill lists from the front and the sell cases from the back, so a list gets at
  // most one of the two.
  return {&d.indicators.averages.maCross,       &d.indicators.averages.bollinger,
          &d.indicators.averages.envelope,      &d.indicators.oscillators.macdSignals,
          &d.indicators.oscillators.rsiSignals, &d.indicators.oscillators.soSignals,
          &d.indicators.oscillators.wmsSignals, &d.indicators.oscillators.txiSignals,
          &d.indicators.oscillators.rocSignals, &d.indicators.flow.efiSignals,
          &d.indicators.flow.mfiSignals,        &d.indicators.flow.dmiSignals,
          &d.indicators.flow.cciSignals,        &d.indicators.ppo.signals,
          &d.indicators.composites.obvSignals,  &d.indicators.composites.pvtSignals,
          &d.indicators.composites.itaSignals,  &d.indicators.composites.bbiSignals};
}

// Bull is 0.5 plus the BBI score and bear 0.5 minus it, printed in six characters with two
// decimals: -0.123 gives 0.38 and 0.62. Counts are printed in two characters.
TEST(CompositesPaneTally, CountsTodaySignalsAndTrendTexts) {
  // Texts equal to the trend words count even when held elsewhere.
  static const std::string up = kTrendUp;
  static const std::string down = kTrendDown;
  struct Case {
    const char* name;
    std::string trends;  // per trend text: 'u' rising, 'd' falling, 'e' empty, 'U'/'D' copies
    int buyToday, sellToday;
    double bbiScore;
    const char *upText, *downText, *bull, *bear;
  };
  // In the mixed case 'u' and 'U' appear six times and 'd' and 'D' three times.
  const std::vector<Case> cases = {
      {"all rising", "uuuuuuuuuuuuuuuu", 18, 0, 0.3, "16", " 0", "  0.80", "  0.20"},
      {"mixed", "uUddDeeuueeueeUe", 0, 3, -0.123, " 6", " 3", "  0.38", "  0.62"},
      {"none", "eeeeeeeeeeeeeeee", 0, 0, -0.3, " 0", " 0", "  0.20", "  0.80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    const auto trends = TallyTrends(doc);
    for (std::size_t k = 0; k < trends.size(); ++k) {
      const char code = c.trends[k];
      *trends[k] = code == 'u'   ? kTrendUp
                   : code == 'd' ? kTrendDown
                   : code == 'U' ? up.c_str()
                   : code == 'D' ? down.c_str()
                                 : kTrendNone;
    }
    const auto lists = TallyLists(doc);
    for (int k = 0; k < c.buyToday; ++k) lists[k]->AddBuy(0, 1.0);
    // Sells go to lists 17, 16, 15 and so on, the reverse order of the buys.
    for (int k = 0; k < c.sellToday; ++k) lists[17 - k]->AddSell(0, 1.0);
    // Set directly because the tally only reads the score; ComputeBbi is not run.
    doc.indicators.composites.bbiScore = c.bbiScore;
    doc.indicators.composites.ComputeTrendTally(doc.indicators);
    const CompositesPane& p = doc.indicators.composites;
    EXPECT_EQ(p.buyTodayTotal, c.buyToday);
    EXPECT_EQ(p.sellTodayTotal, c.sellToday);
    EXPECT_EQ(p.upCountText, c.upText);
    EXPECT_EQ(p.downCountText, c.downText);
    EXPECT_EQ(p.bullPctText, c.bull);
    EXPECT_EQ(p.bearPctText, c.bear);
  }
}

// ---- Compute ----

TEST(CompositesPaneCompute, ThreeBars) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  CompositesPane& p = doc.indicators.composites;
  FillSeries(doc.quotes, {10, 10, 10});
  IntParam(doc.quotes, Param::ObvAverage) = 12;
  IntParam(doc.quotes, Param::PvtAverage) = 12;
  IntParam(doc.quotes, Param::PpoFast) = 3;
  IntParam(doc.quotes, Param::PpoSlow) = 12;
  IntParam(doc.quotes, Param::PpoSignal) = 6;
  RealParam(doc.quotes, Param::ItaT3Period) = 2;
  RealParam(doc.quotes, Param::ItaSmoothWindow) = 24;
  RealParam(doc.quotes, Param::ItaConfirmWindow) = 22;
  RealParam(doc.quotes, Param::BbiShort) = 3;
  RealParam(doc.quotes, Param::BbiLong) = 5;
  // Slot 0 is set too, though it belongs to no member.
  for (int k = 0; k <= 15; ++k) doc.quotes.bbiWeights[k] = 1;
  // Leftovers of an earlier run must not survive.
  p.bbiSignals.AddBuy(0, 1.0, 0.6);
  PpoResult& ppo = doc.indicators.ppo;
  ppo.line[3] = 1;
  p.itaTrend = kTrendUp;
  ComputeComposites(doc.quotes, doc.indicators);

  for (const SignalList* s :
       {&p.obvSignals, &p.pvtSignals, &p.itaSignals, &p.bbiSignals, &ppo.signals}) {
    // Three flat bars are too few for any scan to add a signal, and scores return to 0.5.
    EXPECT_EQ(s->buyCount + s->sellCount + s->buyTodayCount + s->sellTodayCount, 0);
    EXPECT_EQ(s->buyScore, 0.5);
    EXPECT_EQ(s->sellScore, 0.5);
  }
  for (const Line* line : {&p.pvt, &p.pvtMa, &p.obvMa, &p.itaSmooth, &p.itaFiltered, &p.ita,
                           &ppo.line, &ppo.signal, &p.bbiVote, &p.bbiShort, &p.bbiLong}) {
    for (double v : *line) ASSERT_EQ(v, 0.0);
  }
  // The OBV starts from the seed (1 + 1) / 20 and stays there on flat prices.
  ExpectLine(p.obv, {0.1, 0.1, 0.1}, "obv");
  // OBV 0.1 above its zero average rises; PVT, PPO and BBI have line and reference both 0, which
  // counts as falling.
  EXPECT_STREQ(p.obvTrend, kTrendUp);
  EXPECT_STREQ(p.pvtTrend, kTrendDown);
  EXPECT_STREQ(ppo.trend, kTrendDown);
  EXPECT_STREQ(p.bbiTrend, kTrendDown);
  EXPECT_STREQ(p.itaTrend, kTrendNone);  // flat at 0
  // No member is bullish: -0.3, damped by the zero RSI, Williams %R and MFI readings.
  EXPECT_NEAR(p.bbiScore, -0.3 * 0.81 * 0.81 * 0.81, kTol);
  EXPECT_EQ(p.bullPctText, "  0.34");
  EXPECT_EQ(p.bearPctText, "  0.66");
  // One rising text (OBV) and three falling ones (PVT, PPO, BBI); ITA with none adds to neither.
  EXPECT_EQ(p.upCountText, " 1");
  EXPECT_EQ(p.downCountText, " 3");
  EXPECT_EQ(p.buyTodayTotal + p.sellTodayTotal, 0);
}

// Signal lists in ascending bar order within capacity, and finite lines, for ordinary and for
// absurd parameters (as a user's file may hold them).
TEST(CompositesPaneCompute, AnyParametersKeepListsOrderedAndLinesFinite) {
  // Periods cover ordinary, zero, negative, fractional, beyond the bar limit, huge and non-finite
  // values, each run on 400, 61 and 3 bars.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> periods = {1,   2,   12,   0,    -7,  1.5,
                                       399, 401, 1e12, -inf, inf, std::nan("")};
  for (double period : periods) {
    for (int n : {400, 61, 3}) {
      SCOPED_TRACE(testing::Message() << "period " << period << " n " << n);
      test::TestDocument t;
      CZorvanDoc& doc = *t.doc;
      std::vector<double> close, volume;
      for (int i = 0; i < n; ++i) {
        // Two sine waves give prices with many turns and volumes that never reach zero.
        close.push_back(50 + 10 * std::sin(i * 0.37) + 3 * std::sin(i * 1.9));
        volume.push_back(1000 + 300 * std::sin(i * 0.23));
      }
      FillSeries(doc.quotes, close, volume);
      // Values that an int cannot hold become INT_MAX or INT_MIN; NaN fails period > 0 and becomes
      // INT_MIN.
      const int intPeriod = std::isfinite(period) && std::fabs(period) < 1e9
                                ? static_cast<int>(period)
                                : (period > 0 ? 2147483647 : -2147483647 - 1);
      for (Param p :
           {Param::ObvAverage, Param::PvtAverage, Param::PpoFast, Param::PpoSlow, Param::PpoSignal})
        IntParam(doc.quotes, p) = intPeriod;
      for (Param p : {Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow,
                      Param::BbiShort, Param::BbiLong})
        RealParam(doc.quotes, p) = period;
      for (int k = 0; k <= 15; ++k) doc.quotes.bbiWeights[k] = 1;
      ComputeComposites(doc.quotes, doc.indicators);
      const CompositesPane& p = doc.indicators.composites;
      const PpoResult& ppo = doc.indicators.ppo;
      for (const Line* line : {&p.obv, &p.obvMa, &p.pvt, &p.pvtMa, &p.itaT3, &p.itaSmooth,
                               &p.itaConfirm, &p.itaFiltered, &p.ita, &p.bbiVote, &p.bbiShort,
                               &p.bbiLong, &ppo.line, &ppo.signal, &ppo.hist}) {
        for (double v : *line) ASSERT_TRUE(std::isfinite(v));
      }
      for (const SignalList* s :
           {&p.obvSignals, &p.pvtSignals, &p.itaSignals, &p.bbiSignals, &ppo.signals}) {
        // 200 is the highest count any list may reach, whatever the period.
        ASSERT_LE(s->buyCount, 200);
        ASSERT_LE(s->sellCount, 200);
        // Strictly ascending bars mean no bar holds two buys or two sells and the newest-first
        // order is kept.
        for (int k = 1; k < s->buyCount; ++k) ASSERT_LT(s->buyBar[k - 1], s->buyBar[k]);
        for (int k = 1; k < s->sellCount; ++k) ASSERT_LT(s->sellBar[k - 1], s->sellBar[k]);
      }
      // The percentage text keeps its six characters whatever score the parameters produce.
      EXPECT_EQ(p.bullPctText.size(), 6u);
    }
  }
}

}  // namespace
}  // namespace tarvex
