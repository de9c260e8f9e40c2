#pragma once
// The values every quote provider gives and takes: the bars of a history with its events, the
// latest quotes of symbols, and the failure that says which provider, which symbol and why.
#include <optional>
#include <string>
#include <vector>

#include "core/HistoryRows.h"

namespace tarvex {

// What went wrong with a provider. The transport acts on the kind (a request limit waits and
// tries again, a refused key does not), the user reads the message.
enum class FailureKind {
  kNone,
  kUnsupported,    // the provider does not serve this symbol's market or this kind of data
  kSettings,       // the settings forbid the request (a base URL that is no URL, a key over HTTP)
  kKeyMissing,     // the provider needs a key and none is set
  kKeyRefused,     // the provider refused the key
  kNoData,         // the provider has no data for the symbol
  kRateLimited,    // too many requests for now: waiting helps
  kDailyLimit,     // the requests of the day are used up
  kBadAnswer,      // the answer is not in the provider's format (cut off, malformed)
  kProviderError,  // the provider reported another error
  kTransport,      // no answer arrived: connection, time-out, certificate
  kCancelled,      // the user stopped the request
};

struct ProviderFailure {
  FailureKind kind = FailureKind::kNone;
  std::string provider;  // the provider's title ("Alpha Vantage")
  std::string symbol;    // the symbol as the user writes it, empty for a request of many
  std::string detail;    // the provider's own words or ours; never holds a key
  std::string nextTry;   // local time ("2025-01-06 14:05") from which a daily limit allows more
  double retryAfterSeconds = -1;  // how long the provider asked to wait; -1 when it did not say
  int status = 0;                 // the HTTP status of the answer, 0 when none arrived
  std::string url;                // the request's URL with every key replaced by ***

  bool failed() const { return kind != FailureKind::kNone; }
  // One line naming the provider, the symbol and the reason ("AAPL: Tiingo refused the key",
  // "Yahoo has no data for ZZZZ", "Alpha Vantage daily limit reached; next try after ...").
  std::string Message() const;
};

// A value or the failure that stands in its place.
template <class T>
struct Outcome {
  T value{};
  ProviderFailure failure;

  bool ok() const { return !failure.failed(); }
};

// What the prices of a provider's bars are: as traded, or already adjusted.
enum class PriceBasis {
  kRaw,            // as traded
  kSplitAdjusted,  // divided by the later splits (dividends not taken out)
  kAdjusted,       // adjusted for splits and dividends by the provider
};

// The daily history of one symbol as a provider gave it.
struct ProviderHistory {
  // Oldest first, each date once, every row a bar (finite prices above 0, high not below low,
  // volume not below 0, a real date). `bars.skipped()` counts the rows of the answer that were no
  // bar; `notes` says which and why.
  HistoryRows bars;
  std::vector<HistoryEvent> events;  // oldest first
  bool hasAdjClose = false;          // whether adjClose is the provider's (else it is the close)
  PriceBasis basis = PriceBasis::kRaw;
  std::vector<std::string> notes;
};

// The latest quote of one symbol. Fields a provider does not give stay empty.
struct LiveQuote {
  std::string symbol;  // as the user writes it ("600000.SS")
  std::string name;    // UTF-8
  double last = 0;
  std::optional<double> change, open, high, low, volume;
  int date = 0;      // yyyymmdd of the last trade, 0 when not given
  std::string time;  // "HH:MM" or "HH:MM:SS" at the exchange, empty when not given
};

// The quotes of a request for several symbols: those that came back, and a failure for each
// symbol that did not.
struct QuoteBatch {
  std::vector<LiveQuote> quotes;
  std::vector<ProviderFailure> missing;
};

// One bar of a symbol from a provider's answer for a whole market.
struct MarketBar {
  std::string symbol;
  HistoryRow bar;
};

// The last trading day of a whole market.
struct MarketDay {
  std::vector<MarketBar> bars;
  std::size_t skipped = 0;  // entries that were no bar or named no symbol the program can write
};

using HistoryOutcome = Outcome<ProviderHistory>;
using QuotesOutcome = Outcome<QuoteBatch>;
using MarketDayOutcome = Outcome<MarketDay>;

}  // namespace tarvex
