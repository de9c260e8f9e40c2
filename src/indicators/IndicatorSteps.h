#pragma once
#include "core/IndicatorTable.h"

namespace tarvex {

class AnalysisPane;
struct IndicatorSet;

// The steps of an indicator rule as its component's run takes them: its lines (null when the
// scan computes them itself), then its scan, which resets the signal list, scans it and sets the
// trend; and where its signal list and trend are kept.
struct IndicatorSteps {
  const SignalList& (*signals)(const IndicatorSet& set);
  // Its trend text; null for the overlay rules, which have none of their own.
  const char* (*trend)(const IndicatorSet& set);
  // The parameters are not const: a step repairs a parameter it cannot use (the DMI period).
  void (*lines)(AnalysisPane& q, IndicatorSet& set);
  void (*scan)(AnalysisPane& q, IndicatorSet& set);
};

const IndicatorSteps& StepsOf(IndicatorId id);

// Recomputes an indicator's lines and signals with the parameters as they stand: its lines, then
// its scan.
void Recompute(AnalysisPane& q, IndicatorSet& set, IndicatorId id);
// An indicator's signal list.
const SignalList& SignalsOf(const IndicatorSet& set, IndicatorId id);
SignalList& SignalsOf(IndicatorSet& set, IndicatorId id);

}  // namespace tarvex
