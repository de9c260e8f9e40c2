#include "quotes/CCurrencyLoader.h"

#include <algorithm>
#include <cstring>

#include "core/AnalysisPane.h"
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

// The text the reader sees of a file: the whole file when it is short; of a longer one its
// header line and then as many of its last whole lines as fit the read limit, so that a long
// oldest-first file gives its newest records, as the short file of those records would.
bool ReadNewestPart(const std::string& file, std::vector<char>& buffer) {
  std::uint64_t size = 0;
  if (!RegularFileSize(file, size)) return false;
  if (size <= kReadStopAfter)
    return ReadFileChunked(file, buffer.data(), buffer.size(), kReadChunk, kReadStopAfter) >= 0;
  std::string head, tail;
  if (!ReadFilePrefix(file, kReadChunk, head)) return false;
  const std::size_t headerEnd = head.find('\n');
  head.resize(headerEnd == std::string::npos ? 0 : headerEnd + 1);
  const std::size_t room = kReadStopAfter - head.size();
  if (!ReadFileRange(file, size - room, room, tail)) return false;
  const std::size_t firstWhole = tail.find('\n');
  tail.erase(0, firstWhole == std::string::npos ? tail.size() : firstWhole + 1);
  const std::string text = head + tail;
  std::copy_n(text.data(), std::min(text.size(), buffer.size() - 1), buffer.data());
  return true;
}

}  // namespace

QuoteLoad CCurrencyLoader::Load(const QuoteRequest& request, const QuoteServices& services,
                                AnalysisPane& q) {
  const std::string folder = CurrencyFolder(services.dataFolder);
  // The label becomes a file name; one that could leave the folder is treated as a file that
  // does not exist.
  const std::string& label = request.entryLabel;
  const std::string file = JoinDataPath(folder, label + ".csv");
  QuoteLoad load;
  load.askedFrom = file;
  if (!IsSafeFileComponent(label) || !FileExists(file)) {
    MessageUnlessBatch(request, services.ui, "历史股价文件不存在.");
    return load;
  }
  std::memset(q.downloadBuffer.data(), 0, q.downloadBuffer.size());
  if (!ReadNewestPart(file, q.downloadBuffer)) {
    MessageUnlessBatch(request, services.ui, "历史股价文件不存在.");
    return load;
  }
  load.historyLoaded = ReadQuoteFile(q, label, services.ui);
  ComputeDailyAxisMarks(q);
  return load;
}

}  // namespace tarvex
