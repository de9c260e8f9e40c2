// EODHD: end-of-day prices from /api/eod/TICKER.EXCHANGE?fmt=json (key in the query as
// api_token): raw open/high/low/close/volume with adjusted_close, oldest first. Real-time quotes
// from /api/real-time/FIRST?s=OTHERS&fmt=json (one object for one symbol, a list for several;
// "NA" where a value is missing). The bulk answer /api/eod-bulk-last-day/EXCHANGE?fmt=json
// gives the last trading day of every symbol of an exchange in one request. Refusals come as
// statuses: 401 a key, 404 an unknown ticker, 402 the day's requests used up, 429 the minute's.
#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::eodhd {

namespace {

// The answer as JSON, or the failure its status or its text stands for.
std::optional<ProviderFailure> ReadAnswer(const ProviderReply& reply, std::optional<Json>& answer) {
  if (reply.status == 402) {
    ProviderFailure failure = Fail(FailureKind::kDailyLimit, reply.body);
    failure.status = 402;
    return failure;
  }
  if (auto failure = FailureFromStatus(reply, true)) {
    failure->detail = CleanText(reply.body);
    return failure;
  }
  answer = ParseJsonAnswer(reply.body);
  if (!answer) return Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off");
  return std::nullopt;
}

PriceFields ReadPrices(const Json& entry) {
  return {NumberAt(entry, "open"),  NumberAt(entry, "high"),           NumberAt(entry, "low"),
          NumberAt(entry, "close"), NumberAt(entry, "adjusted_close"), NumberAt(entry, "volume")};
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  return {"/api/eod/" + EncodeQueryValue(ask.spelled.code) +
              "?fmt=json&period=d&order=a&from=" + IsoDay(ask.from) + "&to=" + IsoDay(ask.to),
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return Failed<ProviderHistory>(*failure);
  if (!answer->is_array())
    return Failed<ProviderHistory>(Fail(FailureKind::kBadAnswer, "the answer is no list of days"));
  HistoryCollector rows;
  for (const Json& entry : *answer)
    rows.AddPrices(ParseDay(TextAt(entry, "date")), ReadPrices(entry));
  return rows.Finish(ask, true, PriceBasis::kRaw);
}

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  std::string others;
  for (std::size_t i = 1; i < asks.size(); ++i)
    others += (others.empty() ? "" : ",") + EncodeQueryValue(asks[i].spelled.code);
  return {"/api/real-time/" + EncodeQueryValue(asks.front().spelled.code) + "?fmt=json" +
              (others.empty() ? "" : "&s=" + others),
          {}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return QuotesFailure(*failure, asks);
  const Json entries = answer->is_array() ? *answer : Json::array({*answer});
  const AskIndex index(asks);
  std::vector<LiveQuote> found;
  for (const Json& entry : entries) {
    if (const QuoteAsk* ask = index.Find(TextAt(entry, "code"))) {
      LiveQuote quote;
      quote.symbol = ask->symbol;
      quote.last = NumberAt(entry, "close").value_or(0);
      quote.change = NumberAt(entry, "change");
      quote.open = NumberAt(entry, "open");
      quote.high = NumberAt(entry, "high");
      quote.low = NumberAt(entry, "low");
      quote.volume = NumberAt(entry, "volume");
      if (const auto time = NumberAt(entry, "timestamp")) {
        const long offset = static_cast<long>(NumberAt(entry, "gmtoffset").value_or(0));
        quote.date = DayFromUnixTime(*time, offset);
        quote.time = TimeOfDayFromUnixTime(*time, offset);
      }
      found.push_back(quote);
    }
  }
  return CollectQuotes(std::move(found), asks);
}

ProviderRequest MarketDayRequest(const std::string& exchange) {
  return {"/api/eod-bulk-last-day/" + EncodeQueryValue(exchange) + "?fmt=json", {}};
}

MarketDayOutcome ParseMarketDay(const ProviderReply& reply, const Market& market) {
  std::optional<Json> answer;
  if (auto failure = ReadAnswer(reply, answer)) return Failed<MarketDay>(*failure);
  if (!answer->is_array())
    return Failed<MarketDay>(Fail(FailureKind::kBadAnswer, "the answer is no list of symbols"));
  MarketDayOutcome outcome;
  const std::string exchange = market.SpellingFor(SymbolStyle::kEodhd);
  for (const Json& entry : *answer) {
    std::string entryExchange = TextAt(entry, "exchange_short_name");
    if (entryExchange.empty()) entryExchange = exchange;
    const std::optional<std::string> symbol =
        FromProviderSymbol(SymbolStyle::kEodhd, {TextAt(entry, "code") + "." + entryExchange, {}});
    const PriceFields prices = ReadPrices(entry);
    if (!symbol || !prices.open || !prices.high || !prices.low || !prices.close) {
      ++outcome.value.skipped;
      continue;
    }
    HistoryRow bar;
    bar.date = ParseDay(TextAt(entry, "date"));
    bar.open = *prices.open;
    bar.high = *prices.high;
    bar.low = *prices.low;
    bar.close = *prices.close;
    bar.adjClose = prices.adjClose.value_or(bar.close);
    bar.volume = prices.volume.value_or(0);
    if (WhyNotABar(bar)) {
      ++outcome.value.skipped;
      continue;
    }
    outcome.value.bars.push_back({*symbol, bar});
  }
  if (outcome.value.bars.empty()) outcome.failure = Fail(FailureKind::kNoData);
  return outcome;
}

}  // namespace tarvex::providers::eodhd
