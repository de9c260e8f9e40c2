#pragma once
#include <span>

#include "core/IndicatorTable.h"
#include "core/Series.h"

namespace tarvex {

struct IndicatorSet;

// A line of an indicator that the results file exports: the head of its column and where the
// set keeps it. A column without a line (`line` null) is written as an empty field.
struct IndicatorOutput {
  const char* column;
  const Line& (*line)(const IndicatorSet& set);
};

// An indicator's exported lines, in the order of their columns.
std::span<const IndicatorOutput> OutputsOf(IndicatorId id);

// The newest value of the line a row's levels are read against; the row must have levels.
double NewestLevelledValue(const IndicatorSet& set, const IndicatorRow& row);

}  // namespace tarvex
