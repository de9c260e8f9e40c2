#include "settings/COptionsDlg.h"

#include <vector>

#include "core/AnalysisPane.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSave.h"

namespace tarvex {

namespace {

struct OptionField {
  int index;                         // field number in the file
  const char* name;                  // dialog field name
  const char* label;                 // dialog label
  std::vector<std::string> choices;  // combo-box list, in list order
  const char* defaultText;
};

// The dialog's combo boxes, in field order. Fields 10 (unused) and 11 (URL choice) are not in
// the dialog.
const std::vector<OptionField>& OptionFields() {
  static const std::vector<OptionField> fields = {
      {COptionsDlg::kParameterSet,
       "parameter-set",
       "指标参数组",
       {"Parameter Set 1", "Parameter Set 2", "Parameter Set 3", "Parameter Set 4"},
       "Parameter Set 1"},
      {COptionsDlg::kEodPath,
       "eod-path",
       "每日股价文件路径",
       {"K-Q\\EOD\\", "Specified File Path 1", "Specified File Path 2", "Specified File Path 3",
        "Specified File Path 4"},
       "K-Q\\EOD\\"},
      {COptionsDlg::kIntradayPath,
       "intraday-path",
       "分时股价文件路径",
       {"K-Q\\INTRADAY\\", "K-Q\\metaP\\", "K-Q\\amiP\\", "Specified File Path"},
       "K-Q\\INTRADAY\\"},
      {COptionsDlg::kHistPath,
       "hist-path",
       "历史股价文件路径",
       {"K-Q\\HIST\\", "K-Q\\amiP\\", "Specified File Path"},
       "K-Q\\HIST\\"},
      {COptionsDlg::kBars, "bars", "分析200或400个股价", {"200 Data", "400 Data"}, "400 Data"},
      {COptionsDlg::kQuotes,
       "quotes",
       "分析历史和/或最新股价",
       {"Hist. and Delayed Quotes", "Only Hist. Quotes", "Hist. and ECN Quotes"},
       "Hist. and Delayed Quotes"},
      {COptionsDlg::kOnline, "online", "在线或离线", {"Online", "Offline"}, "Online"},
      {COptionsDlg::kHistSource,
       "hist-source",
       "历史股价数据源",
       {"Data Source 1", "Data Source 2", "Specified Data Source"},
       "Data Source 1"},
      {COptionsDlg::kLatestSource,
       "latest-source",
       "最新股价数据源",
       {"Data Source 1", "Data Source 2", "Data Source 3", "Real-Time ECN",
        "Specified Data Source"},
       "Data Source 1"},
      {COptionsDlg::kIntradaySource,
       "intraday-source",
       "分时股价数据源",
       {"Data Source 1", "Specified Data Source"},
       "Data Source 1"},
      {COptionsDlg::kTimeFrame,
       "time-frame",
       "时间",
       {"Daily", "Weekly", "1 min", "5 min", "10 min", "15 min", "20 min", "30 min", "60 min",
        "120 min"},
       "Daily"},
      {COptionsDlg::kPriceAdjustment,
       "price-adjustment",
       "价格复权",
       {kSplitAdjusted, kRawPrices, kTotalReturn},
       kSplitAdjusted},
  };
  return fields;
}

const OptionField* FindOptionField(int index) {
  for (const auto& f : OptionFields())
    if (f.index == index) return &f;
  return nullptr;
}

constexpr const char* kDefaultUrlChoice = "URL 1";

// Fields copied between the file and the dialog's texts: all but the unused field 10.
bool IsDialogText(int index) {
  return index != COptionsDlg::kUnused;
}

void SetDefaultTexts(COptionsDlg& options) {
  for (const auto& f : OptionFields()) options.texts[f.index] = f.defaultText;
  options.texts[COptionsDlg::kUnused].clear();
  options.texts[COptionsDlg::kUrlChoice] = kDefaultUrlChoice;
}

DialogModel BuildOptionsDialog(const COptionsDlg& options) {
  DialogModel model("选项");
  for (const auto& f : OptionFields()) {
    DialogField box;
    box.name = f.name;
    box.label = f.label;
    box.kind = FieldKind::Choice;
    box.choices = f.choices;
    box.value = options.texts[f.index];
    model.Add(std::move(box));
  }
  return model;
}

}  // namespace

bool IsOptionChoice(int field, int choice) {
  const OptionField* box = FindOptionField(field);
  return box && choice >= 0 && choice < static_cast<int>(box->choices.size());
}

bool ReadOptions(const DataFolder& folder, COptionsDlg& options, OptionsRecord& fields) {
  const std::string path = ResolveDataPath(folder, kOptionsFile);
  if (ReadSettingsFields(path, kMaxParams, 0, fields, kSmallSettingsRules)) {
    // Field 10 is kept too, so that a save writes it back as it was read.
    for (int i = 0; i < COptionsDlg::kFieldCount; ++i) options.texts[i] = fields[i];
    // A file written before the price adjustment existed shows the adjustment it reads as.
    if (options.texts[COptionsDlg::kPriceAdjustment].empty())
      options.texts[COptionsDlg::kPriceAdjustment] = kSplitAdjusted;
    return true;
  }
  SetDefaultTexts(options);
  for (int i = 0; i < COptionsDlg::kFieldCount; ++i)
    if (IsDialogText(i)) fields[i] = options.texts[i];
  return false;
}

bool EditOptions(const SettingsAccess& access, COptionsDlg& options) {
  DialogModel model = BuildOptionsDialog(options);
  if (!access.ui.RunDialog(model)) return false;

  std::array<std::string, COptionsDlg::kFieldCount> fields = options.texts;
  for (const auto& f : OptionFields()) fields[f.index] = model.Value(f.name);
  // The texts follow the dialog; the decoded settings follow at the next load.
  options.texts = fields;
  return SaveSettingsFile(access.ui, access.folder, kOptionsFile, fields);
}

bool SaveOptionChoice(const SettingsAccess& access, const COptionsDlg& options, int field,
                      int choice) {
  if (!IsOptionChoice(field, choice)) return false;
  std::array<std::string, COptionsDlg::kFieldCount> fields = options.texts;
  fields[static_cast<std::size_t>(field)] =
      FindOptionField(field)->choices[static_cast<std::size_t>(choice)];
  return SaveSettingsFile(access.ui, access.folder, kOptionsFile, fields);
}

}  // namespace tarvex
