#include "settings/COptionsDlg.h"

#include <vector>

#include "document/CZorvanDoc.h"
#include "platform/DialogModel.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSave.h"

namespace tarvex {

namespace {

// The price adjustments of stored histories, as the dialog names them.
constexpr const char* kSplitAdjusted = "Split-adjusted";
constexpr const char* kRawPrices = "Raw";
constexpr const char* kTotalReturn = "Total return";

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
constexpr const char* kSpecifiedFilePath = "Specified File Path ";

// Fields copied between the file and the dialog's texts: all but the unused field 10.
bool IsDialogText(int index) {
  return index != COptionsDlg::kUnused;
}

void SetDefaultTexts(COptionsDlg& options) {
  for (const auto& f : OptionFields()) options.texts[f.index] = f.defaultText;
  options.texts[COptionsDlg::kUnused].clear();
  options.texts[COptionsDlg::kUrlChoice] = kDefaultUrlChoice;
}

void SetDefaultDocumentState(CZorvanDoc& doc) {
  doc.m_paramSet = "1";
  doc.m_eodPathChoice = "0";
  doc.m_intradayPathChoice = "0";
  doc.m_histPathChoice = "0";
  doc.m_barsMode = 1;
  doc.m_liveQuoteMode = 1;
  doc.m_online = 1;
}

// Decodes fields 0 to 6 in field order; a text that matches no choice takes the last branch.
void DecodeOptions(CZorvanDoc& doc, const std::array<std::string, kMaxParams>& fields) {
  const std::string& set = fields[COptionsDlg::kParameterSet];
  for (int n = 1; n <= 4; ++n)
    if (set == "Parameter Set " + std::to_string(n)) doc.m_paramSet = std::to_string(n);

  // "Specified File Path 1" to "4" name the four end-of-day file-path slots; the commands that
  // choose a slot write them.
  const std::string& eod = fields[COptionsDlg::kEodPath];
  doc.m_eodPathChoice = eod == "K-Q\\EOD\\" ? "0" : "2";
  for (int slot = 1; slot <= 4; ++slot)
    if (eod == kSpecifiedFilePath + std::to_string(slot))
      doc.m_eodPathChoice = std::to_string(slot);

  const std::string& intraday = fields[COptionsDlg::kIntradayPath];
  doc.m_intradayPathChoice = intraday == "K-Q\\INTRADAY\\" ? "0"
                             : intraday == "K-Q\\amiP\\"   ? "1"
                             : intraday == "K-Q\\metaP\\"  ? "2"
                                                           : "3";

  const std::string& hist = fields[COptionsDlg::kHistPath];
  doc.m_histPathChoice = hist == "K-Q\\HIST\\" ? "0" : hist == "K-Q\\amiP\\" ? "1" : "2";

  doc.m_barsMode = fields[COptionsDlg::kBars] == "200 Data" ? -1 : 1;

  const std::string& quotes = fields[COptionsDlg::kQuotes];
  doc.m_liveQuoteMode = quotes == "Hist. and Delayed Quotes" ? 1
                        : quotes == "Only Hist. Quotes"      ? 0
                                                             : 2;

  doc.m_online = fields[COptionsDlg::kOnline] == "Online" ? 1 : -1;

  // Anything but the two other names (an empty field of an older file too) is the default.
  const std::string& adjustment = fields[COptionsDlg::kPriceAdjustment];
  doc.m_priceAdjustment = adjustment == kRawPrices     ? PriceAdjustment::kRaw
                          : adjustment == kTotalReturn ? PriceAdjustment::kTotalReturn
                                                       : PriceAdjustment::kSplits;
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

void LoadOptions(CZorvanDoc& doc) {
  COptionsDlg& options = doc.options;
  std::array<std::string, kMaxParams> fields;
  const std::string path = ResolveDataPath(doc.dataFolder(), kOptionsFile);
  if (ReadSettingsFields(path, kMaxParams, 0, fields, kSmallSettingsRules)) {
    // Field 10 is kept too, so that a save writes it back as it was read.
    for (int i = 0; i < COptionsDlg::kFieldCount; ++i) options.texts[i] = fields[i];
    // A file written before the price adjustment existed shows the adjustment it reads as.
    if (options.texts[COptionsDlg::kPriceAdjustment].empty())
      options.texts[COptionsDlg::kPriceAdjustment] = kSplitAdjusted;
  } else {
    SetDefaultTexts(options);
    SetDefaultDocumentState(doc);
    for (int i = 0; i < COptionsDlg::kFieldCount; ++i)
      if (IsDialogText(i)) fields[i] = options.texts[i];
  }
  DecodeOptions(doc, fields);
}

bool EditOptions(CZorvanDoc& doc) {
  LoadOptions(doc);
  DialogModel model = BuildOptionsDialog(doc.options);
  if (!doc.ui().RunDialog(model)) return false;

  std::array<std::string, COptionsDlg::kFieldCount> fields = doc.options.texts;
  for (const auto& f : OptionFields()) fields[f.index] = model.Value(f.name);
  // The document's texts follow the dialog; the decoded settings follow at the next load.
  doc.options.texts = fields;
  return SaveSettingsFile(doc.ui(), doc.dataFolder(), kOptionsFile, fields);
}

bool SaveOptionChoice(CZorvanDoc& doc, int field, int choice) {
  const OptionField* box = FindOptionField(field);
  if (!box || choice < 0 || choice >= static_cast<int>(box->choices.size())) return false;
  LoadOptions(doc);
  std::array<std::string, COptionsDlg::kFieldCount> fields = doc.options.texts;
  fields[static_cast<std::size_t>(field)] = box->choices[static_cast<std::size_t>(choice)];
  const bool saved = SaveSettingsFile(doc.ui(), doc.dataFolder(), kOptionsFile, fields);
  LoadOptions(doc);
  return saved;
}

}  // namespace tarvex
