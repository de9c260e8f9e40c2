#include "quotes/CCurrencyLoader.h"

#include <cstring>

#include "core/CZorvanDoc.h"
#include "platform/Files.h"
#include "quotes/AxisMarks.h"
#include "quotes/QuoteFileReader.h"

namespace tarvex {

namespace {

constexpr std::size_t kReadChunk = 5000;
constexpr std::size_t kReadStopAfter = 280001;

// "<data folder>/Currency", created when missing.
std::string CurrencyFolder(const DataFolder& data) {
  MakeDirectory(data.Path());
  const std::string folder = data.File("\\Currency");
  MakeDirectory(folder);
  return folder;
}

}  // namespace

void CCurrencyLoader::Load(CZorvanDoc& doc) {
  const std::string folder = CurrencyFolder(doc.dataFolder());
  // The label becomes a file name; one that could leave the folder is treated as a file that
  // does not exist.
  const std::string file = JoinDataPath(folder, doc.m_entryLabel + ".csv");
  if (!IsSafeFileComponent(doc.m_entryLabel) || !FileExists(file)) {
    doc.MessageUnlessBatch("历史股价文件不存在.");
    return;
  }
  AnalysisPane& q = doc.quotes;
  std::memset(q.downloadBuffer.data(), 0, q.downloadBuffer.size());
  if (ReadFileChunked(file, q.downloadBuffer.data(), q.downloadBuffer.size(), kReadChunk,
                      kReadStopAfter) < 0) {
    doc.MessageUnlessBatch("历史股价文件不存在.");
    return;
  }
  ReadQuoteFile(doc);
  ComputeDailyAxisMarks(q);
}

}  // namespace tarvex
