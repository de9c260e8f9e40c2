#include "quotes/HistoryReader.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/Text.h"
#include "quotes/DayRecordHistory.h"

namespace tarvex {

namespace {

// What the sniffer looks at: enough for any header.
constexpr std::size_t kHeadBytes = 64 * 1024;
// No history is this large; a larger file is refused rather than read into memory.
constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

void KeepNewest(HistoryRows& group, std::size_t newestRows) {
  if (newestRows > 0 && group.rows.size() > newestRows)
    group.rows.erase(group.rows.begin(),
                     group.rows.end() - static_cast<std::ptrdiff_t>(newestRows));
}

// The rows of `symbol` among the groups of a read: the only group of a layout that names no
// ticker; the group of that ticker (letter case aside); and, when it names just one ticker,
// that one (a file AAPL.txt of ticker AAPL.US is AAPL's).
const TextRowGroup* SelectSymbol(const std::vector<TextRowGroup>& groups,
                                 std::string_view symbol) {
  for (const TextRowGroup& group : groups)
    if (EqualsIgnoringCase(group.ticker, symbol)) return &group;
  return groups.size() == 1 ? &groups[0] : nullptr;
}

// A text history's body read for one group of rows.
class TextBody {
 public:
  TextBody(std::string_view bytes, const TextHistoryPlan& plan)
      : plan_(plan), body_(bytes.substr(std::min(plan.bodyStart, bytes.size()))) {
    const std::string_view head = bytes.substr(0, std::min(plan.bodyStart, bytes.size()));
    firstLine_ = 1 + static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
    // The order of slashed dates is the file's, never a part's.
    order_ = DecideSlashOrder(body_, plan_);
  }

  std::vector<TextRowGroup> Index() const {
    return IndexTextRows(body_, firstLine_, plan_, {}, order_);
  }

  // The bars of a group, oldest first and each date once. With `newestRows`, only that many
  // of the newest are wanted: where the dates of every row of the group run one way strictly,
  // only the rows from the newest end are read until there are enough.
  HistoryRows Read(const TextRowGroup& group, std::size_t newestRows) const {
    HistoryRows out;
    out.symbol = group.ticker;
    std::vector<int> dates(group.rows.size());
    for (std::size_t k = 0; k < group.rows.size(); ++k) dates[k] = group.rows[k].date;
    const DateOrder order = OrderOfDates(dates);
    if (newestRows > 0 && order != DateOrder::kOther) {
      ReadNewest(group, order == DateOrder::kStrictlyAscending, newestRows, out);
      return out;
    }
    for (const TextRowRef& ref : group.rows) ReadRow(ref, out);
    PutInDateOrder(out);
    KeepNewest(out, newestRows);
    return out;
  }

 private:
  void ReadRow(const TextRowRef& ref, HistoryRows& out) const { AddTextRow(ref, plan_, out); }

  void ReadNewest(const TextRowGroup& group, bool newestAtEnd, std::size_t wanted,
                  HistoryRows& out) const {
    const std::size_t n = group.rows.size();
    for (std::size_t k = 0; k < n && out.rows.size() < wanted; ++k)
      ReadRow(group.rows[newestAtEnd ? n - 1 - k : k], out);
    std::reverse(out.rows.begin(), out.rows.end());
  }

  const TextHistoryPlan& plan_;
  std::string_view body_;
  std::size_t firstLine_ = 1;
  SlashOrder order_ = SlashOrder::kMonthFirst;
};

// The groups of a whole history: every group (`symbol` empty) or the one of `symbol`.
std::vector<HistoryRows> ReadGroups(std::string_view bytes, const HistoryFormat& format,
                                    std::string_view symbol, std::size_t newestRows) {
  std::vector<HistoryRows> out;
  if (format.layout == HistoryLayout::kDayRecords) {
    out.push_back(ReadDayRecords(bytes));
    PutInDateOrder(out.back());
    KeepNewest(out.back(), newestRows);
    return out;
  }
  const TextBody body(bytes, format.text);
  const std::vector<TextRowGroup> groups = body.Index();
  if (symbol.empty()) {
    for (const TextRowGroup& group : groups) out.push_back(body.Read(group, newestRows));
  } else if (const TextRowGroup* chosen = SelectSymbol(groups, symbol)) {
    out.push_back(body.Read(*chosen, newestRows));
  }
  return out;
}

}  // namespace

HistoryFormat SniffHistory(std::string_view head, std::uint64_t totalSize) {
  HistoryFormat format;
  if (LooksLikeDayRecords(head, totalSize))
    format.layout = HistoryLayout::kDayRecords;
  else if (FindTextHeader(head, format.text))
    format.layout = format.text.layout;
  return format;
}

const char* HistoryLayoutsRead() {
  return "delimited text with a header naming Date, Open, High, Low and Close (comma, "
         "semicolon or tab), the text export of Chinese trading terminals (日期 开盘 最高 最低 "
         "收盘), the <TICKER>,<PER>,<DTYYYYMMDD> layout, and 32-byte binary day records";
}

std::vector<HistoryRows> ReadHistoryBytes(std::string_view bytes, std::string_view symbol,
                                          HistoryLayout* layout, std::size_t newestRows) {
  const HistoryFormat format = SniffHistory(bytes.substr(0, kHeadBytes), bytes.size());
  if (layout) *layout = format.layout;
  if (format.layout == HistoryLayout::kUnknown) return {};
  std::vector<HistoryRows> groups = ReadGroups(bytes, format, symbol, newestRows);
  if (!symbol.empty())
    std::erase_if(groups, [](const HistoryRows& g) { return g.rows.empty() && g.skipped() == 0; });
  return groups;
}

HistoryFileRead ReadHistoryFile(const std::string& path, std::string_view symbol,
                                std::size_t newestRows) {
  HistoryFileRead read;
  std::uint64_t size = 0;
  if (!RegularFileSize(path, size)) {
    read.failure = "cannot be read";
    return read;
  }
  if (size > kMaxFileBytes) {
    read.failure = "is larger than any history (256 MB)";
    return read;
  }
  std::string bytes;
  if (!ReadWholeFile(path, kMaxFileBytes, bytes)) {
    read.failure = "cannot be read";
    return read;
  }
  read.symbols =
      ReadHistoryBytes(bytes, newestRows > 0 ? symbol : std::string_view(), &read.layout,
                       newestRows);
  return read;
}

}  // namespace tarvex
