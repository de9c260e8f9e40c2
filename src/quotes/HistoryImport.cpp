#include "quotes/HistoryImport.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "quotes/CListHolder.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryReader.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// The names of the files a folder walk takes (letter case aside).
constexpr const char* kHistoryExtensions[] = {".csv", ".txt", ".day"};
// Refusals, files and splits named one by one in the summary line; the rest are counted.
constexpr std::size_t kRefusalsNamed = 10;
constexpr std::size_t kFilesNamed = 3;
constexpr std::size_t kSplitsNamed = 10;
constexpr std::size_t kMaxSymbolLength = 78;
constexpr std::uint64_t kMaxEventsBytes = 16 * 1024 * 1024;

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool IsHistoryFileName(const fs::path& path) {
  const std::string extension = path.extension().string();
  for (const char* known : kHistoryExtensions)
    if (EqualsIgnoringCase(extension, known)) return true;
  return false;
}

// The symbol of an events file: its name without ".events.csv" (or without its extension).
std::string EventsSymbol(const std::string& file) {
  const std::string name = fs::path(file).filename().string();
  if (IsEventsFileName(name))
    return ImportSymbol(name.substr(0, name.size() - std::string_view(kEventsSuffix).size()));
  return ImportSymbol(fs::path(file).stem().string());
}

// Up to kFilesNamed of the notes that `has` picks, described by `describe`, then how many more.
template <typename Has, typename Describe>
std::string NamedNotes(const std::vector<ImportFileNote>& notes, Has has, Describe describe) {
  std::string text;
  std::size_t named = 0, more = 0;
  for (const ImportFileNote& note : notes) {
    if (!has(note)) continue;
    if (named == kFilesNamed) {
      ++more;
      continue;
    }
    text += (named++ == 0 ? "" : "; ") + describe(note);
  }
  if (more > 0) text += "; and " + Count(more, "file", "files") + " more";
  return text;
}

std::string RowsPart(const ImportSummary& s) {
  std::string text = Count(s.rows, "row", "rows");
  const StoreMerge& m = s.merged;
  if (m.corrected + m.unchanged > 0 || m.replaced)
    text += " (" + std::to_string(m.added) + " new, " + std::to_string(m.corrected) +
            " corrected, " + std::to_string(m.unchanged) + " unchanged)";
  return text;
}

std::string SkippedPart(const ImportSummary& s) {
  std::string text = Count(s.rowsSkipped, "row", "rows") + " skipped";
  const std::string why = NamedNotes(
      s.notes, [](const ImportFileNote& n) { return n.skipped.Total() > 0; },
      [](const ImportFileNote& n) { return n.file + ": " + n.skipped.Describe("line"); });
  return why.empty() ? text : text + " (" + why + ")";
}

// The clauses about what was changed on the way in, each only when it happened.
std::string ChangesPart(const ImportSummary& s) {
  std::string text;
  if (s.datesTwice > 0)
    text += ", " + Count(s.datesTwice, "date", "dates") + " given twice, the later row kept";
  const std::string sorted = NamedNotes(
      s.notes, [](const ImportFileNote& n) { return n.reordered; },
      [](const ImportFileNote& n) { return n.file; });
  if (!sorted.empty()) text += ", rows out of date order sorted in " + sorted;
  const std::string cut = NamedNotes(
      s.notes, [](const ImportFileNote& n) { return n.cutOffBytes > 0; },
      [](const ImportFileNote& n) {
        return n.file + " ends in an incomplete record (" +
               Count(n.cutOffBytes, "byte", "bytes") + " left out)";
      });
  if (!cut.empty()) text += ", " + cut;
  if (s.merged.replaced) text += ", histories replaced whole as asked";
  if (s.eventsStored > 0) text += ", " + Count(s.eventsStored, "event", "events") + " stored";
  for (const std::string& folded : s.merged.foldedIn)
    text += ", " + folded + " folded into the file of its symbol in capitals";
  return text;
}

std::string SplitsPart(const ImportSummary& s) {
  std::string text;
  for (std::size_t k = 0; k < s.splits.size() && k < kSplitsNamed; ++k) {
    const ImportSplit& split = s.splits[k];
    const std::string date = IsoDate(split.split.date);
    text += "; " + split.symbol + ": ";
    text += split.stored ? "a " + split.split.Ratio() + " split stored on " + date
                         : "the move on " + date + " looks like a " + split.split.Ratio() +
                               " split and no split is stored (--detect-splits stores it)";
  }
  if (s.splits.size() > kSplitsNamed)
    text += "; and " + std::to_string(s.splits.size() - kSplitsNamed) + " more";
  return text;
}

}  // namespace

std::string ImportSymbol(std::string_view name) {
  const std::string upper = ToUpper(std::string(name));
  const bool shanghai = upper.rfind("SH", 0) == 0;
  if (!shanghai && upper.rfind("SZ", 0) != 0) return upper;
  std::string_view code = std::string_view(upper).substr(2);
  if (!code.empty() && code.front() == '#') code.remove_prefix(1);
  if (code.size() != 6 || !AllDigits(code)) return upper;
  return std::string(code) + (shanghai ? ".SS" : ".SZ");
}

bool IsImportableSymbol(const std::string& symbol) {
  if (symbol.size() > kMaxSymbolLength || !IsSafeFileComponent(symbol)) return false;
  return symbol.find_first_of(" \t()") == std::string::npos;
}

std::string ImportSummary::Line() const {
  std::set<std::string> refusedFiles;
  for (const ImportRefusal& r : refused) refusedFiles.insert(r.file);
  std::string line = "Import: " + Count(filesRead, "file", "files") + " read, " +
                     Count(symbols.size(), "symbol", "symbols") + " written, " + RowsPart(*this) +
                     ", " + SkippedPart(*this) + ChangesPart(*this) + ", " +
                     Count(refusedFiles.size(), "file", "files") + " refused";
  for (std::size_t k = 0; k < refused.size() && k < kRefusalsNamed; ++k)
    line += (k == 0 ? ": " : "; ") + refused[k].file + " (" + refused[k].reason + ")";
  if (refused.size() > kRefusalsNamed)
    line += "; and " + std::to_string(refused.size() - kRefusalsNamed) + " more";
  if (filesNotRead > 0)
    line += "; cancelled, " + Count(filesNotRead, "file", "files") + " not read";
  line += SplitsPart(*this);
  if (list > 0) {
    line +=
        "; list " + std::to_string(list) + ": " + Count(listAdded, "symbol", "symbols") + " added";
    if (listLeftOut > 0) line += ", " + std::to_string(listLeftOut) + " found no empty slot";
    if (listWriteFailed) line += ", but the list file could not be written";
  }
  return line + ".";
}

HistoryImport::HistoryImport(const DataFolder& folder, const std::vector<std::string>& paths,
                             ImportOptions options)
    : folder_(folder), options_(options), store_(folder) {
  for (const std::string& path : paths) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
      files_.push_back(path);
    } else if (fs::is_directory(path, error)) {
      std::vector<std::string> found;
      for (fs::recursive_directory_iterator
               it(path, fs::directory_options::skip_permission_denied, error),
           end;
           !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && IsHistoryFileName(it->path()))
          found.push_back(it->path().string());
      if (error) Refuse(path, "the folder could not be walked (" + error.message() + ")");
      std::sort(found.begin(), found.end());
      files_.insert(files_.end(), found.begin(), found.end());
    } else {
      Refuse(path,
             fs::exists(path, error) ? "neither a file nor a folder" : "no such file or folder");
    }
  }
}

void HistoryImport::Refuse(const std::string& file, std::string reason) {
  summary_.refused.push_back(ImportRefusal{file, std::move(reason)});
}

void HistoryImport::ImportFile(std::size_t k) {
  if (k >= files_.size()) return;
  const std::string& file = files_[k];
  ++summary_.filesRead;
  std::string head;
  if (ReadFilePrefix(file, 256, head) &&
      (IsEventsFileName(fs::path(file).filename().string()) || LooksLikeEventsCsv(head))) {
    std::string text;
    if (!ReadWholeFile(file, kMaxEventsBytes, text)) return Refuse(file, "cannot be read");
    return ImportEvents(file, text);
  }
  const HistoryFileRead read = ReadHistoryFile(file, {}, 0);
  if (!read.failure.empty()) return Refuse(file, read.failure);
  if (read.layout == HistoryLayout::kUnknown) return Refuse(file, "in none of the layouts read");
  if (read.symbols.empty()) return Refuse(file, "no bar in it");
  const std::string stem = fs::path(file).stem().string();
  for (const HistoryRows& group : read.symbols)
    ImportRows(file, group.symbol.empty() ? stem : group.symbol, group);
}

void HistoryImport::ImportEvents(const std::string& file, const std::string& text) {
  const std::string symbol = EventsSymbol(file);
  if (!IsImportableSymbol(symbol))
    return Refuse(file, "\"" + symbol + "\" cannot be a symbol's file name");
  std::vector<HistoryEvent> events;
  std::string error;
  if (!ParseEventsCsv(text, events, error)) return Refuse(file, error);
  StoreMerge merge;
  if (!store_.Merge(symbol, {}, events, false, merge, error)) return Refuse(file, error);
  summary_.eventsStored += merge.eventsAdded + merge.eventsChanged;
  summary_.merged.Add(merge);
}

void HistoryImport::NoteSplits(const std::string& symbol, StoredHistory& merged, int from) {
  std::vector<HistoryEvent> stored;
  for (const SuspectedSplit& split : FindSuspectedSplits(merged.rows, merged.events, from)) {
    summary_.splits.push_back({symbol, split, options_.detectSplits});
    HistoryEvent event;
    event.date = split.date;
    event.newShares = split.newShares;
    event.oldShares = split.oldShares;
    stored.push_back(event);
  }
  if (!options_.detectSplits || stored.empty()) return;
  StoreMerge ignored;
  AddEvents(merged, stored, ignored);
}

void HistoryImport::ImportRows(const std::string& file, const std::string& name,
                               const HistoryRows& group) {
  const std::string symbol = ImportSymbol(name);
  if (!IsImportableSymbol(symbol))
    return Refuse(file, "\"" + symbol + "\" cannot be a symbol's file name");
  ImportFileNote note{file, group.skippedRows, group.reordered, group.cutOffBytes};
  if (group.rows.empty()) return Refuse(file, symbol + ": no bar in it");
  StoredHistory merged;
  StoreMerge merge;
  std::string error;
  if (!store_.PrepareMerge(symbol, group.rows, {}, options_.replace, merged, merge, error))
    return Refuse(file, error);
  const std::size_t eventsBefore = merged.events.size();
  NoteSplits(symbol, merged, group.rows.front().date);
  if (!store_.Write(symbol, merged, merge, error)) return Refuse(file, error);
  summary_.eventsStored += merged.events.size() - eventsBefore;
  summary_.merged.Add(merge);
  summary_.rows += group.rows.size();
  summary_.rowsSkipped += group.skipped();
  summary_.datesTwice += group.datesTwice;
  if (note.skipped.Total() > 0 || note.reordered || note.cutOffBytes > 0)
    summary_.notes.push_back(std::move(note));
  if (std::find(summary_.symbols.begin(), summary_.symbols.end(), symbol) == summary_.symbols.end())
    summary_.symbols.push_back(symbol);
}

void HistoryImport::FillList(int n) {
  if (n < 1 || n > kListCount) return;
  summary_.list = n;
  CListHolder lists;
  lists.ReadListFile(folder_, n);
  std::vector<std::string> entries;
  for (const std::string& entry : lists.m_entries)
    if (!entry.empty()) entries.push_back(entry);
  auto listed = [&entries](const std::string& symbol) {
    for (const std::string& entry : entries) {
      std::string label, code;
      CListHolder::SplitEntry(entry, label, code);
      if (label == symbol || code == symbol) return true;
    }
    return false;
  };
  for (const std::string& symbol : summary_.symbols) {
    if (listed(symbol)) continue;
    if (entries.size() >= static_cast<std::size_t>(kListSlots)) {
      ++summary_.listLeftOut;
      continue;
    }
    entries.push_back(symbol);
    ++summary_.listAdded;
  }
  if (summary_.listAdded == 0) return;
  std::string codes;
  for (const std::string& entry : entries) codes += (codes.empty() ? "" : " ") + entry;
  summary_.listWriteFailed = !CListHolder::WriteListFile(folder_, n, codes);
}

ImportSummary ImportHistories(const DataFolder& folder, const std::vector<std::string>& paths,
                              int list, UserInterface& ui, ImportOptions options) {
  HistoryImport import(folder, paths, options);
  ui.SetProgressRange(static_cast<int>(import.FileCount()));
  for (std::size_t k = 0; k < import.FileCount(); ++k) {
    // A cancel ends the import between two files; the list is then left as it was.
    if (ui.Cancelled()) return import.Cancelled(import.FileCount() - k);
    // One file is one step: it is brought in whole or refused before the next begins.
    import.ImportFile(k);
    ui.StepProgress();
  }
  if (list > 0) import.FillList(list);
  return import.Summary();
}

}  // namespace tarvex
