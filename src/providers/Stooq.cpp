// stooq: CSV downloads. Histories from /q/d/l/?s=SYMBOL&i=d (the columns named by the header
// line Date,Open,High,Low,Close[,Volume], oldest first), latest quotes of several symbols from
// /q/l/?s=A+B&f=sd2t2ohlcvn&h&e=csv. The service now asks for a key (apikey). It answers a
// request it cannot serve with a line of text instead of CSV: "No data", or a note that the
// daily hits limit is exceeded.
#include <map>

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::stooq {

namespace {

constexpr const char* kNotANumber = "N/D";

// A CSV answer cut into lines, knowing whether the last one ended.
struct Lines {
  std::vector<std::string_view> lines;
  bool lastEnded = true;
};

Lines SplitLines(std::string_view body) {
  Lines out;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) {
      out.lines.push_back(WithoutLineEnd(body.substr(start)));
      out.lastEnded = false;
      break;
    }
    out.lines.push_back(WithoutLineEnd(body.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// The column of each header name (lower case), from a header line.
std::map<std::string, std::size_t> Columns(std::string_view header) {
  std::map<std::string, std::size_t> columns;
  const std::vector<std::string_view> names = SplitFields(header, ',');
  for (std::size_t i = 0; i < names.size(); ++i)
    columns.emplace(ToLower(std::string(TrimField(names[i]))), i);
  return columns;
}

// The failure a text answer (no CSV) stands for.
ProviderFailure TextAnswerFailure(const ProviderReply& reply) {
  if (auto failure = FailureFromStatus(reply, true)) return *failure;
  const std::string_view text = TrimBlanks(reply.body);
  if (text.empty()) return Fail(FailureKind::kNoData);
  if (Mentions(text, "no data") || Mentions(text, "brak danych")) return Fail(FailureKind::kNoData);
  if (Mentions(text, "limit")) return Fail(FailureKind::kDailyLimit, text);
  if (Mentions(text, "apikey") || Mentions(text, "api key"))
    return Fail(FailureKind::kKeyRefused, text);
  return Fail(FailureKind::kBadAnswer, text.substr(0, text.find('\n')));
}

std::optional<double> Field(const std::vector<std::string_view>& fields,
                            const std::map<std::string, std::size_t>& columns, const char* name) {
  const auto it = columns.find(name);
  if (it == columns.end() || it->second >= fields.size()) return std::nullopt;
  return ReadNumber(TrimField(fields[it->second]));
}

std::string Text(const std::vector<std::string_view>& fields,
                 const std::map<std::string, std::size_t>& columns, const char* name) {
  const auto it = columns.find(name);
  if (it == columns.end() || it->second >= fields.size()) return {};
  const std::string_view text = TrimField(fields[it->second]);
  return text == kNotANumber ? std::string() : std::string(text);
}

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  return {"/q/d/l/?" + QueryValue("s", ask.spelled.code) + "&i=d&d1=" + CompactDay(ask.from) +
              "&d2=" + CompactDay(ask.to),
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  const Lines lines = SplitLines(reply.body);
  const auto columns =
      lines.lines.empty() ? std::map<std::string, std::size_t>() : Columns(lines.lines.front());
  if (!columns.count("date") || !columns.count("close") || FailureFromStatus(reply, true))
    return Failed<ProviderHistory>(TextAnswerFailure(reply));
  // Every field the header names, however many of its names repeat.
  const std::size_t width = SplitFields(lines.lines.front(), ',').size();
  HistoryCollector rows;
  for (std::size_t i = 1; i < lines.lines.size(); ++i) {
    const std::string_view line = lines.lines[i];
    if (TrimBlanks(line).empty()) continue;
    const std::vector<std::string_view> fields = SplitFields(line, ',');
    const bool last = i + 1 == lines.lines.size();
    if (fields.size() < width) {
      if (last && !lines.lastEnded)
        return Failed<ProviderHistory>(
            Fail(FailureKind::kBadAnswer, "the answer is cut off in its last line"));
      rows.AddUnreadable(line);
      continue;
    }
    rows.AddPrices(ParseDay(Text(fields, columns, "date")),
                   {Field(fields, columns, "open"), Field(fields, columns, "high"),
                    Field(fields, columns, "low"), Field(fields, columns, "close"), std::nullopt,
                    Field(fields, columns, "volume")});
  }
  return rows.Finish(ask, false, PriceBasis::kAdjusted);
}

ProviderRequest QuoteRequest(std::span<const QuoteAsk> asks) {
  std::string codes;
  for (const QuoteAsk& ask : asks)
    codes += (codes.empty() ? "" : "+") + EncodeQueryValue(ask.spelled.code);
  return {"/q/l/?s=" + codes + "&f=sd2t2ohlcvn&h&e=csv", {}};
}

QuotesOutcome ParseQuotes(const ProviderReply& reply, std::span<const QuoteAsk> asks) {
  const Lines lines = SplitLines(reply.body);
  const auto columns =
      lines.lines.empty() ? std::map<std::string, std::size_t>() : Columns(lines.lines.front());
  if (!columns.count("symbol") || !columns.count("close") || FailureFromStatus(reply, true))
    return QuotesFailure(TextAnswerFailure(reply), asks);
  const AskIndex index(asks, true);
  std::vector<LiveQuote> found;
  for (std::size_t i = 1; i < lines.lines.size(); ++i) {
    if (i + 1 == lines.lines.size() && !lines.lastEnded) break;  // a line cut off is no quote
    const std::vector<std::string_view> fields = SplitFields(lines.lines[i], ',');
    if (const QuoteAsk* ask = index.Find(Text(fields, columns, "symbol"))) {
      LiveQuote quote;
      quote.symbol = ask->symbol;
      quote.name = Text(fields, columns, "name");
      quote.last = Field(fields, columns, "close").value_or(0);
      quote.open = Field(fields, columns, "open");
      quote.high = Field(fields, columns, "high");
      quote.low = Field(fields, columns, "low");
      quote.volume = Field(fields, columns, "volume");
      quote.date = ParseDay(Text(fields, columns, "date"));
      quote.time = Text(fields, columns, "time");
      found.push_back(quote);
    }
  }
  return CollectQuotes(std::move(found), asks);
}

}  // namespace tarvex::providers::stooq
