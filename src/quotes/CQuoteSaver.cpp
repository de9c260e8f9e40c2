#include "quotes/CQuoteSaver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/AnalysisPane.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "quotes/DateRules.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::string_view kMarkerText = CQuoteSaver::kMarker;
constexpr std::size_t kSaveFields = 5;

constexpr const char* kHeaders[] = {
    "Date,Open,High,Low,Close,Volume", "Date,Open,High,Low,Close,Volume,Adj.Close",
    "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\""};

// Day, month (1 to 12) and four-digit year of a normalised date text.
struct DateParts {
  int day = 0;
  int month = 0;
  int year = 0;
};

// "8-Jun-04", "08-Jun-2004": day of one or two digits, English month, year of two or four
// digits. Two-digit years from 50 on are the 1900s, the others the 2000s.
bool SplitNormalisedDate(std::string_view text, DateParts& parts) {
  const std::size_t first = text.find('-');
  if (first == std::string_view::npos) return false;
  const std::size_t second = text.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view day = text.substr(0, first);
  const std::string_view month = text.substr(first + 1, second - first - 1);
  const std::string_view year = text.substr(second + 1);
  if (!AllDigits(day) || day.size() > 2 || !AllDigits(year)) return false;
  if (year.size() != 2 && year.size() != 4) return false;
  parts.month = MonthNumber(month);
  if (parts.month == 0) return false;
  parts.day = std::stoi(std::string(day));
  parts.year = std::stoi(std::string(year));
  if (year.size() == 2) parts.year = FullYear(parts.year);
  return true;
}

std::string Price(double value) {
  return RemoveChar(Format("%6.6g", value), ' ');
}

// The volume as a whole number of shares. A volume that does not fit 32 bits is written in full
// rather than wrapped; a missing or negative one as 0.
std::string Volume(double value) {
  unsigned long long whole = 0;
  if (std::isfinite(value) && value > 0)
    whole = value >= 1.8e19 ? 18000000000000000000ULL : static_cast<unsigned long long>(value);
  return RemoveChar(Format("%12llu", whole), ' ');
}

// Field k of a marker file: the text between the k-th and the (k+1)-th marker.
std::array<std::string, kSaveFields> MarkerFields(const std::string& text) {
  std::array<std::string, kSaveFields> fields;
  std::size_t at = text.find(kMarkerText);
  for (std::size_t k = 0; k < fields.size() && at != std::string::npos; ++k) {
    const std::size_t start = at + kMarkerText.size();
    at = text.find(kMarkerText, start);
    fields[k] = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
  }
  return fields;
}

std::string WithoutMarker(std::string value) {
  for (std::size_t at; (at = value.find(kMarkerText)) != std::string::npos;)
    value.erase(at, kMarkerText.size());
  return value;
}

int ValidLayout(int layout) {
  return layout >= 0 && layout <= 2 ? layout : 0;
}

}  // namespace

std::string CQuoteSaver::FormatDate(const std::string& date, const std::string& format) {
  DateParts d;
  if (!SplitNormalisedDate(date, d)) return date;
  const unsigned day = static_cast<unsigned>(d.day);
  const unsigned month = static_cast<unsigned>(d.month);
  const unsigned year = static_cast<unsigned>(d.year);
  if (format == kDateFormats[0]) return Format("%04u%02u%02u", year, month, day);
  if (format == kDateFormats[1]) return Format("%02u%02u%02u", year % 100, month, day);
  if (format == kDateFormats[2]) return Format("%u-%u-%u", year, month, day);
  if (format == kDateFormats[3]) return Format("%u/%u/%u", day, month, year);
  if (format == kDateFormats[4]) return Format("%04u/%02u/%02u", year, month, day);
  return date;
}

void CQuoteSaver::LoadSaveSettings(const DataFolder& folder) {
  std::string text;
  ReadFilePrefix(ResolveDataPath(folder, kFileName), kReadLimit, text);
  const auto fields = MarkerFields(text);
  m_layout = ValidLayout(ParseInt(fields[0]));
  m_headerLine = fields[1] == "1" ? 1 : 0;
  m_dateFormat = fields[2];
  m_folder = fields[3];
  m_extension = fields[4];
}

std::string CQuoteSaver::SaveSettingsText() const {
  const std::string marker(kMarkerText);
  return marker + std::to_string(ValidLayout(m_layout)) + marker + (m_headerLine == 1 ? "1" : "0") +
         marker + WithoutMarker(m_dateFormat) + marker + WithoutMarker(m_folder) + marker +
         WithoutMarker(m_extension) + marker;
}

bool CQuoteSaver::WriteSaveSettings(const DataFolder& folder) const {
  const std::string text = SaveSettingsText();
  // Longer than a read takes, the folder or the extension would come back cut.
  if (text.size() > kReadLimit) return false;
  return WriteFileAtomic(ResolveDataPath(folder, kFileName), text);
}

bool CQuoteSaver::PrepareSave(UserInterface& ui, const DataFolder& folder) {
  LoadSaveSettings(folder);
  DialogModel model(kDialogTitle);
  DialogField layout;
  layout.name = "layout";
  layout.kind = FieldKind::Radio;
  layout.choices.assign(kLayouts.begin(), kLayouts.end());
  layout.value = std::to_string(m_layout);
  model.Add(std::move(layout));
  DialogField format;
  format.name = "date-format";
  format.label = "日期格式:";
  format.kind = FieldKind::Choice;
  format.choices.assign(kDateFormats.begin(), kDateFormats.end());
  format.value = m_dateFormat;
  model.Add(std::move(format));
  model.AddText("folder", "文件夹路径:").value = m_folder;
  model.AddText("extension", "文件扩展名:").value = m_extension;
  DialogField header;
  header.name = "header-line";
  header.label = "加说明行";
  header.kind = FieldKind::Check;
  header.value = m_headerLine == 1 ? "1" : "0";
  model.Add(std::move(header));
  if (!ui.RunDialog(model)) return false;

  m_layout = ValidLayout(ParseInt(model.Value("layout")));
  m_dateFormat = model.Value("date-format");
  m_folder = model.Value("folder");
  m_extension = model.Value("extension");
  m_headerLine = model.Value("header-line") == "1" ? 1 : 0;
  if (SaveSettingsText().size() > kReadLimit)
    ui.Message("The save settings are too long to be read back and were not saved.");
  else if (!WriteSaveSettings(folder))
    ui.Message("The save settings could not be saved.");
  return true;
}

std::string CQuoteSaver::QuoteFileText(const AnalysisPane& q) const {
  const int layout = ValidLayout(m_layout);
  std::string out;
  // The header line heads the file whenever it is wanted, even when the first bar looked at
  // is empty (layout 2 starts at the oldest slot, which a short series leaves empty).
  if (m_headerLine == 1) out += std::string(kHeaders[layout]) + "\n";
  for (int k = 0; k < kMaxBars; ++k) {
    const int i = layout == 2 ? kMaxBars - 1 - k : k;
    if (!(q.adjClose[i] > 0)) continue;
    const bool hasDate = q.dates[i].size() >= 6;
    if (layout == 2 && !hasDate) continue;
    const std::string date = FormatDate(hasDate ? q.dates[i] : q.altDates[i], m_dateFormat);
    const std::string open = Price(q.open[i]), high = Price(q.high[i]), low = Price(q.low[i]);
    const std::string adjusted = Price(q.adjClose[i]), volume = Volume(q.volume[i]);
    switch (layout) {
      case 1:
        out += date + "," + open + "," + high + "," + low + "," + Price(q.close[i]) + "," + volume +
               "," + adjusted;
        break;
      case 2:
        out += date + "," + q.altDates[i] + "," + open + "," + high + "," + low + "," + adjusted +
               "," + volume;
        break;
      default:
        out += date + "," + open + "," + high + "," + low + "," + adjusted + "," + volume;
        break;
    }
    out += "\n";
  }
  return out;
}

CQuoteSaver::SaveOutcome CQuoteSaver::SaveQuotes(const std::string& entryLabel,
                                                 const AnalysisPane& quotes,
                                                 UserInterface& ui) const {
  if (!DirectoryExists(m_folder)) {
    ui.Message("There isn't " + m_folder + " on the computer.");
    return SaveOutcome::kNoFolder;
  }
  // The folder is the user's own setting and may be any path; the label comes from a list or
  // the symbol box and must stay one file name inside it.
  if (!IsSafeFileComponent(entryLabel)) {
    ui.Message("The symbol " + entryLabel + " cannot be used as a file name.");
    return SaveOutcome::kFailed;
  }
  std::string folder = m_folder;
  if (folder.back() != '/') folder += '/';
  const std::string target = folder + entryLabel + "." + m_extension;
  if (!WriteFileAtomic(target, QuoteFileText(quotes))) {
    ui.Message("The quotes could not be saved in " + target + ".");
    return SaveOutcome::kFailed;
  }
  return SaveOutcome::kSaved;
}

}  // namespace tarvex
