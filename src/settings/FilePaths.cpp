#include "settings/FilePaths.h"

#include <array>
#include <string_view>
#include <vector>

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
std::string FilePathFile(const DataFolder& folder, const std::string& key) {
  if (!IsFilePathKey(key)) return {};
  return ResolveDataPath(folder, "\\FilePath" + key + ".txt");
}

constexpr std::array<int, 6> kStandardMultiAioCounts = {10, 20, 30, 60, 90, 120};
constexpr std::size_t kMultiAioShown = 8;

// "%3u" as the count files hold it; a negative count (which no run uses) is written as 0.
std::string CountText(int value) {
  return Format("%3u", static_cast<unsigned>(value < 0 ? 0 : value));
}

}  // namespace

bool IsFilePathKey(const std::string& key) {
  return IsSafeFileComponent("FilePath" + key + ".txt");
}

FilePathRecord ReadFilePath(const DataFolder& folder, const std::string& key) {
  FilePathRecord record;
  const std::string path = FilePathFile(folder, key);
  std::array<std::string, 2> fields{kAbsent, kAbsent};
  const bool found = !path.empty() && ReadSettingsFields(path, 2, 0, fields, kFilePathRules);
  const bool hasPrefix = found && fields[0] != kAbsent;
  const bool hasSuffix = found && fields[1] != kAbsent;
  if (hasPrefix) record.prefix = fields[0];
  if (hasSuffix) record.suffix = fields[1];
  record.complete = hasPrefix && hasSuffix;
  return record;
}

bool EditFilePath(const SettingsAccess& access, const std::string& key,
                  const FilePathRecord& shown) {
  const std::string path = FilePathFile(access.folder, key);
  if (path.empty()) return false;
  const std::string& prefix = shown.prefix;
  const std::string& suffix = shown.suffix;
  const PathDialogTexts texts = TextsFor(key);
  DialogModel model(texts.title);
  model.Notes() = {texts.example, texts.middle};
  DialogField& first = model.AddText("prefix", "");
  first.value = prefix;
  first.maxChars = static_cast<int>(kPathFieldLimit);
  DialogField& second = model.AddText("suffix", texts.middle);
  second.value = suffix;
  second.maxChars = static_cast<int>(kPathFieldLimit);
  if (!access.ui.RunDialog(model)) return false;
  const std::array<std::string, 2> record{model.Value("prefix"), model.Value("suffix")};
  if (!WriteSettingsRecord(path, record)) {
    access.ui.Message("The file path could not be saved.");
    return false;
  }
  return true;
}

OptimiseFlags SavedOptimiseFlags(const DataFolder& folder) {
  std::vector<std::string> fields(100, "1");
  const bool found = ReadSettingsFields(ResolveDataPath(folder, "\\AIObool.txt"), fields.size(), 0,
                                        fields, kSmallSettingsRules);
  if (!found) return kDefaultOptimiseFlags;
  OptimiseFlags flags{};
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = fields[i] == "1" ? 1 : 0;
  return flags;
}

bool SelectOptimisedIndicators(const SettingsAccess& access, OptimiseFlags& flags) {
  const OptimiseFlags saved = SavedOptimiseFlags(access.folder);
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
  if (!access.ui.RunDialog(model)) return false;
  std::vector<std::string> record;
  for (std::size_t i = 0; i < kSummaryOrder.size(); ++i) {
    const bool on = model.Value(RowOf(kSummaryOrder[i]).dialogName) == "1";
    flags[i] = on ? 1 : 0;
    record.push_back(on ? "1" : "0");
  }
  if (!WriteSettingsRecord(ResolveDataPath(access.folder, "\\AIObool.txt"), record))
    access.ui.Message("The indicator selection could not be saved.");
  return true;
}

void LoadMultiAioCounts(const DataFolder& folder, MultiAioCounts& counts) {
  std::vector<std::string> fields(counts.size());
  ReadSettingsFields(ResolveDataPath(folder, "\\MAIO.txt"), fields.size(), 0, fields,
                     kSmallSettingsRules);
  bool anyAboveOne = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    counts[i] = ParseInt(fields[i]);
    if (i < 7 && counts[i] > 1) anyAboveOne = true;
  }
  if (!anyAboveOne)
    for (std::size_t i = 0; i < kStandardMultiAioCounts.size(); ++i)
      counts[i] = kStandardMultiAioCounts[i];
}

bool EditMultiAioCounts(const SettingsAccess& access, MultiAioCounts& counts) {
  LoadMultiAioCounts(access.folder, counts);
  DialogModel model("Multi-AIO");
  model.Notes() = {"Number of Quotes for Multi-AIO"};
  for (std::size_t i = 0; i < kMultiAioShown; ++i) {
    DialogField box;
    box.name = "count-" + std::to_string(i + 1);
    box.label = std::to_string(i + 1);
    box.group = i < 4 ? "row-1" : "row-2";
    box.kind = FieldKind::Integer;  // no range: counts of 0 or 1 are skipped by the run
    box.value = std::to_string(counts[i]);
    model.Add(std::move(box));
  }
  if (!access.ui.RunDialog(model)) return false;
  for (std::size_t i = 0; i < kMultiAioShown; ++i)
    counts[i] = ParseInt(model.Value("count-" + std::to_string(i + 1)));
  std::vector<std::string> texts;
  for (int count : counts) texts.push_back(CountText(count));
  texts.resize(kMultiAioShown);
  if (!WriteSettingsRecord(ResolveDataPath(access.folder, "\\MAIO.txt"), texts))
    access.ui.Message("The Multi-AIO counts could not be saved.");
  return true;
}

}  // namespace tarvex
