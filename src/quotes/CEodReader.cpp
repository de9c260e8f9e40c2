#include "quotes/CEodReader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/AnalysisPane.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "quotes/AxisMarks.h"
#include "quotes/DateRules.h"
#include "quotes/QuoteText.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::size_t kDayFileChunk = 48000;
constexpr std::size_t kDayFileStopAfter = 980001;
constexpr int kListDaysToLook = 398;
constexpr int kMaxOccurrencesTried = 30;
constexpr const char* kNoDayFiles = "每日股价文件不存在.";
constexpr const char* kChoosePath =
    "Please choose menu item 'Stock>Set end of day quotes file path' to enter file path.";

// The walk's calendar: every month counts 31 days (a day that does not exist simply has no
// file); the year is held as two digits.
struct WalkDay {
  int day;
  int month;
  int year;  // 0..99

  void StepBack() {
    if (day > 1) {
      --day;
      return;
    }
    day = 31;
    if (month > 1) {
      --month;
      return;
    }
    month = 12;
    year = year > 0 ? year - 1 : 99;
  }
  std::string DayText() const { return TwoDigits(day); }
  std::string MonthText() const { return TwoDigits(month); }
  std::string YearText() const { return TwoDigits(year); }
  // "YYYYMMDD": two-digit years from 50 on belong to the 1900s.
  std::string FileKey() const {
    return Format("%4u", static_cast<unsigned>(year >= 50 ? year + 1900 : year + 2000)) +
           MonthText() + DayText();
  }
};

WalkDay Today(const Clock& clock) {
  const LocalDateTime now = clock.Now();
  // The year is kept as its last two digits (the same as "year - 2000" for this century,
  // and still right for a date in 2000 or before).
  const int year = ((now.year % 100) + 100) % 100;
  return WalkDay{now.day, now.month, year};
}

// The specified path slot `eodPathChoice`: false (after the message) when it gives neither
// a prefix nor a suffix.
bool ReadSpecifiedSlot(const QuoteRequest& request, const QuoteServices& services,
                       std::string& prefix, std::string& suffix) {
  services.filePath(request.eodPathChoice, prefix, suffix);
  if (!prefix.empty() || !suffix.empty()) return true;
  MessageUnlessBatch(request, services.ui, kChoosePath);
  return false;
}

// Sets the reader's key and specified path for one day of the walk.
void NameDayFile(CEodReader& reader, const QuoteRequest& request, const WalkDay& day,
                 const std::string& prefix, const std::string& suffix) {
  if (request.eodPathChoice != "0")
    reader.m_specifiedPath = prefix + day.YearText() + day.MonthText() + day.DayText() + suffix;
  // The historical-folder choices 1 and 2 name no folder of their own for day files; they are
  // read as folder 0, so the key follows the walk in every choice.
  reader.m_fileKey = day.FileKey();
}

std::string DayFilePath(const CEodReader& reader, const QuoteRequest& request,
                        const DataFolder& data) {
  if (request.eodPathChoice != "0") return reader.m_specifiedPath;
  // Without a drive C the day files lie directly in the data folder.
  MakeDirectory(data.Path());
  return data.File("\\" + reader.m_fileKey + ".txt");
}

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty() || what.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i)
    if (EqualsIgnoringCase(text.substr(i, what.size()), what)) return i;
  return std::string_view::npos;
}

std::string_view LineFrom(std::string_view text, std::size_t start) {
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  return text.substr(start, end - start);
}

// The six fields after the symbol: date, open, high, low, close, volume (volume to the line
// end). False when the line lacks one of their commas.
bool SplitSymbolLine(std::string_view text, std::size_t start, std::vector<std::string_view>& out) {
  const std::string_view line = LineFrom(text, start);
  out = SplitFields(line, ',');
  if (out.size() < 6) return false;
  // The volume runs to the line end, commas included.
  const std::size_t volumeAt = static_cast<std::size_t>(out[5].data() - line.data());
  out.resize(5);
  out.push_back(line.substr(volumeAt));
  return true;
}

}  // namespace

EodLimits ChooseEodLimits(const QuoteRequest& request) {
  if (request.batchRun) return {88, 60};
  if (request.barsMode == -1) return {128, 88};
  return {348, 240};
}

std::size_t FindSymbolLine(std::string_view text, const std::string& label) {
  std::size_t from = 0;
  for (int tries = 0; tries < kMaxOccurrencesTried; ++tries) {
    const std::size_t at = FindIgnoringCase(text, label, from);
    if (at == std::string_view::npos) return std::string_view::npos;
    from = at + 1;
    const std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) return std::string_view::npos;
    const bool wholeSymbol = EqualsIgnoringCase(WithoutBlanks(text.substr(at, comma - at)), label);
    // A letter or digit right before the occurrence makes it the tail of another symbol.
    const bool startsSymbol = at == 0 || !IsAsciiAlnum(text[at - 1]);
    if (wholeSymbol && startsSymbol) return comma + 1;
  }
  return std::string_view::npos;
}

void CEodReader::ReadDayFile(const QuoteRequest& request, const QuoteServices& services,
                             AnalysisPane& q) {
  m_fileFound = 0;
  const std::string path = DayFilePath(*this, request, services.dataFolder);
  if (path.empty() || !FileExists(path)) return;
  if (ReadFileChunked(path, q.downloadBuffer.data(), q.downloadBuffer.size(), kDayFileChunk,
                      kDayFileStopAfter) < 0)
    return;
  m_fileFound = 1;
}

void CEodReader::TakeSymbolLine(AnalysisPane& q, const std::string& entryLabel) {
  const int n = q.barCount;
  if (entryLabel.size() < 2 || n < 0 || n >= kMaxBars) return;
  const std::string_view text = BufferText(q);
  const std::size_t start = FindSymbolLine(text, entryLabel);
  if (start == std::string_view::npos) return;
  std::vector<std::string_view> fields;
  if (!SplitSymbolLine(text, start, fields)) return;
  q.open[n] = QuoteNumber(fields[1]);
  q.high[n] = QuoteNumber(fields[2]);
  q.low[n] = QuoteNumber(fields[3]);
  q.adjClose[n] = QuoteNumber(fields[4]);
  q.volume[n] = QuoteNumber(fields[5]);
  // The bar is dated by its file's day, whatever the line's own date field says.
  const std::string key = m_fileKey.size() == 8 ? m_fileKey : std::string(8, ' ');
  q.dates[n] = key.substr(6, 2) + MonthText(key.substr(4, 2)) + key.substr(2, 2);
  if (q.high[n] > 0 && q.low[n] > 0 && q.adjClose[n] > 0) ++q.barCount;
  m_historyLoaded = 1;
}

QuoteLoad CEodReader::Load(const QuoteRequest& request, const QuoteServices& services,
                           AnalysisPane& q) {
  m_historyLoaded = 0;
  q.barCount = 0;
  const EodLimits limits = ChooseEodLimits(request);
  WalkDay day = Today(services.clock);
  std::string prefix, suffix;
  int filesRead = 0;
  const bool inDataFolder = request.eodPathChoice == "0";
  const bool pathUsable = inDataFolder || ReadSpecifiedSlot(request, services, prefix, suffix);
  QuoteLoad load;
  if (inDataFolder)
    load.askedFrom = "in " + services.dataFolder.Path();
  else if (pathUsable)
    load.askedFrom = prefix + "yymmdd" + suffix;
  else
    load.askedFrom = "asked nowhere: the chosen file path is empty";
  for (int k = 0; pathUsable && k < limits.daysToLook; ++k) {
    if (k > 0) day.StepBack();
    NameDayFile(*this, request, day, prefix, suffix);
    // A day without a file leaves no text; a file read ends its text with a zero byte, so the
    // buffer is not cleared whole for each of the up to 348 days.
    q.downloadBuffer[0] = '\0';
    ReadDayFile(request, services, q);
    if (m_fileFound == 1) {
      TakeSymbolLine(q, request.entryLabel);
      ++filesRead;
    }
    if (filesRead > limits.barsWanted) break;
  }
  if (filesRead > 0)
    ComputeDailyAxisMarks(q);
  else
    MessageUnlessBatch(request, services.ui, kNoDayFiles);
  return load;
}

bool ReadNewestDayFile(const QuoteRequest& request, const QuoteServices& services,
                       std::string& text) {
  text.clear();
  CEodReader reader;
  WalkDay day = Today(services.clock);
  std::string prefix, suffix;
  if (request.eodPathChoice != "0" && !ReadSpecifiedSlot(request, services, prefix, suffix))
    return false;
  for (int k = 0; k < kListDaysToLook; ++k) {
    if (k > 0) day.StepBack();
    NameDayFile(reader, request, day, prefix, suffix);
    const std::string path = DayFilePath(reader, request, services.dataFolder);
    if (path.empty() || !FileExists(path)) continue;
    // As much as the chunked read of a day file takes: whole chunks until the stop size.
    constexpr std::size_t kChunks = (kDayFileStopAfter + kDayFileChunk - 1) / kDayFileChunk;
    if (!ReadFilePrefix(path, kChunks * kDayFileChunk, text)) continue;
    text.resize(std::min(text.size(), text.find('\0')));  // the text ends at a zero byte
    return true;
  }
  return false;
}

bool TakeListLine(std::string_view text, const std::string& code, EodLineFields& fields) {
  if (code.size() < 2) return false;
  const std::size_t start = FindSymbolLine(text, code);
  if (start == std::string_view::npos) return false;
  std::vector<std::string_view> parts;
  if (!SplitSymbolLine(text, start, parts)) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = WithoutBlanks(parts[i]);
  // A line ending in CR LF keeps no CR in its volume.
  if (!fields[5].empty() && fields[5].back() == '\r') fields[5].pop_back();
  return true;
}

void WriteListRawColumns(const EodLineFields& fields, std::span<std::string> row) {
  static constexpr std::size_t kColumns[6] = {1, 13, 15, 14, 5, 9};
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (kColumns[i] < row.size()) row[kColumns[i]] = fields[i];
}

}  // namespace tarvex
