#include "quotes/TextHistory.h"

#include <string>
#include <unordered_map>

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "quotes/DateRules.h"
#include "quotes/QuoteText.h"

namespace tarvex {

namespace {

// Lines looked at for the header: a title line or two may stand before it.
constexpr int kHeaderSearchLines = 10;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr char kSeparators[] = {'\t', ';', ','};

struct ColumnName {
  const char* name;  // as NormalisedName gives it
  TextColumn column;
};

// The names a header may give each column. Chinese names are those of the terminals' exports.
constexpr ColumnName kColumnNames[] = {
    {"date", TextColumn::kDate},
    {"dtyyyymmdd", TextColumn::kDate},
    {"日期", TextColumn::kDate},
    {"open", TextColumn::kOpen},
    {"开盘", TextColumn::kOpen},
    {"开盘价", TextColumn::kOpen},
    {"high", TextColumn::kHigh},
    {"最高", TextColumn::kHigh},
    {"最高价", TextColumn::kHigh},
    {"low", TextColumn::kLow},
    {"最低", TextColumn::kLow},
    {"最低价", TextColumn::kLow},
    {"close", TextColumn::kClose},
    {"收盘", TextColumn::kClose},
    {"收盘价", TextColumn::kClose},
    {"adjclose", TextColumn::kAdjClose},
    {"adjustedclose", TextColumn::kAdjClose},
    {"volume", TextColumn::kVolume},
    {"vol", TextColumn::kVolume},
    {"成交量", TextColumn::kVolume},
    {"ticker", TextColumn::kTicker},
    {"symbol", TextColumn::kTicker},
};

constexpr TextColumn kRequired[] = {TextColumn::kDate, TextColumn::kOpen, TextColumn::kHigh,
                                    TextColumn::kLow, TextColumn::kClose};

std::size_t Index(TextColumn column) {
  return static_cast<std::size_t>(column);
}

// A column name as the table holds it: quotes, blanks, angle brackets, dots, dashes and
// underscores dropped, letters in lower case ("<DTYYYYMMDD>" gives dtyyyymmdd, "Adj. Close"
// adjclose).
std::string NormalisedName(std::string_view field) {
  std::string name;
  for (char c : ToLower(std::string(TrimField(field))))
    if (c != ' ' && c != '\t' && c != '<' && c != '>' && c != '.' && c != '-' && c != '_')
      name += c;
  return name;
}

bool HasHighBytes(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return true;
  return false;
}

// The columns a header line names under one separator; the first name of a column counts.
bool MatchHeader(std::string_view line, char separator, TextHistoryPlan& plan, bool& chinese) {
  plan.field.fill(-1);
  chinese = false;
  const std::vector<std::string_view> fields = SplitFields(line, separator);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::string name = NormalisedName(fields[f]);
    for (const ColumnName& known : kColumnNames) {
      if (name != known.name || plan.Has(known.column)) continue;
      plan.field[Index(known.column)] = static_cast<int>(f);
      if (known.column == TextColumn::kDate) chinese = HasHighBytes(name);
    }
  }
  for (TextColumn column : kRequired)
    if (!plan.Has(column)) return false;
  plan.separator = separator;
  return true;
}

bool MatchHeaderLine(std::string_view line, TextHistoryPlan& plan, bool& chinese) {
  for (char separator : kSeparators)
    if (MatchHeader(line, separator, plan, chinese)) return true;
  // The terminals write their Chinese header in GBK; the separators are ASCII in both.
  if (!HasHighBytes(line)) return false;
  const std::string decoded = GbkToUtf8(std::string(line));
  for (char separator : kSeparators)
    if (MatchHeader(decoded, separator, plan, chinese)) return true;
  return false;
}

// Field `at` of a line without splitting the rest of it; empty when the line has fewer fields.
std::string_view FieldAt(std::string_view line, char separator, int at) {
  if (at < 0) return {};
  std::size_t start = 0;
  for (int k = 0; k < at; ++k) {
    const std::size_t next = line.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const std::size_t end = line.find(separator, start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view Field(std::string_view line, const TextHistoryPlan& plan, TextColumn column) {
  return FieldAt(line, plan.separator, plan.FieldOf(column));
}

// Calls `visit` with every line that is not blank and its number (from `firstLine`).
template <typename Visit>
void ForEachLine(std::string_view text, std::size_t firstLine, Visit visit) {
  std::size_t pos = 0;
  for (std::size_t number = firstLine; pos < text.size(); ++number) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty()) visit(line, number);
  }
}

bool StartsWithDigit(std::string_view field) {
  field = TrimField(field);
  return !field.empty() && field.front() >= '0' && field.front() <= '9';
}

// A price of the row; the fault when it is none.
bool Price(std::string_view line, const TextHistoryPlan& plan, TextColumn column, double& value,
           RowFault& fault) {
  if (!ReadNumberField(Field(line, plan, column), plan.DecimalComma(), value)) {
    fault = RowFault::kNoPrice;
    return false;
  }
  if (value > 0) return true;
  fault = RowFault::kPriceNotPositive;
  return false;
}

// The groups of rows, one per ticker, in the order the tickers first appear.
class TickerGroups {
 public:
  TextRowGroup& For(std::string_view ticker) {
    // Rows of one ticker mostly follow each other: the last group is looked at first.
    if (last_ < groups_.size() && groups_[last_].ticker == ticker) return groups_[last_];
    const auto [at, added] = index_.try_emplace(std::string(ticker), groups_.size());
    if (added) groups_.push_back(TextRowGroup{std::string(ticker), {}});
    last_ = at->second;
    return groups_[last_];
  }
  std::vector<TextRowGroup> Take() { return std::move(groups_); }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<TextRowGroup> groups_;
  std::size_t last_ = 0;
};

}  // namespace

bool FindTextHeader(std::string_view head, TextHistoryPlan& plan) {
  std::size_t pos = head.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
  for (int n = 0; n < kHeaderSearchLines && pos < head.size(); ++n) {
    const std::size_t end = head.find('\n', pos);
    if (end == std::string_view::npos) return false;  // a header is a whole line
    bool chinese = false;
    if (MatchHeaderLine(TrimBlanks(head.substr(pos, end - pos)), plan, chinese)) {
      plan.bodyStart = end + 1;
      plan.layout = plan.Has(TextColumn::kTicker) ? HistoryLayout::kTicker
                    : chinese                     ? HistoryLayout::kTerminalText
                                                  : HistoryLayout::kDelimited;
      return true;
    }
    pos = end + 1;
  }
  return false;
}

SlashOrder DecideSlashOrder(std::string_view body, const TextHistoryPlan& plan) {
  // A file that says both (a typing slip) is read the way most of its telling dates say. A file
  // whose first date has no slash writes its dates another way and asks no question.
  std::size_t dayFirst = 0, monthFirst = 0;
  bool slashed = true, first = true;
  ForEachLine(body, 1, [&](std::string_view line, std::size_t) {
    if (!slashed) return;
    const std::string_view date = TrimField(Field(line, plan, TextColumn::kDate));
    if (first && StartsWithDigit(date)) {
      first = false;
      slashed = date.find('/') != std::string_view::npos;
    }
    SlashOrder revealed;
    if (date.find('/') == std::string_view::npos || !RevealsSlashOrder(date, revealed)) return;
    ++(revealed == SlashOrder::kDayFirst ? dayFirst : monthFirst);
  });
  return dayFirst > monthFirst ? SlashOrder::kDayFirst : SlashOrder::kMonthFirst;
}

std::vector<TextRowGroup> IndexTextRows(std::string_view body, std::size_t firstLine,
                                        const TextHistoryPlan& plan, std::string_view ticker,
                                        SlashOrder order) {
  TickerGroups groups;
  ForEachLine(body, firstLine, [&](std::string_view line, std::size_t number) {
    // A line whose date field does not even begin with a digit is no row: a title, a repeated
    // header, the closing source line.
    const std::string_view date = Field(line, plan, TextColumn::kDate);
    if (!StartsWithDigit(date)) return;
    const std::string_view own = TrimField(Field(line, plan, TextColumn::kTicker));
    if (plan.Has(TextColumn::kTicker) && !ticker.empty() && !EqualsIgnoringCase(own, ticker))
      return;
    TextRowRef ref{line, number, 0};
    if (!ParseRowDate(TrimField(date), order, ref.date)) ref.date = 0;
    groups.For(own).rows.push_back(ref);
  });
  return groups.Take();
}

namespace {

// The bar of one row (its date was read when it was indexed); false, with the reason, when it
// holds none.
bool ReadTextBar(const TextRowRef& ref, const TextHistoryPlan& plan, HistoryRow& row,
                 RowFault& fault) {
  if (ref.date == 0) {
    fault = HasDateShape(TrimField(Field(ref.line, plan, TextColumn::kDate)))
                ? RowFault::kNoSuchDay
                : RowFault::kNoDate;
    return false;
  }
  row.date = ref.date;
  const std::string_view line = ref.line;
  if (!Price(line, plan, TextColumn::kOpen, row.open, fault) ||
      !Price(line, plan, TextColumn::kHigh, row.high, fault) ||
      !Price(line, plan, TextColumn::kLow, row.low, fault) ||
      !Price(line, plan, TextColumn::kClose, row.close, fault))
    return false;
  row.adjClose = row.close;
  if (plan.Has(TextColumn::kAdjClose) &&
      !Price(line, plan, TextColumn::kAdjClose, row.adjClose, fault))
    return false;
  // A volume that is missing or no number is a volume of 0, not a reason to drop the bar; a
  // negative one is a fault of the row.
  if (!ReadNumberField(Field(line, plan, TextColumn::kVolume), plan.DecimalComma(), row.volume))
    row.volume = 0;
  return CheckBar(row, fault);
}

}  // namespace

void AddTextRow(const TextRowRef& ref, const TextHistoryPlan& plan, HistoryRows& into) {
  HistoryRow row;
  RowFault fault;
  if (ReadTextBar(ref, plan, row, fault))
    into.rows.push_back(row);
  else
    into.skippedRows.Add(fault, ref.number);
}

std::vector<HistoryRows> ReadTextRows(std::string_view body, const TextHistoryPlan& plan,
                                      std::string_view ticker) {
  const SlashOrder order = DecideSlashOrder(body, plan);
  std::vector<HistoryRows> out;
  for (const TextRowGroup& group : IndexTextRows(body, 1, plan, ticker, order)) {
    HistoryRows& rows = out.emplace_back();
    rows.symbol = group.ticker;
    for (const TextRowRef& ref : group.rows) AddTextRow(ref, plan, rows);
  }
  return out;
}

}  // namespace tarvex
