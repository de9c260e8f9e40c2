#pragma once
#include <string>

#include "core/ExtraParameterFields.h"
#include "core/ParameterFields.h"

namespace tarvex {

class AnalysisPane;
class CZorvanDoc;

// The ParameterSet: four files "\param4321.txt" to "\param4324.txt" of the 48 indicator
// parameters of core/ParameterFields.h, one of them active (`m_paramSet`). Text fields go to
// `textParams1`, parsed numbers to `intParams` or `realParams` as the field table says; the MA
// kind ("0" simple, "1" exponential) stays text.

// "\param432" + set + ".txt".
std::string ParameterSetFileName(const std::string& set);

// Loads the active set: defaults when the file has no record, then parsing and the load checks.
void LoadParameterSet(CZorvanDoc& doc);
// Parses the 48 text fields again and applies the load checks (after the texts were changed in
// memory, as the optimal-parameter store does).
void ParseAndCheckParameterSet(AnalysisPane& q);
// Makes `set` (1 to 4) active, loads it and shows the parameter dialog; on OK writes the file.
// Returns true when the file was written.
bool EditParameterSet(CZorvanDoc& doc, int set);
// Makes `set` (1 to 4) the Options file's parameter set, so that it stays active from the next
// analysis run on, and says so.
void UseParameterSet(CZorvanDoc& doc, int set);

// The ExtraParameters of the chart-type indicators (core/ExtraParameterFields.h).
inline constexpr const char* kExtraParametersFile = "\\param450.txt";

void LoadExtraParameters(CZorvanDoc& doc);
// Loads, shows the dialog and on OK formats the 23 values and writes the file. Returns true
// when the file was written.
bool EditExtraParameters(CZorvanDoc& doc);

}  // namespace tarvex
