// The analysis's web download, the lists' live quotes and the fetch into HIST through the quote
// providers, in-process against the stand-in's provider answers on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "platform/CurlHttpClient.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "providers/ProviderKeys.h"
#include "quotes/CListHolder.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryFetch.h"
#include "quotes/ProviderAccess.h"
#include "quotes/ProviderLoaders.h"
#include "settings/COptionsDlg.h"
#include "settings/ProviderSettings.h"
#include "support/ServedProviders.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using test::DayOf;

constexpr const char* kKey = "Loop-Key_0123456789";

quoted::QuoteData Until(int last) {
  quoted::QuoteData data;
  for (const char* file : {"AAPL.csv", "600036.SS.csv"}) {
    std::vector<quoted::DailyBar> bars = test::CarriedBars(file);
    std::erase_if(bars, [last](const quoted::DailyBar& bar) { return DayOf(bar.date) > last; });
    data[std::string(file).substr(0, std::string(file).size() - 4)] = bars;
  }
  return data;
}

quoted::ProviderOptions Keyed() {
  quoted::ProviderOptions options;
  options.key = kKey;
  return options;
}

// A document on 30 June 2023 whose requests go through a real HTTP client that Cancel stops.
class ThroughProviders : public ::testing::Test {
 protected:
  ThroughProviders() {
    doc_.doc =
        std::make_unique<CZorvanDoc>(Services{doc_.ui, doc_.clock, http_, doc_.dataFolder});
    http_.SetCancelCheck([this] { return doc_.ui.Cancelled(); });
    std::string message;
    EXPECT_TRUE(SaveProviderKey(folder_.path(), "eodhd", kKey, message)) << message;
  }
  CZorvanDoc& Doc() { return *doc_.doc; }
  // The preferences written into Providers.txt: the user has chosen.
  void Choose(const ProviderPreferences& preferences) {
    ASSERT_TRUE(SaveProviderSettings(folder_.data(), preferences).empty());
  }
  test::ServedProviders& Serve(quoted::QuoteData data) {
    served_.push_back(
        std::make_unique<test::ServedProviders>(std::move(data), quoted::ActionData{}, Keyed()));
    return *served_.back();
  }
  void Analyse(const std::string& symbol) {
    Doc().m_entryLabel = Doc().m_entryCode = Doc().m_symbol = symbol;
    Doc().m_quoteSource = kWebDownloadSource;
    RunAnalysis(Doc());
  }

  test::TempDataFolder folder_;
  // Before the client: its kept connections close first, and the servers stop at once.
  std::vector<std::unique_ptr<test::ServedProviders>> served_;
  test::TestDocument doc_{LocalDateTime{2023, 6, 30, 18, 0, 0, 5}};
  CurlHttpClient http_{CurlHttpClient::Limits{5000, 60000, 1 << 20, true}};
};

// The history comes from the history provider; the live quote of a newer day (its provider is
// a day ahead) goes in front as a bar of its own, one of the same day does not.
TEST_F(ThroughProviders, ALiveQuoteOfANewerDayGoesInFrontOnce) {
  test::ServedProviders& history = Serve(Until(20230629));
  test::ServedProviders& live = Serve(Until(20230630));
  ProviderPreferences preferences;
  preferences.history = "yahoo";
  preferences.live = "eodhd";
  preferences.baseUrls = {{"yahoo", history.url()}, {"eodhd", live.url()}};
  Choose(preferences);
  Analyse("AAPL");
  const AnalysisPane& q = Doc().quotes;
  ASSERT_EQ(q.barCount, 398);  // the quote and the newest 397 bars
  EXPECT_EQ(q.dates[0], "30-Jun-23");
  EXPECT_DOUBLE_EQ(q.close[0], 193.970001);
  EXPECT_DOUBLE_EQ(q.open[0], 191.630005);
  EXPECT_EQ(q.dates[1], "29-Jun-23");
  EXPECT_DOUBLE_EQ(q.close[1], 189.589996);

  preferences.live = "yahoo";  // its quote is of the history's newest day
  Choose(preferences);
  Analyse("AAPL");
  EXPECT_EQ(q.barCount, 398);
  EXPECT_EQ(q.dates[0], "29-Jun-23");
  EXPECT_EQ(Doc().m_quotesAskedFrom, "from Yahoo");
}

// Weekly bars are put together from the adjusted daily bars, dated by the week's first day.
TEST_F(ThroughProviders, TheWeeklyPeriodGivesWeeksOfTheDailyBars) {
  test::ServedProviders& served = Serve(Until(20230630));
  ProviderPreferences preferences;
  preferences.baseUrls = {{"yahoo", served.url()}};
  Choose(preferences);
  folder_.Write("Options450.txt",
                "qBn46PuV,Parameter Set 1,K-Q\\EOD\\,K-Q\\INTRADAY\\,K-Q\\HIST\\,400 Data,Only "
                "Hist. Quotes,Online,Data Source 1,Data Source 1,Data Source 1,,URL 1,Weekly,");
  Analyse("AAPL");
  const AnalysisPane& q = Doc().quotes;
  const std::vector<quoted::DailyBar>& bars = served.data().at("AAPL");
  // The history's own adjusted close scales each day before the week is put together.
  double volume = 0, high = 0;
  for (const quoted::DailyBar& bar : bars)
    if (DayOf(bar.date) >= 20230626) {
      volume += bar.volume / (bar.adjClose / bar.close);
      high = std::max(high, bar.high * bar.adjClose / bar.close);
    }
  EXPECT_EQ(q.dates[0], "26-Jun-23");
  EXPECT_NEAR(q.volume[0], volume, 1e-6);
  EXPECT_NEAR(q.high[0], high, 1e-9);
  EXPECT_NEAR(q.adjClose[0], bars.back().adjClose, 1e-9);
  EXPECT_EQ(q.dates[1], "20-Jun-23");  // the Monday was a holiday
  EXPECT_NEAR(q.barCount, 87, 1);      // the weeks since November 2021
}

TEST(WeeklyBars, AWeekRunsFromMondayToSunday) {
  const std::vector<HistoryRow> days = {
      {20230630, 10, 12, 9, 11, 11, 100},   // Friday
      {20230703, 11, 13, 10, 12, 12, 200},  // Monday
      {20230705, 12, 15, 8, 14, 13, 300},   // Wednesday
      {20230709, 14, 14, 13, 13, 13, 50},   // Sunday
      {20230710, 13, 13, 12, 12, 12, 10},   // Monday
  };
  const std::vector<HistoryRow> weeks = WeeklyBars(days);
  ASSERT_EQ(weeks.size(), 3u);
  EXPECT_EQ(weeks[1].date, 20230703);
  EXPECT_EQ(weeks[1].open, 11);
  EXPECT_EQ(weeks[1].high, 15);
  EXPECT_EQ(weeks[1].low, 8);
  EXPECT_EQ(weeks[1].close, 13);
  EXPECT_EQ(weeks[1].volume, 550);
  EXPECT_EQ(weeks[2].date, 20230710);
}

// The lists' live quotes come from each symbol's live-quote provider (Tencent for Shanghai, Yahoo
// for the rest by default) into the columns the list view shows, their names too; a symbol
// without one is named.
TEST_F(ThroughProviders, AListsLiveQuotesComeFromTheLiveQuoteProviders) {
  test::ServedProviders& served = Serve(Until(20230630));
  ProviderPreferences preferences;
  for (const char* name : {"yahoo", "tencent"}) preferences.baseUrls[name] = served.url();
  Choose(preferences);
  CListHolder::WriteListFile(folder_.data(), 1, "600036.SS Apple(AAPL) ZZZZ");
  LoadList(Doc(), 1);
  const ListRows& rows = Doc().lists.m_slotRows;
  const std::vector<quoted::DailyBar>& cmb = served.data().at("600036.SS");
  EXPECT_EQ(rows[0][5], "33.71");
  EXPECT_EQ(rows[0][3], "5/7/2019");
  // The names the quotes give reach the list's name column.
  EXPECT_EQ(rows[0][1], "股票600036");
  EXPECT_EQ(rows[1][1], "Stand-in AAPL");
  EXPECT_EQ(Doc().lists.m_displayRows[0][1], "股票600036");
  EXPECT_NEAR(std::stod(rows[0][9]), cmb.back().volume, 100);  // Tencent counts lots of 100
  EXPECT_NEAR(std::stod(rows[0][8]), cmb[cmb.size() - 2].close, 1e-9);  // the previous close
  EXPECT_EQ(rows[1][5], "193.970001");
  EXPECT_EQ(rows[1][13], "191.630005");
  EXPECT_TRUE(rows[2][5].empty());
  EXPECT_EQ(Doc().lists.m_displayRows[1][3], "193.970001");
  ASSERT_EQ(doc_.ui.statusLines.size(), 1u);
  EXPECT_EQ(doc_.ui.statusLines[0],
            "1 of 3 symbols without a live quote; Yahoo has no data for ZZZZ (No data found, "
            "symbol may be delisted).");
}

// The list command's closing line counts the symbols with a quote and keeps what the providers
// said about the others.
TEST_F(ThroughProviders, TheListCommandsLineKeepsWhatTheProvidersSaid) {
  test::ServedProviders& served = Serve(Until(20230630));
  ProviderPreferences preferences;
  for (const char* name : {"yahoo", "tencent"}) preferences.baseUrls[name] = served.url();
  Choose(preferences);
  CListHolder::WriteListFile(folder_.data(), 1, "600036.SS Apple(AAPL) ZZZZ");
  CommandContext context(Doc());
  const Command* list1 = FindCommand("list-1");
  ASSERT_NE(list1, nullptr);
  list1->run(context);
  ASSERT_FALSE(doc_.ui.statusLines.empty());
  EXPECT_EQ(doc_.ui.statusLines.back(),
            "List 1: quotes for 2 of 3 symbols. 1 of 3 symbols without a live quote; Yahoo has no "
            "data for ZZZZ (No data found, symbol may be delisted).");
}

// Cancel aborts the transfer in progress: the symbol whose answer never comes is left as it was,
// and those fetched before it are in HIST whole.
TEST_F(ThroughProviders, CancelStopsAFetchWithinItsTransfer) {
  // Sixteen symbols fill the first batch of requests; AAPL's comes when they are stored.
  quoted::QuoteData data = Until(20230630);
  FetchRequest request;
  request.symbols = {"600036.SS"};
  for (int i = 1; i < 16; ++i) {
    request.symbols.push_back("S" + std::to_string(i));
    data[request.symbols.back()] = data["600036.SS"];
  }
  request.symbols.push_back("AAPL");
  test::ServedProviders& served = Serve(data);
  served.Hold("/AAPL");
  ProviderAccess access(folder_.data(), http_, doc_.ui, served.Urls(), {});
  std::thread user([&] {
    for (int i = 0; i < 2000 && !served.Holding(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    doc_.ui.cancelNow = true;
  });
  request.provider = "yahoo";
  request.today = 20230630;
  const FetchSummary summary = FetchHistories(folder_.data(), access, request, doc_.ui);
  // Its answer is still held back: the fetch did not wait for it.
  EXPECT_TRUE(served.Holding());
  user.join();
  served.Release();
  EXPECT_EQ(summary.notFetched, 1u);
  EXPECT_TRUE(summary.failures.empty());
  EXPECT_EQ(summary.updated.size(), 16u);
  EXPECT_FALSE(FileExists(folder_.File("HIST/AAPL.csv")));
  EXPECT_TRUE(FileExists(folder_.File("HIST/S15.csv")));
  EXPECT_NE(summary.Line().find("; cancelled, 1 symbol not fetched"), std::string::npos);
}

}  // namespace
}  // namespace tarvex
