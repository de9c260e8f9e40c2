#pragma once
// What the adapters' parsers share: numbers and texts from answers, the failures that HTTP
// statuses stand for, and the one step that turns the rows of an answer into checked bars.
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "providers/ProviderTable.h"

namespace tarvex::providers {

ProviderFailure Fail(FailureKind kind, std::string_view detail = {});

// An outcome that is its failure.
template <class T>
Outcome<T> Failed(ProviderFailure failure) {
  Outcome<T> outcome;
  outcome.failure = std::move(failure);
  return outcome;
}

// The failure an answer's status stands for: 401 and 403 refuse the key of a provider that
// takes one (or the request of one that does not), 404 means no data, 429 a request limit, any
// other status outside 2xx an error of the provider. nullopt for a 2xx answer.
std::optional<ProviderFailure> FailureFromStatus(const ProviderReply& reply, bool keyed);

// A number as the providers write them, as text or inside JSON strings: optional blanks and
// sign, digits, a decimal point and an exponent; never the locale's separators. nullopt for an
// empty text, anything else and a value that is not finite.
std::optional<double> ReadNumber(std::string_view text);

// A provider's own words, fit for a message: control characters become blanks, runs of blanks
// one, and the text is cut to `maxLength` bytes on a character boundary.
std::string CleanText(std::string_view text, std::size_t maxLength = 160);

// Whether a text holds a word, ignoring ASCII letter case.
bool Mentions(std::string_view text, std::string_view word);

// Why a row is no bar (null or not-finite prices, a price of 0 or below, high below low,
// negative volume, a date that does not exist), or nullptr when it is one.
const char* WhyNotABar(const HistoryRow& row);

// The prices of one row as an answer gives them.
struct PriceFields {
  std::optional<double> open, high, low, close;
  std::optional<double> adjClose;  // only where the answer has one
  std::optional<double> volume;    // missing: 0 (indices have none)
};

// The rows of a history answer, gathered in answer order and checked in one place.
class HistoryCollector {
 public:
  // A row of the answer: a row to check, or a null row when a price is missing.
  void AddPrices(int date, const PriceFields& prices);
  // A row of the answer without prices ("null") for that date (0 when it has none either).
  void AddNull(int date);
  // A row that could not be read at all (a broken line of a text answer).
  void AddUnreadable(std::string_view why);
  void AddEvent(const HistoryEvent& event) { events_.push_back(event); }
  // A note about what the parser changed (to raw prices, to shares).
  void AddNote(std::string note) { notes_.push_back(std::move(note)); }
  std::size_t rowCount() const { return rows_.size(); }

  // The history: rows that are no bar are counted, named in notes and left out (null prices,
  // prices not above 0 or not finite, high below low, negative volume, a date that does not
  // exist); bars outside the asked dates are left out; the bars are sorted by date, and a date
  // given twice keeps the later row of the answer (counted in notes). An answer without a bar
  // is kNoData.
  HistoryOutcome Finish(const HistoryAsk& ask, bool hasAdjClose, PriceBasis basis);

 private:
  std::vector<HistoryRow> rows_;
  std::vector<HistoryEvent> events_;
  std::vector<std::string> notes_;
  std::vector<int> nullDates_;
  std::vector<std::string> unreadable_;
};

// The quotes found in an answer, checked (a quote needs a last price above 0; other fields
// that are not finite or below 0 are left empty), in the order asked, with a kNoData failure
// for each asked symbol without a quote.
QuotesOutcome CollectQuotes(std::vector<LiveQuote> found, std::span<const QuoteAsk> asks,
                            std::string_view why = "no quote");

// The asked symbols by the provider's spelling of them, found in one look-up however long the
// list (ASCII letter case ignored where the provider changes it).
class AskIndex {
 public:
  explicit AskIndex(std::span<const QuoteAsk> asks, bool ignoreCase = false);
  const QuoteAsk* Find(std::string_view code) const;

 private:
  bool ignoreCase_;
  std::map<std::string, const QuoteAsk*, std::less<>> byCode_;
};

// The outcome of a quote request that failed: a provider without data for the symbols marks
// each of them missing, any other failure stops the request.
QuotesOutcome QuotesFailure(const ProviderFailure& failure, std::span<const QuoteAsk> asks);

// The end of a query value: "&symbol=" + the encoded text.
std::string QueryValue(std::string_view name, std::string_view value);

}  // namespace tarvex::providers
