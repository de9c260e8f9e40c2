#include "providers/ProviderTable.h"

#include "platform/Text.h"
#include "providers/Adapters.h"

namespace tarvex {

namespace {

using namespace providers;

// The limits are those each service publishes for its free plan; for the services without a
// published plan (Yahoo, stooq, East Money, Tencent, Sina) they are a polite pace of our own.
// clang-format off
const ProviderRow kProviders[] = {
    // name, title, symbol style, needs a key, where the key goes, its name,
    // {per minute, per hour, per day}, at once, symbols per quote request, charges per symbol,
    // base URL, then the adapter's history, quote and whole-market builders and parsers.
    {"yahoo", "Yahoo", SymbolStyle::kYahoo, false, KeyPlace::kNone, "",
     {60, 0, 0}, 4, 1, false, "https://query1.finance.yahoo.com",
     &yahoo::HistoryRequest, &yahoo::ParseHistory, &yahoo::QuoteRequest, &yahoo::ParseQuotes,
     nullptr, nullptr},
    {"stooq", "stooq", SymbolStyle::kStooq, true, KeyPlace::kQuery, "apikey",
     {30, 0, 0}, 2, 20, false, "https://stooq.com",
     &stooq::HistoryRequest, &stooq::ParseHistory, &stooq::QuoteRequest, &stooq::ParseQuotes,
     nullptr, nullptr},
    {"alphavantage", "Alpha Vantage", SymbolStyle::kAlphaVantage, true, KeyPlace::kQuery, "apikey",
     {5, 0, 25}, 1, 1, false, "https://www.alphavantage.co",
     &alphavantage::HistoryRequest, &alphavantage::ParseHistory, nullptr, nullptr,
     nullptr, nullptr},
    {"tiingo", "Tiingo", SymbolStyle::kTiingo, true, KeyPlace::kHeader, "Authorization: Token ",
     {0, 50, 1000}, 2, 50, false, "https://api.tiingo.com",
     &tiingo::HistoryRequest, &tiingo::ParseHistory, &tiingo::QuoteRequest, &tiingo::ParseQuotes,
     nullptr, nullptr},
    {"eodhd", "EODHD", SymbolStyle::kEodhd, true, KeyPlace::kQuery, "api_token",
     {1000, 0, 20}, 2, 15, false, "https://eodhd.com",
     &eodhd::HistoryRequest, &eodhd::ParseHistory, &eodhd::QuoteRequest, &eodhd::ParseQuotes,
     &eodhd::MarketDayRequest, &eodhd::ParseMarketDay},
    {"twelvedata", "Twelve Data", SymbolStyle::kTwelveData, true, KeyPlace::kQuery, "apikey",
     {8, 0, 800}, 1, 8, true, "https://api.twelvedata.com",
     &twelvedata::HistoryRequest, &twelvedata::ParseHistory, &twelvedata::QuoteRequest,
     &twelvedata::ParseQuotes, nullptr, nullptr},
    {"polygon", "Polygon", SymbolStyle::kPolygon, true, KeyPlace::kQuery, "apiKey",
     {5, 0, 0}, 1, 1, false, "https://api.polygon.io",
     &polygon::HistoryRequest, &polygon::ParseHistory, nullptr, nullptr, nullptr, nullptr},
    {"eastmoney", "East Money", SymbolStyle::kEastmoney, false, KeyPlace::kNone, "",
     {60, 0, 0}, 4, 1, false, "https://push2his.eastmoney.com",
     &eastmoney::HistoryRequest, &eastmoney::ParseHistory, nullptr, nullptr, nullptr, nullptr},
    {"tencent", "Tencent", SymbolStyle::kTencent, false, KeyPlace::kNone, "",
     {60, 0, 0}, 2, 60, false, "https://qt.gtimg.cn",
     nullptr, nullptr, &tencent::QuoteRequest, &tencent::ParseQuotes, nullptr, nullptr},
    {"sina", "Sina", SymbolStyle::kSina, false, KeyPlace::kNone, "",
     {60, 0, 0}, 2, 60, false, "https://hq.sinajs.cn",
     nullptr, nullptr, &sina::QuoteRequest, &sina::ParseQuotes, nullptr, nullptr},
};
// clang-format on

}  // namespace

std::span<const ProviderRow> Providers() {
  return kProviders;
}

const ProviderRow* FindProvider(std::string_view name) {
  for (const ProviderRow& row : kProviders)
    if (EqualsIgnoringCase(name, row.name)) return &row;
  return nullptr;
}

std::string KeyVariableName(const ProviderRow& row) {
  return "TARVEX_KEY_" + ToUpper(row.name);
}

}  // namespace tarvex
