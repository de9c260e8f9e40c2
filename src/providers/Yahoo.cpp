// Yahoo: the chart answer of /v8/finance/chart/SYMBOL (no key, unofficial). A daily bar's
// timestamp is the start of the exchange's session in seconds; its date is the exchange's local
// date at the answer's meta.gmtoffset, never the UTC date (a session that opens at 10:00 in
// Sydney starts on the previous day in UTC). Rows whose prices are null are no bars. Open, high,
// low and close come adjusted for later splits (adjclose for splits and dividends); the parser
// turns them back into traded prices with the answer's own splits, so that bars stay as traded.
#include <cmath>

#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::yahoo {

namespace {

// The answer's first result, or the failure the answer says.
struct Chart {
  const Json* result = nullptr;
  long gmtOffset = 0;
};

std::optional<ProviderFailure> ReadChart(const ProviderReply& reply,
                                         const std::optional<Json>& answer, Chart& chart) {
  if (!answer)
    return FailureFromStatus(reply, false)
        .value_or(Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off"));
  const Json* body = Member(*answer, "chart");
  if (const Json* error = body ? Member(*body, "error") : nullptr; error && error->is_object()) {
    const std::string code = TextAt(*error, "code"), description = TextAt(*error, "description");
    const bool noData = code == "Not Found" || Mentions(description, "No data");
    return Fail(noData ? FailureKind::kNoData : FailureKind::kProviderError, description);
  }
  if (auto failure = FailureFromStatus(reply, false)) return failure;
  const Json* results = body ? Member(*body, "result") : nullptr;
  if (!results || !results->is_array() || results->empty() || !(*results)[0].is_object())
    return Fail(FailureKind::kBadAnswer, "the answer holds no chart");
  chart.result = &(*results)[0];
  const Json* meta = Member(*chart.result, "meta");
  const std::optional<double> offset = meta ? NumberAt(*meta, "gmtoffset") : std::nullopt;
  // An offset of more than a day is no time zone.
  if (offset && std::fabs(*offset) <= 86400) chart.gmtOffset = static_cast<long>(*offset);
  return std::nullopt;
}

// The i-th value of an array of numbers and nulls; nullopt for null or past its end.
std::optional<double> ValueAt(const Json* array, std::size_t i) {
  if (!array || !array->is_array() || i >= array->size()) return std::nullopt;
  return NumberOf(&(*array)[i]);
}

const Json* Series(const Json* block, std::string_view key) {
  if (!block || !block->is_array() || block->empty()) return nullptr;
  return Member((*block)[0], key);
}

double LaterSplits(int date, const std::vector<HistoryEvent>& splits);

// The splits and dividends of the answer's events, dated at the exchange. Dividends come
// adjusted for later splits like the prices and are turned back into what was paid.
void ReadEvents(const Json& result, long gmtOffset, HistoryCollector& rows,
                std::vector<HistoryEvent>& splits) {
  const Json* events = Member(result, "events");
  if (!events) return;
  if (const Json* entries = Member(*events, "splits"); entries && entries->is_object())
    for (const Json& entry : *entries) {
      HistoryEvent split;
      split.kind = HistoryEventKind::kSplit;
      split.date = DayFromUnixTime(NumberAt(entry, "date").value_or(NAN), gmtOffset);
      split.newShares = NumberAt(entry, "numerator").value_or(0);
      split.oldShares = NumberAt(entry, "denominator").value_or(0);
      splits.push_back(split);
      rows.AddEvent(split);
    }
  if (const Json* entries = Member(*events, "dividends"); entries && entries->is_object())
    for (const Json& entry : *entries) {
      HistoryEvent dividend;
      dividend.kind = HistoryEventKind::kDividend;
      dividend.date = DayFromUnixTime(NumberAt(entry, "date").value_or(NAN), gmtOffset);
      dividend.dividend =
          NumberAt(entry, "amount").value_or(0) * LaterSplits(dividend.date, splits);
      rows.AddEvent(dividend);
    }
}

// What a price of `date` was divided by for the splits after it.
double LaterSplits(int date, const std::vector<HistoryEvent>& splits) {
  double factor = 1;
  for (const HistoryEvent& split : splits)
    if (split.date > date && split.newShares > 0 && split.oldShares > 0 &&
        std::isfinite(split.SplitFactor()))
      factor *= split.SplitFactor();
  return factor;
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  // A day of margin on both sides: the session of the first day may start the day before in
  // UTC, and the end of the range is exclusive. Bars outside the asked dates are left out.
  const std::int64_t from = UnixTimeOfDay(ask.from) - 86400;
  const std::int64_t to = UnixTimeOfDay(ask.to) + 2 * 86400;
  return {"/v8/finance/chart/" + EncodeQueryValue(ask.spelled.code) +
              "?period1=" + std::to_string(from) + "&period2=" + std::to_string(to) +
              "&interval=1d&events=div,splits&includeAdjustedClose=true",
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  const std::optional<Json> answer = ParseJsonAnswer(reply.body);
  Chart chart;
  if (auto failure = ReadChart(reply, answer, chart)) return Failed<ProviderHistory>(*failure);
  const Json& result = *chart.result;
  HistoryCollector rows;
  std::vector<HistoryEvent> splits;
  ReadEvents(result, chart.gmtOffset, rows, splits);

  const Json* times = Member(result, "timestamp");
  const Json* indicators = Member(result, "indicators");
  const Json* quote = indicators ? Member(*indicators, "quote") : nullptr;
  const Json* adjusted = indicators ? Member(*indicators, "adjclose") : nullptr;
  const Json *open = Series(quote, "open"), *high = Series(quote, "high"),
             *low = Series(quote, "low"), *close = Series(quote, "close"),
             *volume = Series(quote, "volume"), *adjClose = Series(adjusted, "adjclose");
  const std::size_t count = times && times->is_array() ? times->size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int date = DayFromUnixTime(NumberOf(&(*times)[i]).value_or(NAN), chart.gmtOffset);
    const double factor = LaterSplits(date, splits);
    auto traded = [&](const Json* series) {
      const std::optional<double> value = ValueAt(series, i);
      return value ? std::optional<double>(*value * factor) : std::nullopt;
    };
    const std::optional<double> adjusted = ValueAt(adjClose, i);
    const std::optional<double> shares = ValueAt(volume, i);
    // A row of a history with adjusted closes that lacks its own is no bar either.
    rows.AddPrices(date, {traded(open), traded(high), traded(low),
                          adjClose && !adjusted ? std::nullopt : traded(close), adjusted,
                          shares ? std::optional<double>(*shares / factor) : std::nullopt});
  }
  if (!splits.empty())
    rows.AddNote("prices and volumes before " + std::to_string(splits.size()) +
                 (splits.size() == 1 ? " split" : " splits") +
                 " turned back from split-adjusted into traded values");
  return rows.Finish(ask, adjClose != nullptr, PriceBasis::kRaw);
}

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  return {
      "/v8/finance/chart/" + EncodeQueryValue(asks.front().spelled.code) + "?range=1d&interval=1d",
      {}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  const std::optional<Json> answer = ParseJsonAnswer(reply.body);
  Chart chart;
  if (auto failure = ReadChart(reply, answer, chart)) return QuotesFailure(*failure, asks);
  const Json* meta = Member(*chart.result, "meta");
  if (!meta) return CollectQuotes({}, asks);
  LiveQuote quote;
  quote.symbol = asks.front().symbol;
  quote.name = TextAt(*meta, "longName");
  if (quote.name.empty()) quote.name = TextAt(*meta, "shortName");
  quote.last = NumberAt(*meta, "regularMarketPrice").value_or(0);
  std::optional<double> previous = NumberAt(*meta, "chartPreviousClose");
  if (!previous) previous = NumberAt(*meta, "previousClose");
  if (previous) quote.change = quote.last - *previous;
  quote.high = NumberAt(*meta, "regularMarketDayHigh");
  quote.low = NumberAt(*meta, "regularMarketDayLow");
  quote.volume = NumberAt(*meta, "regularMarketVolume");
  const Json* indicators = Member(*chart.result, "indicators");
  const Json* opens = indicators ? Series(Member(*indicators, "quote"), "open") : nullptr;
  if (opens && opens->is_array() && !opens->empty()) quote.open = ValueAt(opens, opens->size() - 1);
  if (const auto time = NumberAt(*meta, "regularMarketTime")) {
    quote.date = DayFromUnixTime(*time, chart.gmtOffset);
    quote.time = TimeOfDayFromUnixTime(*time, chart.gmtOffset);
  }
  return CollectQuotes({quote}, asks);
}

}  // namespace tarvex::providers::yahoo
