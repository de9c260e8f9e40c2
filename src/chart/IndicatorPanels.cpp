#include "chart/IndicatorPanels.h"

#include <algorithm>
#include <cmath>

#include "chart/Palette.h"
#include "chart/ReadoutColumn.h"
#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "chart/ChartInput.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Canvas.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

// One grid line per this many units of panel height.
constexpr int kUnitsPerGrid = 30;
constexpr int kRowSpacing = 20;
// Legend entries are this far apart.
constexpr int kLegendGap = 15;

// Segments i = 0 .. visible − 2 of a line, as far as the line reaches: a 0 within its reach is
// a value (indicator values may be negative or 0), beyond it the indicator has no value.
void DrawIndicatorLine(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                       const Line& line, Rgb pen) {
  const int reach = LineReach(line, geometry.visibleBars);
  for (int i = 0; i + 1 <= reach; ++i) {
    const int x = geometry.X(i);
    canvas.Line(x, scale.Y(line[static_cast<std::size_t>(i)]), x - geometry.spacing,
                scale.Y(line[static_cast<std::size_t>(i + 1)]), pen);
  }
}

// Vertical bars from the zero level. A range that does not reach zero puts the level at the
// nearer edge of the plotted range, so the bars stay inside the panel.
void DrawHistogram(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                   const Line& line, Rgb pen) {
  const double top = scale.base + scale.gridCount * scale.step;
  const int zeroY = scale.Y(std::clamp(0.0, scale.base, top));
  for (int i = 0; i < geometry.visibleBars && i < kMaxBars; ++i) {
    const double v = line[static_cast<std::size_t>(i)];
    if (v == 0.0) continue;
    const int x = geometry.X(i);
    canvas.Line(x, zeroY, x, scale.Y(v), pen);
  }
}

}  // namespace

PanelScale MakePanelScale(int top, int height, const ValueRange& range) {
  PanelScale scale;
  scale.top = top;
  scale.height = height;
  const int grids = std::max(1, height / kUnitsPerGrid);
  const double rawStep = (range.maximum - range.minimum) / grids;
  if (!(rawStep > 0.0) || !std::isfinite(rawStep)) return scale;
  const NiceScale nice = MakeNiceScale(range.minimum, rawStep);
  scale.base = nice.base;
  scale.step = nice.step;
  const double count = std::ceil((range.maximum - nice.base) / nice.step);
  scale.gridCount = count > 0.0 && count < 1000.0 ? static_cast<int>(count) : 0;
  return scale;
}

int DrawPanelFrame(Canvas& canvas, const PanelScale& scale) {
  return DrawScale(canvas, scale, "%-6.5g", pens::kGridGrey, pens::kBlue);
}

void DrawLegend(Canvas& canvas, int topGridY, const std::vector<LegendEntry>& legend) {
  int x = 0;
  for (const LegendEntry& entry : legend) {
    canvas.Text(x, topGridY - 18, entry.text, entry.colour);
    x += EstimatedTextWidth(entry.text) + kLegendGap;
  }
}

void DrawReadouts(Canvas& canvas, int top, const std::string& header,
                  const std::vector<ReadoutRow>& rows, const char* trend) {
  int y = top;
  canvas.Text(chart::kReadoutX, y, header, textcolours::kBlue);
  for (const ReadoutRow& row : rows) {
    y += kRowSpacing;
    canvas.Text(chart::kReadoutX, y, row.label + Format("%6.6g", row.value), textcolours::kBlack);
  }
  if (trend != nullptr) {
    y += kRowSpacing;
    canvas.Text(chart::kReadoutX, y, std::string("趋势:  ") + trend, textcolours::kBlack);
  }
}

void DrawPanel(Canvas& canvas, const ChartGeometry& geometry, const PanelContent& content,
               bool readouts) {
  ValueRange range;
  for (const PanelLine& line : content.lines)
    range.ScanWithinReach(*line.line, geometry.visibleBars);
  const PanelScale scale = MakePanelScale(content.top, content.height, range);
  if (!scale.Plottable()) return;

  const int topGridY = DrawPanelFrame(canvas, scale);
  const int buys = content.signals ? content.signals->buyTodayCount : 0;
  const int sells = content.signals ? content.signals->sellTodayCount : 0;
  DrawTitleLine(canvas, content.title, topGridY, buys, sells);
  for (const PanelLine& line : content.lines) {
    if (line.histogram) {
      DrawHistogram(canvas, scale, geometry, *line.line, line.pen);
    } else {
      DrawIndicatorLine(canvas, scale, geometry, *line.line, line.pen);
    }
  }
  if (content.signals && content.marks) DrawSignalMarks(canvas, scale, geometry, *content.signals);
  DrawLegend(canvas, topGridY, content.legend);
  if (readouts && !content.readoutHeader.empty()) {
    DrawReadouts(canvas, content.top, content.readoutHeader, content.readouts, content.trend);
  }
}

int IndicatorPanels::Top(IndicatorId id) {
  const PanelSpec* spec = PanelOf(id);
  return spec ? spec->top : 0;
}

int IndicatorPanels::Height(IndicatorId id) {
  const PanelSpec* spec = PanelOf(id);
  return spec ? spec->height : 0;
}

PanelContent IndicatorPanels::Content(IndicatorId id, const ChartInput& input) {
  PanelContent p;
  const PanelSpec* spec = PanelOf(id);
  if (!spec) return p;
  p.top = spec->top;
  p.height = spec->height;
  p.title = spec->title;
  p.signals = &SignalsOf(input.indicators, id);
  // The legends show the ParameterSet texts as typed.
  for (const LegendSpec& legend : spec->legend)
    if (legend.text)
      p.legend.push_back(
          {RgbOf(legend.hue), WithParamTexts(input.quotes, legend.text, legend.params)});
  for (std::size_t k = 0; k < spec->lines.size(); ++k) {
    const PanelLineSpec& line = spec->lines[k];
    if (!line.line) continue;
    const std::size_t named = line.legend >= 0 ? static_cast<std::size_t>(line.legend) : k;
    std::string label = line.name ? line.name : named < p.legend.size() ? p.legend[named].text : "";
    p.lines.push_back(
        {&line.line(input.indicators), RgbOf(line.hue), line.histogram, std::move(label)});
  }
  return p;
}

void IndicatorPanels::Draw(IndicatorId id, const ChartInput& input, Canvas& canvas,
                           const ChartGeometry& geometry) {
  DrawPanel(canvas, geometry, Content(id, input), false);
}

void PaintPanelsAt(Placement placement, const ChartInput& input, Canvas& canvas,
                   const ChartGeometry& geometry) {
  for (IndicatorId id : PanelsAt(placement)) IndicatorPanels::Draw(id, input, canvas, geometry);
}

void PaintReadoutColumn(const ChartInput& input, Canvas& canvas, const ChartGeometry&) {
  ReadoutColumn::Paint(canvas, input);
}

void PaintIndicatorPanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                          const PanelSelection& selection) {
  for (IndicatorId id : PanelsAt(Placement::Lower))
    if (selection[id]) IndicatorPanels::Draw(id, input, canvas, geometry);
}

}  // namespace tarvex
