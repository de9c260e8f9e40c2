#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"
#include "optimize/BackTest.h"
#include "settings/SettingsFile.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using test::TempDataFolder;
using test::TestDocument;

// A series of n bars whose close falls by 1 per bar towards today: close[i] = 100 + i,
// open[i] = close[i] - 0.5, dates "d<i>".
void LoadFallingSeries(CZorvanDoc& doc, int n) {
  AnalysisPane& q = doc.quotes;
  q.ClearSeries();
  for (int i = 0; i < n; ++i) {
    q.adjClose[i] = 100 + i;
    q.close[i] = 100 + i;
    q.open[i] = 100 + i - 0.5;
    q.high[i] = 101 + i;
    q.low[i] = 99 + i;
    q.volume[i] = 1000;
    q.dates[i] = "d" + std::to_string(i);
  }
  q.barCount = n;
  doc.m_runStamp = 8;
}

SignalList MakeSignals(const std::vector<int>& buys, const std::vector<int>& sells) {
  SignalList list;
  for (int b : buys) list.AddBuy(b, 0.0);
  for (int s : sells) list.AddSell(s, 0.0);
  return list;
}

struct ExpectedRow {
  const char* side;
  const char* entryDate;
  const char* exitDate;  // empty for an open row
};

struct WalkCase {
  const char* name;
  std::vector<int> buys, sells;
  int window, priceMode, sideMode;
  std::vector<ExpectedRow> rows;
  int tradeCount;
};

class BackTestWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(BackTestWalk, ProducesTheTradeRowsAndCount) {
  const WalkCase& c = GetParam();
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 30);
  doc.m_btChoices.quoteCount = c.window;
  doc.m_btChoices.priceMode = c.priceMode;
  doc.m_btChoices.sideMode = c.sideMode;
  CBackTestDlg& dlg = doc.backTest;
  BackTestSignals(doc, dlg, MakeSignals(c.buys, c.sells), 7);
  ASSERT_EQ(dlg.tradeRows, static_cast<int>(c.rows.size()));
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(dlg.tradeTable[r][0], c.rows[r].side);
    EXPECT_EQ(dlg.tradeTable[r][1], c.rows[r].entryDate);
    EXPECT_EQ(dlg.tradeTable[r][3], c.rows[r].exitDate);
  }
  EXPECT_EQ(dlg.tradeTable[c.rows.size()][0], "");
  EXPECT_EQ(dlg.ledger.tradeCount, c.tradeCount);
  EXPECT_EQ(doc.m_btSummary[7][2], Format("%6u", static_cast<unsigned>(c.tradeCount)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackTestWalk,
    ::testing::Values(
        // No signal: the close at N (120) is above today's (100), so one short over the window.
        WalkCase{
            "no_signal_short", {}, {}, 20, 1, 0, {{"Short", "d20", "d0"}, {"Long", "d0", ""}}, 2},
        WalkCase{"one_buy_long_to_today",
                 {5},
                 {},
                 20,
                 1,
                 0,
                 {{"Long", "d5", "d0"}, {"Short", "d0", ""}},
                 2},
        WalkCase{"three_buys_one_long",
                 {3, 6, 9},
                 {},
                 20,
                 1,
                 0,
                 {{"Long", "d9", "d0"}, {"Short", "d0", ""}},
                 2},
        // Signals beyond the window: the newer of them (a sell) places a sell at N.
        WalkCase{"both_beyond_window",
                 {10, 25},
                 {4, 22},
                 20,
                 1,
                 0,
                 {{"Short", "d20", "d10"},
                  {"Long", "d10", "d4"},
                  {"Short", "d4", "d0"},
                  {"Long", "d0", ""}},
                 6},
        // Only a buy beyond the window: a buy at N, then the oldest sell.
        WalkCase{"buy_beyond_window",
                 {2, 24},
                 {8},
                 20,
                 1,
                 0,
                 {{"Long", "d20", "d8"},
                  {"Short", "d8", "d2"},
                  {"Long", "d2", "d0"},
                  {"Short", "d0", ""}},
                 6},
        // Oldest signals both inside: the older kind starts after an opposite trade from N.
        WalkCase{"oldest_buy_older",
                 {12},
                 {6},
                 20,
                 1,
                 0,
                 {{"Short", "d20", "d12"},
                  {"Long", "d12", "d6"},
                  {"Short", "d6", "d0"},
                  {"Long", "d0", ""}},
                 6},
        // Next-open prices show the date of the following bar; a signal on bar 0 keeps bar 0.
        WalkCase{"next_open_dates",
                 {6},
                 {0},
                 20,
                 2,
                 0,
                 {{"Short", "d19", "d5"}, {"Long", "d5", "d0"}, {"Short", "d0", ""}},
                 4},
        // Long only: shorts are opened but never closed, and only longs count.
        WalkCase{
            "long_only",
            {12},
            {6},
            20,
            1,
            1,
            {{"Short", "d20", ""}, {"Long", "d12", "d6"}, {"Short", "d6", ""}, {"Long", "d0", ""}},
            2},
        WalkCase{"short_only",
                 {12},
                 {6},
                 20,
                 1,
                 2,
                 {{"Short", "d20", "d12"},
                  {"Long", "d12", ""},
                  {"Short", "d6", "d0"},
                  {"Long", "d0", ""}},
                 4},
        // A window larger than the series starts at the oldest bar.
        WalkCase{"window_cut_to_series",
                 {},
                 {},
                 50,
                 1,
                 0,
                 {{"Short", "d29", "d0"}, {"Long", "d0", ""}},
                 2},
        // A window of 0 quotes (a settings file without record) yields no trade.
        WalkCase{"empty_window", {3}, {1}, 0, 1, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackTest, GainsCompoundAndFormat) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 30);
  CBackTestDlg& dlg = doc.backTest;
  // Short 120 -> 110 gains 10/110; long 110 -> 104 loses 6/110; short 104 -> 100 gains 4/100.
  BackTestSignals(doc, dlg, MakeSignals({10, 25}, {4, 22}), 7);
  const double g1 = (120.0 - 110) / 110 * 100, g2 = (104.0 - 110) / 110 * 100,
               g3 = (104.0 - 100) / 100 * 100;
  double total = ((0.0 / 100 + 1) * (g1 / 100 + 1)) * 100 - 100;
  total = ((total / 100 + 1) * (g2 / 100 + 1)) * 100 - 100;
  total = ((total / 100 + 1) * (g3 / 100 + 1)) * 100 - 100;
  EXPECT_DOUBLE_EQ(dlg.totalGain, total);
  EXPECT_EQ(dlg.tradeTable[0][2], "120.0000");
  EXPECT_EQ(dlg.tradeTable[0][5], "9.091");
  EXPECT_EQ(dlg.tradeTable[1][5], "-5.455");
  EXPECT_EQ(doc.m_btSummary[7][1], Format("%12.3f", total));
  EXPECT_EQ(doc.m_btSummary[7][3], Format("%12.3f", total / 6));
  EXPECT_EQ(doc.btHeader.quotes, "  20");
  EXPECT_EQ(doc.btHeader.price, "Close");
  EXPECT_EQ(doc.btHeader.side, "long & short");
}

TEST(BackTest, AveragePriceAndCutWindowUpdatesQuoteCount) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 15);
  doc.m_btChoices.quoteCount = 20;
  doc.m_btChoices.priceMode = 0;
  BackTestSignals(doc, doc.backTest, MakeSignals({5}, {}), 2);
  EXPECT_EQ(doc.m_btChoices.quoteCount, 15);
  // Long at (104.5 + 105) / 2, closed at (99.5 + 100) / 2.
  EXPECT_NEAR(doc.backTest.totalGain, (99.75 - 104.75) / 104.75 * 100, 1e-9);
  EXPECT_EQ(doc.btHeader.price, "Avg.");
}

// The file readers store n records and count n - 1: the oldest record is data. An event placed
// at bar N takes bar N's date and price when bar N holds them, and the oldest counted bar only
// when N lies beyond every stored bar.
TEST(BackTest, AnEventAtTheBarCountTakesThatBarWhenItHoldsOne) {
  const struct {
    bool barNHeld;
    const char* entryDate;
    const char* entryPrice;
  } cases[] = {{false, "d14", "114.0000"}, {true, "d15", "115.0000"}};
  for (const auto& c : cases) {
    TempDataFolder folder;
    TestDocument t;
    CZorvanDoc& doc = *t.doc;
    LoadFallingSeries(doc, c.barNHeld ? 16 : 15);
    doc.quotes.barCount = 15;
    doc.m_btChoices.quoteCount = 20;  // cut to the 15 counted bars
    // The sell is newer than the buy: the walk opens with a short at N.
    BackTestSignals(doc, doc.backTest, MakeSignals({10}, {5}), 7);
    EXPECT_EQ(doc.m_btChoices.quoteCount, 15);
    EXPECT_EQ(doc.backTest.tradeTable[0][0], "Short");
    EXPECT_EQ(doc.backTest.tradeTable[0][1], c.entryDate);
    EXPECT_EQ(doc.backTest.tradeTable[0][2], c.entryPrice);
  }
}

// A 379-quote back-test of a 380-record file: the first trade is on the oldest record's day at
// its price, not a day late.
TEST(BackTest, AFullFileBackTestStartsOnItsOldestRecord) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  const auto rows = test::WriteCurrencyFile(folder, "600519.SS.csv", "FULL", "2019-06-19", 380);
  ASSERT_EQ(rows.size(), 380u);
  CommandContext context(doc);
  context.symbolBox = "FULL";
  context.AnalyseWithSource(9);
  ASSERT_EQ(doc.quotes.barCount, 379);
  doc.m_btChoices.quoteCount = 379;
  BackTestSignals(doc, doc.backTest, MakeSignals({100}, {50}), 7);
  const auto& first = doc.backTest.tradeTable[0];
  EXPECT_EQ(first[0], "Short");
  EXPECT_EQ(first[1], test::StoredDate(rows.front().date));
  EXPECT_EQ(first[2], Format("%.4f", std::stod(rows.front().close)));
  // It closes at the buy on bar 100.
  EXPECT_EQ(first[3], test::StoredDate(rows[379 - 100].date));
}

TEST(BackTest, StopsAt351Rows) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 400);
  doc.m_btChoices.quoteCount = 400;
  SignalList list;
  for (int bar = 0; bar < 400; ++bar) {
    if (bar % 2 == 0)
      list.AddBuy(bar, 0.0);
    else
      list.AddSell(bar, 0.0);
  }
  BackTestSignals(doc, doc.backTest, list, 2);
  EXPECT_EQ(doc.backTest.tradeRows, 351);
  EXPECT_EQ(doc.backTest.ledger.tradeCount, 700);
}

TEST(BackTest, MissingPricesGainNothingInsteadOfInfinity) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 30);
  doc.quotes.adjClose[10] = 0.0;
  BackTestSignals(doc, doc.backTest, MakeSignals({10}, {}), 2);
  EXPECT_EQ(doc.backTest.totalGain, 0.0);
  EXPECT_EQ(doc.backTest.tradeTable[0][5], "0.000");
}

TEST(BackTest, RunNeedsTenBarsAndFillsTheSummary) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 9);
  doc.m_btSummary[7][1] = "kept";
  EXPECT_EQ(RunBackTest(doc, doc.backTest, BackTestMode::All), "");
  EXPECT_EQ(doc.m_btSummary[7][1], "kept");

  LoadFallingSeries(doc, 30);
  doc.indicators.flow.cciSignals = MakeSignals({5}, {});
  doc.backTest.indicator = 5;
  RunBackTest(doc, doc.backTest, BackTestMode::All);
  EXPECT_EQ(doc.m_btSummary[7][0], "CCI");
  EXPECT_EQ(doc.m_btSummary[7][2], "2");
  EXPECT_EQ(doc.m_btSummary[1][0], "EV");
  EXPECT_EQ(doc.m_btSummary[1][1], "");
  // Volume indicators wait for the volume flag.
  EXPECT_EQ(doc.m_btSummary[11][1], "");
  EXPECT_NE(doc.m_btSummary[2][1], "");
  EXPECT_EQ(doc.btHeader.indicator, "CCI");
  EXPECT_EQ(doc.backTest.tradeTable[0][1], "d5");

  // Quiet: the selected indicator only.
  RunBackTest(doc, doc.backTest, BackTestMode::Quiet);
  EXPECT_EQ(doc.m_btSummary[2][1], "");
  EXPECT_NE(doc.m_btSummary[7][1], "");
  EXPECT_TRUE(t.ui.opened.empty());
}

TEST(BackTest, SettingsFileLoadsAndTheDialogSavesIt) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  // A file without record (a fresh data folder) offers the start values, which the dialog
  // takes; a record with an absent field reads it as 0, which the dialog refuses.
  LoadBackTestSettings(doc, doc.backTest);
  EXPECT_EQ(doc.m_btChoices.quoteCount, 20);
  EXPECT_EQ(doc.m_btChoices.priceMode, 1);
  EXPECT_EQ(doc.m_btIndicator, 5);
  EXPECT_TRUE(EditBackTestSettings(doc));
  EXPECT_TRUE(t.ui.validationMessages.empty());
  folder.Write("BTsettings.txt", "qBn46PuV,");
  LoadBackTestSettings(doc, doc.backTest);
  EXPECT_EQ(doc.m_btChoices.quoteCount, 0);
  EXPECT_FALSE(EditBackTestSettings(doc));
  ASSERT_EQ(t.ui.validationMessages.size(), 1u);
  EXPECT_EQ(t.ui.validationMessages[0], "Please enter an integer between 5 and 1000.");

  folder.Write("BTsettings.txt", "qBn46PuV, 30,  2,  1,  7,  1,");
  LoadBackTestSettings(doc, doc.backTest);
  EXPECT_EQ(doc.m_btChoices.quoteCount, 30);
  EXPECT_EQ(doc.m_btChoices.priceMode, 2);
  EXPECT_EQ(doc.m_btChoices.sideMode, 1);
  EXPECT_EQ(doc.m_btIndicator, 7);
  EXPECT_EQ(doc.m_btChoices.performanceMode, 1);

  // A count outside 5..1000 is refused by the dialog, and the file stays as it was.
  t.ui.onDialog = [](DialogModel& m) { m.SetValue("quotes", "1001"); };
  EXPECT_FALSE(EditBackTestSettings(doc));
  EXPECT_EQ(folder.Read("BTsettings.txt"), "qBn46PuV, 30,  2,  1,  7,  1,");

  LoadFallingSeries(doc, 30);
  t.ui.onDialog = [](DialogModel& m) {
    EXPECT_EQ(m.Title(), "Back-testing");
    EXPECT_EQ(m.Value("quotes"), "30");
    m.SetValue("quotes", "25");
    m.SetValue("price", "1");
    m.SetValue("side", "0");
    m.SetValue("indicator", "5");
    m.SetValue("performance", "0");
  };
  ASSERT_TRUE(EditBackTestSettings(doc));
  const std::string record = folder.Read("BTsettings.txt");
  EXPECT_EQ(record.substr(record.find("qBn46PuV")), "qBn46PuV, 25,  1,  0,  5,  0,");
  EXPECT_EQ(doc.m_btChoices.quoteCount, 25);
  ASSERT_EQ(t.ui.opened.size(), 1u);
  EXPECT_NE(t.ui.opened[0].find("Back-testing.html"), std::string::npos);

  // Cancel changes nothing.
  t.ui.dialogAnswer = false;
  t.ui.onDialog = [](DialogModel& m) { m.SetValue("quotes", "99"); };
  EXPECT_FALSE(EditBackTestSettings(doc));
  EXPECT_EQ(doc.m_btChoices.quoteCount, 25);
}

// Settings saved in an earlier session hold from a new document's start, before the back-test
// dialog is opened; a missing file or one without record leaves the start values and is not
// created.
TEST(BackTest, SavedSettingsApplyFromTheDocumentsStart) {
  struct Values {
    int quotes, price, side, indicator, performance;
    bool operator==(const Values&) const = default;
  };
  const struct {
    const char* file;  // nullptr: no file
    Values expected;
  } cases[] = {
      {nullptr, {20, 1, 0, 5, 0}},
      {"no record", {20, 1, 0, 5, 0}},
      {"qBn46PuV,120,  2,  1,  7,  1,", {120, 2, 1, 7, 1}},
  };
  for (const auto& c : cases) {
    TempDataFolder folder;
    if (c.file) folder.Write("BTsettings.txt", c.file);
    TestDocument t;
    const CZorvanDoc& d = *t.doc;
    EXPECT_EQ((Values{d.m_btChoices.quoteCount, d.m_btChoices.priceMode, d.m_btChoices.sideMode,
                      d.m_btIndicator, d.m_btChoices.performanceMode}),
              c.expected)
        << (c.file ? c.file : "no file");
    EXPECT_EQ(std::filesystem::exists(folder.File("BTsettings.txt")), c.file != nullptr);
  }
}

TEST(BackTest, ReportListsClosedTradesAndTheSummary) {
  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  LoadFallingSeries(doc, 30);
  doc.m_symbol = "600519.SS";
  doc.indicators.flow.cciSignals = MakeSignals({10, 25}, {4, 22});
  doc.backTest.indicator = 5;
  const std::string path = RunBackTest(doc, doc.backTest, BackTestMode::Full);
  ASSERT_FALSE(path.empty());
  const std::string page = folder.Read("Back-testing.html");
  EXPECT_EQ(page.rfind("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=windows-1252\"><meta name=\"GENERATOR\" content=\"Microsoft "
                       "FrontPage 4.0\"><meta name=\"ProgId\" "
                       "content=\"FrontPage.Editor.Document\"><title>Back-testing</title></"
                       "head><body><div align=\"center\">  <center>600519.SS<font "
                       "color=\"#0000FF\"> | </font>CCI<font color=\"#0000FF\"> | "
                       "</font>Number of Quotes:  20<font color=\"#0000FF\"> | "
                       "</font>Buy/Sell Prices:Close<font color=\"#0000FF\"> | </font>long & "
                       "short<font color=\"#0000FF\"> | </font>Gain:",
                       0),
            0u);
  // Four rows, the last still open: rows 1..3 are shown, numbered as in the table.
  EXPECT_NE(page.find("<tr><td>1</td><td>Short</td><td>d20</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td bgcolor=\"#D8EBEB\">2</td><td bgcolor=\"#D8EBEB\">Long</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>3</td><td>Short</td><td>d4</td>"), std::string::npos);
  EXPECT_EQ(page.find(">4</td><td"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>CCI&nbsp;</td>"), std::string::npos);
  EXPECT_EQ(page.find("<td>EV&nbsp;</td>"), std::string::npos);
  EXPECT_NE(page.find("Today is not maybe an exit."), std::string::npos);
  EXPECT_TRUE(page.ends_with("  </table>  </center></div></body></html>"));
}

}  // namespace
}  // namespace tarvex
