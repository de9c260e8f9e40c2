#include "settings/ParameterSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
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
    box.maxChars = p.maxChars;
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

void ParseAndCheckExtraParameters(AnalysisPane& q) {
  for (const ExtraField& e : kExtraFields) {
    const std::string& text = ExtraText(q, e.id);
    SetExtraValue(q, e.id, e.real ? ParseReal(text) : ParseInt(text));
    const double v = ExtraValue(q, e.id);
    // Written so that a value that is not a number fails too.
    if (!(v >= e.loadMin && v <= e.loadMax)) {
      ExtraText(q, e.id) = e.defaultText;
      SetExtraValue(q, e.id, ParseReal(e.defaultText));
    }
  }
}

std::string ShowNumber(double v) {
  return Format("%.15g", v);
}

DialogModel BuildExtraParametersDialog(const AnalysisPane& q) {
  DialogModel model("改变更多参数");
  for (const ExtraField& e : kExtraFields) {
    if (e.name[0] == '\0') continue;
    DialogField& box =
        e.real ? model.AddReal(e.name, e.label, e.group, e.dialogMin, e.dialogMax)
               : model.AddInteger(e.name, e.label, e.group, static_cast<long>(e.dialogMin),
                                  static_cast<long>(e.dialogMax));
    box.value = ShowNumber(ExtraValue(q, e.id));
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

void LoadParameterSet(const DataFolder& folder, const std::string& set, AnalysisPane& q) {
  const std::string path = ResolveDataPath(folder, ParameterSetFileName(set));
  if (!ReadSettingsFields(path, kMaxParams, 0, q.textParams1, kParameterFileRules)) {
    for (int f = 0; f < kParameterSetFields; ++f) q.textParams1[f] = kParamFields[f].defaultText;
  }
  ParseParameterSet(q);
  ApplyLoadChecks(q);
}

bool EditParameterSet(const SettingsAccess& access, int set, AnalysisPane& q) {
  DialogModel model = BuildParameterSetDialog(q, set);
  if (!access.ui.RunDialog(model)) return false;

  std::array<std::string, kParameterSetFields> fields;
  for (int f = 0; f < FieldIndex(kMaKind); ++f) fields[f] = model.Value(kParamFields[f].dialogName);
  const unsigned kind = model.Value(FieldOf(kMaKind).dialogName) == "1" ? 1u : 0u;
  fields[FieldIndex(kMaKind)] = Format("%1u", kind);
  // Only the MA kind is taken into memory now; the next load refreshes the other fields.
  ParamText(q, kMaKind) = fields[FieldIndex(kMaKind)];
  return SaveSettingsFile(access.ui, access.folder, ParameterSetFileName(std::to_string(set)),
                          fields);
}

void LoadExtraParameters(const DataFolder& folder, AnalysisPane& q) {
  const std::string path = ResolveDataPath(folder, kExtraParametersFile);
  if (!ReadSettingsFields(path, kMaxParams - 1, 1, q.textParams2, kExtraParameterFileRules)) {
    for (const ExtraField& e : kExtraFields) ExtraText(q, e.id) = e.defaultText;
  }
  ParseAndCheckExtraParameters(q);
}

bool EditExtraParameters(const SettingsAccess& access, AnalysisPane& q) {
  LoadExtraParameters(access.folder, q);
  DialogModel model = BuildExtraParametersDialog(q);
  if (!access.ui.RunDialog(model)) return false;

  std::array<std::string, kExtraParameterFields> fields;
  for (std::size_t k = 0; k < kExtraFields.size(); ++k) {
    const ExtraField& e = kExtraFields[k];
    // Fields outside the dialog (the two T3 pairs) are carried through from memory.
    const std::string typed = e.name[0] != '\0' ? model.Value(e.name) : std::string();
    const double v = e.name[0] == '\0' ? ExtraValue(q, e.id)
                     : e.real          ? ParseReal(typed)
                                       : static_cast<double>(ParseInt(typed));
    fields[k] = ExtraText(q, e.id) = FormatExtraValue(e, v);
  }
  return SaveSettingsFile(access.ui, access.folder, kExtraParametersFile, fields);
}

}  // namespace tarvex
