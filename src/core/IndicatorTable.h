#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "core/ParameterFields.h"
#include "core/SignalList.h"

namespace tarvex {

// Every indicator rule with a signal list. The first sixteen are numbered as the back-test and
// the optimiser number them (0 MA .. 15 BBI); the two price-overlay rules follow.
enum class IndicatorId : int {
  Ma,
  Ita,
  Macd,
  So,
  Rsi,
  Cci,
  Dmi,
  Txi,
  Roc,
  Efi,
  Wms,
  Ppo,
  Mfi,
  Obv,
  Pvt,
  Bbi,
  Bollinger,
  Envelope,
};
inline constexpr int kIndicatorCount = 18;
inline constexpr int kBackTestedIndicators = 16;

constexpr int Number(IndicatorId id) {
  return static_cast<int>(id);
}

// ---- the optimiser's grid of an indicator, as data ----

// Every value from `from` to `to` in steps of `step`.
struct GridRange {
  int from = 0;
  int to = -1;
  int step = 1;
};

// One searched parameter. Its values are its ranges in order; a dependent parameter instead
// starts `ranges[0].from` above the value of parameter `reference` and runs to `ranges[0].to`
// in steps of `ranges[0].step` (Follows), or takes the single value `mirror` minus the value of
// parameter `reference` (Mirrors).
struct GridAxis {
  enum class Kind { Values, Follows, Mirrors };
  Param field = Param::MaKind;
  Kind kind = Kind::Values;
  std::array<GridRange, 4> ranges{};
  int reference = 0;
  int mirror = 0;
};

struct Grid {
  static constexpr int kMaxAxes = 3;
  std::array<GridAxis, kMaxAxes> axes{};
  int axisCount = 0;  // 0: the indicator is not optimised
  // Only candidates whose first parameter lies below the second are tried.
  bool firstBelowSecond = false;
  // The second parameter is the outer loop (its range decides the first's).
  bool secondOuter = false;
  // The best score a search starts from.
  double startScore = -1000;
  // A parameter the search leaves as it is but the optimal-parameter table publishes after the
  // searched ones (TXI's input period, which the stored TXI4 column reads).
  std::optional<Param> alsoPublishes;
};

// A candidate of a grid: the values of its parameters, in the order of the axes.
using Candidate = std::array<int, Grid::kMaxAxes>;

// Calls f(candidate) for every candidate of the grid in nested loop order, the first parameter
// outermost (the second when `secondOuter`).
template <class F>
void ForEachCandidate(const Grid& grid, F&& f);

// ---- the rows ----

// A column of the optimal-parameter file that an indicator fills: the parameter it stores and its
// head. The columns of a row are in the order of its grid's axes, then the parameter the grid
// also publishes. Trailing columns stand after every row's others (the file gained them later).
struct OptimalField {
  Param field;
  const char* head;
  bool trailing = false;
};

// A level the newest bar of an indicator's line is read against, and what a bar beyond it is
// called: in the readout column's hint ("顶部", "超买") and as the TA summary's mark ("t.", ".os").
struct Level {
  double value;
  // The parameter-set field the TA summary reads the level from instead (Williams %R's); the
  // readout's hint and the BBI's damping keep `value`.
  std::optional<Param> field;
  const char* word;
  const char* mark;
};

// The levels of RSI, CCI, Williams %R and MFI: the TA summary marks a newest bar at or beyond
// them, the readout column's hints name them and the BBI damps its score beyond them.
struct Levels {
  // The line read: its place among the indicator's exported lines (indicators/IndicatorOutputs).
  int output;
  Level upper;
  Level lower;
  // The TA summary's extra cell of the upper mark; the lower mark's is the next one.
  int markCell;
};

// What the program knows of an indicator rule apart from its computation: its labels, whether
// it is computed from volume, where the TA summary and the signal table show it, its optimiser
// grid, its columns in the optimal-parameter file and the levels its newest bar is read against.
// Its steps (lines, scan, signal list and trend) are the indicator components'
// (indicators/IndicatorSteps.h).
struct IndicatorRow {
  IndicatorId id;
  // Labels: the name in the back-test, TA summary and optimisation pages and dialogs; the
  // optimisation dialog's box name; the TA summary's column head; the signal table's item
  // ("MA.a.b Signal", "MA.a.b Trend"); the BBI weight box's label.
  const char* name;
  const char* dialogName;
  const char* summaryHead;
  const char* signalLabel;
  const char* weightLabel;
  // Computed from volume: optimised and back-tested only while the volume indicators are on,
  // and its trend shown only for a series with volume.
  bool volumeBased;
  // The column of its cells in the TA summary's grids (0: none).
  int summaryColumn;
  // The row of its "... Signal" item in the signal table. Its trend row follows from the signal
  // rows' order (SignalTable).
  int signalRow;
  Grid grid;
  std::span<const OptimalField> optimalColumns;
  // Null for an indicator without levels.
  const Levels* levels = nullptr;
};

// The row of an indicator.
const IndicatorRow& RowOf(IndicatorId id);
// All rows, in id order.
const std::array<IndicatorRow, kIndicatorCount>& IndicatorRows();

// All indicators by their signal table rows: the order of the signal and trend rows and of the
// results file's columns.
const std::array<IndicatorId, kIndicatorCount>& SignalRowOrder();

// An indicator by its back-test number; a number outside 0..15 means BBI.
IndicatorId BackTestedIndicator(int number);

// ---- orders that several parts of the program share ----

// The optimisation run and the back-test of all indicators: volume-based indicators after
// the others, BBI last (it votes with the others' fresh signals).
inline constexpr std::array<IndicatorId, kBackTestedIndicators> kRunOrder = {
    IndicatorId::Ma,  IndicatorId::Ita, IndicatorId::Macd, IndicatorId::So,
    IndicatorId::Rsi, IndicatorId::Cci, IndicatorId::Dmi,  IndicatorId::Txi,
    IndicatorId::Roc, IndicatorId::Wms, IndicatorId::Ppo,  IndicatorId::Efi,
    IndicatorId::Mfi, IndicatorId::Obv, IndicatorId::Pvt,  IndicatorId::Bbi};

// BBI first, then the fifteen it votes with: the TA summary's columns, the rows of the
// back-test summary (with the EquiVolume row after BBI), the optimisation selection and the
// BBI weight boxes.
inline constexpr std::array<IndicatorId, kBackTestedIndicators> kSummaryOrder = {
    IndicatorId::Bbi, IndicatorId::Ma,  IndicatorId::Ita, IndicatorId::Macd,
    IndicatorId::So,  IndicatorId::Rsi, IndicatorId::Cci, IndicatorId::Dmi,
    IndicatorId::Txi, IndicatorId::Roc, IndicatorId::Efi, IndicatorId::Wms,
    IndicatorId::Ppo, IndicatorId::Mfi, IndicatorId::Obv, IndicatorId::Pvt};

// Where an indicator stands in the summary order (-1: not there).
constexpr int SummaryPosition(IndicatorId id) {
  for (std::size_t k = 0; k < kSummaryOrder.size(); ++k)
    if (kSummaryOrder[k] == id) return static_cast<int>(k);
  return -1;
}

// The fifteen members of the BBI vote are the indicators numbered 0 to 14, in the order of
// their weights 1..15.
inline constexpr int kBbiMembers = 15;

// ---- template definitions ----

namespace detail {

template <class F>
void WalkAxes(const Grid& grid, const std::array<int, Grid::kMaxAxes>& order, int level,
              Candidate& values, F& f) {
  if (level == grid.axisCount) {
    if (!grid.firstBelowSecond || values[0] < values[1]) f(static_cast<const Candidate&>(values));
    return;
  }
  const auto axisIndex = static_cast<std::size_t>(order[static_cast<std::size_t>(level)]);
  const GridAxis& axis = grid.axes[axisIndex];
  int& value = values[axisIndex];
  const int reference = values[static_cast<std::size_t>(axis.reference)];
  switch (axis.kind) {
    case GridAxis::Kind::Values:
      for (const GridRange& r : axis.ranges)
        for (int v = r.from; v <= r.to; v += r.step) {
          value = v;
          WalkAxes(grid, order, level + 1, values, f);
        }
      break;
    case GridAxis::Kind::Follows: {
      const GridRange& r = axis.ranges[0];
      for (int v = reference + r.from; v <= r.to; v += r.step) {
        value = v;
        WalkAxes(grid, order, level + 1, values, f);
      }
      break;
    }
    case GridAxis::Kind::Mirrors:
      value = axis.mirror - reference;
      WalkAxes(grid, order, level + 1, values, f);
      break;
  }
}

}  // namespace detail

template <class F>
void ForEachCandidate(const Grid& grid, F&& f) {
  if (grid.axisCount == 0) return;
  std::array<int, Grid::kMaxAxes> order = {0, 1, 2};
  if (grid.secondOuter) std::swap(order[0], order[1]);
  Candidate values{};
  detail::WalkAxes(grid, order, 0, values, f);
}

}  // namespace tarvex
