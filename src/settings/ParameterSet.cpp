#include "settings/ParameterSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/CZorvanDoc.h"
#include "platform/DialogModel.h"
#include "platform/UserInterface.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSave.h"

namespace tarvex {

namespace {

// ---------------------------------------------------------------------------------------------
// ParameterSet
// ---------------------------------------------------------------------------------------------

enum class ParamKind { Integer, Real, Flag };

// The check applied after every load; a failing value is replaced by the field's default.
enum class LoadCheck {
  None,
  Below,        // value below `limit`
  NotNegative,  // value 0 or above (the WMS thresholds must be negative)
  NotPositive,  // value 0 or below
};

struct ParamField {
  const char* name;   // dialog field name
  const char* label;  // the box's label: row and position
  const char* row;    // the labelled row of the dialog
  ParamKind kind;
  const char* defaultText;
  LoadCheck check;
  double limit;
};

constexpr ParamField kParamFields[kParameterSetFields] = {
    {"ma-1", "MA (1)", "MA", ParamKind::Integer, "5", LoadCheck::Below, 1},
    {"ma-2", "MA (2)", "MA", ParamKind::Integer, "10", LoadCheck::None, 0},  // against field 0
    {"ma-3", "MA (3)", "MA", ParamKind::Integer, "20", LoadCheck::Below, 2},
    {"ma-4", "MA (4)", "MA", ParamKind::Integer, "30", LoadCheck::Below, 2},
    {"ma-5", "MA (5)", "MA", ParamKind::Integer, "50", LoadCheck::Below, 2},
    {"ma-6", "MA (6)", "MA", ParamKind::Integer, "100", LoadCheck::Below, 2},
    {"ma-7", "MA (7)", "MA", ParamKind::Integer, "200", LoadCheck::Below, 2},
    {"bb-2", "BB (2)", "BB", ParamKind::Integer, "20", LoadCheck::Below, 2},
    {"vol-ma-3", "Vol. MA (3)", "Vol. MA", ParamKind::Integer, "20", LoadCheck::Below, 2},
    {"vol-ma-4", "Vol. MA (4)", "Vol. MA", ParamKind::Integer, "50", LoadCheck::Below, 2},
    {"macd-1", "MACD (1)", "MACD", ParamKind::Integer, "12", LoadCheck::Below, 2},
    {"macd-2", "MACD (2)", "MACD", ParamKind::Integer, "26", LoadCheck::Below, 2},
    {"macd-ema", "MACD EMA", "MACD EMA", ParamKind::Integer, "9", LoadCheck::Below, 2},
    {"so-1", "SO (1)", "SO", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"rsi", "RSI", "RSI", ParamKind::Integer, "14", LoadCheck::Below, 2},
    {"rsi-ma", "RSI MA", "RSI MA", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"bb-1", "BB (1)", "BB", ParamKind::Integer, "20", LoadCheck::Below, 2},
    {"so-2", "SO (2)", "SO", ParamKind::Integer, "5", LoadCheck::Below, 1},
    {"cci", "CCI", "CCI", ParamKind::Integer, "15", LoadCheck::Below, 2},
    {"cci-ma", "CCI MA", "CCI MA", ParamKind::Integer, "7", LoadCheck::Below, 2},
    {"dmi", "DMI", "DMI", ParamKind::Integer, "14", LoadCheck::Below, 2},
    {"txi-1", "TXI (1)", "TXI", ParamKind::Integer, "1100", LoadCheck::None, 0},
    {"txi-2", "TXI (2)", "TXI", ParamKind::Integer, "1200", LoadCheck::None, 0},
    {"roc", "ROC", "ROC", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"roc-ma", "ROC MA", "ROC MA", ParamKind::Integer, "8", LoadCheck::Below, 2},
    {"efi-1", "EFI (1)", "EFI", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"wms", "WMS", "WMS", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"criterions-1", "Criterions (1)", "Criterions", ParamKind::Integer, "-80",
     LoadCheck::NotNegative, 0},
    {"criterions-2", "Criterions (2)", "Criterions", ParamKind::Integer, "-20",
     LoadCheck::NotNegative, 0},
    {"mfi", "MFI", "MFI", ParamKind::Integer, "14", LoadCheck::Below, 2},
    {"mfi-ma", "MFI MA", "MFI MA", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"efi-ma", "EFI MA", "EFI MA", ParamKind::Integer, "5", LoadCheck::Below, 2},
    {"obv-ma", "OBV MA", "OBV MA", ParamKind::Integer, "12", LoadCheck::Below, 2},
    {"pvt-ma", "PVT MA", "PVT MA", ParamKind::Integer, "12", LoadCheck::Below, 2},
    {"ita-1", "ITA (1)", "ITA", ParamKind::Real, "2", LoadCheck::NotPositive, 0},
    {"ita-2", "ITA (2)", "ITA", ParamKind::Real, "24", LoadCheck::NotPositive, 0},
    {"ita-3", "ITA (3)", "ITA", ParamKind::Real, "22", LoadCheck::NotPositive, 0},
    {"bbi-1", "BBI (1)", "BBI", ParamKind::Real, "3", LoadCheck::NotPositive, 0},
    {"bbi-2", "BBI (2)", "BBI", ParamKind::Real, "5", LoadCheck::NotPositive, 0},
    {"txi-3", "TXI (3)", "TXI", ParamKind::Real, "1500", LoadCheck::None, 0},
    {"vol-ma-1", "Vol. MA (1)", "Vol. MA", ParamKind::Integer, "5", LoadCheck::Below, 1},
    {"vol-ma-2", "Vol. MA (2)", "Vol. MA", ParamKind::Integer, "10", LoadCheck::Below, 2},
    {"ppo-1", "PPO (1)", "PPO", ParamKind::Integer, "3", LoadCheck::Below, 1},
    {"ppo-2", "PPO (2)", "PPO", ParamKind::Integer, "12", LoadCheck::Below, 2},
    {"ppo-ema", "PPO EMA", "PPO EMA", ParamKind::Integer, "6", LoadCheck::Below, 1},
    {"txi-4", "TXI (4)", "TXI", ParamKind::Real, "2", LoadCheck::None, 0},
    {"so-3", "SO (3)", "SO", ParamKind::Integer, "5", LoadCheck::Below, 1},
    {"ma-kind", "SMA / EMA", "SMA / EMA", ParamKind::Flag, "0", LoadCheck::None, 0},
};

constexpr int kMaKindField = 47;
constexpr int kRelationalMa = -1;   // field 1 must lie above field 0
constexpr int kRelationalBbi = -2;  // field 38 must lie above field 37

// The order in which the load checks run.
// clang-format off
constexpr int kCheckOrder[] = {
    0, kRelationalMa,
    2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    17,
    18, 19, 20,
    23, 24, 25, 26,
    27, 28,
    29, 30, 31, 32, 33,
    34, 35, 36, 37, 38, kRelationalBbi,
    46,
    40, 41, 42, 43, 44};
// clang-format on

// The boxes of the dialog in the order shown: row by row, left to right.
constexpr int kDialogOrder[] = {0,  1,  2,  3,  4,  5,  6,   // MA
                                16, 7,                       // BB
                                40, 41, 8,  9,               // Vol. MA
                                10, 11, 12,                  // MACD, MACD EMA
                                13, 17, 46,                  // SO
                                14, 15, 18, 19, 20,          // RSI, CCI, DMI
                                21, 22, 39, 45,              // TXI
                                23, 24, 25, 31, 26, 27, 28,  // ROC, EFI, WMS
                                29, 30, 32, 33,              // MFI, OBV, PVT
                                34, 35, 36, 37, 38,          // ITA, BBI
                                42, 43, 44};                 // PPO
static_assert(std::size(kDialogOrder) == kParameterSetFields - 1);

// Where a field's parsed value lives: its index in intParams or realParams, or -1.
int IntIndex(int field) {
  if (field >= 0 && field <= 33) return field;
  if (field >= 40 && field <= 44) return field - 5;
  if (field == 46) return 40;
  return -1;
}

int RealIndex(int field) {
  if (field >= 34 && field <= 39) return field - 34;
  if (field == 45) return 6;
  return -1;
}

double NumberOf(const AnalysisPane& q, int field) {
  if (const int i = IntIndex(field); i >= 0) return q.intParams[i];
  if (const int r = RealIndex(field); r >= 0) return q.realParams[r];
  return 0;
}

void SetNumber(AnalysisPane& q, int field, double value) {
  if (const int i = IntIndex(field); i >= 0) q.intParams[i] = static_cast<int>(value);
  if (const int r = RealIndex(field); r >= 0) q.realParams[r] = value;
}

void ParseParameterSet(AnalysisPane& q) {
  for (int f = 0; f < kParameterSetFields; ++f) {
    const std::string& text = q.textParams1[f];
    if (const int i = IntIndex(f); i >= 0) q.intParams[i] = ParseInt(text);
    if (const int r = RealIndex(f); r >= 0) q.realParams[r] = ParseReal(text);
  }
}

bool FailsCheck(const ParamField& p, double v) {
  switch (p.check) {
    case LoadCheck::Below:
      return v < p.limit;
    case LoadCheck::NotNegative:
      return v >= 0;
    case LoadCheck::NotPositive:
      return v <= 0;
    case LoadCheck::None:
      return false;
  }
  return false;
}

void CheckMaCross(AnalysisPane& q) {
  // The slow line of the MA cross must be longer than the fast one.
  const int fast = q.intParams[0];
  if (q.intParams[1] > fast) return;
  const int slow = fast < std::numeric_limits<int>::max() ? fast + 1 : fast;
  q.intParams[1] = slow;
  q.textParams1[1] = Format("%3u", static_cast<unsigned>(slow));
}

void CheckBbiPeriods(AnalysisPane& q) {
  const double first = q.realParams[3];
  if (q.realParams[4] > first) return;
  q.realParams[4] = first + 2;
  q.textParams1[38] = Format("%2.2g", first + 2);
}

void ApplyLoadChecks(AnalysisPane& q) {
  for (int f : kCheckOrder) {
    if (f == kRelationalMa) {
      CheckMaCross(q);
    } else if (f == kRelationalBbi) {
      CheckBbiPeriods(q);
    } else if (FailsCheck(kParamFields[f], NumberOf(q, f))) {
      q.textParams1[f] = kParamFields[f].defaultText;
      SetNumber(q, f, ParseReal(kParamFields[f].defaultText));
    }
  }
}

const char* SetOrdinal(int set) {
  static const char* const kOrdinals[4] = {"第一", "第二", "第三", "第四"};
  return kOrdinals[set - 1];
}

DialogModel BuildParameterSetDialog(const AnalysisPane& q, int set) {
  DialogModel model(std::string("改变") + SetOrdinal(set) + "组参数");
  for (int f : kDialogOrder) {
    const ParamField& p = kParamFields[f];
    DialogField& box = model.AddText(p.name, p.label, p.row);
    box.value = q.textParams1[f];
    if (p.row == std::string("PPO") || p.row == std::string("PPO EMA")) box.maxChars = 3;
  }
  DialogField kind;
  kind.name = kParamFields[kMaKindField].name;
  kind.label = kParamFields[kMaKindField].label;
  kind.group = kParamFields[kMaKindField].row;
  kind.kind = FieldKind::Radio;
  kind.choices = {"SMA", "EMA"};
  kind.value = ParseInt(q.textParams1[kMaKindField]) == 1 ? "1" : "0";
  model.Add(std::move(kind));
  return model;
}

// ---------------------------------------------------------------------------------------------
// ExtraParameters
// ---------------------------------------------------------------------------------------------

struct ExtraField {
  const char* name;  // dialog field name; empty when the field is not in the dialog
  const char* label;
  const char* group;
  bool real;
  const char* defaultText;
  double loadMin;  // the load check: a value outside [loadMin, loadMax] takes the default
  double loadMax;
  double dialogMin;
  double dialogMax;
  const char* format;  // how OK writes the value
};

constexpr double kNoMax = std::numeric_limits<double>::infinity();

// Index 0 is never used; fields 1 to 23 in file order.
constexpr ExtraField kExtraFields[kExtraParameterFields + 1] = {
    {"", "", "", false, "", 0, 0, 0, 0, ""},
    {"ev", "EV", "", false, "1", 1, kNoMax, 1, 15, "%3u"},
    {"sl1", "SL1", "", false, "2", 1, kNoMax, 1, 10, "%3u"},
    {"sl2", "SL2", "", false, "5", 2, kNoMax, 2, 20, "%3u"},
    {"pandf-percent", "PandF (%)", "", true, "2", 0.01, kNoMax, 0.01, 100, "%2.2g"},
    {"pandf-second-box", "PandF (second box)", "", false, "2", 1, kNoMax, 1, 100, "%2u"},
    {"", "T3", "", false, "3", 1, kNoMax, 0, 0, "%3u"},
    {"", "T3 volume factor", "", true, "0.618", 0.001, kNoMax, 0, 0, "%4.4g"},
    {"", "T3 of T3", "", false, "8", 2, kNoMax, 0, 0, "%3u"},
    {"", "T3 of T3 volume factor", "", true, "0.618", 0.001, kNoMax, 0, 0, "%4.4g"},
    {"gmma-1", "GMMA", "GMMA (first row)", false, "3", 1, 300, 1, 100, "%3u"},
    {"gmma-2", "GMMA", "GMMA (first row)", false, "5", 1, 300, 1, 100, "%3u"},
    {"gmma-3", "GMMA", "GMMA (first row)", false, "8", 1, 300, 1, 100, "%3u"},
    {"gmma-4", "GMMA", "GMMA (first row)", false, "10", 1, 300, 1, 100, "%3u"},
    {"gmma-5", "GMMA", "GMMA (first row)", false, "12", 1, 300, 1, 100, "%3u"},
    {"gmma-6", "GMMA", "GMMA (first row)", false, "15", 1, 300, 1, 100, "%3u"},
    {"gmma-7", "GMMA", "GMMA (second row)", false, "30", 1, 300, 1, 300, "%3u"},
    {"gmma-8", "GMMA", "GMMA (second row)", false, "35", 1, 300, 1, 300, "%3u"},
    {"gmma-9", "GMMA", "GMMA (second row)", false, "40", 1, 300, 1, 300, "%3u"},
    {"gmma-10", "GMMA", "GMMA (second row)", false, "45", 1, 300, 1, 300, "%3u"},
    {"gmma-11", "GMMA", "GMMA (second row)", false, "50", 1, 300, 1, 300, "%3u"},
    {"gmma-12", "GMMA", "GMMA (second row)", false, "60", 1, 300, 1, 300, "%3u"},
    {"stw", "STW", "", false, "3", 1, 100, 1, 100, "%3u"},
    {"h-a", "H-A", "", false, "3", 1, 200, 1, 200, "%3u"},
};

double ExtraNumber(const AnalysisPane& q, int f) {
  return kExtraFields[f].real ? q.realParams2[f] : q.intParams2[f];
}

void SetExtraNumber(AnalysisPane& q, int f, double v) {
  if (kExtraFields[f].real)
    q.realParams2[f] = v;
  else
    q.intParams2[f] = static_cast<int>(v);
}

void ParseAndCheckExtraParameters(AnalysisPane& q) {
  for (int f = 1; f <= kExtraParameterFields; ++f) {
    const ExtraField& e = kExtraFields[f];
    SetExtraNumber(q, f, e.real ? ParseReal(q.textParams2[f]) : ParseInt(q.textParams2[f]));
    const double v = ExtraNumber(q, f);
    // Written so that a value that is not a number fails too.
    if (!(v >= e.loadMin && v <= e.loadMax)) {
      q.textParams2[f] = e.defaultText;
      SetExtraNumber(q, f, ParseReal(e.defaultText));
    }
  }
}

std::string ShowNumber(double v) {
  return Format("%.15g", v);
}

DialogModel BuildExtraParametersDialog(const AnalysisPane& q) {
  DialogModel model("改变更多参数");
  for (int f = 1; f <= kExtraParameterFields; ++f) {
    const ExtraField& e = kExtraFields[f];
    if (e.name[0] == '\0') continue;
    DialogField& box =
        e.real ? model.AddReal(e.name, e.label, e.group, e.dialogMin, e.dialogMax)
               : model.AddInteger(e.name, e.label, e.group, static_cast<long>(e.dialogMin),
                                  static_cast<long>(e.dialogMax));
    box.value = ShowNumber(ExtraNumber(q, f));
  }
  return model;
}

std::string FormatExtraValue(const ExtraField& e, double v) {
  if (e.real) return Format(e.format, v);
  // The integer fields reach here within their ranges (dialog or load check), never negative.
  return Format(e.format, static_cast<unsigned>(static_cast<int>(v)));
}

}  // namespace

std::string ParameterSetFileName(const std::string& set) {
  return "\\param432" + set + ".txt";
}

void ParseAndCheckParameterSet(AnalysisPane& q) {
  ParseParameterSet(q);
  ApplyLoadChecks(q);
}

void LoadParameterSet(CZorvanDoc& doc) {
  AnalysisPane& q = doc.quotes;
  const std::string path = ResolveDataPath(doc.dataFolder(), ParameterSetFileName(doc.m_paramSet));
  if (!ReadSettingsFields(path, kMaxParams, 0, q.textParams1, kParameterFileRules)) {
    for (int f = 0; f < kParameterSetFields; ++f) q.textParams1[f] = kParamFields[f].defaultText;
  }
  ParseParameterSet(q);
  ApplyLoadChecks(q);
  doc.m_paramSetName = "Set " + doc.m_paramSet;
}

bool EditParameterSet(CZorvanDoc& doc, int set) {
  if (set < 1 || set > 4) return false;
  doc.m_paramSet = std::to_string(set);
  LoadParameterSet(doc);
  AnalysisPane& q = doc.quotes;
  DialogModel model = BuildParameterSetDialog(q, set);
  if (!doc.ui().RunDialog(model)) return false;

  std::array<std::string, kParameterSetFields> fields;
  for (int f = 0; f < kMaKindField; ++f) fields[f] = model.Value(kParamFields[f].name);
  const unsigned kind = model.Value(kParamFields[kMaKindField].name) == "1" ? 1u : 0u;
  fields[kMaKindField] = Format("%1u", kind);
  // Only the MA kind is taken into memory now; the next load refreshes the other fields.
  q.textParams1[kMaKindField] = fields[kMaKindField];
  return SaveSettingsFile(doc, ParameterSetFileName(doc.m_paramSet), fields);
}

void UseParameterSet(CZorvanDoc& doc, int set) {
  if (set < 1 || set > 4) return;
  // "Parameter Set n" is entry n - 1 of the Options dialog's list.
  if (!SaveOptionChoice(doc, COptionsDlg::kParameterSet, set - 1)) return;
  doc.ui().Message("Use Parameter Set " + doc.m_paramSet + ".");
}

void LoadExtraParameters(CZorvanDoc& doc) {
  AnalysisPane& q = doc.quotes;
  const std::string path = ResolveDataPath(doc.dataFolder(), kExtraParametersFile);
  if (!ReadSettingsFields(path, kMaxParams - 1, 1, q.textParams2, kExtraParameterFileRules)) {
    for (int f = 1; f <= kExtraParameterFields; ++f) q.textParams2[f] = kExtraFields[f].defaultText;
  }
  ParseAndCheckExtraParameters(q);
}

bool EditExtraParameters(CZorvanDoc& doc) {
  LoadExtraParameters(doc);
  AnalysisPane& q = doc.quotes;
  DialogModel model = BuildExtraParametersDialog(q);
  if (!doc.ui().RunDialog(model)) return false;

  std::array<std::string, kExtraParameterFields> fields;
  for (int f = 1; f <= kExtraParameterFields; ++f) {
    const ExtraField& e = kExtraFields[f];
    // Fields outside the dialog (the two T3 pairs) are carried through from memory.
    const std::string typed = e.name[0] != '\0' ? model.Value(e.name) : std::string();
    const double v = e.name[0] == '\0' ? ExtraNumber(q, f)
                     : e.real          ? ParseReal(typed)
                                       : static_cast<double>(ParseInt(typed));
    q.textParams2[f] = FormatExtraValue(e, v);
    fields[f - 1] = q.textParams2[f];
  }
  return SaveSettingsFile(doc, kExtraParametersFile, fields);
}

}  // namespace tarvex
