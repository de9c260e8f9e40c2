// The answers of the quote providers, one harness per parser family: JSON answers (Yahoo,
// Alpha Vantage, Tiingo, EODHD, Twelve Data, Polygon, East Money), CSV answers (stooq) and the
// GBK quote lines (Tencent, Sina). See ProviderChecks.h for what every answer must give.
#include "ProviderChecks.h"

namespace tarvex::fuzz {
namespace {

using namespace providers;

// A parser of a family: its provider, what it reads, and the symbols asked.
enum class Kind { kHistory, kQuotes, kMarketDay };
struct Parser {
  const char* provider;
  Kind kind;
  std::vector<const char*> symbols;
};

void Run(const Parser& parser, FuzzInput& input) {
  const ProviderRow& row = RowOf(parser.provider);
  const ProviderReply reply = ReadReply(input);
  switch (parser.kind) {
    case Kind::kHistory: {
      const HistoryAsk ask = WideAsk(row, parser.symbols.front());
      CheckHistory(row.parseHistory(reply, ask), ask);
      break;
    }
    case Kind::kQuotes: {
      const std::vector<QuoteAsk> asks = Asks(row, parser.symbols);
      CheckQuotes(row.parseQuotes(reply, asks), asks);
      break;
    }
    case Kind::kMarketDay: {
      const MarketDayOutcome outcome = row.parseMarketDay(reply, Markets().front());
      if (!outcome.ok()) break;
      for (const MarketBar& bar : outcome.value.bars) {
        CheckBar(bar.bar);
        FUZZ_CHECK(IsPlainSymbol(bar.symbol));
      }
      break;
    }
  }
}

const Parser kJsonParsers[] = {
    {"yahoo", Kind::kHistory, {"BHP.AX"}},
    {"yahoo", Kind::kQuotes, {"BHP.AX"}},
    {"alphavantage", Kind::kHistory, {"IBM"}},
    {"tiingo", Kind::kHistory, {"AAPL"}},
    {"tiingo", Kind::kQuotes, {"AAPL", "MSFT"}},
    {"eodhd", Kind::kHistory, {"AAPL"}},
    {"eodhd", Kind::kQuotes, {"AAPL", "VOD.L", "ZZZZ"}},
    {"eodhd", Kind::kMarketDay, {}},
    {"twelvedata", Kind::kHistory, {"VOD.L"}},
    {"twelvedata", Kind::kQuotes, {"AAPL", "ZZZZ"}},
    {"polygon", Kind::kHistory, {"AAPL"}},
    {"eastmoney", Kind::kHistory, {"600000.SS"}},
};
const Parser kCsvParsers[] = {
    {"stooq", Kind::kHistory, {"AAPL"}},
    {"stooq", Kind::kQuotes, {"AAPL", "VOD.L"}},
};
const Parser kGbkParsers[] = {
    {"tencent", Kind::kQuotes, {"600000.SS", "0700.HK", "600999.SS"}},
    {"sina", Kind::kQuotes, {"600000.SS", "0700.HK", "999999.SS"}},
};

template <std::size_t N>
void RunFamily(const Parser (&parsers)[N], const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  Run(parsers[input.Choose(N)], input);
}

std::vector<Seed> JsonSeeds() {
  return {
      {"yahoo-chart", ProviderInput(0, 0, StoredAnswer("yahoo_chart.json"))},
      {"yahoo-quote", ProviderInput(1, 0, StoredAnswer("yahoo_chart.json"))},
      {"yahoo-not-found",
       ProviderInput(
           0, 1,
           R"({"chart":{"result":null,"error":{"code":"Not Found","description":"No data found"}}})")},
      {"alphavantage-daily", ProviderInput(2, 0, StoredAnswer("alphavantage_daily.json"))},
      {"alphavantage-note",
       ProviderInput(2, 0,
                     R"({"Note": "Our standard API call frequency is 5 calls per minute."})")},
      {"tiingo-prices", ProviderInput(3, 0, StoredAnswer("tiingo_prices.json"))},
      {"tiingo-refused", ProviderInput(3, 3, R"({"detail":"Invalid token."})")},
      {"eodhd-eod", ProviderInput(5, 0, StoredAnswer("eodhd_eod.json"))},
      {"eodhd-realtime", ProviderInput(6, 0, StoredAnswer("eodhd_realtime.json"))},
      {"eodhd-bulk", ProviderInput(7, 0, StoredAnswer("eodhd_bulk.json"))},
      {"twelvedata-series", ProviderInput(8, 0, StoredAnswer("twelvedata_series.json"))},
      {"twelvedata-quotes", ProviderInput(9, 0, StoredAnswer("twelvedata_quotes.json"))},
      {"twelvedata-limit",
       ProviderInput(
           8, 0, R"({"code":429,"message":"credits for the current minute","status":"error"})")},
      {"polygon-aggs", ProviderInput(10, 0, StoredAnswer("polygon_aggs.json"))},
      {"eastmoney-kline", ProviderInput(11, 0, StoredAnswer("eastmoney_kline.json"))},
  };
}

std::vector<Seed> CsvSeeds() {
  return {
      {"stooq-history", ProviderInput(0, 0, StoredAnswer("stooq_history.csv"))},
      {"stooq-history-cut", ProviderInput(0, 0, StoredAnswer("stooq_history_cut.csv"))},
      {"stooq-quotes",
       ProviderInput(1, 0,
                     "Symbol,Date,Time,Open,High,Low,Close,Volume,Name\r\n"
                     "AAPL.US,2023-01-06,22:00:09,126.01,130.29,124.89,129.62,87754715,APPLE\r\n"
                     "VOD.UK,N/D,N/D,N/D,N/D,N/D,N/D,N/D,N/D\r\n")},
      {"stooq-no-data", ProviderInput(0, 0, "No data")},
  };
}

std::vector<Seed> GbkSeeds() {
  return {
      {"tencent", ProviderInput(0, 0, StoredAnswer("tencent_quotes.txt"))},
      {"sina", ProviderInput(1, 0, StoredAnswer("sina_quotes.txt"))},
  };
}

}  // namespace

TARVEX_FUZZ_HARNESS(provider_json, JsonSeeds) {
  RunFamily(kJsonParsers, data, size);
}

TARVEX_FUZZ_HARNESS(provider_csv, CsvSeeds) {
  RunFamily(kCsvParsers, data, size);
}

TARVEX_FUZZ_HARNESS(provider_gbk, GbkSeeds) {
  RunFamily(kGbkParsers, data, size);
}

}  // namespace tarvex::fuzz
