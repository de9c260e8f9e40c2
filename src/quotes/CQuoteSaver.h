#pragma once
#include <array>
#include <string>

namespace tarvex {

class AnalysisPane;
class DataFolder;
class UserInterface;

// The label and code of one list slot, as the list save walks them.
struct SaveSlot {
  std::string label;
  std::string code;
};

// Writes the quote series of the symbol under analysis to a text file, in one of three column
// layouts and five date formats; the choices live in "\saveQ.txt" (the marker "qBn46PuV,"
// before each field: layout, header flag, date format, folder, extension, closing marker).
class CQuoteSaver {
 public:
  static constexpr const char* kFileName = "\\saveQ.txt";
  static constexpr const char* kMarker = "qBn46PuV,";
  static constexpr std::size_t kReadLimit = 1000;
  static constexpr const char* kDialogTitle = "说明存成哪种格式";
  // Layouts: 0 date,open,high,low,close,volume; 1 the same with the delivered close and the
  // adjusted close; 2 date,time,open,high,low,close,volume, oldest first.
  static constexpr std::array<const char*, 3> kLayouts = {"日期,开盘,高,低,收盘,量",
                                                          "日期,开盘,高,低,收盘,量,已调整收盘价",
                                                          "日期,时间,开盘,高,低,收盘,量"};
  static constexpr std::array<const char*, 5> kDateFormats = {
      "YYYYMMDD(20040608)", "YYMMDD(040608)", "YYYY-M-D(2004-6-8)", "D/M/YYYY(8/6/2004)",
      "YYYY/MM/DD(2004/06/08)"};

  // A normalised date text (8-Jun-04, 08-Jun-2004) in one of the five formats. A text that is
  // not a normalised date, or a format that is none of the five, leaves the text as it is.
  static std::string FormatDate(const std::string& date, const std::string& format);

  // Reads "\saveQ.txt" into the members (a missing file or field leaves empty texts, layout 0
  // and no header line).
  void LoadSaveSettings(const DataFolder& folder);
  // The text of "\saveQ.txt" for the members.
  std::string SaveSettingsText() const;
  // Writes the members to "\saveQ.txt". False when the file could not be written, or when the
  // text is longer than a read takes (it would not read back whole).
  bool WriteSaveSettings(const DataFolder& folder) const;
  // Reads the settings, shows the format dialog with them and writes them back on OK. True on
  // OK.
  bool PrepareSave(UserInterface& ui, const DataFolder& folder);

  // The text of the save file for a series, with the current layout, date format and header
  // choice.
  std::string QuoteFileText(const AnalysisPane& quotes) const;
  // What a save came to.
  enum class SaveOutcome { kSaved, kNoFolder, kFailed };
  // Writes `quotes` to folder + entry label + "." + extension. A missing folder (after which a
  // list save loads nothing more) and a label that cannot be one file name are said to `ui`, as
  // is a failed write.
  SaveOutcome SaveQuotes(const std::string& entryLabel, const AnalysisPane& quotes,
                         UserInterface& ui) const;

  int m_saving = 0;
  int m_layout = 0;
  std::string m_dateFormat;
  std::string m_folder;
  std::string m_extension;
  int m_headerLine = 0;
};

}  // namespace tarvex
