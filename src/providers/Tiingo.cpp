// Tiingo: end-of-day prices from /tiingo/daily/TICKER/prices?startDate=&endDate= (the token in
// the Authorization header), raw open/high/low/close/volume with the adjusted close, the cash
// dividend (divCash) and the split factor (splitFactor) of each day; latest prices of several
// tickers from /iex/?tickers=A,B. Refusals come as {"detail": "..."} with their HTTP status.
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::tiingo {

namespace {

// The answer as JSON, or the failure it stands for.
std::optional<ProviderFailure> ReadAnswer(const ProviderReply& reply, std::optional<Json>& answer) {
  answer = ParseJsonAnswer(reply.body);
  if (auto failure = FailureFromStatus(reply, true)) {
    if (answer) failure->detail = CleanText(TextAt(*answer, "detail"));
    if (failure->kind == FailureKind::kProviderError && Mentions(failure->detail, "not found"))
      failure->kind = FailureKind::kNoData;
    // The hourly and the daily allocation are both refused with 429; only the text tells.
    if (failure->kind == FailureKind::kRateLimited && Mentions(failure->detail, "daily"))
      failure->kind = FailureKind::kDailyLimit;
    return failure;
  }
  if (!answer) return Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off");
  if (answer->is_object() && Member(*answer, "detail")) {
    const std::string detail = TextAt(*answer, "detail");
    if (Mentions(detail, "token")) return Fail(FailureKind::kKeyRefused, detail);
    return Fail(Mentions(detail, "not found") ? FailureKind::kNoData : FailureKind::kProviderError,
                detail);
  }
  if (!answer->is_array()) return Fail(FailureKind::kBadAnswer, "the answer is no list");
  return std::nullopt;
}

void AddEvents(const Json& entry, int date, HistoryCollector& rows) {
  const double dividend = NumberAt(entry, "divCash").value_or(0);
  if (dividend != 0) {
    HistoryEvent event;
    event.kind = HistoryEventKind::kDividend;
    event.date = date;
    event.dividend = dividend;
    rows.AddEvent(event);
  }
  const double split = NumberAt(entry, "splitFactor").value_or(1);
  if (split != 1) {
    HistoryEvent event;
    event.kind = HistoryEventKind::kSplit;
    event.date = date;
    event.newShares = split;
    event.oldShares = 1;
    rows.AddEvent(event);
  }
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  return {"/tiingo/daily/" + EncodeQueryValue(ToLower(ask.spelled.code)) + "/prices?startDate=" +
              IsoDay(ask.from) + "&endDate=" + IsoDay(ask.to) + "&format=json",
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return Failed<ProviderHistory>(*failure);
  HistoryCollector rows;
  for (const Json& entry : *answer) {
    const int date = ParseDay(TextAt(entry, "date"));
    AddEvents(entry, date, rows);
    const std::optional<double> adjClose = NumberAt(entry, "adjClose");
    // A day without its adjusted close is no bar of a history that has one.
    rows.AddPrices(date, {NumberAt(entry, "open"), NumberAt(entry, "high"), NumberAt(entry, "low"),
                          adjClose ? NumberAt(entry, "close") : std::nullopt, adjClose,
                          NumberAt(entry, "volume")});
  }
  return rows.Finish(ask, true, PriceBasis::kRaw);
}

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  std::string tickers;
  for (const QuoteAsk& ask : asks)
    tickers += (tickers.empty() ? "" : ",") + EncodeQueryValue(ToLower(ask.spelled.code));
  return {"/iex/?tickers=" + tickers, {}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return QuotesFailure(*failure, asks);
  const AskIndex index(asks, true);
  std::vector<LiveQuote> found;
  for (const Json& entry : *answer) {
    if (const QuoteAsk* ask = index.Find(TextAt(entry, "ticker"))) {
      LiveQuote quote;
      quote.symbol = ask->symbol;
      std::optional<double> last = NumberAt(entry, "last");
      if (!last) last = NumberAt(entry, "tngoLast");
      quote.last = last.value_or(0);
      if (const auto previous = NumberAt(entry, "prevClose")) quote.change = quote.last - *previous;
      quote.open = NumberAt(entry, "open");
      quote.high = NumberAt(entry, "high");
      quote.low = NumberAt(entry, "low");
      quote.volume = NumberAt(entry, "volume");
      // "2019-01-30T10:33:38.186520297-05:00": the date and time at the exchange.
      const std::string stamp = TextAt(entry, "timestamp");
      quote.date = ParseDay(stamp);
      if (quote.date && stamp.size() >= 19 && stamp[10] == 'T') quote.time = stamp.substr(11, 8);
      found.push_back(quote);
    }
  }
  return CollectQuotes(std::move(found), asks);
}

}  // namespace tarvex::providers::tiingo
