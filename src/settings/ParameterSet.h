#pragma once
#include <string>

#include "core/ExtraParameterFields.h"
#include "core/ParameterFields.h"
#include "settings/SettingsAccess.h"

namespace tarvex {

class AnalysisPane;

// The ParameterSet: four files "\param4321.txt" to "\param4324.txt" of the 48 indicator
// parameters of core/ParameterFields.h, one of them active (`m_paramSet`). Text fields go to
// `textParams1`, parsed numbers to `intParams` or `realParams` as the field table says; the MA
// kind ("0" simple, "1" exponential) stays text.

// "\param432" + set + ".txt".
std::string ParameterSetFileName(const std::string& set);

// Loads set `set` ("1" to "4"): defaults when the file has no record, then parsing and the load
// checks.
void LoadParameterSet(const DataFolder& folder, const std::string& set, AnalysisPane& q);
// Parses the 48 text fields again and applies the load checks (after the texts were changed in
// memory, as the optimal-parameter store does).
void ParseAndCheckParameterSet(AnalysisPane& q);
// Shows the parameter dialog of set `set` (1 to 4), loaded in `q`; on OK writes the file and
// takes the MA kind into memory. Returns true when the file was written.
bool EditParameterSet(const SettingsAccess& access, int set, AnalysisPane& q);

// The ExtraParameters of the chart-type indicators (core/ExtraParameterFields.h).
inline constexpr const char* kExtraParametersFile = "\\param450.txt";

void LoadExtraParameters(const DataFolder& folder, AnalysisPane& q);
// Loads, shows the dialog and on OK formats the 23 values and writes the file. Returns true
// when the file was written.
bool EditExtraParameters(const SettingsAccess& access, AnalysisPane& q);

}  // namespace tarvex
