// Polygon: daily aggregates of a US ticker from /v2/aggs/ticker/T/range/1/day/FROM/TO (key in
// the query as apiKey), as traded with adjusted=false. Each result holds o, h, l, c, v and the
// start of its day t in milliseconds (midnight in New York). An answer without "results" has no
// bars for the dates. Errors come as {"status": "ERROR", "error": "..."} (401 an unknown key, 429
// the minute's requests used up) or {"status": "NOT_AUTHORIZED", "message": "..."} (403, data
// the plan does not cover).
#include <cmath>

#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::polygon {

namespace {

// A day starts at midnight in New York: 05:00 UTC in winter, 04:00 UTC in summer. At the summer
// offset both starts fall on their own date.
constexpr long kNewYorkOffset = -4 * 3600;

std::optional<ProviderFailure> ReadAnswer(const ProviderReply& reply, std::optional<Json>& answer) {
  answer = ParseJsonAnswer(reply.body);
  std::string message;
  if (answer) {
    message = TextAt(*answer, "error");
    if (message.empty()) message = TextAt(*answer, "message");
  }
  if (auto failure = FailureFromStatus(reply, true)) {
    failure->detail = CleanText(message);
    // 403 is data the plan does not cover, not a refused key.
    if (reply.status == 403 && answer && TextAt(*answer, "status") == "NOT_AUTHORIZED")
      failure->kind = FailureKind::kProviderError;
    return failure;
  }
  if (!answer) return Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off");
  if (TextAt(*answer, "status") == "ERROR") return Fail(FailureKind::kProviderError, message);
  return std::nullopt;
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  return {"/v2/aggs/ticker/" + EncodeQueryValue(ask.spelled.code) + "/range/1/day/" +
              IsoDay(ask.from) + "/" + IsoDay(ask.to) + "?adjusted=false&sort=asc&limit=50000",
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return Failed<ProviderHistory>(*failure);
  const Json* results = Member(*answer, "results");
  HistoryCollector rows;
  if (results && results->is_array())
    for (const Json& entry : *results) {
      const double start = NumberAt(entry, "t").value_or(NAN) / 1000.0;
      rows.AddPrices(DayFromUnixTime(start, kNewYorkOffset),
                     {NumberAt(entry, "o"), NumberAt(entry, "h"), NumberAt(entry, "l"),
                      NumberAt(entry, "c"), std::nullopt, NumberAt(entry, "v")});
    }
  if (Member(*answer, "next_url"))
    rows.AddNote("the answer holds the older part of the dates only (more bars than one answer)");
  return rows.Finish(ask, false, PriceBasis::kRaw);
}

}  // namespace tarvex::providers::polygon
