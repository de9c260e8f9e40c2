#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "document/OptimisationRuns.h"
#include "indicators/Formulas.h"
#include "indicators/IndicatorSteps.h"
#include "optimize/BackTest.h"
#include "optimize/OptimiseFixture.h"
#include "optimize/ParameterOptimiser.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using test::LoadRealHistory;
using test::RecordingUserInterface;
using test::TempDataFolder;
using test::TestDocument;

// Everything an optimisation leaves behind that later steps or pages read.
struct Outcome {
  std::vector<double> scores;
  std::array<int, kMaxParams> intParams;
  std::array<double, kMaxParams> realParams;
  std::array<std::string, kMaxParams> texts;
  std::array<std::array<std::string, 4>, kSummaryRows> summary;
  OptimalResults results;
  std::vector<int> signalBars;
};

// One way to run the AIO: the back-test choices the scores depend on. A Multi-AIO run takes its
// window from the counts (`multiCount`, 0 for a plain run) instead of `quoteCount`.
struct AioCase {
  const char* history;
  int priceMode, performanceMode, sideMode, quoteCount, multiCount;
};

Outcome RunAio(const AioCase& c, CandidateEvaluation how) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  EXPECT_EQ(LoadRealHistory(doc, c.history), 400);
  doc.m_btChoices.quoteCount = c.quoteCount;
  doc.m_btChoices.priceMode = c.priceMode;
  doc.m_btChoices.sideMode = c.sideMode;
  doc.m_btChoices.performanceMode = c.performanceMode;
  doc.m_optimiseFlags.fill(1);
  doc.indicators.reuseBbiVote = true;
  if (c.multiCount > 0) {
    doc.m_multiAioMode = 1;
    doc.m_multiAioCounts[3] = c.multiCount;
    doc.optimiser.multiIndex = 3;
  }
  Outcome out;
  doc.optimiser.scoreTrace = &out.scores;
  RunAllIndicatorOptimisation(doc, how);
  doc.optimiser.scoreTrace = nullptr;
  out.intParams = doc.quotes.intParams;
  out.realParams = doc.quotes.realParams;
  out.texts = doc.quotes.textParams1;
  out.summary = doc.m_btSummary;
  out.results = doc.optimiser.results;
  for (int indicator = 0; indicator < 16; ++indicator) {
    const SignalList& list = BackTestSignalList(doc.indicators, indicator);
    for (int k = 0; k < list.buyCount; ++k) out.signalBars.push_back(list.buyBar[k]);
    out.signalBars.push_back(-1);
    for (int k = 0; k < list.sellCount; ++k) out.signalBars.push_back(list.sellBar[k]);
    out.signalBars.push_back(-2);
  }
  EXPECT_EQ(doc.m_optimisationDone, 1);
  return out;
}

// The fast evaluation reuses lines between candidates; every candidate must still score
// exactly as the components' own recomputation scores it, so the same candidates win and every
// table shows the same figures.
TEST(ParameterOptimiser, FastEvaluationEqualsStraightforwardOnRealHistories) {
  // Windows from a few bars to the whole series: the fast scans stop where the walk over the
  // window stops reading, so the window, the price and the sides must not change any score.
  const AioCase cases[] = {
      {"600519.SS.csv", 1, 0, 0, 120, 0}, {"000001.SZ.csv", 2, 1, 0, 120, 0},
      {"600036.SS.csv", 0, 0, 1, 20, 0},  {"AAPL.csv", 1, 1, 2, 400, 0},
      {"000858.SZ.csv", 2, 0, 0, 0, 250}, {"601318.SS.csv", 0, 1, 1, 0, 7},
  };
  for (const AioCase& c : cases) {
    SCOPED_TRACE(c.history);
    const Outcome fast = RunAio(c, CandidateEvaluation::Fast);
    const Outcome plain = RunAio(c, CandidateEvaluation::Straightforward);
    // All sixteen grids: 406 + 5376 + 174 + 2860 + 288 + 442 + 19 + 1386 + 3 * 209 + 336 + 294
    // + 38 + 36 + 161 candidates.
    ASSERT_EQ(fast.scores.size(), 12443u);
    ASSERT_EQ(plain.scores.size(), fast.scores.size());
    for (std::size_t k = 0; k < fast.scores.size(); ++k)
      ASSERT_EQ(fast.scores[k], plain.scores[k]) << "candidate " << k;
    EXPECT_EQ(fast.intParams, plain.intParams);
    EXPECT_EQ(fast.realParams, plain.realParams);
    EXPECT_EQ(fast.texts, plain.texts);
    EXPECT_EQ(fast.summary, plain.summary);
    EXPECT_EQ(fast.results, plain.results);
    EXPECT_EQ(fast.signalBars, plain.signalBars);
    EXPECT_NE(fast.results.rows[2].parameters[0], "");
  }
}

struct GridCase {
  IndicatorId indicator;
  std::size_t candidates;
  std::vector<Param> fields;
};

// The optimiser filters the ITA of all confirmation windows side by side; each lane must hold
// the very line the filter of its window alone gives, also for lanes that start later than
// others, windows longer than the series and unused lanes.
TEST(ParameterOptimiser, ItaWindowsFilteredTogetherEqualEachFilteredAlone) {
  const std::array<int, kLanes> windows = {4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 30, 0, 45, 2, 0};
  for (int count : {400, 48, 20}) {
    for (const auto& [t, u] : std::vector<std::pair<int, int>>{{1, 3}, {5, 12}, {38, 40}}) {
      SCOPED_TRACE(testing::Message() << count << " bars, t " << t << ", u " << u);
      TestDocument d;
      CZorvanDoc& doc = *d.doc;
      ASSERT_EQ(LoadRealHistory(doc, "601318.SS.csv", count), count);
      const Line& price = doc.quotes.adjClose;
      const int n = UsableBars(doc.quotes.barCount);
      WindowExtremes extremes;
      Line t3{}, smooth{};
      T3Filter(n - t, t, kItaVolumeFactor, price, t3);
      StochasticSmoother(n - t - u, u, kItaSmootherWeight, t3, extremes, smooth);
      auto confirm = std::make_unique<BarLanes>();
      LaneLines alone{};
      for (std::size_t k = 0; k < windows.size(); ++k) {
        if (windows[k] == 0) continue;
        Line line{}, filtered{};
        ClampedStochastic(n - windows[k], windows[k], price, extremes, line);
        for (std::size_t b = 0; b < line.size(); ++b) (*confirm)[b][k] = line[b];
        ItaFilter(n, t, u, windows[k], smooth, line, filtered, alone[k]);
      }
      auto together = std::make_unique<LaneLines>();
      ItaFilters(n, t, u, windows, smooth, *confirm, *together);
      for (std::size_t k = 0; k < windows.size(); ++k)
        if (windows[k] != 0) {
          EXPECT_EQ((*together)[k], alone[k]) << "window " << windows[k];
        }
    }
  }
}

// The ITA smoother of all smoothing windows side by side: each lane holds the line the smoother
// of its window alone gives, for windows in and out of order, unused lanes, lanes that start on
// bar 0 or just before it or not at all, and flat stretches of the line.
TEST(ParameterOptimiser, ItaSmoothersOfAllWindowsTogetherEqualEachAlone) {
  TestDocument d;
  ASSERT_EQ(LoadRealHistory(*d.doc, "600036.SS.csv"), 400);
  Line x = d.doc->quotes.adjClose;
  std::fill(x.begin() + 30, x.begin() + 60, x[30]);  // windows without a range
  const std::array<int, kLanes> windows = {3, 4, 5, 9, 12, 40, 0, 7, 2, 30, 31, 399, 400, 1, 6, 8};
  for (int s : {399, 250, 40, 31, 3, 0}) {
    SCOPED_TRACE(s);
    WindowExtremes extremes;
    auto together = std::make_unique<LaneLines>();
    for (Line& line : *together) line.fill(-7.0);  // what an earlier call left
    StochasticSmoothers(s, windows, kLanes - 1, kItaSmootherWeight, x, extremes, *together);
    for (std::size_t lane = 0; lane + 1 < kLanes; ++lane) {
      WindowExtremes own;
      Line alone{};
      StochasticSmoother(s - windows[lane], windows[lane], kItaSmootherWeight, x, own, alone);
      EXPECT_EQ((*together)[lane], alone) << "window " << windows[lane];
    }
  }
}

// The stochastic's %D of all smoothings side by side: each lane holds the line %D of its
// smoothing alone gives, for seed bars before, inside and past the line, with flat windows.
TEST(ParameterOptimiser, StochasticDOfAllSmoothingsTogetherEqualsEachAlone) {
  TestDocument d;
  ASSERT_EQ(LoadRealHistory(*d.doc, "000858.SZ.csv"), 400);
  const Line& price = d.doc->quotes.adjClose;
  std::array<double, kLanes> alphas{};
  for (std::size_t k = 0; k < kLanes; ++k) alphas[k] = EmaAlpha(static_cast<int>(k) + 1);
  WindowExtremes extremes;
  Line raw{}, k{};
  FlatBars flat{};
  RawStochastic(price, 2, kMaxBars - 1, extremes, raw, flat);
  flat[7] = flat[8] = true;
  for (long long seed : {-1LL, 0LL, 5LL, 397LL, 400LL, 450LL}) {
    SCOPED_TRACE(seed);
    SmoothStochasticK(seed, EmaAlpha(3), raw, flat, k);
    auto together = std::make_unique<LaneLines>();
    SmoothStochasticDs(seed, alphas, kLanes, k, flat, *together);
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      Line alone{}, j{};
      SmoothStochasticD(seed, alphas[lane], k, flat, alone, j);
      EXPECT_EQ((*together)[lane], alone) << "lane " << lane;
    }
  }
}

// The TXI filter of the third gains side by side (an odd number of them): each lane holds the
// line the filter with that gain alone gives, for starts before, inside and past the line.
TEST(ParameterOptimiser, TxiFilterOfAllThirdGainsTogetherEqualsEachAlone) {
  TestDocument d;
  ASSERT_EQ(LoadRealHistory(*d.doc, "399001.SZ.csv"), 400);
  const Line& input = d.doc->quotes.adjClose;
  std::array<double, kLanes> gammas{};
  for (std::size_t k = 0; k < kLanes; ++k)
    gammas[k] = DecodeTxiGains(0, 0, 1200 + 500 * static_cast<int>(k)).gamma;
  const TxiGains gains = DecodeTxiGains(1030, 1400, 0);
  for (long long t : {-2LL, -1LL, 0LL, 200LL, 398LL, 399LL, 420LL}) {
    SCOPED_TRACE(t);
    auto together = std::make_unique<LaneLines>();
    TrackingFilters(t, gains, gammas, kLanes - 1, input, *together);
    for (std::size_t lane = 0; lane + 1 < kLanes; ++lane) {
      Line alone{};
      TrackingFilter(t, {gains.alpha, gains.beta, gammas[lane]}, input, alone);
      EXPECT_EQ((*together)[lane], alone) << "lane " << lane;
    }
  }
}

// A grid's candidates reuse the last walk when their signals equal its signals: every score must
// still be what a walk of its own gives. The %R grid's levels often leave the signals as they
// were, and often not.
TEST(ParameterOptimiser, ScoresEqualWalksOfTheirOwn) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ASSERT_EQ(LoadRealHistory(doc, "600519.SS.csv"), 400);
  doc.m_btChoices.quoteCount = 120;
  std::vector<double> scores;
  doc.optimiser.scoreTrace = &scores;
  OptimiserInput in = OptimiserInputOf(doc);
  doc.optimiser.OptimiseIndicator(in, IndicatorId::Wms, CandidateEvaluation::Fast);
  std::vector<double> own;
  ForEachCandidate(RowOf(IndicatorId::Wms).grid, [&](const Candidate& c) {
    WriteCandidate(doc.quotes, IndicatorId::Wms, c);
    Recompute(doc.quotes, doc.indicators, IndicatorId::Wms);
    ParameterOptimiser fresh;
    fresh.scoreTrace = &own;
    fresh.EvaluateCandidate(in, IndicatorId::Wms, c[0], c[1], c[2], 0);
  });
  ASSERT_EQ(scores.size(), 336u);
  EXPECT_EQ(scores, own);
  // Some neighbours found the same signals and some did not, or the reuse went untried.
  std::size_t repeats = 0;
  for (std::size_t k = 1; k < own.size(); ++k) repeats += own[k] == own[k - 1];
  EXPECT_GT(repeats, 0u);
  EXPECT_LT(repeats, own.size() - 1);
}

TEST(ParameterOptimiser, GridsHaveTheirSizeAndLeaveTheWinnerInTheParameters) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ASSERT_EQ(LoadRealHistory(doc, "600036.SS.csv"), 400);
  doc.m_btChoices.quoteCount = 200;
  const std::vector<GridCase> cases = {
      {IndicatorId::Ma, 406, {Param::Ma1, Param::Ma2}},
      {IndicatorId::Ita,
       5376,
       {Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow}},
      {IndicatorId::Macd, 174, {Param::MacdFast, Param::MacdSlow}},
      {IndicatorId::So, 2860, {Param::SoWindow, Param::SoKSmoothing, Param::SoDSmoothing}},
      {IndicatorId::Rsi, 288, {Param::RsiPeriod, Param::RsiAverage}},
      {IndicatorId::Cci, 442, {Param::CciPeriod, Param::CciAverage}},
      {IndicatorId::Dmi, 19, {Param::DmiPeriod}},
      {IndicatorId::Txi, 1386, {Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma}},
      {IndicatorId::Roc, 209, {Param::RocPeriod, Param::RocAverage}},
      {IndicatorId::Efi, 209, {Param::EfiAverage, Param::EfiSignal}},
      {IndicatorId::Wms, 336, {Param::WmsWindow, Param::WmsLower, Param::WmsUpper}},
      {IndicatorId::Ppo, 294, {Param::PpoFast, Param::PpoSlow, Param::PpoSignal}},
      {IndicatorId::Mfi, 209, {Param::MfiPeriod, Param::MfiAverage}},
      {IndicatorId::Obv, 38, {Param::ObvAverage}},
      {IndicatorId::Pvt, 36, {Param::PvtAverage}},
      {IndicatorId::Bbi, 161, {Param::BbiShort, Param::BbiLong}}};
  for (const GridCase& c : cases) {
    SCOPED_TRACE(RowOf(c.indicator).name);
    std::vector<double> scores;
    doc.optimiser.scoreTrace = &scores;
    OptimiserInput in = OptimiserInputOf(doc);
    doc.optimiser.OptimiseIndicator(in, c.indicator);
    doc.optimiser.scoreTrace = nullptr;
    ASSERT_EQ(scores.size(), c.candidates);
    // The best score is the first maximum of the candidates in loop order.
    std::size_t best = 0;
    for (std::size_t k = 1; k < scores.size(); ++k)
      if (scores[k] > scores[best]) best = k;
    EXPECT_EQ(doc.optimiser.bestScore, scores[best]);
    for (std::size_t k = 0; k < c.fields.size(); ++k) {
      EXPECT_EQ(ParamValue(doc.quotes, c.fields[k]), doc.optimiser.bestParams[k])
          << "parameter " << k;
    }
  }
  // The Williams %R thresholds stay mirror images of each other.
  EXPECT_EQ(IntParam(doc.quotes, Param::WmsUpper), -100 - IntParam(doc.quotes, Param::WmsLower));
}

// The optimiser needs nothing of the document: a series and an indicator set of the caller's
// own, searched with the document's back-test choices, end with the parameters the document's
// run finds, and the document is left alone.
TEST(ParameterOptimiser, SearchesASeriesAndIndicatorSetOfTheCallersOwn) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ASSERT_EQ(LoadRealHistory(doc, "600519.SS.csv"), 400);
  doc.m_btChoices.quoteCount = 60;
  doc.m_optimiseFlags.fill(0);
  IndicatorSelection selected{};
  for (IndicatorId id : {IndicatorId::Ma, IndicatorId::Rsi}) {
    doc.m_optimiseFlags[static_cast<std::size_t>(SummaryPosition(id))] = 1;
    selected[static_cast<std::size_t>(Number(id))] = true;
  }
  // The same series and lines, held apart from the document (here by a second one).
  TestDocument own;
  ASSERT_EQ(LoadRealHistory(*own.doc, "600519.SS.csv"), 400);
  AnalysisPane& quotes = own.doc->quotes;
  RecordingUserInterface ui;
  ParameterOptimiser opt;
  OptimiserInput in{quotes, own.doc->indicators, BackTestChoicesOf(doc)};
  const auto loaded = doc.quotes.intParams;
  ASSERT_TRUE(OptimiseIndicators(opt, in, selected, ui));
  EXPECT_EQ(doc.quotes.intParams, loaded);
  EXPECT_NE(quotes.intParams, loaded);  // the search moved the caller's own

  ASSERT_TRUE(RunAllIndicatorOptimisation(doc));
  EXPECT_EQ(quotes.intParams, doc.quotes.intParams);
  EXPECT_EQ(quotes.realParams, doc.quotes.realParams);
  EXPECT_EQ(opt.bestParams, doc.optimiser.bestParams);
  EXPECT_EQ(opt.optimised, doc.optimiser.optimised);
  EXPECT_EQ(ui.progressSteps, t.ui.progressSteps);
}

TEST(ParameterOptimiser, TiesKeepTheEarlierCandidateAndNoTradeScoresItsGain) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ASSERT_EQ(LoadRealHistory(doc, "600036.SS.csv", 60), 60);
  ParameterOptimiser& opt = doc.optimiser;
  opt.bestScore = -1000;
  doc.indicators.averages.maCross.Reset();
  doc.indicators.averages.maCross.AddBuy(10, 0.0);
  OptimiserInput in = OptimiserInputOf(doc);
  opt.EvaluateCandidate(in, IndicatorId::Ma, 3, 7, 0, 0);
  const double first = opt.bestScore;
  EXPECT_GT(first, -1000);
  opt.EvaluateCandidate(in, IndicatorId::Ma, 4, 9, 0, 0);  // same signals, same score
  EXPECT_EQ(opt.bestParams[0], 3);
  EXPECT_EQ(opt.bestParams[1], 7);

  // Long only without any signal over a window whose close is above today's: the only long
  // opens today, so there is no trade and the score is the total gain, 0.
  doc.m_btChoices.sideMode = 1;
  doc.m_btChoices.performanceMode = 1;
  doc.m_btChoices.quoteCount = 20;
  for (int i = 0; i < 60; ++i) doc.quotes.adjClose[i] = 100 + i;
  doc.indicators.averages.maCross.Reset();
  opt.bestScore = -1000;
  std::vector<double> scores;
  opt.scoreTrace = &scores;
  in.choices = BackTestChoicesOf(doc);
  opt.EvaluateCandidate(in, IndicatorId::Ma, 5, 6, 0, 0);
  opt.scoreTrace = nullptr;
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0], 0.0);
}

TEST(ParameterOptimiser, RunStopsOnAbsurdPricesAndKeepsParametersWithoutSelection) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  struct BadPrice {
    int bar;
    double close;
  };
  for (const BadPrice& bad : {BadPrice{1, 0.0}, BadPrice{9, -3.0}, BadPrice{5, 1000001.0}}) {
    ASSERT_EQ(LoadRealHistory(doc, "600036.SS.csv"), 400);
    doc.m_optimisationDone = 0;
    doc.quotes.adjClose[bad.bar] = bad.close;
    RunAllIndicatorOptimisation(doc);
    EXPECT_EQ(doc.m_optimisationDone, 0) << bad.bar;
  }
  // Fewer than ten bars: bar 9 has no price.
  ASSERT_EQ(LoadRealHistory(doc, "600036.SS.csv", 8), 8);
  RunAllIndicatorOptimisation(doc);
  EXPECT_EQ(doc.m_optimisationDone, 0);

  ASSERT_EQ(LoadRealHistory(doc, "600036.SS.csv"), 400);
  doc.m_optimiseFlags.fill(0);
  doc.m_dailyRunning = 1;
  const auto before = doc.quotes.intParams;
  RunAllIndicatorOptimisation(doc);
  EXPECT_EQ(doc.m_optimisationDone, 1);
  EXPECT_EQ(doc.m_dailyRunning, 0);
  EXPECT_EQ(doc.quotes.intParams, before);
  EXPECT_EQ(doc.optimiser.results.rows[0].indicator, "BBI");
  EXPECT_EQ(doc.optimiser.results.rows[2].indicator, "MA");
  EXPECT_NE(doc.optimiser.results.rows[2].totalGain, "");
  EXPECT_EQ(doc.optimiser.results.rows[2].parameters[0], "");
  EXPECT_EQ(ParamText(doc.quotes, Param::WmsLower), "-80");
  EXPECT_EQ(ParamText(doc.quotes, Param::ItaT3Period), "2");
  EXPECT_EQ(t.ui.progressUpper, 20);
  EXPECT_EQ(t.ui.progressSteps, 16);
}

// A cancel stops the run before the next indicator's grid, and the run ends as a run without a
// selected indicator does: the parameters as loaded, and the lines, signals and tables computed
// from them.
TEST(ParameterOptimiser, CancelEndsTheRunAsARunWithoutSelectedIndicators) {
  TempDataFolder folder;
  TestDocument cancelled, unselected;
  for (TestDocument* t : {&cancelled, &unselected})
    ASSERT_EQ(LoadRealHistory(*t->doc, "600036.SS.csv"), 400);
  cancelled.doc->m_optimiseFlags.fill(1);
  cancelled.ui.cancelAtStep = 3;
  unselected.doc->m_optimiseFlags.fill(0);

  EXPECT_FALSE(RunAllIndicatorOptimisation(*cancelled.doc));
  EXPECT_TRUE(RunAllIndicatorOptimisation(*unselected.doc));
  EXPECT_EQ(cancelled.ui.progressSteps, 3);
  const CZorvanDoc& a = *cancelled.doc;
  const CZorvanDoc& b = *unselected.doc;
  EXPECT_EQ(a.quotes.intParams, b.quotes.intParams);
  EXPECT_EQ(a.quotes.realParams, b.quotes.realParams);
  EXPECT_EQ(a.quotes.textParams1, b.quotes.textParams1);
  EXPECT_EQ(a.m_btSummary, b.m_btSummary);
  EXPECT_EQ(a.optimiser.results, b.optimiser.results);
  EXPECT_EQ(FormatResults(a), FormatResults(b));
  EXPECT_EQ(a.m_optimisationDone, 1);
  EXPECT_EQ(
      cancelled.ui.statusLines,
      std::vector<std::string>{"The optimisation was cancelled; the parameters are as they were."});

  // The command keeps the parameter-source label of the parameters in use.
  TestDocument command;
  ASSERT_EQ(LoadRealHistory(*command.doc, "600036.SS.csv"), 400);
  command.ui.cancelAtStep = 1;
  EXPECT_TRUE(AllIndicatorOptimisationCommand(*command.doc));
  EXPECT_EQ(command.doc->m_paramSetName, "Set 1");
  EXPECT_FALSE(command.doc->indicators.reuseBbiVote);
}

TEST(ParameterOptimiser, PublishedTableHoldsTheOptimisedParameterTexts) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ASSERT_EQ(LoadRealHistory(doc, "600036.SS.csv"), 400);
  doc.m_optimiseFlags.fill(0);
  doc.m_optimiseFlags[1] = 1;   // MA
  doc.m_optimiseFlags[11] = 1;  // WMS
  doc.m_optimiseFlags[8] = 1;   // TXI
  RunAllIndicatorOptimisation(doc);
  const auto& q = doc.quotes;
  const auto& table = doc.optimiser.results;
  EXPECT_EQ(table.rows[2].parameters[0], std::to_string(IntParam(q, Param::Ma1)));
  EXPECT_EQ(table.rows[2].parameters[1], std::to_string(IntParam(q, Param::Ma2)));
  EXPECT_EQ(table.rows[2].parameters[2], "");
  EXPECT_EQ(table.rows[12].parameters[0], std::to_string(IntParam(q, Param::WmsWindow)));
  EXPECT_EQ(table.rows[12].parameters[1], std::to_string(IntParam(q, Param::WmsLower)));
  EXPECT_EQ(table.rows[12].parameters[2], std::to_string(IntParam(q, Param::WmsUpper)));
  EXPECT_EQ(table.rows[9].parameters[0], std::to_string(IntParam(q, Param::TxiAlpha)));
  EXPECT_EQ(table.rows[9].parameters[2], Format("%g", RealParam(q, Param::TxiGamma)));
  // TXI's input period is published too, as the TXI's fourth parameter (the stored TXI4 column).
  EXPECT_EQ(table.rows[9].parameters[3], Format("%g", RealParam(q, Param::TxiInputPeriod)));
  EXPECT_FALSE(table.rows[9].parameters[3].empty());
  EXPECT_EQ(table.rows[2].parameters[3], "");  // MA has no fourth parameter
  EXPECT_EQ(table.rows[3].parameters[0], "");  // ITA was not optimised
  EXPECT_EQ(ParamText(q, Param::Ma1), std::to_string(IntParam(q, Param::Ma1)));
}

}  // namespace
}  // namespace tarvex
