#include "settings/FilePaths.h"

#include <array>
#include <string_view>
#include <vector>

#include "document/CZorvanDoc.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// A field value no file can hold (the reader stops at a zero byte): marks "not in the file".
const std::string kAbsent("\0absent", 7);

constexpr std::size_t kPathFieldLimit = 240;

struct PathDialogTexts {
  const char* title;
  const char* example;
  const char* middle;
};

PathDialogTexts TextsFor(const std::string& key) {
  if (key == "Intra")
    return {"设定分时股价文件路径", "Example:  file path of CSCO is C:\\intrafolder\\CSCO.txt",
            "CSCO"};
  if (key == "HIST")
    return {"设定历史股价文件路径",
            "Example:  historical YHOO quotes file path is C:\\histfolder\\asYHOOv.txt", "symbol"};
  return {"设定每日股价文件路径",
          "Example:  file path of Aug. 28 2001 is C:\\eodfolder\\as20010828v.txt", "yymmdd"};
}

// The data-folder path of a file-path file, or empty when the key could not name one file.
std::string FilePathFile(const CZorvanDoc& doc, const std::string& key) {
  const std::string name = "FilePath" + key + ".txt";
  if (!IsSafeFileComponent(name)) return {};
  return ResolveDataPath(doc.dataFolder(), "\\" + name);
}

constexpr std::array<int, 6> kStandardMultiAioCounts = {10, 20, 30, 60, 90, 120};
constexpr std::size_t kMultiAioShown = 8;

// "%3u" as the count files hold it; a negative count (which no run uses) is written as 0.
std::string CountText(int value) {
  return Format("%3u", static_cast<unsigned>(value < 0 ? 0 : value));
}

}  // namespace

bool LoadFilePath(CZorvanDoc& doc, const std::string& key, std::string& prefix,
                  std::string& suffix) {
  prefix.clear();
  suffix.clear();
  const std::string path = FilePathFile(doc, key);
  std::array<std::string, 2> fields{kAbsent, kAbsent};
  const bool found = !path.empty() && ReadSettingsFields(path, 2, 0, fields, kFilePathRules);
  const bool hasPrefix = found && fields[0] != kAbsent;
  const bool hasSuffix = found && fields[1] != kAbsent;
  if (hasPrefix) prefix = fields[0];
  if (hasSuffix) suffix = fields[1];
  doc.m_pathPrefix = prefix;
  doc.m_pathSuffix = suffix;
  if (hasPrefix && hasSuffix) doc.m_eodPathVariant = "1";
  return hasPrefix && hasSuffix;
}

bool EditFilePath(CZorvanDoc& doc, const std::string& key) {
  const std::string path = FilePathFile(doc, key);
  if (path.empty()) return false;
  std::string prefix, suffix;
  LoadFilePath(doc, key, prefix, suffix);
  const PathDialogTexts texts = TextsFor(key);
  DialogModel model(texts.title);
  model.Notes() = {texts.example, texts.middle};
  DialogField& first = model.AddText("prefix", "");
  first.value = prefix;
  first.maxChars = static_cast<int>(kPathFieldLimit);
  DialogField& second = model.AddText("suffix", texts.middle);
  second.value = suffix;
  second.maxChars = static_cast<int>(kPathFieldLimit);
  if (!doc.ui().RunDialog(model)) return false;
  const std::array<std::string, 2> record{model.Value("prefix"), model.Value("suffix")};
  if (!WriteSettingsRecord(path, record)) {
    doc.ui().Message("The file path could not be saved.");
    return false;
  }
  doc.m_eodPathVariant = "0";
  return true;
}

std::array<int, kBackTestedIndicators> SavedOptimiseFlags(const CZorvanDoc& doc) {
  std::vector<std::string> fields(100, "1");
  const bool found = ReadSettingsFields(ResolveDataPath(doc.dataFolder(), "\\AIObool.txt"),
                                        fields.size(), 0, fields, kSmallSettingsRules);
  if (!found) return kDefaultOptimiseFlags;
  std::array<int, kBackTestedIndicators> flags{};
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = fields[i] == "1" ? 1 : 0;
  return flags;
}

bool SelectOptimisedIndicators(CZorvanDoc& doc) {
  const std::array<int, kBackTestedIndicators> saved = SavedOptimiseFlags(doc);
  DialogModel model("Indicator Optimization");
  model.Notes() = {"Check indicators to optimize"};
  for (std::size_t i = 0; i < kSummaryOrder.size(); ++i) {
    const IndicatorRow& row = RowOf(kSummaryOrder[i]);
    DialogField box;
    box.name = row.dialogName;
    box.label = row.name;
    box.kind = FieldKind::Check;
    box.value = saved[i] == 1 ? "1" : "0";
    model.Add(std::move(box));
  }
  if (!doc.ui().RunDialog(model)) return false;
  std::vector<std::string> record;
  for (std::size_t i = 0; i < kSummaryOrder.size(); ++i) {
    const bool on = model.Value(RowOf(kSummaryOrder[i]).dialogName) == "1";
    doc.m_optimiseFlags[i] = on ? 1 : 0;
    record.push_back(on ? "1" : "0");
  }
  if (!WriteSettingsRecord(ResolveDataPath(doc.dataFolder(), "\\AIObool.txt"), record))
    doc.ui().Message("The indicator selection could not be saved.");
  return true;
}

void LoadMultiAioCounts(CZorvanDoc& doc) {
  std::vector<std::string> fields(doc.m_multiAioCounts.size());
  ReadSettingsFields(ResolveDataPath(doc.dataFolder(), "\\MAIO.txt"), fields.size(), 0, fields,
                     kSmallSettingsRules);
  bool anyAboveOne = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    doc.m_multiAioCounts[i] = ParseInt(fields[i]);
    if (i < 7 && doc.m_multiAioCounts[i] > 1) anyAboveOne = true;
  }
  if (!anyAboveOne)
    for (std::size_t i = 0; i < kStandardMultiAioCounts.size(); ++i)
      doc.m_multiAioCounts[i] = kStandardMultiAioCounts[i];
}

bool EditMultiAioCounts(CZorvanDoc& doc) {
  LoadMultiAioCounts(doc);
  DialogModel model("Multi-AIO");
  model.Notes() = {"Number of Quotes for Multi-AIO"};
  for (std::size_t i = 0; i < kMultiAioShown; ++i) {
    DialogField box;
    box.name = "count-" + std::to_string(i + 1);
    box.label = std::to_string(i + 1);
    box.group = i < 4 ? "row-1" : "row-2";
    box.kind = FieldKind::Integer;  // no range: counts of 0 or 1 are skipped by the run
    box.value = std::to_string(doc.m_multiAioCounts[i]);
    model.Add(std::move(box));
  }
  if (!doc.ui().RunDialog(model)) return false;
  for (std::size_t i = 0; i < kMultiAioShown; ++i)
    doc.m_multiAioCounts[i] = ParseInt(model.Value("count-" + std::to_string(i + 1)));
  std::vector<std::string> texts;
  for (int count : doc.m_multiAioCounts) texts.push_back(CountText(count));
  texts.resize(kMultiAioShown);
  if (!WriteSettingsRecord(ResolveDataPath(doc.dataFolder(), "\\MAIO.txt"), texts))
    doc.ui().Message("The Multi-AIO counts could not be saved.");
  return true;
}

}  // namespace tarvex
