// Every adapter over real HTTP on loopback against the stand-in's provider answers: histories
// and quotes as the histories hold them, and each provider's refusals, limits and broken answers
// as the failures they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "ProviderAnswers.h"
#include "platform/CurlHttpClient.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderSession.h"
#include "providers/ProviderTestSupport.h"
#include "support/LoopbackServer.h"

namespace tarvex {
namespace {

using test::Row;

constexpr const char* kKey = "loop-KEY_0123456789";

int DayOf(const quoted::Date& date) {
  return date.year * 10000 + date.month * 100 + date.day;
}

std::vector<quoted::DailyBar> Carried(const std::string& file) {
  std::ifstream in(test::QuotesDir() + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return quoted::ParseHistoryCsv(text.str());
}

// Weekdays up to 30 June 2023 with prices that move a little each day.
std::vector<quoted::DailyBar> Made(int count, double base) {
  std::vector<quoted::DailyBar> bars;
  long day = quoted::DaysFromCivil({2023, 6, 30});
  for (; static_cast<int>(bars.size()) < count; --day) {
    const quoted::Date date = quoted::CivilFromDays(day);
    if (quoted::Weekday(date) == 0 || quoted::Weekday(date) == 6) continue;
    const double close = base + 0.25 * static_cast<double>(bars.size() % 7);
    bars.push_back(
        {date, close - 0.5, close + 1, close - 1, close, close, 1000.0 * (bars.size() + 1)});
  }
  std::reverse(bars.begin(), bars.end());
  return bars;
}

class Loopback : public ::testing::Test {
 protected:
  Loopback() {
    data_["AAPL"] = Carried("AAPL.csv");
    data_["600036.SS"] = Carried("600036.SS.csv");
    data_["000001.SZ"] = Carried("000001.SZ.csv");
    data_["VOD.L"] = Made(60, 95);
    data_["BHP.AX"] = Made(60, 44);
    data_["0700.HK"] = Made(60, 320);
    // AAPL split 2:1 and paid a dividend in the stand-in's world.
    actions_["AAPL"] = {{{2023, 2, 10}, false, 1, 1, 0.23}, {{2023, 3, 1}, true, 2, 1, 0}};
  }

  void Serve(quoted::ProviderOptions options = {}) {
    options.key = kKey;
    service_ = std::make_unique<quoted::ProviderService>(data_, actions_, options);
    service_->Register(server_.server());
    server_.server().set_keep_alive_max_count(100);
    server_.server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          std::lock_guard<std::mutex> lock(portsMutex_);
          ports_.insert(req.remote_port);
          return httplib::Server::HandlerResponse::Unhandled;
        });
    server_.Start();
  }

  ProviderSession Session(CurlHttpClient& http, bool withKeys = true, std::string key = kKey) {
    SessionSettings settings;
    for (const ProviderRow& row : Providers())
      settings.baseUrls[row.name] = "http://" + server_.host();
    ProviderKeys keys;
    if (withKeys)
      for (const ProviderRow& row : Providers())
        if (row.needsKey) keys.Set(row.name, key);
    return ProviderSession(http, limiter_, keys, settings);
  }

  // The bars of an outcome are those of the history between the dates, less the rows the
  // answer left without prices (counted as skipped).
  void ExpectHistory(const HistoryOutcome& outcome, const std::string& symbol, int from, int to,
                     double priceTolerance, double volumeTolerance) {
    ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
    std::map<int, quoted::DailyBar> expected;
    for (const quoted::DailyBar& bar : data_.at(symbol))
      if (DayOf(bar.date) >= from && DayOf(bar.date) <= to) expected[DayOf(bar.date)] = bar;
    EXPECT_EQ(outcome.value.bars.rows.size() + outcome.value.bars.skipped(), expected.size());
    EXPECT_GT(outcome.value.bars.rows.size(), expected.size() * 9 / 10);
    for (const HistoryRow& row : outcome.value.bars.rows) {
      SCOPED_TRACE(row.date);
      ASSERT_EQ(expected.count(row.date), 1u);
      const quoted::DailyBar& bar = expected.at(row.date);
      EXPECT_NEAR(row.open, bar.open, priceTolerance);
      EXPECT_NEAR(row.high, bar.high, priceTolerance);
      EXPECT_NEAR(row.low, bar.low, priceTolerance);
      EXPECT_NEAR(row.close, bar.close, priceTolerance);
      EXPECT_NEAR(row.volume, bar.volume, volumeTolerance);
    }
  }

  std::size_t PortsSeen() {
    std::lock_guard<std::mutex> lock(portsMutex_);
    return ports_.size();
  }

  quoted::QuoteData data_;
  quoted::ActionData actions_;
  std::unique_ptr<quoted::ProviderService> service_;
  std::mutex portsMutex_;
  std::set<int> ports_;
  // 3 July 2023, noon UTC: the stand-in's histories end on the Friday before.
  test::SteppingClock clock_{1688385600};
  RateLimiter limiter_{clock_};
  CurlHttpClient http_{CurlHttpClient::Limits{5000, 20000, 1 << 20, true}};
  // Last, so that it stops serving before what its handlers use goes.
  test::LoopbackServer server_;
};

TEST_F(Loopback, EveryHistoryProviderGivesTheBarsOfTheHistory) {
  Serve();
  ProviderSession session = Session(http_);
  struct Case {
    const char* provider;
    const char* symbol;
    int from, to;
    double priceTolerance, volumeTolerance;
  };
  const Case cases[] = {
      {"yahoo", "AAPL", 20230101, 20230630, 1e-9, 0},    // split-adjusted in the answer
      {"yahoo", "BHP.AX", 20230401, 20230630, 1e-9, 0},  // sessions start the day before in UTC
      {"yahoo", "600036.SS", 20190101, 20190507, 1e-9, 0},
      {"stooq", "AAPL", 20230101, 20230630, 1e-9, 0},
      {"stooq", "VOD.L", 20230401, 20230630, 1e-9, 0},
      {"alphavantage", "AAPL", 20230101, 20230630, 5e-5, 0.5},   // full
      {"alphavantage", "VOD.L", 20230501, 20230630, 5e-5, 0.5},  // compact
      {"tiingo", "AAPL", 20230101, 20230630, 1e-9, 0},
      {"eodhd", "AAPL", 20230101, 20230630, 1e-9, 0.5},
      {"eodhd", "600036.SS", 20190101, 20190507, 1e-9, 0.5},
      {"twelvedata", "VOD.L", 20230401, 20230630, 1e-9, 0.5},
      {"twelvedata", "AAPL", 20230101, 20230630, 1e-9, 0.5},
      {"polygon", "AAPL", 20230101, 20230630, 1e-9, 0},
      // East Money counts lots of 100 shares.
      {"eastmoney", "600036.SS", 20190101, 20190507, 1e-9, 50},
      {"eastmoney", "000001.SZ", 20190601, 20191231, 1e-9, 50},
      {"eastmoney", "0700.HK", 20230401, 20230630, 1e-9, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + c.symbol);
    ExpectHistory(session.History(Row(c.provider), c.symbol, c.from, c.to), c.symbol, c.from, c.to,
                  c.priceTolerance, c.volumeTolerance);
  }
}

TEST_F(Loopback, SplitsAndDividendsComeWithTheHistoriesOfTheProvidersThatGiveThem) {
  Serve();
  ProviderSession session = Session(http_);
  for (const char* provider : {"yahoo", "tiingo"}) {
    SCOPED_TRACE(provider);
    const HistoryOutcome outcome = session.History(Row(provider), "AAPL", 20230101, 20230630);
    ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
    ASSERT_EQ(outcome.value.events.size(), 2u);
    EXPECT_EQ(outcome.value.events[0].date, 20230210);
    EXPECT_NEAR(outcome.value.events[0].dividend, 0.23, 1e-12);
    EXPECT_EQ(outcome.value.events[1].date, 20230301);
    EXPECT_DOUBLE_EQ(outcome.value.events[1].SplitFactor(), 2);
  }
}

TEST_F(Loopback, YahooLeavesNullRowsOutAndCountsThem) {
  Serve();
  ProviderSession session = Session(http_);
  const HistoryOutcome outcome = session.History(Row("yahoo"), "AAPL", 20230101, 20230630);
  ASSERT_TRUE(outcome.ok());
  EXPECT_GE(outcome.value.bars.skipped(), 2u);
  std::string notes;
  for (const std::string& note : outcome.value.notes) notes += note + "\n";
  EXPECT_NE(
      notes.find(std::to_string(outcome.value.bars.skipped()) + " rows skipped: a price that is no number ("),
      std::string::npos)
      << notes;
}

TEST_F(Loopback, EveryQuoteProviderGivesTheLatestBarsAndNamesTheUnknown) {
  Serve();
  ProviderSession session = Session(http_);
  struct Case {
    const char* provider;
    std::vector<std::string> symbols;
    double volumeTolerance;
  };
  const Case cases[] = {
      {"yahoo", {"AAPL", "BHP.AX", "ZZZZ"}, 0},
      {"stooq", {"AAPL", "VOD.L", "ZZZZ"}, 0},
      {"tiingo", {"AAPL", "ZZZZ"}, 0},
      {"eodhd", {"AAPL", "VOD.L", "ZZZZ"}, 0.5},
      {"twelvedata", {"AAPL", "VOD.L", "ZZZZ"}, 0.5},
      {"tencent", {"600036.SS", "000001.SZ", "0700.HK", "600999.SS"}, 50},
      {"sina", {"600036.SS", "000001.SZ", "0700.HK", "600999.SS"}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    const QuotesOutcome outcome = session.Quotes(Row(c.provider), c.symbols);
    ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
    ASSERT_EQ(outcome.value.quotes.size(), c.symbols.size() - 1);
    for (const LiveQuote& quote : outcome.value.quotes) {
      SCOPED_TRACE(quote.symbol);
      const std::vector<quoted::DailyBar>& bars = data_.at(quote.symbol);
      EXPECT_NEAR(quote.last, bars.back().close, 0.005);
      EXPECT_EQ(quote.date, DayOf(bars.back().date));
      if (quote.change) {
        EXPECT_NEAR(*quote.change, bars.back().close - bars[bars.size() - 2].close, 0.011);
      }
      EXPECT_NEAR(quote.volume.value_or(-1), bars.back().volume, c.volumeTolerance);
    }
    ASSERT_EQ(outcome.value.missing.size(), 1u);
    EXPECT_EQ(outcome.value.missing[0].symbol, c.symbols.back());
    EXPECT_EQ(outcome.value.missing[0].kind, FailureKind::kNoData);
  }
}

TEST_F(Loopback, TheBulkAnswerUpdatesAWholeMarketInOneRequest) {
  Serve();
  ProviderSession session = Session(http_);
  const MarketDayOutcome outcome = session.LastDayOfMarket(Row("eodhd"), ".SS");
  ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
  ASSERT_EQ(outcome.value.bars.size(), 1u);
  EXPECT_EQ(outcome.value.bars[0].symbol, "600036.SS");
  EXPECT_EQ(outcome.value.bars[0].bar.date, DayOf(data_.at("600036.SS").back().date));
  EXPECT_EQ(PortsSeen(), 1u);
}

TEST_F(Loopback, FailuresNameProviderSymbolAndReasonAndNeverTheKey) {
  Serve();
  CurlHttpClient http{CurlHttpClient::Limits{5000, 20000, 1 << 20, true}};
  // Without its key a provider is not asked at all.
  ProviderSession noKeys = Session(http, false);
  const HistoryOutcome missing = noKeys.History(Row("tiingo"), "AAPL", 20230101, 20230630);
  EXPECT_EQ(missing.failure.Message(),
            "AAPL: Tiingo needs a key (set TARVEX_KEY_TIINGO or add the line tiingo=KEY to "
            "ProviderKeys.txt)");
  EXPECT_EQ(PortsSeen(), 0u);

  ProviderSession wrongKey = Session(http, true, "wrong-key-987654");
  for (const ProviderRow& row : Providers()) {
    if (!row.needsKey || !row.ServesHistory()) continue;
    SCOPED_TRACE(row.name);
    const HistoryOutcome outcome = wrongKey.History(row, "AAPL", 20230101, 20230630);
    EXPECT_EQ(outcome.failure.kind, FailureKind::kKeyRefused);
    EXPECT_EQ(
        outcome.failure.Message().rfind("AAPL: " + std::string(row.title) + " refused the key", 0),
        0u)
        << outcome.failure.Message();
    for (const std::string& text : {outcome.failure.Message(), outcome.failure.url})
      EXPECT_EQ(text.find("wrong-key-987654"), std::string::npos) << text;
  }
  ProviderSession session = Session(http);
  EXPECT_EQ(session.History(Row("yahoo"), "ZZZZ", 20230101, 20230630).failure.Message(),
            "Yahoo has no data for ZZZZ (No data found, symbol may be delisted)");
}

TEST_F(Loopback, LimitsAndBrokenAnswersOfTheServiceBecomeTheirFailures) {
  quoted::ProviderOptions options;
  options.faults = {{"AAPL", quoted::Fault::kRateLimitOnce},
                    {"VOD.L", quoted::Fault::kRateLimited},
                    {"BHP.AX", quoted::Fault::kTruncated},
                    {"600036.SS", quoted::Fault::kServerError},
                    {"000001.SZ", quoted::Fault::kDailyLimit}};
  Serve(options);
  ProviderSession session = Session(http_);
  // Refused once with Retry-After: 1, answered the second time.
  EXPECT_TRUE(session.History(Row("polygon"), "AAPL", 20230101, 20230630).ok());
  EXPECT_EQ(service_->RequestCount("AAPL"), 2);
  EXPECT_GE(clock_.slept(), 1.0);
  // Always refused: three attempts.
  const HistoryOutcome limited = session.History(Row("twelvedata"), "VOD.L", 20230401, 20230630);
  EXPECT_EQ(limited.failure.kind, FailureKind::kRateLimited);
  EXPECT_EQ(service_->RequestCount("VOD.L"), 3);
  // Cut in the middle of a line: JSON and CSV alike are refused, not shortened.
  for (const char* provider : {"yahoo", "eodhd"})
    EXPECT_EQ(session.History(Row(provider), "BHP.AX", 20230401, 20230630).failure.kind,
              FailureKind::kBadAnswer)
        << provider;
  EXPECT_EQ(session.History(Row("stooq"), "VOD.L", 20230401, 20230630).failure.kind,
            FailureKind::kRateLimited);
  const HistoryOutcome broken = session.History(Row("eastmoney"), "600036.SS", 20190101, 20190507);
  EXPECT_EQ(broken.failure.kind, FailureKind::kProviderError);
  EXPECT_EQ(service_->RequestCount("600036.SS"), 3);
  const HistoryOutcome day = session.History(Row("eodhd"), "000001.SZ", 20190101, 20190507);
  EXPECT_EQ(day.failure.kind, FailureKind::kDailyLimit);
  EXPECT_FALSE(day.failure.nextTry.empty());
}

TEST_F(Loopback, ATruncatedCsvAnswerIsRefused) {
  quoted::ProviderOptions options;
  options.faults = {{"AAPL", quoted::Fault::kTruncated}};
  Serve(options);
  ProviderSession session = Session(http_);
  EXPECT_EQ(session.History(Row("stooq"), "AAPL", 20230101, 20230630).failure.kind,
            FailureKind::kBadAnswer);
}

// Twelve histories from Yahoo run four at once over four kept connections; without shared
// connections each request opens its own.
TEST_F(Loopback, AFetchOfManySymbolsRunsAFewAtOnceOverKeptConnections) {
  Serve();
  std::vector<HistoryTask> tasks;
  for (int i = 0; i < 12; ++i) tasks.push_back({i % 2 ? "AAPL" : "VOD.L", 20230401, 20230630});
  ProviderSession session = Session(http_);
  for (const HistoryOutcome& outcome : session.Histories(Row("yahoo"), tasks))
    EXPECT_TRUE(outcome.ok()) << outcome.failure.Message();
  EXPECT_LE(PortsSeen(), static_cast<std::size_t>(Row("yahoo").parallel));

  ports_.clear();
  CurlHttpClient unshared{CurlHttpClient::Limits{5000, 20000, 1 << 20, false}};
  ProviderSession separate = Session(unshared);
  for (const HistoryOutcome& outcome : separate.Histories(Row("yahoo"), tasks))
    EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(PortsSeen(), tasks.size());
}

TEST_F(Loopback, CancellingStopsBeforeTheNextRequest) {
  Serve();
  ProviderSession session = Session(http_);
  session.SetCancelCheck([] { return true; });
  EXPECT_EQ(session.History(Row("yahoo"), "AAPL", 20230101, 20230630).failure.kind,
            FailureKind::kCancelled);
  EXPECT_EQ(service_->RequestCount("AAPL"), 0);
}

TEST_F(Loopback, AKeyTravelsOnlyOverHttpsOrToThisComputer) {
  Serve();
  SessionSettings settings;
  settings.baseUrls["tiingo"] = "http://quotes.example:8080";
  ProviderKeys keys;
  keys.Set("tiingo", kKey);
  ProviderSession session(http_, limiter_, keys, settings);
  const HistoryOutcome outcome = session.History(Row("tiingo"), "AAPL", 20230101, 20230630);
  EXPECT_EQ(outcome.failure.kind, FailureKind::kSettings);
  EXPECT_EQ(PortsSeen(), 0u);
}

}  // namespace
}  // namespace tarvex
