#pragma once
#include <array>
#include <string>
#include <vector>

#include "chart/ChartGeometry.h"
#include "chart/ChartScale.h"
#include "chart/PanelTable.h"
#include "core/IndicatorTable.h"
#include "core/Series.h"
#include "core/SignalList.h"

namespace tarvex {

class Canvas;
struct ChartInput;

// Which indicator panels a paint shows. The chart view decides: on screen every group; when
// printing only the groups ticked in the print selection; some panels need volume or enough bars.
struct PanelSelection {
  std::array<bool, kIndicatorCount> shown{};
  bool& operator[](IndicatorId id) { return shown[static_cast<std::size_t>(id)]; }
  bool operator[](IndicatorId id) const { return shown[static_cast<std::size_t>(id)]; }
};

// The indicator panels and the readout column, painted by the chart view at their places in its
// drawing order: the panels at a placement above the lower ones are always drawn, the lower
// panels as the selection says, each top to bottom.
void PaintPanelsAt(Placement placement, const ChartInput& input, Canvas& canvas,
                   const ChartGeometry& geometry);
void PaintReadoutColumn(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry);
void PaintIndicatorPanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                          const PanelSelection& selection);
// EquiVolume, Point and Figure, GMMA, GMMA width and Heiken-Ashi, always drawn.
void PaintChartTypePanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry);

// ---- the parts every indicator panel is made of ----

// A line of a panel; a histogram is drawn as vertical bars from the zero level. The label names
// the line where the window tells its value at a bar (the crosshair's box); it is not drawn.
struct PanelLine {
  const Line* line = nullptr;
  Rgb pen;
  bool histogram = false;
  std::string label;
};

// A coloured legend text in the top-left corner of a panel.
struct LegendEntry {
  Rgb colour;
  std::string text;
};

// A readout row: a fixed label followed by the newest value, formatted "%6.6g".
struct ReadoutRow {
  std::string label;
  double value = 0.0;
};

// Everything one panel shows.
struct PanelContent {
  int top = 0;
  int height = 0;
  std::string title;
  std::vector<PanelLine> lines;
  // The title counts today's signals of this list; its marks are drawn when `marks` is set.
  const SignalList* signals = nullptr;
  bool marks = true;
  std::vector<LegendEntry> legend;
  // Empty: the panel has no readouts.
  std::string readoutHeader;
  std::vector<ReadoutRow> readouts;
  // Null: no trend row after the readouts.
  const char* trend = nullptr;
};

// The scale of a panel from the extremes of its lines: the range is split into about one grid
// line per 30 units of height and rounded to readable steps. A range without values, or with a
// single value, gives a scale that is not plottable.
PanelScale MakePanelScale(int top, int height, const ValueRange& range);

// The frame, grid and value labels of a panel; returns the y of its top grid line.
int DrawPanelFrame(Canvas& canvas, const PanelScale& scale);

// Legend texts from x = 0 at y = topGridY − 18, one after another.
void DrawLegend(Canvas& canvas, int topGridY, const std::vector<LegendEntry>& legend);

// The readout block at x = 820 from y = top: the header in blue, one row per readout and, when
// `trend` is given, "趋势:  " followed by it.
void DrawReadouts(Canvas& canvas, int top, const std::string& header,
                  const std::vector<ReadoutRow>& rows, const char* trend);

// Draws a whole panel: nothing at all when its lines hold no range (all zero, or one value).
void DrawPanel(Canvas& canvas, const ChartGeometry& geometry, const PanelContent& content,
               bool readouts);

// The fifteen panels of the oscillator, flow and composite indicators (those of the panel table),
// each with its indicator's signals. The readout column states every indicator's newest values
// with the actual parameters, so these panels have no readouts.
class IndicatorPanels {
 public:
  // Panel tops line up with the blocks of the readout column (0 without a panel).
  static int Top(IndicatorId id);
  static int Height(IndicatorId id);

  // The content of one panel from the analysis' results and parameter texts (empty
  // without a panel).
  static PanelContent Content(IndicatorId id, const ChartInput& input);

  static void Draw(IndicatorId id, const ChartInput& input, Canvas& canvas,
                   const ChartGeometry& geometry);
};

}  // namespace tarvex
