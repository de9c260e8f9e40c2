// Twelve Data: /time_series?symbol=&interval=1day (key in the query as apikey): "values" newest
// first, every number written as a text; latest quotes from /quote?symbol=A,B (one quote object
// for one symbol, an object of quotes by symbol for several). The market goes into its own
// query value (exchange). An error comes as {"code": N, "message": "...", "status": "error"},
// also with HTTP 200: 401 a refused key, 429 the credits of the minute or the day used up, 404
// or 400 an unknown symbol or no data for the dates.
#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::twelvedata {

namespace {

// The failure an error object stands for, or nullopt when the object is none.
std::optional<ProviderFailure> ErrorObjectFailure(const Json& object) {
  if (TextAt(object, "status") != "error") return std::nullopt;
  const std::string message = TextAt(object, "message");
  const int code = static_cast<int>(NumberAt(object, "code").value_or(0));
  FailureKind kind = FailureKind::kProviderError;
  if (code == 401)
    kind = FailureKind::kKeyRefused;
  else if (code == 429)
    kind = Mentions(message, "minute") || !Mentions(message, "day") ? FailureKind::kRateLimited
                                                                    : FailureKind::kDailyLimit;
  else if (code == 404 || Mentions(message, "not found") || Mentions(message, "no data"))
    kind = FailureKind::kNoData;
  ProviderFailure failure = Fail(kind, message);
  failure.status = code;
  return failure;
}

std::optional<ProviderFailure> ReadAnswer(const ProviderReply& reply, std::optional<Json>& answer) {
  answer = ParseJsonAnswer(reply.body);
  if (answer)
    if (auto failure = ErrorObjectFailure(*answer)) return failure;
  if (auto failure = FailureFromStatus(reply, true)) return failure;
  if (!answer) return Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off");
  return std::nullopt;
}

std::string ExchangeValue(const ProviderSymbol& spelled) {
  return spelled.exchange.empty() ? std::string() : "&" + QueryValue("exchange", spelled.exchange);
}

LiveQuote ReadQuote(const Json& object, const std::string& symbol) {
  LiveQuote quote;
  quote.symbol = symbol;
  quote.name = TextAt(object, "name");
  quote.last = NumberAt(object, "close").value_or(0);
  quote.change = NumberAt(object, "change");
  quote.open = NumberAt(object, "open");
  quote.high = NumberAt(object, "high");
  quote.low = NumberAt(object, "low");
  quote.volume = NumberAt(object, "volume");
  quote.date = ParseDay(TextAt(object, "datetime"));
  return quote;
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  // The day after the last asked one: the end date may be taken as exclusive.
  const int after =
      DayFromDays(DaysFromCivil(ask.to / 10000, ask.to / 100 % 100, ask.to % 100) + 1);
  return {"/time_series?" + QueryValue("symbol", ask.spelled.code) + ExchangeValue(ask.spelled) +
              "&interval=1day&start_date=" + IsoDay(ask.from) + "&end_date=" + IsoDay(after) +
              "&outputsize=5000&adjust=none&format=JSON",
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return Failed<ProviderHistory>(*failure);
  const Json* values = Member(*answer, "values");
  if (!values || !values->is_array())
    return Failed<ProviderHistory>(Fail(FailureKind::kBadAnswer, "the answer holds no values"));
  HistoryCollector rows;
  for (const Json& entry : *values)
    rows.AddPrices(ParseDay(TextAt(entry, "datetime")),
                   {NumberAt(entry, "open"), NumberAt(entry, "high"), NumberAt(entry, "low"),
                    NumberAt(entry, "close"), std::nullopt, NumberAt(entry, "volume")});
  return rows.Finish(ask, false, PriceBasis::kRaw);
}

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  std::string symbols;
  for (const QuoteAsk& ask : asks) symbols += (symbols.empty() ? "" : ",") + ask.spelled.code;
  return {"/quote?" + QueryValue("symbol", symbols) + ExchangeValue(asks.front().spelled) +
              "&format=JSON",
          {}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return QuotesFailure(*failure, asks);
  std::vector<LiveQuote> found;
  const bool single = Member(*answer, "symbol") != nullptr;
  for (const QuoteAsk& ask : asks) {
    const Json* object = single ? &*answer : Member(*answer, ask.spelled.code);
    if (!object || ErrorObjectFailure(*object)) continue;
    if (single && TextAt(*object, "symbol") != ask.spelled.code) continue;
    found.push_back(ReadQuote(*object, ask.symbol));
  }
  return CollectQuotes(std::move(found), asks);
}

}  // namespace tarvex::providers::twelvedata
