#include "quotes/HistoryReader.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/Text.h"
#include "quotes/DayRecordHistory.h"

namespace tarvex {

namespace {

// The first read of a file: enough for any header and, usually, for the newest bars as well.
constexpr std::size_t kHeadBytes = 64 * 1024;
// The first rows of a body, which say whether the file begins with its oldest or newest bars.
constexpr std::size_t kFirstRowsBytes = 4096;
// A generous size of one text row, for the first window that should hold the wanted rows.
constexpr std::size_t kBytesPerRowGuess = 96;
constexpr std::size_t kWindowGrowth = 4;
// No history is this large; a larger file is refused rather than read into memory whole.
constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

void PutOldestFirst(HistoryRows& group) {
  if (group.rows.size() >= 2 && group.rows.front().date > group.rows.back().date)
    std::reverse(group.rows.begin(), group.rows.end());
}

// The groups of rows of whole lines or records, in file order. `cutStart` and `cutEnd` say
// that the bytes begin or end inside the body, so a cut line there is no row.
std::vector<HistoryRows> ReadBody(std::string_view bytes, const HistoryFormat& format,
                                  bool cutStart, bool cutEnd) {
  if (format.layout == HistoryLayout::kDayRecords) return {ReadDayRecords(bytes)};
  if (cutStart) {
    const std::size_t feed = bytes.find('\n');
    bytes = feed == std::string_view::npos ? std::string_view() : bytes.substr(feed + 1);
  }
  if (cutEnd) {
    const std::size_t feed = bytes.rfind('\n');
    bytes = feed == std::string_view::npos ? std::string_view() : bytes.substr(0, feed + 1);
  }
  return ReadTextRows(bytes, format.text, {});
}

// The rows of `symbol` among the groups of a read: the only group of a layout that names no
// ticker; the group of that ticker (letter case aside); and, when the whole history was read
// and it names just one ticker, that one (a file AAPL.txt of ticker AAPL.US is AAPL's).
HistoryRows SelectSymbol(std::vector<HistoryRows>& groups, std::string_view symbol,
                         bool wholeHistory) {
  if (groups.size() == 1 && groups[0].symbol.empty()) return std::move(groups[0]);
  for (HistoryRows& group : groups)
    if (EqualsIgnoringCase(group.symbol, symbol)) return std::move(group);
  if (wholeHistory && groups.size() == 1) return std::move(groups[0]);
  return {};
}

// A file read in ranges of its body.
class HistoryFile {
 public:
  HistoryFile(const std::string& path, const HistoryFormat& format, std::uint64_t size)
      : path_(path), format_(format), size_(size), bodyStart_(BodyStart(format)) {}

  std::uint64_t BodySize() const { return size_ - bodyStart_; }

  // The groups of the first `bytes` of the body.
  std::vector<HistoryRows> First(std::uint64_t bytes) const {
    std::uint64_t end = std::min(size_, bodyStart_ + bytes);
    if (IsRecords()) end = bodyStart_ + (end - bodyStart_) / kDayRecordSize * kDayRecordSize;
    return Range(bodyStart_, end);
  }
  // The groups of the last `bytes` of the body.
  std::vector<HistoryRows> Last(std::uint64_t bytes) const {
    std::uint64_t from = size_ > bytes ? std::max(bodyStart_, size_ - bytes) : bodyStart_;
    if (IsRecords())
      from =
          bodyStart_ + (from - bodyStart_ + kDayRecordSize - 1) / kDayRecordSize * kDayRecordSize;
    return Range(from, size_);
  }

 private:
  static std::uint64_t BodyStart(const HistoryFormat& format) {
    return format.layout == HistoryLayout::kDayRecords ? 0 : format.text.bodyStart;
  }
  bool IsRecords() const { return format_.layout == HistoryLayout::kDayRecords; }

  std::vector<HistoryRows> Range(std::uint64_t from, std::uint64_t to) const {
    std::string bytes;
    if (to <= from || !ReadFileRange(path_, from, static_cast<std::size_t>(to - from), bytes))
      return {};
    return ReadBody(bytes, format_, from > bodyStart_, to < size_);
  }

  const std::string& path_;
  const HistoryFormat& format_;
  std::uint64_t size_;
  std::uint64_t bodyStart_;
};

// The newest `wanted` rows of the symbol, read from the end that holds the newest dates (the
// first rows of the file against the last ones say which); false when the ends cannot tell (no
// rows of the symbol near one of them).
bool ReadNewestEnd(const HistoryFile& file, std::string_view symbol, std::size_t wanted,
                   HistoryRows& out) {
  std::uint64_t window = std::max<std::uint64_t>(kFirstRowsBytes, wanted * kBytesPerRowGuess);
  auto first = file.First(kFirstRowsBytes);
  auto last = file.Last(window);
  const HistoryRows head = SelectSymbol(first, symbol, false);
  HistoryRows tail = SelectSymbol(last, symbol, false);
  if (head.rows.empty() || tail.rows.empty()) return false;
  const bool newestAtEnd = head.rows.front().date <= tail.rows.back().date;
  auto windowRows = [&](std::uint64_t bytes) {
    auto groups = newestAtEnd ? file.Last(bytes) : file.First(bytes);
    return SelectSymbol(groups, symbol, false);
  };
  HistoryRows chosen = newestAtEnd ? std::move(tail) : windowRows(window);
  while (chosen.rows.size() < wanted && window < file.BodySize()) {
    window *= kWindowGrowth;
    chosen = windowRows(window);
  }
  out = std::move(chosen);
  return true;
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
                                          HistoryLayout* layout) {
  const HistoryFormat format = SniffHistory(bytes.substr(0, kHeadBytes), bytes.size());
  if (layout) *layout = format.layout;
  if (format.layout == HistoryLayout::kUnknown) return {};
  const std::size_t bodyStart =
      format.layout == HistoryLayout::kDayRecords ? 0 : format.text.bodyStart;
  std::vector<HistoryRows> groups = ReadBody(bytes.substr(bodyStart), format, false, false);
  if (!symbol.empty()) {
    HistoryRows chosen = SelectSymbol(groups, symbol, true);
    groups.clear();
    if (!chosen.rows.empty() || chosen.skipped > 0) groups.push_back(std::move(chosen));
  }
  for (HistoryRows& group : groups) PutOldestFirst(group);
  return groups;
}

HistoryFileRead ReadHistoryFile(const std::string& path, std::string_view symbol,
                                std::size_t newestRows) {
  HistoryFileRead read;
  std::uint64_t size = 0;
  std::string head;
  if (!RegularFileSize(path, size) || !ReadFileRange(path, 0, kHeadBytes, head)) {
    read.failure = "cannot be read";
    return read;
  }
  if (size > kMaxFileBytes) {
    read.failure = "is larger than any history (256 MB)";
    return read;
  }
  const HistoryFormat format = SniffHistory(head, size);
  read.layout = format.layout;
  if (format.layout == HistoryLayout::kUnknown) return read;

  if (newestRows > 0 && size > head.size()) {
    const HistoryFile file(path, format, size);
    HistoryRows newest;
    if (ReadNewestEnd(file, symbol, newestRows, newest)) {
      PutOldestFirst(newest);
      read.symbols.push_back(std::move(newest));
      return read;
    }
  }
  std::string whole;
  if (size > head.size() && !ReadFileRange(path, 0, static_cast<std::size_t>(size), whole)) {
    read.failure = "cannot be read";
    return read;
  }
  read.symbols = ReadHistoryBytes(size > head.size() ? whole : head,
                                  newestRows > 0 ? symbol : std::string_view(), nullptr);
  return read;
}

}  // namespace tarvex
