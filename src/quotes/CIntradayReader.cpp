#include "quotes/CIntradayReader.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/AnalysisPane.h"
#include "platform/Files.h"
#include "quotes/QuoteText.h"

namespace tarvex {

namespace {

constexpr std::size_t kReadChunk = 48000;
constexpr std::size_t kReadStopAfter = 280001;
constexpr int kHeaderLines = 4;
constexpr std::size_t kLinesRead = 410;
constexpr int kMaxBarsStored = 380;
constexpr std::size_t kMaxStampLength = 38;

struct IntradayLine {
  std::string stamp;
  double open = 0, high = 0, low = 0, close = 0, volume = 0;
};

// "-1" minute bars carry close, one ignored field and volume; every other period carries open,
// high, low, close and volume.
bool IsOneMinuteLabel(const std::string& label) {
  return label.find("-1") != std::string::npos && label.find("-15") == std::string::npos &&
         label.find("-120") == std::string::npos;
}

bool TakeLine(std::string_view line, bool oneMinute, IntradayLine& out) {
  const auto fields = SplitFields(line, '\t');
  const std::string_view stamp = fields[0];
  if (stamp.empty() || stamp.size() > kMaxStampLength) return false;
  out.stamp = WithoutBlanks(stamp);
  auto number = [&](std::size_t i) { return i < fields.size() ? QuoteNumber(fields[i]) : 0.0; };
  if (oneMinute) {
    out.close = number(1);
    out.volume = number(3);
  } else {
    out.open = number(1);
    out.high = number(2);
    out.low = number(3);
    out.close = number(4);
    out.volume = number(5);
  }
  return true;
}

// The data lines after the four header lines; of them only the last 410.
std::vector<std::string_view> DataLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  int index = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    if (index++ >= kHeaderLines) lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  if (lines.size() > kLinesRead) lines.erase(lines.begin(), lines.end() - kLinesRead);
  return lines;
}

// The part of a time stamp whose change places a mark (character positions counted from 0).
std::string StampPart(const std::string& label, const std::string& stamp) {
  auto piece = [&](std::size_t pos, std::size_t count) {
    return pos < stamp.size() ? stamp.substr(pos, count) : std::string();
  };
  if (label.find("-w") != std::string::npos || label.find("-W") != std::string::npos)
    return piece(0, 4);
  if (stamp.find('/') != std::string::npos) return piece(6, 2);
  if (label.find("-120") != std::string::npos || label.find("-60") != std::string::npos)
    return piece(0, 2);
  if (label.find("-30") != std::string::npos || label.find("-15") != std::string::npos ||
      label.find("-5") != std::string::npos)
    return piece(3, 2);
  if (label.find("-1") != std::string::npos) return piece(5, 2);
  return {};
}

void ComputeIntradayAxisMarks(AnalysisPane& q, const std::string& label) {
  std::size_t k = 0;
  for (int i = 0; i < kMaxBarsStored && k < q.axisMarkBar.size(); ++i) {
    const std::string part = StampPart(label, q.dates[i]);
    if (part == StampPart(label, q.dates[i + 1])) continue;
    q.axisMarkBar[k] = i;
    q.axisMarkText[k] = part;
    ++k;
  }
}

}  // namespace

std::string IntradayFilePath(const QuoteRequest& request, const QuoteServices& services) {
  if (request.intradayPathChoice == "0") {
    const DataFolder& data = services.dataFolder;
    MakeDirectory(data.Path());
    return data.File("\\txt\\" + request.entryLabel + ".txt");
  }
  std::string prefix, suffix;
  // A specified path needs both texts of the intraday slot around the label.
  if (!services.filePath("Intra", prefix, suffix)) return {};
  return prefix + request.entryLabel + suffix;
}

QuoteLoad CIntradayReader::Load(const QuoteRequest& request, const QuoteServices& services,
                                AnalysisPane& q) {
  std::memset(q.downloadBuffer.data(), 0, q.downloadBuffer.size());
  m_readResult = 1;
  QuoteLoad load;
  ReadIntradayFile(request, services, q, load);
  if (m_readResult != -1) ParseIntraday(q, request.entryLabel);
  return load;
}

void CIntradayReader::ReadIntradayFile(const QuoteRequest& request, const QuoteServices& services,
                                       AnalysisPane& q, QuoteLoad& load) {
  const std::string path = IntradayFilePath(request, services);
  load.askedFrom = path.empty() ? "asked nowhere: the specified intraday path is incomplete" : path;
  // The label becomes part of the file name; one that could leave the folder is treated as a
  // file that does not exist.
  if (!IsSafeFileComponent(request.entryLabel) || path.empty() || !FileExists(path)) {
    MessageUnlessBatch(request, services.ui, path + "股价文件不存在!");
    m_readResult = -1;
    return;
  }
  if (ReadFileChunked(path, q.downloadBuffer.data(), q.downloadBuffer.size(), kReadChunk,
                      kReadStopAfter) < 0) {
    MessageUnlessBatch(request, services.ui, path + "股价文件不存在!");
    m_readResult = -1;
  }
}

void CIntradayReader::ParseIntraday(AnalysisPane& q, const std::string& entryLabel) {
  const bool oneMinute = IsOneMinuteLabel(entryLabel);
  std::vector<IntradayLine> taken;
  for (std::string_view line : DataLines(BufferText(q))) {
    IntradayLine parsed;
    if (TakeLine(line, oneMinute, parsed)) taken.push_back(std::move(parsed));
  }
  q.barCount = static_cast<int>(taken.size()) - 1;
  if (q.barCount < 2) {
    q.barCount = q.barCount < 0 ? 0 : q.barCount;
    return;
  }
  int n = 0;
  for (int j = static_cast<int>(taken.size()) - 1; j >= 0 && n < kMaxBarsStored; --j, ++n) {
    // A line without a close is passed over once; the next older line takes its index.
    if (taken[static_cast<std::size_t>(j)].close <= 0 && j > 0) --j;
    const IntradayLine& line = taken[static_cast<std::size_t>(j)];
    q.dates[n] = line.stamp;
    q.adjClose[n] = line.close;
    q.open[n] = line.open;
    q.high[n] = line.high;
    q.low[n] = line.low;
    q.volume[n] = line.volume;
    if (q.adjClose[n] > 0) {
      if (q.open[n] <= 0) q.open[n] = q.adjClose[n];
      if (q.high[n] <= 0) q.high[n] = q.adjClose[n];
      if (q.low[n] <= 0) q.low[n] = q.adjClose[n];
    }
  }
  // Never count more bars than were stored: more than 380 lines, or lines passed over,
  // leave fewer bars than lines.
  if (q.barCount > n) q.barCount = n;
  ComputeIntradayAxisMarks(q, entryLabel);
}

}  // namespace tarvex
