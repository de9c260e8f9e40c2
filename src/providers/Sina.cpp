// Sina: latest quotes from /list=sh600000,rt_hk00700 (no key, unofficial; the service refuses
// a request without its Referer header), as GBK text: one line var hq_str_CODE="...,...";
// per symbol, fields separated by ",". Shanghai and Shenzhen: 0 name, 1 open, 2 previous close,
// 3 last price, 4 high, 5 low, 8 volume in shares, 30 date, 31 time. Hong Kong (rt_hk): 1 name,
// 2 open, 3 previous close, 4 high, 5 low, 6 last price, 7 change, 12 volume, 17 date
// (2023/01/03), 18 time. An unknown symbol gets an empty value.
#include "providers/Adapters.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"
#include "providers/QuoteLines.h"

namespace tarvex::providers::sina {

namespace {

constexpr const char* kReferer = "Referer: https://finance.sina.com.cn/";

// Where a layout keeps each value; -1 where it has none.
struct Layout {
  int name, open, previousClose, last, high, low, change, volume, date, time, fieldCount;
};
constexpr Layout kChina{0, 1, 2, 3, 4, 5, -1, 8, 30, 31, 32};
constexpr Layout kHongKong{1, 2, 3, 6, 4, 5, 7, 12, 17, 18, 19};

std::optional<double> NumberField(const std::vector<std::string>& fields, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= fields.size()) return std::nullopt;
  return ReadNumber(fields[static_cast<std::size_t>(index)]);
}

LiveQuote ReadQuote(const std::vector<std::string>& f, const Layout& layout,
                    const std::string& symbol) {
  LiveQuote quote;
  quote.symbol = symbol;
  quote.name = f[static_cast<std::size_t>(layout.name)];
  quote.last = NumberField(f, layout.last).value_or(0);
  quote.open = NumberField(f, layout.open);
  quote.high = NumberField(f, layout.high);
  quote.low = NumberField(f, layout.low);
  quote.volume = NumberField(f, layout.volume);
  quote.change = NumberField(f, layout.change);
  if (!quote.change)
    if (const auto previous = NumberField(f, layout.previousClose))
      quote.change = quote.last - *previous;
  quote.date = ParseDay(f[static_cast<std::size_t>(layout.date)]);
  if (quote.date) quote.time = f[static_cast<std::size_t>(layout.time)].substr(0, 8);
  return quote;
}

}  // namespace

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  std::string codes;
  for (const QuoteAsk& ask : asks) codes += (codes.empty() ? "" : ",") + ask.spelled.code;
  return {"/list=" + codes, {kReferer}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  if (auto failure = FailureFromStatus(reply, false)) return QuotesFailure(*failure, asks);
  const AskIndex index(asks);
  std::vector<LiveQuote> found;
  for (const QuoteLine& line : ReadQuoteLines(reply.body, "hq_str_", ',')) {
    const Layout& layout = line.name.rfind("rt_hk", 0) == 0 ? kHongKong : kChina;
    const QuoteAsk* ask = index.Find(line.name);
    if (line.fields.size() >= static_cast<std::size_t>(layout.fieldCount) && ask)
      found.push_back(ReadQuote(line.fields, layout, ask->symbol));
  }
  return CollectQuotes(std::move(found), asks);
}

}  // namespace tarvex::providers::sina
