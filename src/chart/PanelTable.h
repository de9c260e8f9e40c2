#pragma once
#include <array>
#include <optional>
#include <span>

#include "core/Hue.h"
#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "core/Series.h"

// The panel table: one entry per indicator that has a panel of its own, holding everything the
// chart page shows of it (panel, legend, readout block, print group). The page's drawing order,
// the window's panel list, the readout column's block order and the panel selection are walked
// from it. Entries are plain data (lines read from the indicator set, colours named by a Hue, no
// pens) and this header includes nothing of the chart, so that an entry can move to its
// indicator's own file.
namespace tarvex {

struct IndicatorSet;

// A line of an analysis' results (the panel entries name their lines by these).
using LineOf = const Line& (*)(const IndicatorSet& set);

// Where an indicator's panel stands on the chart page: between the quote header and the first
// price panel, between the two price panels, or below the volume panel.
enum class Placement { AboveFirstPrice, BetweenPrices, Lower };

// The groups of lower panels that the print selection ticks, in the order of the chart view's group
// flags. ITA's box is kept but chooses no panel: the panels above the lower ones are always drawn.
enum class PrintGroup { ObvPvt, WmsPpoMfi, ItaVol, MacdSoRsi, RocEfi, CciDmiTxi };

// A line of a panel in its hue; a histogram is drawn as vertical bars from the zero level. The
// line is named (in the crosshair's box) by the legend entry at its own position unless `legend`
// gives another position, or by `name` where the legend has none.
struct PanelLineSpec {
  LineOf line = nullptr;
  Hue hue = Hue::Blue;
  bool histogram = false;
  int legend = -1;
  const char* name = nullptr;
};

// A legend text in its hue; it stands for itself with each "#" replaced by the text of the next
// of its parameters.
struct LegendSpec {
  Hue hue = Hue::Blue;
  const char* text = nullptr;
  std::array<Param, 4> params{};
};

// The format of a value in the readout column unless a row gives another.
inline constexpr const char* kReadoutFormat = "%6.6g";

// One row of an indicator's block in the readout column: a text (each "#" a parameter's text), a
// label and the newest value of a line, the indicator's trend, an empty row, or a hint naming one
// of the indicator's levels (its row's Levels) and what a bar beyond it is.
struct BlockRow {
  enum class Kind { Text, Value, Trend, Empty, Hint };
  Kind kind = Kind::Empty;
  const char* text = nullptr;
  std::array<Param, 4> params{};
  LineOf line = nullptr;
  const char* format = kReadoutFormat;
  const Level Levels::*level = nullptr;
};

// The rows of a block, as the entries write them.
namespace readout {
constexpr BlockRow Heading(const char* text, std::array<Param, 4> params = {}) {
  return {BlockRow::Kind::Text, text, params};
}
constexpr BlockRow Value(const char* label, std::array<Param, 4> params, LineOf line,
                         const char* format = kReadoutFormat) {
  return {BlockRow::Kind::Value, label, params, line, format};
}
constexpr BlockRow Trend() {
  return {BlockRow::Kind::Trend};
}
constexpr BlockRow Empty() {
  return {BlockRow::Kind::Empty};
}
// "如果RSI > 75, 顶部": `text`, then the level's value and word.
constexpr BlockRow Hint(const char* text, const Level Levels::*level) {
  BlockRow row{BlockRow::Kind::Hint, text};
  row.level = level;
  return row;
}
}  // namespace readout

// An indicator's panel as plain data: what the chart page draws for it and where, beside the
// indicator's signals and trend.
struct PanelSpec {
  IndicatorId id;
  // The title line (with today's signal counts) and the panel's name in the window's panel list.
  const char* title;
  const char* pageName;
  // The panel's top; the indicator's block of the readout column starts at the same y.
  int top;
  int height;
  Placement placement;
  // A lower panel is printed when its group is ticked (the others have none: they are always
  // drawn), and shown only with at least this many bars visible; one of a volume-based indicator
  // only while the volume indicators are on.
  std::optional<PrintGroup> printGroup;
  int minVisibleBars;
  // In drawing order; unused entries have no line.
  std::array<PanelLineSpec, 3> lines;
  // Left to right; unused entries have no text.
  std::array<LegendSpec, 3> legend;
  // The indicator's block of the readout column, its rows 20 units apart from `top`; unused rows
  // are empty.
  std::array<BlockRow, 7> readouts;
};

// The panel of an indicator; null for an indicator without one.
const PanelSpec* PanelOf(IndicatorId id);

// The indicators whose panels stand at `placement`, top to bottom: the order the page draws them
// in.
std::span<const IndicatorId> PanelsAt(Placement placement);

}  // namespace tarvex
