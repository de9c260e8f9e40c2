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

std::string_view Field(const std::vector<std::string_view>& fields, const TextHistoryPlan& plan,
                       TextColumn column) {
  const int at = plan.FieldOf(column);
  return at >= 0 && static_cast<std::size_t>(at) < fields.size()
             ? fields[static_cast<std::size_t>(at)]
             : std::string_view();
}

// Calls `visit` with the fields of every line that is not blank.
template <typename Visit>
void ForEachLine(std::string_view text, char separator, Visit visit) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && !visit(SplitFields(line, separator))) return;
  }
}

// The order of dates with slashes and the year last, as the first date that can tell says.
SlashOrder DecideSlashOrder(std::string_view lines, const TextHistoryPlan& plan) {
  SlashOrder order = SlashOrder::kMonthFirst;
  ForEachLine(lines, plan.separator, [&](const std::vector<std::string_view>& fields) {
    const std::string_view date = Field(fields, plan, TextColumn::kDate);
    if (date.find('/') == std::string_view::npos) return date.empty();  // no slashes: no question
    return !RevealsSlashOrder(date, order);
  });
  return order;
}

bool Price(const std::vector<std::string_view>& fields, const TextHistoryPlan& plan,
           TextColumn column, double& value) {
  return ReadNumberField(Field(fields, plan, column), plan.DecimalComma(), value) && value > 0;
}

bool StartsWithDigit(std::string_view field) {
  field = TrimField(field);
  return !field.empty() && field.front() >= '0' && field.front() <= '9';
}

// The groups of rows, one per ticker, in the order the tickers first appear.
class TickerGroups {
 public:
  HistoryRows& For(std::string_view ticker) {
    const auto [at, added] = index_.try_emplace(std::string(ticker), groups_.size());
    if (added) groups_.push_back(HistoryRows{std::string(ticker), {}, 0});
    return groups_[at->second];
  }
  std::vector<HistoryRows> Take() { return std::move(groups_); }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<HistoryRows> groups_;
};

// The bar of one row; false when it holds none.
bool ReadBar(const std::vector<std::string_view>& fields, const TextHistoryPlan& plan,
             SlashOrder order, HistoryRow& row) {
  if (!ParseRowDate(Field(fields, plan, TextColumn::kDate), order, row.date)) return false;
  if (!Price(fields, plan, TextColumn::kOpen, row.open) ||
      !Price(fields, plan, TextColumn::kHigh, row.high) ||
      !Price(fields, plan, TextColumn::kLow, row.low) ||
      !Price(fields, plan, TextColumn::kClose, row.close))
    return false;
  row.adjClose = row.close;
  if (plan.Has(TextColumn::kAdjClose) && !Price(fields, plan, TextColumn::kAdjClose, row.adjClose))
    return false;
  // A volume that is missing or no number is a volume of 0, not a reason to drop the bar.
  if (!ReadNumberField(Field(fields, plan, TextColumn::kVolume), plan.DecimalComma(), row.volume) ||
      row.volume < 0)
    row.volume = 0;
  return true;
}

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

std::vector<HistoryRows> ReadTextRows(std::string_view lines, const TextHistoryPlan& plan,
                                      std::string_view ticker) {
  const SlashOrder order = DecideSlashOrder(lines, plan);
  TickerGroups groups;
  ForEachLine(lines, plan.separator, [&](const std::vector<std::string_view>& fields) {
    // A line whose date field does not even begin with a digit is no row: a title, a repeated
    // header, the closing source line.
    if (!StartsWithDigit(Field(fields, plan, TextColumn::kDate))) return true;
    const std::string_view own = TrimField(Field(fields, plan, TextColumn::kTicker));
    if (plan.Has(TextColumn::kTicker) && !ticker.empty() && !EqualsIgnoringCase(own, ticker))
      return true;
    HistoryRows& group = groups.For(own);
    HistoryRow row;
    if (ReadBar(fields, plan, order, row))
      group.rows.push_back(row);
    else
      ++group.skipped;
    return true;
  });
  return groups.Take();
}

}  // namespace tarvex
