// Tencent: latest quotes of Shanghai, Shenzhen and Hong Kong symbols from /q=sh600000,hk00700
// (no key, unofficial), as GBK text: one line v_CODE="f0~f1~...~"; per symbol, fields separated
// by "~": 1 name, 3 last price, 4 previous close, 5 open, 6 volume (lots of 100 shares in
// Shanghai and Shenzhen, shares in Hong Kong), 30 the time of the quote (20230103150003, or
// 2023/01/03 16:08:20 in Hong Kong), 31 change, 33 high, 34 low. An unknown symbol gets no
// line of its own.
#include "platform/Text.h"
#include "providers/Adapters.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"
#include "providers/QuoteLines.h"

namespace tarvex::providers::tencent {

namespace {

enum Field {
  kName = 1,
  kLast = 3,
  kPreviousClose = 4,
  kOpen = 5,
  kVolume = 6,
  kTime = 30,
  kChange = 31,
  kHigh = 33,
  kLow = 34,
  kFieldCount = 35
};

constexpr double kSharesPerLot = 100;

bool CountsLots(const std::string& code) {
  return code.rfind("sh", 0) == 0 || code.rfind("sz", 0) == 0;
}

void ReadTime(const std::string& text, LiveQuote& quote) {
  if (text.size() == 14 && AllDigits(text)) {
    quote.date = ParseDay(std::string_view(text).substr(0, 8));
    quote.time = text.substr(8, 2) + ":" + text.substr(10, 2) + ":" + text.substr(12, 2);
  } else {
    quote.date = ParseDay(text);
    if (quote.date && text.size() >= 19) quote.time = text.substr(11, 8);
  }
}

LiveQuote ReadQuote(const QuoteLine& line, const std::string& symbol) {
  const std::vector<std::string>& f = line.fields;
  LiveQuote quote;
  quote.symbol = symbol;
  quote.name = f[kName];
  quote.last = ReadNumber(f[kLast]).value_or(0);
  quote.open = ReadNumber(f[kOpen]);
  quote.high = ReadNumber(f[kHigh]);
  quote.low = ReadNumber(f[kLow]);
  quote.change = ReadNumber(f[kChange]);
  if (!quote.change)
    if (const auto previous = ReadNumber(f[kPreviousClose])) quote.change = quote.last - *previous;
  quote.volume = ReadNumber(f[kVolume]);
  if (quote.volume && CountsLots(line.name)) *quote.volume *= kSharesPerLot;
  ReadTime(f[kTime], quote);
  return quote;
}

}  // namespace

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  std::string codes;
  for (const QuoteAsk& ask : asks) codes += (codes.empty() ? "" : ",") + ask.spelled.code;
  return {"/q=" + codes, {}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  if (auto failure = FailureFromStatus(reply, false)) return QuotesFailure(*failure, asks);
  const AskIndex index(asks);
  std::vector<LiveQuote> found;
  for (const QuoteLine& line : ReadQuoteLines(reply.body, "v_", '~')) {
    const QuoteAsk* ask = index.Find(line.name);
    if (line.fields.size() >= kFieldCount && ask) found.push_back(ReadQuote(line, ask->symbol));
  }
  return CollectQuotes(std::move(found), asks);
}

}  // namespace tarvex::providers::tencent
