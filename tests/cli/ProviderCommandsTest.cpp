// tarvex-cli fetch, quotes and the quote-providers dialog over real HTTP on loopback against the
// stand-in's answers in each provider's format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "providers/ProviderKeys.h"
#include "quotes/CListHolder.h"
#include "quotes/HistoryStore.h"
#include "support/CliRunner.h"
#include "support/ServedProviders.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using test::DayOf;

constexpr const char* kKey = "Loop-Key_0123456789";
constexpr const char* kToday = "2023-06-30";

// AAPL as carried, with a dividend and a 2:1 split in the stand-in's world, and copies of it
// under names whose every request fails in its own way.
quoted::QuoteData Histories() {
  quoted::QuoteData data;
  data["AAPL"] = test::CarriedBars("AAPL.csv");
  data["600036.SS"] = test::CarriedBars("600036.SS.csv");
  for (const char* copy : {"ONCE", "CUT", "DAY", "DOWN"}) data[copy] = data["AAPL"];
  return data;
}

quoted::ActionData Actions() {
  quoted::ActionData actions;
  actions["AAPL"] = {{{2023, 2, 10}, false, 1, 1, 0.23}, {{2023, 3, 1}, true, 2, 1, 0}};
  return actions;
}

quoted::ProviderOptions Faults() {
  quoted::ProviderOptions options;
  options.key = kKey;
  options.faults = {{"ONCE", quoted::Fault::kRateLimitOnce},
                    {"CUT", quoted::Fault::kTruncated},
                    {"DAY", quoted::Fault::kDailyLimit},
                    {"DOWN", quoted::Fault::kServerError}};
  return options;
}

class ProviderCommands : public ::testing::Test {
 protected:
  // tarvex-cli on the test's data folder with every provider at the stand-in.
  test::CliResult Run(std::vector<std::string> args, const std::string& today = kToday) {
    std::vector<std::string> all = {"--data-dir", folder_.path(), "--today", today};
    const std::vector<std::string> urls = served_.UrlArguments();
    all.insert(all.end(), urls.begin(), urls.end());
    all.insert(all.end(), args.begin(), args.end());
    return test::RunCli(all);
  }
  void SetKey(const char* provider, const std::string& key = kKey) {
    std::string message;
    ASSERT_TRUE(SaveProviderKey(folder_.path(), provider, key, message)) << message;
  }
  std::vector<HistoryRow> Stored(const std::string& symbol) {
    std::vector<HistoryRow> rows;
    std::string error;
    EXPECT_TRUE(HistoryStore(folder_.data()).ReadRows(symbol, rows, error)) << error;
    return rows;
  }

  test::TempDataFolder folder_;
  test::ServedProviders served_{Histories(), Actions(), Faults()};
};

// Each provider's history lands in HIST as traded, whatever form the answer had (split-adjusted
// prices, newest first, strings, lots of 100 shares), with the splits and dividends of the
// providers that give them.
TEST_F(ProviderCommands, FetchStoresEveryProvidersHistoryAsTraded) {
  struct Case {
    const char* provider;
    const char* symbol;
    const char* today;
    double priceTolerance, volumeTolerance;
    std::size_t events;
  };
  const Case cases[] = {
      {"yahoo", "AAPL", kToday, 1e-9, 0, 2},
      {"tiingo", "AAPL", kToday, 1e-9, 0, 2},
      {"eodhd", "AAPL", kToday, 1e-9, 0.5, 0},
      {"polygon", "AAPL", kToday, 1e-9, 0, 0},
      {"alphavantage", "AAPL", kToday, 5e-5, 0.5, 0},
      {"twelvedata", "AAPL", kToday, 1e-9, 0.5, 0},
      {"eastmoney", "600036.SS", "2019-05-07", 1e-9, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    fs::remove_all(folder_.File("HIST"));
    SetKey(c.provider);
    const test::CliResult r = Run({"fetch", "--provider", c.provider, c.symbol}, c.today);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<HistoryRow> rows = Stored(c.symbol);
    const std::vector<quoted::DailyBar>& bars = served_.data().at(c.symbol);
    EXPECT_EQ(r.out.rfind(
                  "Fetch: 1 symbol, 1 updated, " + std::to_string(rows.size()) + " bars added", 0),
              0u)
        << r.out;
    // Yahoo leaves out the rows it answers without prices, and says so.
    EXPECT_GE(rows.size(), bars.size() - bars.size() / 30) << r.out;
    std::map<int, quoted::DailyBar> byDay;
    for (const quoted::DailyBar& bar : bars) byDay[DayOf(bar.date)] = bar;
    for (const HistoryRow& row : rows) {
      ASSERT_EQ(byDay.count(row.date), 1u) << row.date;
      const quoted::DailyBar& bar = byDay.at(row.date);
      EXPECT_NEAR(row.open, bar.open, c.priceTolerance) << row.date;
      EXPECT_NEAR(row.close, bar.close, c.priceTolerance) << row.date;
      EXPECT_NEAR(row.volume, bar.volume, c.volumeTolerance) << row.date;
    }
    std::vector<HistoryEvent> events;
    std::string error;
    ASSERT_TRUE(HistoryStore(folder_.data()).ReadEvents(c.symbol, events, error)) << error;
    EXPECT_EQ(events.size(), c.events);
  }
}

// A provider that has only prices adjusted for splits and dividends, and no events to turn them
// back, is not written into HIST, whose bars are as traded.
TEST_F(ProviderCommands, FetchRefusesAdjustedPricesForHist) {
  SetKey("stooq");
  const test::CliResult r = Run({"fetch", "--provider", "stooq", "AAPL"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("fetch: AAPL: stooq does not serve this (its prices come adjusted"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(FileExists(folder_.File("HIST/AAPL.csv")));
}

// What HIST holds stays: the stored rows (a date the provider does not have among them) are
// kept as they were, the new days are added, and the events of the new days are stored beside.
// A symbol already current asks only from its newest stored day on.
TEST_F(ProviderCommands, FetchMergesIntoHistAndAsksOnlyForTheMissingDays) {
  std::vector<HistoryRow> old = {{20211030, 1, 2, 0.5, 1.5, 1.5, 100}};  // a Saturday of its own
  for (const quoted::DailyBar& bar : served_.data().at("AAPL"))
    if (DayOf(bar.date) <= 20230109)
      old.push_back(
          {DayOf(bar.date), bar.open, bar.high, bar.low, bar.close, bar.adjClose, bar.volume});
  folder_.Write("HIST/AAPL.csv", PlainHistoryCsv(old));
  const std::string before = folder_.Read("HIST/AAPL.csv");

  SetKey("tiingo");
  const test::CliResult first = Run({"fetch", "--provider", "tiingo", "AAPL"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string after = folder_.Read("HIST/AAPL.csv");
  // Every stored line before the newest stored day (asked again) is still there, byte for byte.
  const std::string kept = before.substr(0, before.rfind('\n', before.size() - 2) + 1);
  EXPECT_EQ(after.substr(0, kept.size()), kept);
  const std::vector<HistoryRow> rows = Stored("AAPL");
  EXPECT_EQ(rows.back().date, 20230630);
  EXPECT_NE(
      first.out.find("1 updated, " + std::to_string(rows.size() - old.size()) + " bars added"),
      std::string::npos)
      << first.out;
  EXPECT_EQ(folder_.Read("HIST/AAPL.events.csv"),
            "Date,Kind,Value\n2023-02-10,dividend,0.23\n2023-03-01,split,2:1\n");
  EXPECT_NE(served_.Requests().back().find("startDate=2023-01-09&endDate=2023-06-30"),
            std::string::npos)
      << served_.Requests().back();

  const test::CliResult again = Run({"fetch", "--provider", "tiingo", "--all"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out.rfind("Fetch: 1 symbol, 0 updated, 0 bars added, 1 up to date, 0 failed", 0),
            0u)
      << again.out;
  EXPECT_NE(served_.Requests().back().find("startDate=2023-06-30&endDate=2023-06-30"),
            std::string::npos)
      << served_.Requests().back();
  EXPECT_EQ(folder_.Read("HIST/AAPL.csv"), after);
}

// The daily update of a market whose provider gives the market's last day in one answer costs
// that one request: each stored symbol lacking only that day takes its bar from it.
TEST_F(ProviderCommands, TheDailyUpdateOfAMarketIsOneRequest) {
  for (const char* symbol : {"AAPL", "ONCE"}) {
    std::vector<HistoryRow> rows;
    for (const quoted::DailyBar& bar : served_.data().at(symbol))
      if (DayOf(bar.date) <= 20230629)
        rows.push_back(
            {DayOf(bar.date), bar.open, bar.high, bar.low, bar.close, bar.adjClose, bar.volume});
    folder_.Write(std::string("HIST/") + symbol + ".csv", PlainHistoryCsv(rows));
  }
  SetKey("eodhd");
  const std::size_t before = served_.Requests().size();
  const test::CliResult r = Run({"fetch", "--provider", "eodhd", "--all"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Fetch: 2 symbols, 2 updated, 2 bars added, 0 up to date, 0 failed.\n");
  const std::vector<std::string> requests = served_.Requests();
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().rfind("/api/eod-bulk-last-day/US?", 0), 0u) << requests.back();
  for (const char* symbol : {"AAPL", "ONCE"}) EXPECT_EQ(Stored(symbol).back().date, 20230630);
}

// Each failure names the provider, the symbol and why, on standard error and in the summary;
// HIST gets nothing of a symbol that failed. A limit that clears after Retry-After is waited
// for.
TEST_F(ProviderCommands, FetchFailuresSayWhichProviderWhichSymbolAndWhy) {
  struct Case {
    const char* provider;
    const char* symbol;
    const char* key;  // nullptr: none set
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"yahoo", "ZZZZ", nullptr, 1, "fetch: Yahoo has no data for ZZZZ"},
      {"tiingo", "AAPL", "Wrong-Key-000", 1, "fetch: AAPL: Tiingo refused the key"},
      {"tiingo", "AAPL", nullptr, 1, "fetch: AAPL: Tiingo needs a key (set TARVEX_KEY_TIINGO"},
      {"eodhd", "CUT", kKey, 1, "fetch: CUT: EODHD sent an answer that could not be read"},
      {"eodhd", "DAY", kKey, 1, "fetch: DAY: EODHD daily limit reached; next try after "},
      {"yahoo", "DOWN", nullptr, 1, "fetch: DOWN: Yahoo reported an error"},
      {"tiingo", "ONCE", kKey, 0, "Fetch: 1 symbol, 1 updated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + c.symbol);
    std::error_code ignored;
    fs::remove(folder_.File("ProviderKeys.txt"), ignored);
    if (c.key) SetKey(c.provider, c.key);
    const test::CliResult r = Run({"fetch", "--provider", c.provider, c.symbol});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_NE((r.err + r.out).find(c.says), std::string::npos) << r.out << r.err;
    EXPECT_EQ(FileExists(folder_.File(std::string("HIST/") + c.symbol + ".csv")), c.exitCode == 0);
  }
  EXPECT_EQ(served_.RequestCount("ONCE"), 2);
  EXPECT_EQ(served_.RequestCount("DOWN"), 3);  // three attempts
}

// The latest quotes as CSV, each symbol from its live-quote provider (Tencent for Shanghai,
// Yahoo for the rest by default); a symbol without one is named on standard error.
TEST_F(ProviderCommands, QuotesPrintsTheLatestQuotesAsCsv) {
  const test::CliResult r = Run({"quotes", "AAPL", "600036.SS", "ZZZZ"});
  EXPECT_EQ(r.exitCode, 1);
  std::istringstream lines(r.out);
  std::string header, aapl, cmb, more;
  std::getline(lines, header);
  std::getline(lines, aapl);
  std::getline(lines, cmb);
  EXPECT_FALSE(std::getline(lines, more));
  EXPECT_EQ(header, "symbol,name,last,change,open,high,low,volume,date,time");
  EXPECT_EQ(aapl.rfind("AAPL,", 0), 0u) << aapl;
  EXPECT_NE(aapl.find(",193.970001,"), std::string::npos) << aapl;
  EXPECT_NE(aapl.find(",2023-06-30,"), std::string::npos) << aapl;
  EXPECT_EQ(cmb.rfind("600036.SS,", 0), 0u) << cmb;
  EXPECT_NE(cmb.find(",33.71,"), std::string::npos) << cmb;
  EXPECT_NE(r.err.find("quotes: Yahoo has no data for ZZZZ"), std::string::npos) << r.err;

  SetKey("eodhd");
  const test::CliResult one = Run({"quotes", "--provider", "eodhd", "aapl"});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_NE(one.out.find("\nAAPL,"), std::string::npos) << one.out;
}

// No key is ever shown: not on standard output or error, not in any file the runs write (the
// settings, HIST, the reports and pages) but the key file, whether the key was taken, refused or
// came from the environment.
TEST_F(ProviderCommands, NoKeyAppearsInAnyOutputOrFile) {
  const std::string fileKey = kKey, environmentKey = "Env-Secret-9876543210";
  for (const char* provider : {"tiingo", "alphavantage", "twelvedata", "polygon"})
    SetKey(provider, fileKey);
  ASSERT_EQ(::setenv("TARVEX_KEY_EODHD", environmentKey.c_str(), 1), 0);  // refused: not the key
  std::string output;
  auto run = [&](std::vector<std::string> args) {
    const test::CliResult r = Run(std::move(args));
    output += r.out + r.err;
    return r;
  };
  run({"fetch", "--provider", "tiingo", "AAPL"});
  run({"fetch", "--provider", "eodhd", "AAPL"});
  run({"fetch", "--provider", "alphavantage", "ZZZZ"});
  run({"fetch", "--provider", "polygon", "CUT", "DAY"});
  run({"quotes", "--provider", "tiingo", "AAPL", "ZZZZ"});
  run({"quotes", "--provider", "eodhd", "AAPL"});
  run({"quotes", "--provider", "twelvedata", "AAPL", "DAY"});
  // The analysis and a batch over a list through keyed providers, with their page and export.
  run({"--set", "history=tiingo", "--set", "live=eodhd", "--set", "url.tiingo=" + served_.url(),
       "quote-providers", "type:AAPL", "32781", "save-analysis-results"});
  CListHolder::WriteListFile(folder_.data(), 1, "AAPL ZZZZ");
  run({"list-1", "32893"});
  ::unsetenv("TARVEX_KEY_EODHD");

  EXPECT_TRUE(FileExists(folder_.File("TAsummary.html")));
  EXPECT_TRUE(FileExists(folder_.File("HIST/AAPL.csv")));
  EXPECT_NE(output.find("EODHD refused the key"), std::string::npos) << output;
  for (const std::string& key : {fileKey, environmentKey}) {
    EXPECT_EQ(output.find(key), std::string::npos) << output;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
      if (!entry.is_regular_file() || entry.path().filename() == kProviderKeysFile) continue;
      std::string bytes;
      ASSERT_TRUE(ReadWholeFile(entry.path().string(), 1 << 26, bytes));
      EXPECT_EQ(bytes.find(key), std::string::npos) << entry.path();
    }
  }
}

// The analysis of the web download through a provider and that of the same history fetched into
// HIST and read from there are one and the same, bar for bar and figure for figure, with the
// splits and dividends adjusted as the Options choose (the live quote, of the newest bar's day,
// adds no bar).
TEST_F(ProviderCommands, TheWebAnalysisThroughAProviderIsTheAnalysisOfTheFetchedHistory) {
  SetKey("tiingo");
  ASSERT_EQ(Run({"--set", "history=tiingo", "--set", "live=tiingo", "quote-providers"}).exitCode,
            0);
  ASSERT_EQ(Run({"fetch", "AAPL"}).exitCode, 0);
  for (const char* adjustment : {"Split-adjusted", "Total return"}) {
    SCOPED_TRACE(adjustment);
    ASSERT_EQ(Run({"--set", std::string("price-adjustment=") + adjustment, "options"}).exitCode, 0);
    const test::CliResult web = Run({"type:AAPL", "32781", "save-analysis-results"});
    ASSERT_EQ(web.exitCode, 0) << web.err;
    const std::string fromWeb = folder_.Read("results.txt");
    const test::CliResult stored = Run({"type:AAPL", "32940", "save-analysis-results"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(folder_.Read("results.txt"), fromWeb);
    // The split is in the figures: the day before it opens at half its traded 147.050003.
    EXPECT_NE(fromWeb.find(",28-Feb-23,73.525,"), std::string::npos);
  }
}

// The dialog writes Providers.txt as --set gives its fields, and refuses what names no provider
// or is no URL, leaving the file as it was.
TEST_F(ProviderCommands, TheProvidersDialogWritesProvidersTxtAndRefusesWhatIsNotSound) {
  const test::CliResult ok =
      Run({"--set", "history=tiingo", "--set", "live.SS=sina", "--set", "fallback=eodhd+yahoo",
           "--set", "url.polygon=http://127.0.0.1:9/p", "quote-providers"});
  ASSERT_EQ(ok.exitCode, 0) << ok.err;
  const std::string written = folder_.Read("Providers.txt");
  for (const char* field : {",history=tiingo,", ",live.SS=sina,", ",history.SS=eastmoney,",
                            ",fallback=eodhd+yahoo,", ",url.polygon=http://127.0.0.1:9/p,"})
    EXPECT_NE(written.find(field), std::string::npos) << field << " in " << written;
  for (const std::vector<std::string>& set : {std::vector<std::string>{"--set", "history=nope"},
                                              {"--set", "live=polygon"},
                                              {"--set", "url.yahoo=ftp://quotes.example"},
                                              {"--set", "fallback=yahoo+nope"}}) {
    std::vector<std::string> args = set;
    args.push_back("quote-providers");
    const test::CliResult refused = Run(args);
    EXPECT_NE(refused.exitCode, 0) << set[1];
    EXPECT_NE(refused.err.find("message: Quote providers: "), std::string::npos) << refused.err;
    EXPECT_EQ(folder_.Read("Providers.txt"), written);
  }
}

// Arguments that cannot be used are refused before anything is asked; "quotes" alone, or before
// steps, is still the command of that name; a download that gets nothing while no provider is
// chosen says how to choose them.
TEST_F(ProviderCommands, ArgumentsAreCheckedAndOldUsesStay) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--provider-url", "nope=http://127.0.0.1:1", "fetch", "AAPL"},
        {"--provider-url", "yahoo=ftp://127.0.0.1:1", "fetch", "AAPL"},
        {"fetch"},
        {"fetch", "AAPL", "--all"},
        {"fetch", "--since", "2023-13-01", "AAPL"},
        {"fetch", "--provider", "tencent", "AAPL"},
        {"fetch", "--list", "21"},
        {"quotes", "--provider", "polygon", "AAPL"}}) {
    const test::CliResult r = test::RunCli(args);
    EXPECT_EQ(r.exitCode, 2) << args.back() << r.err;
  }
  const test::CliResult command = Run({"quotes"});
  EXPECT_EQ(command.exitCode, 0) << command.err;
  EXPECT_NE(command.err.find("message: 请在个股行情表中输入股票代码"), std::string::npos);
  const test::CliResult unchosen = Run({"type:AAPL", "32781"});
  EXPECT_EQ(unchosen.exitCode, 1);
  EXPECT_NE(unchosen.err.find("(tarvex-cli --set history=yahoo quote-providers)"),
            std::string::npos)
      << unchosen.err;
}

}  // namespace
}  // namespace tarvex
