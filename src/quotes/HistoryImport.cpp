#include "quotes/HistoryImport.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "quotes/CListHolder.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryReader.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHistFolder = "\\HIST";
constexpr const char* kPlainHeader = "Date,Open,High,Low,Close,Adj Close,Volume\n";
// The names of the files a folder walk takes (letter case aside).
constexpr const char* kHistoryExtensions[] = {".csv", ".txt", ".day"};
// Refusals named one by one in the summary line; the rest are counted.
constexpr std::size_t kRefusalsNamed = 10;
constexpr std::size_t kMaxSymbolLength = 78;

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The shortest text that reads back as the same number, never in exponent form.
void AppendNumber(std::string& out, double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  out.append(text, result.ec == std::errc() ? result.ptr : text);
}

std::string PlainCsv(const std::vector<HistoryRow>& rows) {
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

bool IsHistoryFileName(const fs::path& path) {
  const std::string extension = path.extension().string();
  for (const char* known : kHistoryExtensions)
    if (EqualsIgnoringCase(extension, known)) return true;
  return false;
}

// The newest day of a history already in "HIST"; 0 when there is none to read.
int NewestDayOf(const std::string& path, const std::string& symbol) {
  if (!FileExists(path)) return 0;
  const HistoryFileRead read = ReadHistoryFile(path, symbol, 1);
  if (read.symbols.empty() || read.symbols[0].rows.empty()) return 0;
  return read.symbols[0].rows.back().date;
}

std::string HistFile(const std::string& symbol) {
  return "HIST/" + symbol + ".csv";
}

}  // namespace

std::string ImportSymbol(std::string_view name) {
  const std::string lower = ToLower(std::string(name));
  const bool shanghai = lower.rfind("sh", 0) == 0;
  if (!shanghai && lower.rfind("sz", 0) != 0) return std::string(name);
  std::string_view code = std::string_view(name).substr(2);
  if (!code.empty() && code.front() == '#') code.remove_prefix(1);
  if (code.size() != 6 || !AllDigits(code)) return std::string(name);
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
                     Count(symbols.size(), "symbol", "symbols") + " written, " +
                     Count(rows, "row", "rows") + ", " + Count(rowsSkipped, "row", "rows") +
                     " skipped, " + Count(refusedFiles.size(), "file", "files") + " refused";
  for (std::size_t k = 0; k < refused.size() && k < kRefusalsNamed; ++k)
    line += (k == 0 ? ": " : "; ") + refused[k].file + " (" + refused[k].reason + ")";
  if (refused.size() > kRefusalsNamed)
    line += "; and " + std::to_string(refused.size() - kRefusalsNamed) + " more";
  if (filesNotRead > 0)
    line += "; cancelled, " + Count(filesNotRead, "file", "files") + " not read";
  if (list > 0) {
    line +=
        "; list " + std::to_string(list) + ": " + Count(listAdded, "symbol", "symbols") + " added";
    if (listLeftOut > 0) line += ", " + std::to_string(listLeftOut) + " found no empty slot";
    if (listWriteFailed) line += ", but the list file could not be written";
  }
  return line + ".";
}

HistoryImport::HistoryImport(const DataFolder& folder, const std::vector<std::string>& paths)
    : folder_(folder) {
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
  const HistoryFileRead read = ReadHistoryFile(file, {}, 0);
  if (!read.failure.empty()) return Refuse(file, read.failure);
  if (read.layout == HistoryLayout::kUnknown) return Refuse(file, "in none of the layouts read");
  if (read.symbols.empty()) return Refuse(file, "no bar in it");
  const std::string stem = fs::path(file).stem().string();
  for (const HistoryRows& group : read.symbols)
    ImportRows(file, group.symbol.empty() ? stem : group.symbol, group);
}

void HistoryImport::ImportRows(const std::string& file, const std::string& name,
                               const HistoryRows& group) {
  const std::string symbol = ImportSymbol(name);
  if (!IsImportableSymbol(symbol))
    return Refuse(file, "\"" + symbol + "\" cannot be a symbol's file name");
  if (group.rows.empty()) return Refuse(file, symbol + ": no bar in it");
  const std::string folder = folder_.File(kHistFolder);
  if (!MakeDirectory(folder_.Path()) || !MakeDirectory(folder))
    return Refuse(file, "the folder HIST could not be made");
  const std::string target = JoinDataPath(folder, symbol + ".csv");
  const int newestThere = NewestDayOf(target, symbol);
  const int newestHere = group.rows.back().date;
  if (newestThere > newestHere)
    return Refuse(file, HistFile(symbol) + " reaches " + IsoDate(newestThere) +
                            ", later than this file's " + IsoDate(newestHere) + ", and is kept");
  if (!WriteReportFile(target, PlainCsv(group.rows)))
    return Refuse(file, HistFile(symbol) + " could not be written");
  summary_.rows += group.rows.size();
  summary_.rowsSkipped += group.skipped;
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
                              int list, UserInterface& ui) {
  HistoryImport import(folder, paths);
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
