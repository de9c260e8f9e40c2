#include <gtest/gtest.h>

#include "commands/CommandContext.h"
#include "core/SignalList.h"
#include "document/CZorvanDoc.h"
#include "quotes/ProviderLoaders.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct Bar {
  double open, high, low, close, volume;
};

void Fill(AnalysisPane& q, const std::vector<Bar>& bars) {
  q.ClearSeries();
  for (std::size_t i = 0; i < bars.size(); ++i) {
    q.open[i] = bars[i].open;
    q.high[i] = bars[i].high;
    q.low[i] = bars[i].low;
    q.adjClose[i] = bars[i].close;
    q.volume[i] = bars[i].volume;
  }
  q.barCount = static_cast<int>(bars.size());
}

TEST(RepairMissingValues, MissingValueTakesTheNewerNeighbour) {
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  Fill(q, {{10, 11, 9, 10, 1},
           {20, 21, 19, 20, 1},
           {30, 31, 29, 30, 1},
           {40, 41, 39, 40, 1},
           {50, 51, 49, 50, 1},
           {0, 0, 0, 0, 1},
           {70, 71, 69, 70, 1},
           {80, 81, 79, 80, 1}});
  q.open[5] = 0;
  RepairMissingValues(q);
  EXPECT_EQ(q.open[5], 50);  // bar 4, not bar 6
  EXPECT_EQ(q.high[5], 51);
  EXPECT_EQ(q.low[5], 49);
  EXPECT_EQ(q.adjClose[5], 50);
}

TEST(RepairMissingValues, LeadingBarsWithoutPriceAndTheEndsStayUnrepaired) {
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  // Oldest bars (6 and 5) have no close; bar 0 misses its open; the oldest bar misses its high.
  Fill(q, {{0, 11, 9, 10, 1},
           {20, 21, 19, 20, 1},
           {30, 31, 29, 30, 1},
           {40, 0, 39, 40, 1},
           {50, 51, 49, 50, 1},
           {0, 0, 0, 0, 1},
           {70, 0, 69, 0, 1}});
  RepairMissingValues(q);
  EXPECT_EQ(q.open[0], 0);      // bar 0 never changes
  EXPECT_EQ(q.high[6], 0);      // the oldest bar never changes
  EXPECT_EQ(q.adjClose[5], 0);  // leading bars before the first positive close stay missing
  EXPECT_EQ(q.open[5], 0);
  EXPECT_EQ(q.high[3], 31);  // the newer neighbour, bar 2
}

TEST(ApplyVolumeFloor, OnlyBarsThreeTo397WithAPrice) {
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  q.ClearSeries();
  for (int i = 0; i < kMaxBars; ++i) q.adjClose[i] = 5;
  q.adjClose[10] = 0;
  q.barCount = kMaxBars;
  ApplyVolumeFloor(q);
  EXPECT_EQ(q.volume[2], 0);
  EXPECT_EQ(q.volume[3], 0.1);
  EXPECT_EQ(q.volume[10], 0);
  EXPECT_EQ(q.volume[397], 0.1);
  EXPECT_EQ(q.volume[398], 0);
}

TEST(RunAnalysis, SourceWithoutLoaderLeavesAnEmptySeriesAndDoesNotRedraw) {
  test::TempDataFolder folder;
  test::TestDocument t;
  for (int source : {0, 200}) {
    t.doc->quotes.barCount = 7;
    t.doc->quotes.adjClose[3] = 42;
    t.doc->m_quoteSource = source;
    RunAnalysis(*t.doc);
    EXPECT_EQ(t.doc->quotes.barCount, 0);
    EXPECT_EQ(t.doc->quotes.adjClose[3], 0);
    EXPECT_EQ(t.doc->m_runStamp, 8);
  }
  EXPECT_EQ(t.ui.redraws, 0);
}

// A run that gets no quotes leaves an empty chart page; the status line names the symbol, the
// source and where it was asked, so the user knows what came back empty.
TEST(RunAnalysis, ARunWithTooFewQuotesSaysWhatWasAskedWhere) {
  test::TempDataFolder folder;
  test::TestDocument t;
  ASSERT_EQ(test::WriteCurrencyFile(folder, "600519.SS.csv", "FEW", "2019-06-19", 3).size(), 3u);
  ASSERT_EQ(test::WriteCurrencyFile(folder, "600519.SS.csv", "MANY", "2019-06-19", 60).size(), 60u);
  const struct {
    int source;
    const char* typed;
    std::string line;  // empty: no status line
  } cases[] = {
      // The web download says how to reach today's markets while no provider is chosen.
      {2, "600000.SS",
       std::string("No quotes came back for 600000.SS (web download from 127.0.0.1:8765). ") +
           kChooseProvidersHint},
      {2, "AAPL",
       std::string("No quotes came back for AAPL (web download asked nowhere: only symbols "
                   "ending .SS or .SZ are downloaded). ") +
           kChooseProvidersHint},
      {1, "600519.SS",
       "No quotes came back for 600519.SS (end-of-day files in " + folder.path() + ")."},
      {8, "ABC-5",
       "No quotes came back for ABC-5 (intraday file " + folder.File("txt/ABC-5.txt") + ")."},
      {9, "NONE",
       "No quotes came back for NONE (currency file " + folder.File("Currency/NONE.csv") + ")."},
      {6, "NONE",
       "No quotes came back for NONE (historical quote file asked nowhere: no file of the "
       "symbol was found)."},
      // The oldest of the three records is stored but not counted.
      {9, "FEW",
       "Only 2 quotes came back for FEW (currency file " + folder.File("Currency/FEW.csv") +
           "): too few to analyse."},
      {9, "MANY", ""},
  };
  CommandContext context(*t.doc);
  for (const auto& c : cases) {
    t.ui.statusLines.clear();
    context.symbolBox = c.typed;
    context.AnalyseWithSource(c.source);
    const std::vector<std::string> expected =
        c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line};
    EXPECT_EQ(t.ui.statusLines, expected) << c.typed;
  }
  // A batch run keeps it to itself, as it does the loaders' messages.
  t.ui.statusLines.clear();
  t.doc->m_batchRun = 1;
  context.symbolBox = "NONE";
  context.AnalyseWithSource(9);
  EXPECT_TRUE(t.ui.statusLines.empty());
}

TEST(SignalList, TodayCountsScoresAndCapacity) {
  SignalList s;
  s.Reset();
  EXPECT_FALSE(s.LatestIsBuy());  // two empty lists read index 0: falling
  s.AddBuy(0, 1.5, 0.2);
  s.AddBuy(1, 1.0, 0.2);
  EXPECT_EQ(s.buyCount, 2);
  EXPECT_EQ(s.buyTodayCount, 1);
  EXPECT_DOUBLE_EQ(s.buyScore, 0.7);
  s.AddSell(3, 2.0, 0.3);
  EXPECT_EQ(s.sellTodayCount, 0);
  EXPECT_DOUBLE_EQ(s.sellScore, 0.5);
  EXPECT_TRUE(s.LatestIsBuy());
  for (int i = 0; i < 300; ++i) s.AddSell(i + 4, 1.0);
  EXPECT_EQ(s.sellCount, SignalList::kCapacity);
  s.Reset();
  EXPECT_EQ(s.buyCount + s.sellCount + s.buyTodayCount + s.sellTodayCount, 0);
  EXPECT_EQ(s.buyScore, 0.5);
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// A run leaves nothing of the snapshot an earlier run fetched: a run of a source without
// snapshots must not show another symbol's price, date or change.
TEST(RunAnalysis, EveryRunStartsWithoutTheLastRunsSnapshot) {
  test::TestDocument t;
  CQuoteDownloader& d = t.doc->downloader;
  d.m_snapPrice = 6.09;
  d.m_snapDate = "3/3/2006";
  d.m_snapTime = "3:00pm";
  d.m_snapChange = "+0.1";
  d.m_snapOpen = 6;
  t.doc->m_entryLabel = t.doc->m_entryCode = "NONE";
  t.doc->m_quoteSource = kHistoricalFileSource;
  RunAnalysis(*t.doc);
  EXPECT_EQ(d.m_snapPrice, 0.0);
  EXPECT_EQ(d.m_snapOpen, 0.0);
  EXPECT_EQ(d.m_snapDate, "");
  EXPECT_EQ(d.m_snapTime, "");
  EXPECT_EQ(d.m_snapChange, "");
}

}  // namespace
}  // namespace tarvex
