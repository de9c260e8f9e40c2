// Each adapter's parser on answers stored in the provider's documented format
// (tests/data/providers), and on the error answers each provider gives.
#include <gtest/gtest.h>

#include "providers/ProviderTable.h"
#include "providers/ProviderTestSupport.h"

namespace tarvex {
namespace {

using test::AskFor;
using test::ProviderFixture;
using test::QuoteAsks;
using test::Row;

HistoryOutcome ParseHistory(const char* provider, const std::string& fixture,
                            const std::string& symbol, int from, int to) {
  const ProviderRow& row = Row(provider);
  return row.parseHistory({200, ProviderFixture(fixture), {}}, AskFor(row, symbol, from, to));
}

QuotesOutcome ParseQuotes(const char* provider, const std::string& fixture,
                          const std::vector<std::string>& symbols) {
  const ProviderRow& row = Row(provider);
  const std::vector<QuoteAsk> asks = QuoteAsks(row, symbols);
  return row.parseQuotes({200, ProviderFixture(fixture), {}}, asks);
}

void ExpectBar(const HistoryRow& bar, int date, double open, double high, double low, double close,
               double adjClose, double volume) {
  SCOPED_TRACE(date);
  EXPECT_EQ(bar.date, date);
  EXPECT_DOUBLE_EQ(bar.open, open);
  EXPECT_DOUBLE_EQ(bar.high, high);
  EXPECT_DOUBLE_EQ(bar.low, low);
  EXPECT_DOUBLE_EQ(bar.close, close);
  EXPECT_DOUBLE_EQ(bar.adjClose, adjClose);
  EXPECT_DOUBLE_EQ(bar.volume, volume);
}

const LiveQuote* QuoteOf(const QuoteBatch& batch, const std::string& symbol) {
  for (const LiveQuote& quote : batch.quotes)
    if (quote.symbol == symbol) return &quote;
  return nullptr;
}

// Sydney opens at 10:00, 23:00 UTC of the day before: the bars carry the exchange's dates. The
// prices before the 2:1 split come halved in the answer and are turned back into traded ones;
// the null row is no bar and is counted.
TEST(Parsers, YahooChartGivesExchangeDatesTradedPricesAndEvents) {
  const HistoryOutcome outcome =
      ParseHistory("yahoo", "yahoo_chart.json", "BHP.AX", 20210301, 20210305);
  ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
  const ProviderHistory& history = outcome.value;
  ASSERT_EQ(history.bars.rows.size(), 4u);
  ExpectBar(history.bars.rows[0], 20210301, 49.0, 50.0, 48.2, 49.4, 24.2, 1000000);
  ExpectBar(history.bars.rows[1], 20210302, 49.2, 49.8, 48.6, 48.8, 23.9, 1500000);
  ExpectBar(history.bars.rows[2], 20210303, 24.2, 24.8, 24.0, 24.6, 24.1, 5000000);
  EXPECT_EQ(history.bars.skipped(), 1u);
  EXPECT_TRUE(history.hasAdjClose);
  EXPECT_EQ(history.basis, PriceBasis::kRaw);
  ASSERT_EQ(history.events.size(), 2u);
  EXPECT_EQ(history.events[0].date, 20210303);
  EXPECT_EQ(history.events[0].kind, HistoryEventKind::kSplit);
  EXPECT_DOUBLE_EQ(history.events[0].SplitFactor(), 2.0);
  EXPECT_EQ(history.events[1].date, 20210304);
  EXPECT_EQ(history.events[1].kind, HistoryEventKind::kDividend);
  EXPECT_DOUBLE_EQ(history.events[1].dividend, 0.5);
  bool namesNull = false;
  for (const std::string& note : history.notes)
    namesNull |= note.find("1 row skipped: a price that is no number (2021-03-05)") != std::string::npos;
  EXPECT_TRUE(namesNull);
}

TEST(Parsers, TextAndJsonHistoriesGiveTheirBarsOldestFirst) {
  struct Case {
    const char* provider;
    const char* fixture;
    const char* symbol;
    int from, to;
    std::size_t bars;
    HistoryRow first;  // date, open, high, low, close, adjClose, volume
    bool hasAdjClose;
  };
  const Case cases[] = {
      {"stooq",
       "stooq_history.csv",
       "AAPL",
       20230101,
       20230110,
       4,
       {20230103, 130.28, 130.9, 124.17, 125.07, 125.07, 112117471},
       false},
      {"alphavantage",
       "alphavantage_daily.json",
       "IBM",
       20230101,
       20230110,
       4,
       {20230103, 141.1, 141.9, 140.48, 141.55, 141.55, 3338829},
       false},
      {"eodhd",
       "eodhd_eod.json",
       "AAPL",
       20230101,
       20230110,
       3,
       {20230103, 130.28, 130.9, 124.17, 125.07, 124.2163, 112117500},
       true},
      {"twelvedata",
       "twelvedata_series.json",
       "VOD.L",
       20230101,
       20230110,
       3,
       {20230104, 93.07, 94.86, 92.81, 94.62, 94.62, 58233951},
       false},
      // Midnight in New York: 05:00 UTC in January, 04:00 UTC in July.
      {"polygon",
       "polygon_aggs.json",
       "AAPL",
       20230101,
       20230731,
       3,
       {20230103, 130.28, 130.9, 124.17, 125.07, 125.07, 112117471},
       false},
      // The close comes before the high; volumes come in lots of 100 shares.
      {"eastmoney",
       "eastmoney_kline.json",
       "600000.SS",
       20230101,
       20230110,
       2,
       {20230103, 7.22, 7.34, 7.20, 7.30, 7.30, 34728300},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    const HistoryOutcome outcome = ParseHistory(c.provider, c.fixture, c.symbol, c.from, c.to);
    ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
    const std::vector<HistoryRow>& rows = outcome.value.bars.rows;
    ASSERT_EQ(rows.size(), c.bars);
    const HistoryRow& f = c.first;
    ExpectBar(rows.front(), f.date, f.open, f.high, f.low, f.close, f.adjClose, f.volume);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].date, rows[i].date);
    EXPECT_EQ(outcome.value.hasAdjClose, c.hasAdjClose);
  }
  EXPECT_EQ(ParseHistory("polygon", "polygon_aggs.json", "AAPL", 20230101, 20230731)
                .value.bars.rows.back()
                .date,
            20230703);
  // The broken kline is counted and named.
  const HistoryOutcome kline =
      ParseHistory("eastmoney", "eastmoney_kline.json", "600000.SS", 20230101, 20230110);
  EXPECT_EQ(kline.value.bars.skipped(), 1u);
}

TEST(Parsers, TiingoGivesRawPricesWithItsSplitAndDividendDays) {
  const HistoryOutcome outcome =
      ParseHistory("tiingo", "tiingo_prices.json", "AAPL", 20200801, 20201130);
  ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
  ASSERT_EQ(outcome.value.bars.rows.size(), 4u);
  ExpectBar(outcome.value.bars.rows[0], 20200828, 504.05, 505.77, 498.31, 499.23, 123.8549556,
            46907479);
  ASSERT_EQ(outcome.value.events.size(), 2u);
  EXPECT_EQ(outcome.value.events[0].date, 20200831);
  EXPECT_DOUBLE_EQ(outcome.value.events[0].SplitFactor(), 4.0);
  EXPECT_EQ(outcome.value.events[1].date, 20201106);
  EXPECT_DOUBLE_EQ(outcome.value.events[1].dividend, 0.205);
}

TEST(Parsers, AStooqAnswerCutInItsLastLineIsRefusedNotShortened) {
  const HistoryOutcome outcome =
      ParseHistory("stooq", "stooq_history_cut.csv", "AAPL", 20230101, 20230110);
  EXPECT_EQ(outcome.failure.kind, FailureKind::kBadAnswer);
}

TEST(Parsers, RowsThatAreNoBarsAreCountedAndNamed) {
  const std::string csv =
      "Date,Open,High,Low,Close,Volume\n"
      "2023-01-03,10,11,9,10.5,100\n"
      "2023-01-04,10,9,11,10.5,100\n"  // high below low
      "2023-01-05,10,11,9,10.5,-5\n"   // negative volume
      "2023-02-30,10,11,9,10.5,100\n"  // no such day
      "2023-01-06,0,11,9,10.5,100\n"   // a price of 0
      "2023-01-09,10,11,9,10.5,100\n"
      "2023-01-09,10,12,9,11.5,100\n";  // the same day again: the later row stands
  const ProviderRow& row = Row("stooq");
  const HistoryOutcome outcome =
      row.parseHistory({200, csv, {}}, AskFor(row, "AAPL", 20230101, 20230131));
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(outcome.value.bars.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(outcome.value.bars.rows[1].close, 11.5);
  EXPECT_EQ(outcome.value.bars.skipped(), 4u);
  std::string notes;
  for (const std::string& note : outcome.value.notes) notes += note + "\n";
  for (const char* expected :
       {"1 row skipped: high below low (2023-01-04)",
        "1 row skipped: negative volume (2023-01-05)",
        "1 row skipped: a date that does not exist", "1 row skipped: a price of 0 or below",
        "1 date given twice, the later row kept"})
    EXPECT_NE(notes.find(expected), std::string::npos) << expected << "\n" << notes;
}

TEST(Parsers, QuoteAnswersGiveTheQuotesOfTheAskedSymbolsAndNameTheMissing) {
  struct Expected {
    const char* symbol;
    double last, change, volume;
    int date;
    const char* time;
    const char* name;
  };
  struct Case {
    const char* provider;
    const char* fixture;
    std::vector<std::string> symbols;
    std::vector<Expected> quotes;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"tencent",
       "tencent_quotes.txt",
       {"600000.SS", "0700.HK", "600999.SS"},
       {{"600000.SS", 7.41, 0.06, 28234700, 20230105, "15:00:03", "浦发银行"},
        {"0700.HK", 325.4, 6.4, 13896624, 20230105, "16:08:16", "腾讯控股"}},
       {"600999.SS"}},
      {"sina",
       "sina_quotes.txt",
       {"600000.SS", "0700.HK", "999999.SS"},
       {{"600000.SS", 7.41, 7.41 - 7.35, 28234700, 20230105, "15:00:00", "浦发银行"},
        {"0700.HK", 325.4, 6.4, 13896624, 20230105, "16:08", "腾讯控股"}},
       {"999999.SS"}},
      {"eodhd",
       "eodhd_realtime.json",
       {"AAPL", "VOD.L", "ZZZZ"},
       {{"AAPL", 129.62, 4.6, 87754715, 20230106, "21:00:00", ""},
        {"VOD.L", 95.96, 0.86, 62853405, 20230106, "16:00:00", ""}},
       {"ZZZZ"}},
      {"twelvedata",
       "twelvedata_quotes.json",
       {"AAPL", "ZZZZ"},
       {{"AAPL", 129.62, 4.6, 87754700, 20230106, "", "Apple Inc"}},
       {"ZZZZ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    const QuotesOutcome outcome = ParseQuotes(c.provider, c.fixture, c.symbols);
    ASSERT_TRUE(outcome.ok()) << outcome.failure.Message();
    ASSERT_EQ(outcome.value.quotes.size(), c.quotes.size());
    for (const Expected& e : c.quotes) {
      SCOPED_TRACE(e.symbol);
      const LiveQuote* quote = QuoteOf(outcome.value, e.symbol);
      ASSERT_NE(quote, nullptr);
      EXPECT_DOUBLE_EQ(quote->last, e.last);
      EXPECT_NEAR(quote->change.value_or(-1e9), e.change, 1e-9);
      EXPECT_DOUBLE_EQ(quote->volume.value_or(-1), e.volume);
      EXPECT_EQ(quote->date, e.date);
      EXPECT_EQ(quote->time, e.time);
      EXPECT_EQ(quote->name, e.name);
    }
    ASSERT_EQ(outcome.value.missing.size(), c.missing.size());
    for (std::size_t i = 0; i < c.missing.size(); ++i) {
      EXPECT_EQ(outcome.value.missing[i].symbol, c.missing[i]);
      EXPECT_EQ(outcome.value.missing[i].kind, FailureKind::kNoData);
    }
  }
}

TEST(Parsers, TheBulkAnswerGivesEachSymbolsLastDayAndCountsWhatIsNone) {
  const ProviderRow& row = Row("eodhd");
  const MarketDayOutcome outcome =
      row.parseMarketDay({200, ProviderFixture("eodhd_bulk.json"), {}}, Markets().front());
  ASSERT_TRUE(outcome.ok());
  ASSERT_EQ(outcome.value.bars.size(), 2u);
  EXPECT_EQ(outcome.value.bars[0].symbol, "AAPL");
  EXPECT_EQ(outcome.value.bars[0].bar.date, 20230106);
  EXPECT_DOUBLE_EQ(outcome.value.bars[0].bar.adjClose, 128.7382);
  EXPECT_EQ(outcome.value.bars[1].symbol, "MSFT");
  EXPECT_EQ(outcome.value.skipped, 2u);  // high below low; a code that is no symbol
}

// Every provider's way of saying that it serves nothing, as the failure it stands for.
TEST(Parsers, ErrorAnswersBecomeTypedFailures) {
  struct Case {
    const char* provider;
    long status;
    std::string body;
    FailureKind kind;
  };
  const Case cases[] = {
      {"yahoo", 404,
       R"({"chart":{"result":null,"error":{"code":"Not Found","description":"No data found, symbol may be delisted"}}})",
       FailureKind::kNoData},
      {"yahoo", 429, "Too Many Requests\r\n", FailureKind::kRateLimited},
      {"yahoo", 200, R"({"chart":{"result":[{"meta":{"gmtoffset":0},"timestamp":[16)",
       FailureKind::kBadAnswer},
      {"yahoo", 500, "Internal Server Error", FailureKind::kProviderError},
      {"stooq", 200, "No data", FailureKind::kNoData},
      {"stooq", 200, "Exceeded the daily hits limit", FailureKind::kDailyLimit},
      {"stooq", 200, "<html><body>Maintenance</body></html>", FailureKind::kBadAnswer},
      {"alphavantage", 200,
       R"({"Error Message": "Invalid API call. Please retry or visit the documentation for TIME_SERIES_DAILY."})",
       FailureKind::kNoData},
      {"alphavantage", 200, R"({"Error Message": "the parameter apikey is invalid or missing."})",
       FailureKind::kKeyRefused},
      {"alphavantage", 200,
       R"({"Information": "Thank you for using Alpha Vantage! Our standard API rate limit is 25 requests per day."})",
       FailureKind::kDailyLimit},
      {"alphavantage", 200,
       R"({"Note": "Thank you for using Alpha Vantage! Our standard API call frequency is 5 calls per minute and 500 calls per day."})",
       FailureKind::kRateLimited},
      {"alphavantage", 200,
       R"({"Information": "Thank you for using Alpha Vantage! This is a premium endpoint."})",
       FailureKind::kProviderError},
      {"tiingo", 401, R"({"detail":"Invalid token."})", FailureKind::kKeyRefused},
      {"tiingo", 404, R"({"detail":"Error: Ticker 'ZZZZ' not found"})", FailureKind::kNoData},
      {"tiingo", 429, R"({"detail":"Error: You have run over your hourly request allocation."})",
       FailureKind::kRateLimited},
      {"tiingo", 429, R"({"detail":"Error: You have run over your daily request allocation."})",
       FailureKind::kDailyLimit},
      {"eodhd", 401, "Unauthenticated", FailureKind::kKeyRefused},
      {"eodhd", 404, "Ticker Not Found.", FailureKind::kNoData},
      {"eodhd", 402, "You exceeded your daily API requests limit.", FailureKind::kDailyLimit},
      {"eodhd", 200, "[]", FailureKind::kNoData},
      {"twelvedata", 200,
       R"({"code":401,"message":"**apikey** parameter is incorrect","status":"error"})",
       FailureKind::kKeyRefused},
      {"twelvedata", 200,
       R"({"code":429,"message":"You have run out of API credits for the current minute.","status":"error"})",
       FailureKind::kRateLimited},
      {"twelvedata", 200,
       R"({"code":429,"message":"You have run out of API credits for the day.","status":"error"})",
       FailureKind::kDailyLimit},
      {"twelvedata", 200,
       R"({"code":400,"message":"**symbol** not found: ZZZZ.","status":"error"})",
       FailureKind::kNoData},
      {"polygon", 401, R"({"status":"ERROR","request_id":"x","error":"Unknown API Key"})",
       FailureKind::kKeyRefused},
      {"polygon", 403,
       R"({"status":"NOT_AUTHORIZED","request_id":"x","message":"You are not entitled to this data."})",
       FailureKind::kProviderError},
      {"polygon", 429,
       R"({"status":"ERROR","error":"You've exceeded the maximum requests per minute"})",
       FailureKind::kRateLimited},
      {"polygon", 200, R"({"ticker":"ZZZZ","queryCount":0,"resultsCount":0,"status":"OK"})",
       FailureKind::kNoData},
      {"eastmoney", 200, R"({"rc":0,"rt":17,"data":null})", FailureKind::kNoData},
      {"eastmoney", 200, R"({"rc":102,"rt":17,"data":null})", FailureKind::kProviderError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + c.body);
    const ProviderRow& row = Row(c.provider);
    const HistoryOutcome outcome =
        row.parseHistory({c.status, c.body, {}}, AskFor(row, "AAPL", 20230101, 20230131));
    EXPECT_EQ(outcome.failure.kind, c.kind);
  }
  // Sina refuses a request without its Referer; Tencent answers an unknown list with no line.
  const ProviderRow& sina = Row("sina");
  EXPECT_EQ(sina.parseQuotes({403, "Kinsoku jikou desu!", {}}, QuoteAsks(sina, {"600000.SS"}))
                .failure.kind,
            FailureKind::kProviderError);
}

}  // namespace
}  // namespace tarvex
