#include "settings/ParameterSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "document/CZorvanDoc.h"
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

constexpr Param kMaKind = Param::MaKind;

// The boxes of the dialog in the order shown: row by row, left to right (the MA kind follows
// as a choice of its own).
// clang-format off
constexpr Param kDialogOrder[] = {
    Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4, Param::Ma5, Param::Ma6, Param::Ma7,
    Param::BollMiddle, Param::BollWindow,
    Param::VolMa1, Param::VolMa2, Param::VolMa3, Param::VolMa4,
    Param::MacdFast, Param::MacdSlow, Param::MacdSignal,
    Param::SoWindow, Param::SoKSmoothing, Param::SoDSmoothing,
    Param::RsiPeriod, Param::RsiAverage, Param::CciPeriod, Param::CciAverage, Param::DmiPeriod,
    Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma, Param::TxiInputPeriod,
    Param::RocPeriod, Param::RocAverage, Param::EfiAverage, Param::EfiSignal,
    Param::WmsWindow, Param::WmsLower, Param::WmsUpper,
    Param::MfiPeriod, Param::MfiAverage, Param::ObvAverage, Param::PvtAverage,
    Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow, Param::BbiShort,
    Param::BbiLong,
    Param::PpoFast, Param::PpoSlow, Param::PpoSignal};
// clang-format on
static_assert(std::size(kDialogOrder) == kParameterSetFields - 1);

void ParseParameterSet(AnalysisPane& q) {
  for (int f = 0; f < kParameterSetFields; ++f) {
    const Param p = static_cast<Param>(f);
    const std::string& text = ParamText(q, p);
    if (FieldOf(p).storage == ParamStorage::Integer) IntParam(q, p) = ParseInt(text);
    if (FieldOf(p).storage == ParamStorage::Real) RealParam(q, p) = ParseReal(text);
  }
}

bool FailsCheck(const ParamField& field, double v) {
  switch (field.check) {
    case ParamCheck::Below:
      return v < field.limit;
    case ParamCheck::NotNegative:
      return v >= 0;
    case ParamCheck::NotPositive:
      return v <= 0;
    case ParamCheck::None:
      return false;
  }
  return false;
}

void CheckMaCross(AnalysisPane& q) {
  // The slow line of the MA cross must be longer than the fast one.
  const int fast = IntParam(q, Param::Ma1);
  if (IntParam(q, Param::Ma2) > fast) return;
  const int slow = fast < std::numeric_limits<int>::max() ? fast + 1 : fast;
  IntParam(q, Param::Ma2) = slow;
  ParamText(q, Param::Ma2) = Format("%3u", static_cast<unsigned>(slow));
}

void CheckBbiPeriods(AnalysisPane& q) {
  const double first = RealParam(q, Param::BbiShort);
  if (RealParam(q, Param::BbiLong) > first) return;
  RealParam(q, Param::BbiLong) = first + 2;
  ParamText(q, Param::BbiLong) = Format("%2.2g", first + 2);
}

// Every field's own check in file order; the two pairs that must rise are checked once both of
// their fields have passed their own checks.
void ApplyLoadChecks(AnalysisPane& q) {
  for (int f = 0; f < kParameterSetFields; ++f) {
    const Param p = static_cast<Param>(f);
    const ParamField& field = FieldOf(p);
    if (FailsCheck(field, ParamValue(q, p))) {
      ParamText(q, p) = field.defaultText;
      SetParamValue(q, p, ParseReal(field.defaultText));
    }
    if (p == Param::Ma1) CheckMaCross(q);
    if (p == Param::BbiLong) CheckBbiPeriods(q);
  }
}

const char* SetOrdinal(int set) {
  static const char* const kOrdinals[4] = {"第一", "第二", "第三", "第四"};
  return kOrdinals[set - 1];
}

DialogModel BuildParameterSetDialog(const AnalysisPane& q, int set) {
  DialogModel model(std::string("改变") + SetOrdinal(set) + "组参数");
  for (Param f : kDialogOrder) {
    const ParamField& p = FieldOf(f);
    DialogField& box = model.AddText(p.dialogName, p.label, p.row);
    box.value = ParamText(q, f);
    if (p.row == std::string("PPO") || p.row == std::string("PPO EMA")) box.maxChars = 3;
  }
  DialogField kind;
  kind.name = FieldOf(kMaKind).dialogName;
  kind.label = FieldOf(kMaKind).label;
  kind.group = FieldOf(kMaKind).row;
  kind.kind = FieldKind::Radio;
  kind.choices = {"SMA", "EMA"};
  kind.value = ParseInt(ParamText(q, kMaKind)) == 1 ? "1" : "0";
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
  for (int f = 0; f < FieldIndex(kMaKind); ++f) fields[f] = model.Value(kParamFields[f].dialogName);
  const unsigned kind = model.Value(FieldOf(kMaKind).dialogName) == "1" ? 1u : 0u;
  fields[FieldIndex(kMaKind)] = Format("%1u", kind);
  // Only the MA kind is taken into memory now; the next load refreshes the other fields.
  ParamText(q, kMaKind) = fields[FieldIndex(kMaKind)];
  return SaveSettingsFile(doc.ui(), doc.dataFolder(), ParameterSetFileName(doc.m_paramSet), fields);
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
  return SaveSettingsFile(doc.ui(), doc.dataFolder(), kExtraParametersFile, fields);
}

}  // namespace tarvex
