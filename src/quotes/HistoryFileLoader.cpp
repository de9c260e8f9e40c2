#include "quotes/HistoryFileLoader.h"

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

}  // namespace

std::string HistoricalFilePath(CZorvanDoc& doc) {
  const std::string& label = doc.m_entryLabel;
  if (!IsSafeFileComponent(label)) return {};
  if (doc.m_histPathChoice == "0") return InFolder(doc.dataFolder(), "\\HIST", label);
  if (doc.m_histPathChoice == "1") return InFolder(doc.dataFolder(), "\\amiP", label);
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
