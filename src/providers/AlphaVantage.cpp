// Alpha Vantage: /query?function=TIME_SERIES_DAILY (key in the query as apikey). Prices are
// as traded and written as texts ("1. open": "125.2500"), keyed by date, newest first. The
// service answers HTTP 200 also when it serves nothing: an "Error Message" (an unknown symbol or
// a refused key), a "Note" or an "Information" (a request limit, or a premium-only request).
// "compact" gives the last 100 trading days, "full" the whole history.
#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::alphavantage {

namespace {

// 100 trading days reach back at least this many calendar days.
constexpr int kCompactDays = 130;

// The failure an "Error Message", "Note" or "Information" stands for.
std::optional<ProviderFailure> NoticeFailure(const Json& answer) {
  const std::string error = TextAt(answer, "Error Message");
  if (!error.empty())
    return Fail(Mentions(error, "apikey") ? FailureKind::kKeyRefused : FailureKind::kNoData, error);
  std::string notice = TextAt(answer, "Note");
  if (notice.empty()) notice = TextAt(answer, "Information");
  if (notice.empty()) return std::nullopt;
  // A daily limit says "per day"; the older note names both windows, and the minute's limit
  // is the one met first.
  if (Mentions(notice, "per minute") || Mentions(notice, "per second") ||
      Mentions(notice, "sparingly"))
    return Fail(FailureKind::kRateLimited, notice);
  if (Mentions(notice, "per day") || Mentions(notice, "daily"))
    return Fail(FailureKind::kDailyLimit, notice);
  if (Mentions(notice, "apikey") && Mentions(notice, "invalid"))
    return Fail(FailureKind::kKeyRefused, notice);
  return Fail(FailureKind::kProviderError, notice);
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  const bool recent =
      ask.today &&
      DaysFromCivil(ask.from / 10000, ask.from / 100 % 100, ask.from % 100) >=
          DaysFromCivil(ask.today / 10000, ask.today / 100 % 100, ask.today % 100) - kCompactDays;
  return {"/query?function=TIME_SERIES_DAILY&" + QueryValue("symbol", ask.spelled.code) +
              "&outputsize=" + (recent ? "compact" : "full") + "&datatype=json",
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  const std::optional<Json> answer = ParseJsonAnswer(reply.body);
  if (!answer)
    return Failed<ProviderHistory>(
        FailureFromStatus(reply, true)
            .value_or(Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off")));
  if (auto failure = NoticeFailure(*answer)) return Failed<ProviderHistory>(*failure);
  if (auto failure = FailureFromStatus(reply, true)) return Failed<ProviderHistory>(*failure);
  const Json* series = Member(*answer, "Time Series (Daily)");
  if (!series || !series->is_object())
    return Failed<ProviderHistory>(
        Fail(FailureKind::kBadAnswer, "the answer holds no daily time series"));
  HistoryCollector rows;
  for (const auto& [date, values] : series->items())
    rows.AddPrices(ParseDay(date), {NumberAt(values, "1. open"), NumberAt(values, "2. high"),
                                    NumberAt(values, "3. low"), NumberAt(values, "4. close"),
                                    std::nullopt, NumberAt(values, "5. volume")});
  return rows.Finish(ask, false, PriceBasis::kRaw);
}

}  // namespace tarvex::providers::alphavantage
