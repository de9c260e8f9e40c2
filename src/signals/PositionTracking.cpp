#include "signals/PositionTracking.h"

#include <cctype>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// Only the first part of a larger file is searched.
constexpr std::size_t kTrackBufferSize = 100000;
constexpr std::size_t kTrackReadLimit = 98000;
constexpr std::size_t kTrackChunk = 4096;

std::string TrackFolder(const DataFolder& folder) {
  return folder.File("\\List");
}

// The code with its letter case changed: upper case when it holds a lower-case letter,
// otherwise lower case.
std::string OtherCase(const std::string& code) {
  bool hasLower = false;
  for (char c : code) hasLower = hasLower || std::islower(static_cast<unsigned char>(c));
  std::string out = code;
  for (char& c : out)
    c = static_cast<char>(hasLower ? std::toupper(static_cast<unsigned char>(c))
                                   : std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// Up to `count` comma-separated fields after position `from` (just past a comma). A field ends
// at the next comma or at the end of its line, so a short line never reads into the next one.
std::vector<std::string> FieldsFrom(std::string_view text, std::size_t from, std::size_t count) {
  std::vector<std::string> fields(count);
  std::size_t pos = from;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != ',' && !IsLineEnd(text[end])) ++end;
    fields[k] = std::string(text.substr(pos, end - pos));
    if (end >= text.size() || text[end] != ',') break;
    pos = end + 1;
  }
  return fields;
}

bool CreateTemplate(const DataFolder& folder, const std::string& path, const ListRows& rows) {
  if (!MakeDirectory(folder.Path()) || !MakeDirectory(TrackFolder(folder))) return false;
  std::string text = TrackingHeadingLine() + "\n";
  for (const ListRow& row : rows)
    if (!row[0].empty()) text += row[0] + ",,,,,,,,\n";
  text += " \n \n";
  return WriteFileAtomic(path, Utf8ToGbk(text));
}

// The code field of a holding line: the text before its first comma, without blanks and
// double quotes (a spreadsheet may quote it).
std::string_view CodeField(std::string_view line) {
  std::string_view code = line.substr(0, line.find(','));
  while (!code.empty() && (code.front() == ' ' || code.front() == '"')) code.remove_prefix(1);
  while (!code.empty() && (code.back() == ' ' || code.back() == '"')) code.remove_suffix(1);
  return code;
}

// Where the comma after the code of the first line holding `code` as its whole code field
// stands, or npos. A code inside a longer one ("0001.HK" in "10001.HK") or in another field of
// a line is not the code of that line.
std::size_t FindHoldingLine(std::string_view text, std::string_view code) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    const std::string_view line = text.substr(start, end - start);
    const std::size_t comma = line.find(',');
    if (comma != std::string_view::npos && CodeField(line) == code) return start + comma;
    start = end + 1;
  }
  return std::string_view::npos;
}

void TrackRow(std::string_view text, ListRow& row) {
  std::size_t comma = FindHoldingLine(text, row[0]);
  if (comma == std::string_view::npos) comma = FindHoldingLine(text, OtherCase(row[0]));
  if (comma == std::string_view::npos) return;
  const std::vector<std::string> f = FieldsFrom(text, comma + 1, 7);
  row[1] = f[0];
  const double shares = ParseReal(f[1]), price = ParseReal(f[2]), commission = ParseReal(f[4]);
  const double current = ParseReal(row[5]);
  const std::string profit = ProfitText(shares, price, commission, current);
  if (!profit.empty()) row[21] = profit;
  const std::string alert = AlertText(current, f[5], f[6]);
  if (!alert.empty()) row[22] = alert;
}

}  // namespace

const std::array<std::string, kTrackFieldCount>& TrackingHeadings() {
  static const std::array<std::string, kTrackFieldCount> kHeadings = {
      "股票代码", "股票名称", "持股数",   "购入价", "购买日",
      "手续费",   "股价下限", "股价上限", "注记"};
  return kHeadings;
}

std::string TrackingHeadingLine() {
  std::string line;
  for (const std::string& h : TrackingHeadings()) line += (line.empty() ? "" : ",") + h;
  return line;
}

std::string TrackFileName(int n) {
  // "%1u" below 10 and "%2u" from 10 give the plain decimal number.
  return "\\List\\List" + std::to_string(n) + "Track.csv";
}

std::string ProfitText(double shares, double price, double commission, double current) {
  if (shares == 0 || !(price > 0) || !(commission >= 0) || !(current > 0)) return {};
  double profit = 0, ratio = 0;
  if (shares > 0) {
    profit = (current - price) * shares - commission;
    ratio = profit / price;
  } else {
    profit = -(price - current) * shares - commission;
    ratio = -profit / current;
  }
  const double percent = ratio / shares * 100.0;
  return RemoveChar(Format("%8.6g", profit) + "(" + Format("%8.4g", percent) + "%)", ' ');
}

std::string AlertText(double current, const std::string& lowerField,
                      const std::string& upperField) {
  const double lower = ParseReal(lowerField), upper = ParseReal(upperField);
  if (upper > 0 && current >= upper) return "上限" + upperField;
  if (current <= lower && current > 0) return "下限" + lowerField;
  return {};
}

bool TrackPositions(const DataFolder& folder, ListRows& rows, int n) {
  const std::string path = folder.File(TrackFileName(n));
  if (!FileExists(path)) return CreateTemplate(folder, path, rows);
  std::string buffer(kTrackBufferSize, '\0');
  const long read =
      ReadFileChunked(path, buffer.data(), buffer.size(), kTrackChunk, kTrackReadLimit + 1);
  if (read < 0) return false;
  buffer.resize(static_cast<std::size_t>(read));
  const std::string text = GbkToUtf8(buffer);
  for (ListRow& row : rows)
    if (!row[0].empty()) TrackRow(text, row);
  return true;
}

std::vector<std::array<std::string, kTrackFieldCount>> ReadTrackingTable(const DataFolder& folder,
                                                                         int n) {
  std::vector<std::array<std::string, kTrackFieldCount>> table;
  std::string bytes;
  if (!ReadFilePrefix(folder.File(TrackFileName(n)), kTrackBufferSize, bytes)) return table;
  const std::string text = GbkToUtf8(bytes);
  std::size_t pos = text.find('\n');  // the heading line is not a holding
  while (pos != std::string::npos && pos + 1 < text.size()) {
    const std::size_t start = pos + 1;
    pos = text.find('\n', start);
    std::string line = text.substr(start, pos == std::string::npos ? pos : pos - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (RemoveChar(line, ' ').empty()) continue;
    const std::vector<std::string> f = FieldsFrom(line, 0, kTrackFieldCount);
    std::array<std::string, kTrackFieldCount> row;
    for (int k = 0; k < kTrackFieldCount; ++k) row[k] = f[k];
    table.push_back(row);
  }
  return table;
}

}  // namespace tarvex
