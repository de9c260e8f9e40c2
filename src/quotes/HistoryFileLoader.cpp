#include "quotes/HistoryFileLoader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/CZorvanDoc.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "quotes/HistoryReader.h"
#include "settings/FilePaths.h"

namespace tarvex {

namespace {

constexpr const char* kMissingFile = "历史股价文件不存在.";
// The names a symbol's file may have in the two folders, in the order they are looked for.
constexpr const char* kExtensions[] = {".csv", ".txt", ".day"};

std::string InFolder(const DataFolder& data, const std::string& folderName,
                     const std::string& label) {
  const std::string folder = data.File(folderName);
  for (const char* extension : kExtensions) {
    const std::string path = JoinDataPath(folder, label + extension);
    if (FileExists(path)) return path;
  }
  return {};
}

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

std::vector<std::string> FolderLabels(const std::string& folder) {
  std::vector<std::string> labels;
  for (const std::string& name : FolderEntries(folder))
    for (const std::string extension : kExtensions)
      if (name.size() > extension.size() && name.ends_with(extension))
        labels.push_back(name.substr(0, name.size() - extension.size()));
  return labels;
}

// The data folder's folder of choices "0" and "1"; nullptr for the specified path.
const char* FolderOfChoice(const std::string& choice) {
  if (choice == "0") return "\\HIST";
  if (choice == "1") return "\\amiP";
  return nullptr;
}

}  // namespace

std::vector<std::string> HistoricalFolderSymbols(CZorvanDoc& doc) {
  std::vector<std::string> labels;
  if (const char* folder = FolderOfChoice(doc.m_histPathChoice)) {
    labels = FolderLabels(doc.dataFolder().File(folder));
  } else {
    std::string prefix, suffix;
    if (LoadFilePath(doc, "HIST", prefix, suffix)) labels = SpecifiedPathLabels(prefix, suffix);
  }
  std::erase_if(labels, [](const std::string& label) { return !IsSafeFileComponent(label); });
  std::sort(labels.begin(), labels.end());
  labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
  return labels;
}

std::string HistoricalFilePath(CZorvanDoc& doc) {
  const std::string& label = doc.m_entryLabel;
  if (!IsSafeFileComponent(label)) return {};
  if (const char* folder = FolderOfChoice(doc.m_histPathChoice))
    return InFolder(doc.dataFolder(), folder, label);
  std::string prefix, suffix;
  if (!LoadFilePath(doc, "HIST", prefix, suffix)) return {};
  return prefix + label + suffix;
}

void LoadHistoricalFile(CZorvanDoc& doc) {
  const std::string path = HistoricalFilePath(doc);
  doc.m_quotesAskedFrom = path.empty() ? "asked nowhere: no file of the symbol was found" : path;
  if (path.empty() || !FileExists(path)) {
    doc.MessageUnlessBatch(kMissingFile);
    return;
  }
  const HistoryFileRead read =
      ReadHistoryFile(path, doc.m_entryLabel, CQuoteDownloader::kMaxHistoryBars);
  if (!read.failure.empty()) {
    doc.ui().Message("The historical quote file " + path + " " + read.failure + ".");
    return;
  }
  if (read.layout == HistoryLayout::kUnknown) {
    doc.ui().Message("The historical quote file " + path +
                     " is in none of the layouts read: " + HistoryLayoutsRead() + ".");
    return;
  }
  if (read.symbols.empty()) return;  // no bar of the symbol: an empty series, as for any source
  doc.downloader.StoreHistoryRows(doc, read.symbols[0].rows, false);
}

}  // namespace tarvex
