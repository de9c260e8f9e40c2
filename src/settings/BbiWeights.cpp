#include "settings/BbiWeights.h"

#include <array>
#include <string>

#include "core/AnalysisPane.h"
#include "core/IndicatorTable.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSave.h"

namespace tarvex {

namespace {

// The weight boxes follow the summary order: box 0 (the BBI itself) has no label and cannot be
// edited; boxes 1 to 15 weight the BBI's members.
static_assert(kBbiWeightCount == kSummaryOrder.size());

std::string WeightName(int i) {
  return "weight-" + std::to_string(i);
}

// A weight right-aligned in three characters. A negative weight keeps its sign rather than
// being written as its unsigned wrap-around, which would read back as a huge weight.
std::string FormatWeight(int w) {
  return w >= 0 ? Format("%3u", static_cast<unsigned>(w)) : Format("%3d", w);
}

DialogModel BuildWeightsDialog(const AnalysisPane& q) {
  DialogModel model("设定BBI的加权");
  for (int i = 0; i < kBbiWeightCount; ++i) {
    DialogField box;
    box.name = WeightName(i);
    box.label = RowOf(kSummaryOrder[static_cast<std::size_t>(i)]).weightLabel;
    box.group = "Weights";
    box.kind = FieldKind::Integer;  // any whole number; the weights have no stated range
    box.value = std::to_string(q.bbiWeights[i]);
    box.enabled = i != 0;
    model.Add(std::move(box));
  }
  return model;
}

DialogModel BuildForecastDialog(double percent) {
  DialogModel model("走势预估");
  model.AddReal("percent", "如果股价下次再改变", "", -70, 70).value = Format("%.15g", percent);
  DialogField off;
  off.name = "no-forecast";
  off.label = "不用走势预估功能";
  off.kind = FieldKind::Check;
  off.value = "0";  // always starts cleared
  model.Add(std::move(off));
  return model;
}

}  // namespace

void LoadBbiWeights(const DataFolder& folder, AnalysisPane& q) {
  for (int i = 0; i < kBbiWeightSlots; ++i) q.textParams3[i] = "1";
  ReadSettingsFields(ResolveDataPath(folder, kBbiWeightsFile), kBbiWeightSlots, 0, q.textParams3,
                     kSmallSettingsRules);
  for (int i = 0; i < kBbiWeightSlots; ++i) q.bbiWeights[i] = ParseInt(q.textParams3[i]);
}

bool EditBbiWeights(const SettingsAccess& access, AnalysisPane& q) {
  LoadBbiWeights(access.folder, q);
  DialogModel model = BuildWeightsDialog(q);
  if (!access.ui.RunDialog(model)) return false;

  // The weights apply to the next computation at once, before the file is read again.
  for (int i = 1; i < kBbiWeightCount; ++i) q.bbiWeights[i] = ParseInt(model.Value(WeightName(i)));
  for (int i = 0; i < kBbiWeightSlots; ++i) q.textParams3[i] = FormatWeight(q.bbiWeights[i]);
  std::array<std::string, kBbiWeightCount> fields;
  for (int i = 0; i < kBbiWeightCount; ++i) fields[i] = q.textParams3[i];
  return SaveSettingsFile(access.ui, access.folder, kBbiWeightsFile, fields);
}

bool EditTrendForecast(UserInterface& ui, int& forecastOn, double& forecastPercent) {
  DialogModel model = BuildForecastDialog(forecastPercent);
  if (!ui.RunDialog(model)) return false;
  if (model.Value("no-forecast") == "1") {
    forecastOn = 0;  // the stored percentage stays for the next time
  } else {
    forecastOn = 1;
    forecastPercent = ParseReal(model.Value("percent"));
  }
  return true;
}

}  // namespace tarvex
