#pragma once
#include "settings/SettingsAccess.h"

namespace tarvex {

class AnalysisPane;

inline constexpr const char* kBbiWeightsFile = "\\bbiweight.txt";
// Weights held by the document; the first 16 have a meaning, one per indicator (BBI, MA, ITA,
// MACD, SO, RSI, CCI, DMI, TXI, ROC, EFI, WMS, PPO, MFI, OBV, PVT).
inline constexpr int kBbiWeightSlots = 40;
inline constexpr int kBbiWeightCount = 16;

// Every weight "1", then the file's fields over them, into `textParams3` and `bbiWeights`.
void LoadBbiWeights(const DataFolder& folder, AnalysisPane& q);
// The weights dialog; on OK the weights apply at once and the file is written. Returns true
// when the file was written.
bool EditBbiWeights(const SettingsAccess& access, AnalysisPane& q);
// The trend-forecast dialog; on OK switches the forecast on with the entered percentage, or
// off (the percentage stays for the next time). Returns true for OK.
bool EditTrendForecast(UserInterface& ui, int& forecastOn, double& forecastPercent);

}  // namespace tarvex
