#include "quotes/HistoryFileLoader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/AnalysisPane.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "quotes/CQuoteDownloader.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryReader.h"
#include "quotes/HistoryStore.h"
#include "quotes/PriceAdjustment.h"

namespace tarvex {

namespace {

constexpr const char* kMissingFile = "历史股价文件不存在.";
// The names a symbol's file may have in the two folders.
constexpr const char* kExtensions[] = {".csv", ".txt", ".day"};

// The names in a folder (files and folders alike); none when it cannot be listed.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end;
       !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  return names;
}

// The labels of the files named prefix + label + suffix: the entries of the prefix's folder that
// begin with the rest of the prefix and end with the suffix's part before any "/".
std::vector<std::string> SpecifiedPathLabels(const std::string& prefix, const std::string& suffix) {
  const std::size_t slash = prefix.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
  const std::string start = prefix.substr(folder.size());
  const std::string entryEnd = suffix.substr(0, suffix.find('/'));
  std::vector<std::string> labels;
  for (const std::string& name : FolderEntries(folder)) {
    if (name.size() <= start.size() + entryEnd.size() || !name.starts_with(start) ||
        !name.ends_with(entryEnd))
      continue;
    std::string label = name.substr(start.size(), name.size() - start.size() - entryEnd.size());
    if (FileExists(prefix + label + suffix)) labels.push_back(std::move(label));
  }
  return labels;
}

// The data folder's folder of choices "0" and "1"; nullptr for the specified path.
const char* FolderOfChoice(const std::string& choice) {
  if (choice == "0") return "\\HIST";
  if (choice == "1") return "\\amiP";
  return nullptr;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

// What the read changed or left out, for the status line: a file put into the folder by hand
// may hold rows out of order, dates twice or rows that are no bars.
std::vector<std::string> ReadNotes(const HistoryRows& group, HistoryLayout layout) {
  std::vector<std::string> notes;
  if (group.reordered) notes.push_back("rows out of date order were sorted");
  if (group.datesTwice > 0)
    notes.push_back(std::to_string(group.datesTwice) +
                    (group.datesTwice == 1 ? " date was" : " dates were") +
                    " given twice, the later row kept");
  if (group.skipped() > 0)
    notes.push_back(
        std::to_string(group.skipped()) +
        (group.skipped() == 1 ? " row skipped (" : " rows skipped (") +
        group.skippedRows.Describe(layout == HistoryLayout::kDayRecords ? "record" : "line") + ")");
  if (group.cutOffBytes > 0) notes.push_back("the last record is incomplete and was left out");
  return notes;
}

// The events file beside the history: the bars are adjusted for its splits and dividends as the
// Options choose.
void AdjustForTheEvents(PriceAdjustment adjustment, const std::string& path,
                        std::vector<HistoryRow>& rows, std::vector<std::string>& notes) {
  std::vector<HistoryEvent> events;
  const std::string eventsPath = EventsFileBeside(path);
  std::string text, error;
  constexpr std::uint64_t kMaxEventsBytes = 16 * 1024 * 1024;
  if (FileExists(eventsPath) &&
      (!ReadWholeFile(eventsPath, kMaxEventsBytes, text) || !ParseEventsCsv(text, events, error))) {
    notes.push_back(eventsPath + " cannot be read (" + (error.empty() ? "no access" : error) +
                    "); the prices are not adjusted for its events");
    events.clear();
  }
  for (std::string& note : AdjustAndNote(rows, events, adjustment))
    notes.push_back(std::move(note));
}

}  // namespace

std::vector<std::string> HistoryFolderLabels(const std::string& folder) {
  std::vector<std::string> labels;
  for (const std::string& name : FolderEntries(folder)) {
    if (IsEventsFileName(name)) continue;
    for (const std::string extension : kExtensions)
      if (name.size() > extension.size() && name.ends_with(extension))
        labels.push_back(name.substr(0, name.size() - extension.size()));
  }
  // Letter case aside first, capitals first within: KO is kept of KO and ko.
  std::sort(labels.begin(), labels.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ToLower(a), lb = ToLower(b);
    return la != lb ? la < lb : a < b;
  });
  labels.erase(std::unique(labels.begin(), labels.end(),
                           [](const std::string& a, const std::string& b) {
                             return EqualsIgnoringCase(a, b);
                           }),
               labels.end());
  return labels;
}

std::vector<std::string> HistoricalFolderSymbols(const QuoteRequest& request,
                                                 const QuoteServices& services) {
  std::vector<std::string> labels;
  if (const char* folder = FolderOfChoice(request.histPathChoice)) {
    labels = HistoryFolderLabels(services.dataFolder.File(folder));
  } else {
    std::string prefix, suffix;
    if (services.filePath("HIST", prefix, suffix)) labels = SpecifiedPathLabels(prefix, suffix);
  }
  std::erase_if(labels, [](const std::string& label) { return !IsSafeFileComponent(label); });
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  return labels;
}

std::string HistoricalFilePath(const QuoteRequest& request, const QuoteServices& services) {
  const std::string& label = request.entryLabel;
  if (!IsSafeFileComponent(label)) return {};
  if (const char* folder = FolderOfChoice(request.histPathChoice))
    return FindHistoryFile(services.dataFolder.File(folder), label);
  std::string prefix, suffix;
  if (!services.filePath("HIST", prefix, suffix)) return {};
  return prefix + label + suffix;
}

QuoteLoad LoadHistoricalFile(const QuoteRequest& request, const QuoteServices& services,
                             CQuoteDownloader& downloader, AnalysisPane& q) {
  const std::string path = HistoricalFilePath(request, services);
  QuoteLoad load;
  load.askedFrom = path.empty() ? "asked nowhere: no file of the symbol was found" : path;
  if (path.empty() || !FileExists(path)) {
    MessageUnlessBatch(request, services.ui, kMissingFile);
    return load;
  }
  const HistoryFileRead read =
      ReadHistoryFile(path, request.entryLabel, CQuoteDownloader::kMaxHistoryBars);
  if (!read.failure.empty()) {
    services.ui.Message("The historical quote file " + path + " " + read.failure + ".");
    return load;
  }
  if (read.layout == HistoryLayout::kUnknown) {
    services.ui.Message("The historical quote file " + path +
                        " is in none of the layouts read: " + HistoryLayoutsRead() + ".");
    return load;
  }
  // No bar of the symbol: an empty series, as for any source.
  if (read.symbols.empty()) return load;
  HistoryRows group = read.symbols[0];
  std::vector<std::string> notes = ReadNotes(group, read.layout);
  AdjustForTheEvents(request.priceAdjustment, path, group.rows, notes);
  load.historyLoaded = downloader.StoreHistoryRows(request, q, group.rows, false);
  if (!notes.empty() && !request.batchRun)
    services.ui.ShowStatus(path + ": " + Joined(notes) + ".");
  return load;
}

}  // namespace tarvex
