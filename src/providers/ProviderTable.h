#pragma once
// The table of quote providers. Each row names a provider, says which markets it serves (through
// its symbol style, see Markets.h), whether it needs a key and how the key is passed, its request
// limits, its base URL, and the functions of its adapter: a request builder and a parser per
// kind of data. The builders and parsers never touch the network; the session (ProviderSession)
// sends what they build and hands them what came back. Adding a provider is one adapter file and
// one row.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "providers/Markets.h"
#include "providers/ProviderTypes.h"

namespace tarvex {

// A request of an adapter, relative to the provider's base URL.
struct ProviderRequest {
  std::string path;                  // path and query, encoded, without the key
  std::vector<std::string> headers;  // header lines the provider needs besides the key
};

// What came back for a request.
struct ProviderReply {
  long status = 200;
  std::string body;
  std::string retryAfter;  // the Retry-After header, as sent
};

// The daily history of one symbol between two dates (yyyymmdd, both included).
struct HistoryAsk {
  std::string symbol;      // as the program writes it
  ProviderSymbol spelled;  // as the provider writes it
  int from = 0;
  int to = 0;
  int today = 0;  // the day the request is made, 0 when not known
};

// One symbol of a request for latest quotes.
struct QuoteAsk {
  std::string symbol;
  ProviderSymbol spelled;
};

using HistoryRequestFn = ProviderRequest (*)(const HistoryAsk& ask);
using HistoryParseFn = HistoryOutcome (*)(const ProviderReply& reply, const HistoryAsk& ask);
// One request for several symbols (as many as the row's quoteBatch, all of one exchange).
using QuoteRequestFn = ProviderRequest (*)(std::span<const QuoteAsk> asks);
using QuoteParseFn = QuotesOutcome (*)(const ProviderReply& reply, std::span<const QuoteAsk> asks);
// The last trading day of a whole market, by the provider's exchange spelling.
using MarketDayRequestFn = ProviderRequest (*)(const std::string& exchange);
using MarketDayParseFn = MarketDayOutcome (*)(const ProviderReply& reply, const Market& market);

// How a provider takes its key.
enum class KeyPlace {
  kNone,
  kQuery,   // a query value named keyName
  kHeader,  // a header line: keyName followed by the key ("Authorization: Token ")
};

// A provider's request limits (0: no limit in that window).
struct RequestLimits {
  int perMinute = 0;
  int perHour = 0;
  int perDay = 0;
};

struct ProviderRow {
  const char* name;   // as settings and the command line write it ("alphavantage")
  const char* title;  // as messages write it ("Alpha Vantage")
  SymbolStyle style;
  bool needsKey;
  KeyPlace keyPlace;
  const char* keyName;
  RequestLimits limits;   // of the free plan, where the provider has plans
  int parallel;           // requests the provider allows at once
  int quoteBatch;         // symbols per latest-quote request
  bool chargesPerSymbol;  // a request for several symbols counts once per symbol in the limits
  const char* baseUrl;
  HistoryRequestFn historyRequest;
  HistoryParseFn parseHistory;
  QuoteRequestFn quoteRequest;
  QuoteParseFn parseQuotes;
  MarketDayRequestFn marketDayRequest;
  MarketDayParseFn parseMarketDay;

  bool ServesHistory() const { return historyRequest && parseHistory; }
  bool ServesQuotes() const { return quoteRequest && parseQuotes; }
  bool ServesMarketDay() const { return marketDayRequest && parseMarketDay; }
  // Whether the provider serves the market of a symbol.
  bool Serves(std::string_view symbol) const { return ToProviderSymbol(style, symbol).has_value(); }
};

// Every provider, in the order the documentation lists them.
std::span<const ProviderRow> Providers();
// The provider of that name (as written in settings, any letter case), or nullptr.
const ProviderRow* FindProvider(std::string_view name);

// The environment variable that holds a provider's key: TARVEX_KEY_ and the name in upper case.
std::string KeyVariableName(const ProviderRow& row);

}  // namespace tarvex
