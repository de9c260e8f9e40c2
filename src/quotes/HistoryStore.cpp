#include "quotes/HistoryStore.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Text.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryReader.h"
#include "quotes/QuoteText.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPlainHeader = "Date,Open,High,Low,Close,Adj Close,Volume\n";
constexpr const char* kEventsHeader = "Date,Kind,Value";
constexpr const char* kSplitWord = "split";
constexpr const char* kDividendWord = "dividend";
// The names a symbol's history may have, in the order readers look for them.
constexpr const char* kHistoryExtensions[] = {".csv", ".txt", ".day"};
constexpr std::uint64_t kMaxEventsBytes = 16 * 1024 * 1024;

// The shortest text that reads back as the same number: without an exponent wherever that fits
// the 64 characters a number field of a history may have, with one beyond (1e70 would
// otherwise take 71 digits, and the field would be left empty and the bar lost).
void AppendNumber(std::string& out, double value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc()) result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

bool SamePrices(const HistoryRow& a, const HistoryRow& b) {
  return a.open == b.open && a.high == b.high && a.low == b.low && a.close == b.close &&
         a.adjClose == b.adjClose && a.volume == b.volume;
}

// The stored rows and the incoming ones by date, the incoming winning.
std::vector<HistoryRow> MergeRows(const std::vector<HistoryRow>& stored,
                                  const std::vector<HistoryRow>& incoming, StoreMerge& merge) {
  std::vector<HistoryRow> out;
  out.reserve(stored.size() + incoming.size());
  std::size_t s = 0, i = 0;
  while (s < stored.size() || i < incoming.size()) {
    if (i == incoming.size() || (s < stored.size() && stored[s].date < incoming[i].date)) {
      out.push_back(stored[s++]);
      ++merge.kept;
    } else if (s == stored.size() || incoming[i].date < stored[s].date) {
      out.push_back(incoming[i++]);
      ++merge.added;
    } else {
      ++(SamePrices(stored[s], incoming[i]) ? merge.unchanged : merge.corrected);
      out.push_back(incoming[i++]);
      ++s;
    }
  }
  return out;
}

bool SameEvent(const HistoryEvent& a, const HistoryEvent& b) {
  return a.date == b.date && a.kind == b.kind;
}

bool EventsDiffer(const HistoryEvent& a, const HistoryEvent& b) {
  return a.newShares != b.newShares || a.oldShares != b.oldShares || a.dividend != b.dividend;
}

std::vector<HistoryEvent> MergeEvents(std::vector<HistoryEvent> stored,
                                      const std::vector<HistoryEvent>& incoming,
                                      StoreMerge& merge) {
  for (const HistoryEvent& event : incoming) {
    auto same = std::find_if(stored.begin(), stored.end(),
                             [&](const HistoryEvent& e) { return SameEvent(e, event); });
    if (same == stored.end()) {
      stored.push_back(event);
      ++merge.eventsAdded;
    } else {
      if (EventsDiffer(*same, event)) ++merge.eventsChanged;
      *same = event;
    }
  }
  std::stable_sort(stored.begin(), stored.end(), [](const HistoryEvent& a, const HistoryEvent& b) {
    return a.date != b.date ? a.date < b.date : a.kind < b.kind;
  });
  return stored;
}

bool ParseEventLine(const std::vector<std::string>& fields, HistoryEvent& event) {
  if (fields.size() != 3 || !ParseRowDate(TrimField(fields[0]), SlashOrder::kMonthFirst, event.date))
    return false;
  const std::string kind = ToLower(std::string(TrimField(fields[1])));
  const std::string_view value = TrimField(fields[2]);
  if (kind == kSplitWord) {
    event.kind = HistoryEventKind::kSplit;
    return ParseSplitRatio(value, event.newShares, event.oldShares);
  }
  if (kind == kDividendWord) {
    event.kind = HistoryEventKind::kDividend;
    constexpr double kMostDividend = 1e9;
    return ReadNumberField(value, false, event.dividend) && event.dividend > 0 &&
           event.dividend <= kMostDividend;
  }
  return false;
}

// The names in a folder that are `label` + a history extension in another letter case.
std::string FindInAnyCase(const std::string& folder, const std::string& label) {
  std::error_code error;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  for (const char* extension : kHistoryExtensions)
    for (const std::string& name : names)
      if (EqualsIgnoringCase(name, label + extension)) return JoinDataPath(folder, name);
  return {};
}

bool IsStoredName(const std::string& path, const std::string& symbol) {
  const std::string name = fs::path(path).filename().string();
  for (const char* extension : kHistoryExtensions)
    if (name == symbol + extension) return true;
  return false;
}

}  // namespace

void AddEvents(StoredHistory& history, const std::vector<HistoryEvent>& events,
               StoreMerge& merge) {
  history.events = MergeEvents(std::move(history.events), events, merge);
}

std::string PlainHistoryCsv(const std::vector<HistoryRow>& rows) {
  std::string text = kPlainHeader;
  text.reserve(rows.size() * 64 + text.size());
  for (const HistoryRow& row : rows) {
    text += IsoDate(row.date);
    for (double value : {row.open, row.high, row.low, row.close, row.adjClose, row.volume}) {
      text += ',';
      AppendNumber(text, value);
    }
    text += '\n';
  }
  return text;
}

void StoreMerge::Add(const StoreMerge& other) {
  added += other.added;
  corrected += other.corrected;
  unchanged += other.unchanged;
  kept += other.kept;
  eventsAdded += other.eventsAdded;
  eventsChanged += other.eventsChanged;
  replaced = replaced || other.replaced;
  foldedIn.insert(foldedIn.end(), other.foldedIn.begin(), other.foldedIn.end());
}

std::string EventsCsv(const std::vector<HistoryEvent>& events) {
  std::string text = std::string(kEventsHeader) + "\n";
  for (const HistoryEvent& event : events) {
    text += IsoDate(event.date);
    if (event.kind == HistoryEventKind::kSplit) {
      text += std::string(",") + kSplitWord + ",";
      AppendNumber(text, event.newShares);
      text += ':';
      AppendNumber(text, event.oldShares);
    } else {
      text += std::string(",") + kDividendWord + ",";
      AppendNumber(text, event.dividend);
    }
    text += '\n';
  }
  return text;
}

bool ParseSplitRatio(std::string_view text, double& newShares, double& oldShares) {
  // Splits in practice stay far inside these bounds; a ratio beyond them is a slip of the pen.
  constexpr double kMostShares = 1e6, kMostRatio = 1e4;
  const std::size_t at = text.find_first_of(":/");
  if (at == std::string_view::npos || !ReadNumberField(text.substr(0, at), false, newShares) ||
      !ReadNumberField(text.substr(at + 1), false, oldShares))
    return false;
  const double ratio = newShares / oldShares;
  return newShares > 0 && oldShares > 0 && newShares <= kMostShares && oldShares <= kMostShares &&
         ratio <= kMostRatio && ratio >= 1 / kMostRatio;
}

bool LooksLikeEventsCsv(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::string_view first = TrimBlanks(text.substr(0, text.find('\n')));
  return EqualsIgnoringCase(first, kEventsHeader);
}

bool ParseEventsCsv(std::string_view text, std::vector<HistoryEvent>& events, std::string& error) {
  events.clear();
  if (!LooksLikeEventsCsv(text)) {
    error = "its first line is not \"" + std::string(kEventsHeader) + "\"";
    return false;
  }
  std::vector<std::vector<std::string>> records;
  if (!ParseCsvRecords(text, records)) {
    error = "a quoted field is not closed";
    return false;
  }
  for (std::size_t line = 1; line < records.size(); ++line) {
    const auto& fields = records[line];
    if (fields.size() == 1 && TrimBlanks(fields[0]).empty()) continue;
    HistoryEvent event;
    if (!ParseEventLine(fields, event)) {
      error = "line " + std::to_string(line + 1) + " is not a split (DATE,split,2:1) or a dividend "
              "(DATE,dividend,0.5)";
      return false;
    }
    events.push_back(event);
  }
  StoreMerge ignored;
  events = MergeEvents({}, events, ignored);
  return true;
}

std::string EventsFileBeside(const std::string& historyPath) {
  const fs::path path(historyPath);
  return (path.parent_path() / (path.stem().string() + kEventsSuffix)).string();
}

bool IsEventsFileName(std::string_view name) {
  const std::string_view suffix = kEventsSuffix;
  return name.size() > suffix.size() &&
         EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

std::string FindHistoryFile(const std::string& folder, const std::string& label) {
  for (const char* extension : kHistoryExtensions) {
    const std::string path = JoinDataPath(folder, label + extension);
    if (FileExists(path)) return path;
  }
  return FindInAnyCase(folder, label);
}

HistoryStore::HistoryStore(const DataFolder& folder) : folder_(folder) {}

std::string HistoryStore::Folder() const {
  return folder_.File(kHistFolder);
}

std::string HistoryStore::FileOf(const std::string& symbol) const {
  return FindHistoryFile(Folder(), symbol);
}

bool HistoryStore::ReadRows(const std::string& symbol, std::vector<HistoryRow>& rows,
                            std::string& error) const {
  rows.clear();
  const std::string path = FileOf(symbol);
  if (path.empty()) return true;
  const HistoryFileRead read = ReadHistoryFile(path, {}, 0);
  const std::string shown = "HIST/" + fs::path(path).filename().string();
  if (!read.failure.empty()) {
    error = shown + " " + read.failure;
    return false;
  }
  if (read.layout == HistoryLayout::kUnknown) {
    error = shown + " is in none of the layouts read";
    return false;
  }
  // A stored file holds one symbol; of a ticker file, the symbol's rows.
  for (const HistoryRows& group : read.symbols)
    if (read.symbols.size() == 1 || EqualsIgnoringCase(group.symbol, symbol)) rows = group.rows;
  return true;
}

bool HistoryStore::ReadEvents(const std::string& symbol, std::vector<HistoryEvent>& events,
                              std::string& error) const {
  events.clear();
  const std::string stored = FileOf(symbol);
  const std::string path = EventsFileBeside(
      stored.empty() ? JoinDataPath(Folder(), symbol + ".csv") : stored);
  if (!FileExists(path)) return true;
  std::string text;
  if (!ReadWholeFile(path, kMaxEventsBytes, text)) {
    error = "HIST/" + fs::path(path).filename().string() + " cannot be read";
    return false;
  }
  if (ParseEventsCsv(text, events, error)) return true;
  error = "HIST/" + fs::path(path).filename().string() + ": " + error;
  return false;
}

bool HistoryStore::PrepareMerge(const std::string& symbol, const std::vector<HistoryRow>& rows,
                                const std::vector<HistoryEvent>& events, bool replace,
                                StoredHistory& merged, StoreMerge& merge,
                                std::string& error) const {
  merge = StoreMerge();
  merged = StoredHistory();
  merged.foundFile = FileOf(symbol);
  std::vector<HistoryRow> stored;
  // What is stored must be read before anything replaces it; a file that cannot be read is
  // left alone unless the user asked for it to be replaced.
  if (!replace && (!ReadRows(symbol, stored, error) || !ReadEvents(symbol, merged.events, error))) {
    error += "; nothing was written";
    return false;
  }
  if (replace) {
    merged.rows = rows;
    merge.added = rows.size();
    merge.replaced = true;
    std::string ignored;
    if (!ReadEvents(symbol, merged.events, ignored)) merged.events.clear();
  } else {
    merged.rows = MergeRows(stored, rows, merge);
  }
  AddEvents(merged, events, merge);
  return true;
}

bool HistoryStore::Write(const std::string& symbol, const StoredHistory& merged,
                         StoreMerge& merge, std::string& error) const {
  const std::string folder = Folder();
  if (!MakeDirectory(folder_.Path()) || !MakeDirectory(folder)) {
    error = "the folder HIST could not be made";
    return false;
  }
  const std::string target = JoinDataPath(folder, symbol + ".csv");
  if (!merged.rows.empty() && !WriteReportFile(target, PlainHistoryCsv(merged.rows))) {
    error = "HIST/" + symbol + ".csv could not be written";
    return false;
  }
  const std::string eventsTarget = JoinDataPath(folder, symbol + kEventsSuffix);
  if (!merged.events.empty() && !WriteReportFile(eventsTarget, EventsCsv(merged.events))) {
    error = "HIST/" + symbol + kEventsSuffix + " could not be written";
    return false;
  }
  // The same symbol in another letter case is now in SYMBOL.csv; two files of one symbol would
  // be scanned twice and analysed by whichever name was typed.
  const std::string& found = merged.foundFile;
  if (!found.empty() && !IsStoredName(found, symbol) && !merged.rows.empty()) {
    std::error_code ignored;
    const std::string foundEvents = EventsFileBeside(found);
    fs::remove(found, ignored);
    if (foundEvents != eventsTarget) fs::remove(foundEvents, ignored);
    merge.foldedIn.push_back("HIST/" + fs::path(found).filename().string());
  }
  return true;
}

bool HistoryStore::Merge(const std::string& symbol, const std::vector<HistoryRow>& rows,
                         const std::vector<HistoryEvent>& events, bool replace, StoreMerge& merge,
                         std::string& error) const {
  StoredHistory merged;
  return PrepareMerge(symbol, rows, events, replace, merged, merge, error) &&
         Write(symbol, merged, merge, error);
}

}  // namespace tarvex
