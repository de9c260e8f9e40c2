/*
 * Draws the five chart-type panels below the indicator panels: EquiVolume boxes, Point and Figure
 * marks, GMMA averages, GMMA widths and Heiken-Ashi candles, all from the input's ChartTypesPane.
 * Each drawing first widens a ValueRange with what it will plot and builds a PanelScale from it.
 * If that scale is not plottable, it draws nothing at all. Otherwise it draws frame, title, data,
 * legend and optional readouts. The two GMMA panels are built as PanelContent and drawn by the
 * shared DrawPanel, and ChartPagePanels reuses that content and Top/Height for the crosshair.
 * PaintChartTypePanels draws all five in page order with readouts.
 */
#include "chart/ChartTypePanels.h"

#include <algorithm>
#include <string>

#include "core/ExtraParameterFields.h"
#include "chart/ChartInput.h"
#include "platform/Canvas.h"

namespace tarvex {
namespace {

// These are local copies of the palette, used for lines, legends and letters.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kViolet{170, 10, 240};
constexpr Rgb kGreen{10, 128, 20};
// Rising prices red, falling green.
constexpr Rgb kRisingPen = pens::kRed;
constexpr Rgb kFallingPen = pens::kGreen;

// This is a page top and plot height, indexed by ChartTypePanels::Panel in kPlaces.
struct PanelPlace {
  int top;
  int height;
};

// Below the last indicator panel (PVT ends at y = 4380); the GMMA readouts run 16 rows.
constexpr PanelPlace kPlaces[ChartTypePanels::kPanelCount] = {
    {4440, 200}, {4740, 300}, {5140, 200}, {5480, 100}, {5680, 160}};

// Point and Figure: cells at or below this index are drawn; columns are this far apart.
constexpr int kHighestCell = 760;
// Successive P&F columns stand this many units apart.
constexpr int kColumnWidth = 20;
// EquiVolume averages are drawn over at most this many units.
constexpr int kAverageUnits = 2800;

// Zero marks an empty slot and never widens the range.
void Widen(ValueRange& range, double v) {
  if (v == 0.0) return;
  range.maximum = std::max(range.maximum, v);
  range.minimum = std::min(range.minimum, v);
}

// ---- EquiVolume ----

struct BoxSpan {
  // These are page x edges of one EquiVolume box.
  int left, right;
};

// The boxes that fit the plot, newest first: box k's right edge is 745 minus the widths of
// the newer boxes. A box without prices or without width draws nothing.
template <typename Visit>
void ForEachBox(const ChartTypesPane& ev, Visit visit) {
  // Widths 30, 0 and 50 place box 0 at 715..745, skip box 1 and place box 2 at 665..715. The loop
  // ends once right reaches 0.
  int right = chart::kBarRight;
  for (int k = 0; k < ChartTypesPane::kMaxBoxes && right > 0; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const int width = ev.evBoxUnits[kk];
    // A zero-width box leaves right unchanged, so the next box abuts the previous one.
    if (width <= 0) continue;
    const int left = right - width;
    // A box missing close, high or low is not drawn, but it still takes up its width.
    if (ev.evBoxClose[kk] > 0.0 && ev.evBoxHigh[kk] > 0.0 && ev.evBoxLow[kk] > 0.0)
      visit(k, BoxSpan{std::max(left, 0), right});
    right = left;
  }
}

// The number of units of an average that lie inside the plot and hold values.
int AverageUnitsShown(const std::array<double, ChartTypesPane::kMaxUnits>& average) {
  // Counting stops at the first non-positive value, at x 746 or at 2800 units, whichever comes
  // first. Positive values at units 0..99 with a zero at 100 give 100.
  int x = 0;
  while (x < kAverageUnits && x <= chart::kBarRight && average[static_cast<std::size_t>(x)] > 0.0)
    ++x;
  return x;
}

void DrawAverage(Canvas& canvas, const PanelScale& scale,
                 const std::array<double, ChartTypesPane::kMaxUnits>& average, Rgb pen) {
  const int shown = AverageUnitsShown(average);
  // Shown units give shown − 1 one-unit segments. Unit 0 sits at x 745.
  for (int x = 0; x + 1 < shown; ++x) {
    const int px = chart::kBarRight - x;
    canvas.Line(px, scale.Y(average[static_cast<std::size_t>(x)]), px - 1,
                scale.Y(average[static_cast<std::size_t>(x + 1)]), pen);
  }
}

void DrawBox(Canvas& canvas, const PanelScale& scale, const ChartTypesPane& ev, int k,
             BoxSpan span) {
  const auto kk = static_cast<std::size_t>(k);
  const double open = ev.evBoxOpen[kk], close = ev.evBoxClose[kk];
  // The body colour compares the box's own open and close.
  const Rgb bodyPen = close < open ? kFallingPen : kRisingPen;
  const bool olderExists = kk + 1 < ev.evBoxClose.size() && ev.evBoxClose[kk + 1] > 0.0;
  // The outline compares this close with the next older box's close. With no older close it is
  // red.
  const Rgb outlinePen = olderExists && close < ev.evBoxClose[kk + 1] ? kFallingPen : kRisingPen;
  const int yOpen = scale.Y(open), yClose = scale.Y(close);
  // One vertical line per x fills the body from left + 1 to right.
  for (int x = span.left + 1; x <= span.right; ++x) canvas.Line(x, yOpen, x, yClose, bodyPen);
  const int yHigh = scale.Y(ev.evBoxHigh[kk]), yLow = scale.Y(ev.evBoxLow[kk]);
  canvas.Line(span.left, yLow, span.left, yHigh, outlinePen);
  canvas.Line(span.right, yLow, span.right, yHigh, outlinePen);
  canvas.Line(span.left, yHigh, span.right, yHigh, outlinePen);
  canvas.Line(span.left, yLow, span.right, yLow, outlinePen);
}

// ---- Point and Figure ----

struct CellPlace {
  int x;
  bool shown;
};

// x = 745 − 20 × (column of cell 1) + 20 × column − 20, so the newest column stands at the
// right. With fewer than two cells the last cell's column is the reference.
CellPlace PlaceCell(const ChartTypesPane& pf, int k) {
  const auto kk = static_cast<std::size_t>(k);
  // Cell 1's column anchors the layout, and a negative column there falls back to cell 0. With
  // reference 10, column 10 gives x 725 and column 3 gives 585.
  const int reference = pf.pfColumn[1] >= 0 ? pf.pfColumn[1] : pf.pfColumn[0];
  const int x =
      chart::kBarRight - kColumnWidth * reference + kColumnWidth * pf.pfColumn[kk] - kColumnWidth;
  // A cell is shown only with a mark, a non-negative column, a positive price and an x between 0
  // and 745.
  const bool shown = !pf.pfMark[kk].empty() && pf.pfColumn[kk] >= 0 && pf.pfPrice[kk] > 0.0 &&
                     x >= 0 && x <= chart::kBarRight;
  return {x, shown};
}

bool IsBoxMark(const std::string& mark) {
  // All other marks are labels and are drawn in blue in the second pass.
  return mark == "X" || mark == "O";
}

}  // namespace

int ChartTypePanels::Top(Panel panel) {
  // The panel must be below kPanelCount because it indexes kPlaces directly.
  return kPlaces[panel].top;
}
int ChartTypePanels::Height(Panel panel) {
  return kPlaces[panel].height;
}

void ChartTypePanels::DrawEquiVolume(const ChartInput& input, Canvas& canvas, bool readouts) {
  const ChartTypesPane& ev = input.indicators.chartTypes;
  ValueRange range;
  // The range covers only the boxes that fit the plot.
  ForEachBox(ev, [&](int k, BoxSpan) {
    Widen(range, ev.evBoxHigh[static_cast<std::size_t>(k)]);
    Widen(range, ev.evBoxLow[static_cast<std::size_t>(k)]);
  });
  // Both signal averages widen the range over the units they draw, so their lines stay inside the
  // grid.
  for (const auto* average : {&ev.evSl1, &ev.evSl2}) {
    const int shown = AverageUnitsShown(*average);
    for (int x = 0; x < shown; ++x) Widen(range, (*average)[static_cast<std::size_t>(x)]);
  }
  const PanelScale scale = MakePanelScale(Top(kEquiVolume), Height(kEquiVolume), range);
  // When nothing is plottable, the panel draws no frame, title or readouts.
  if (!scale.Plottable()) return;

  const int topGridY = DrawPanelFrame(canvas, scale);
  DrawTitleLine(canvas, "等量线(EquiVolume)EV", topGridY, ev.evSignals.buyTodayCount,
                ev.evSignals.sellTodayCount);
  ForEachBox(ev, [&](int k, BoxSpan span) { DrawBox(canvas, scale, ev, k, span); });
  DrawAverage(canvas, scale, ev.evSl1, kBlue);
  DrawAverage(canvas, scale, ev.evSl2, kViolet);
  // Signals are counted in units: one chart unit per unit.
  ChartGeometry units;
  // With spacing 1 and 746 visible bars, signal entries 0..745 pass DrawSignalMarks' visible test
  // and land at x 745 − unit.
  units.spacing = 1;
  units.visibleBars = chart::kBarRight + 1;
  DrawSignalMarks(canvas, scale, units, ev.evSignals);
  // Labels go 22 units below the plot's bottom edge.
  const int labelY = scale.top + scale.height + 22;
  // Both the stored count and the array size bound the loop.
  for (int k = 0; k < ev.evLabelCount && k < ChartTypesPane::kMaxLabels; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    // A unit beyond 745 gives a negative x, and that label is skipped.
    const int x = chart::kBarRight - ev.evLabelUnit[kk];
    if (x >= 0 && !ev.evLabelText[kk].empty())
      canvas.Text(x + 2, labelY, ev.evLabelText[kk], kBlack);
  }
  DrawLegend(canvas, topGridY,
             {{kBlack, "EV(" + ExtraText(input.quotes, Extra::EvBarsPerBox) + ")"},
              {kBlue, "信号线 1 (" + ExtraText(input.quotes, Extra::EvAverage1) + ")"},
              {kViolet, "信号线 2 (" + ExtraText(input.quotes, Extra::EvAverage2) + ")"}});
  if (readouts) {
    // The readouts show the newest box close and each average at unit 0.
    DrawReadouts(canvas, scale.top, "EquiVolume (EV)",
                 {{"EV(" + ExtraText(input.quotes, Extra::EvBarsPerBox) + "):  ", ev.evBoxClose[0]},
                  {"SL1 (" + ExtraText(input.quotes, Extra::EvAverage1) + "): ", ev.evSl1[0]},
                  {"SL2 (" + ExtraText(input.quotes, Extra::EvAverage2) + "): ", ev.evSl2[0]}},
                 ev.evTrend);
  }
}

void ChartTypePanels::DrawPointFigure(const ChartInput& input, Canvas& canvas, bool readouts) {
  const ChartTypesPane& pf = input.indicators.chartTypes;
  ValueRange range;
  // The range scan uses exactly the cells the drawing passes below will show.
  for (int k = kHighestCell; k >= 0; --k)
    if (PlaceCell(pf, k).shown) Widen(range, pf.pfPrice[static_cast<std::size_t>(k)]);
  const PanelScale scale = MakePanelScale(Top(kPointFigure), Height(kPointFigure), range);
  if (!scale.Plottable()) return;

  const int topGridY = DrawPanelFrame(canvas, scale);
  // P&F passes no signal counts, so its title line shows captions only.
  DrawTitleLine(canvas, "点数图(Point and Figure)P&F", topGridY, 0, 0);
  // Box cells first, then every other mark (month and time labels) over them in blue.
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = kHighestCell; k >= 0; --k) {
      const CellPlace place = PlaceCell(pf, k);
      if (!place.shown) continue;
      const std::string& mark = pf.pfMark[static_cast<std::size_t>(k)];
      // Pass 0 draws box marks and pass 1 draws everything else, so labels lie on top of the
      // boxes.
      if (IsBoxMark(mark) != (pass == 0)) continue;
      // In the first pass X is red and O is green. Every label in the second pass is blue.
      const Rgb colour = pass == 1 ? kBlue : mark == "X" ? kRed : kGreen;
      // Text is raised 8 units so the mark centres on its price.
      canvas.Text(place.x, scale.Y(pf.pfPrice[static_cast<std::size_t>(k)]) - 8, mark, colour);
    }
  }
  const std::string box =
      ExtraText(input.quotes, Extra::PfBoxPercent) + "%, " + ExtraText(input.quotes, Extra::PfReversal);
  DrawLegend(canvas, topGridY,
             {{kBlue, "Point and Figure(" + box + ")"}, {kRed, "x: 涨"}, {kGreen, "o: 跌"}});
  // The readout block has its header only, with no values and no trend.
  if (readouts) DrawReadouts(canvas, scale.top, "P&F(" + box + ")", {}, nullptr);
}

PanelContent ChartTypePanels::GmmaContent(const ChartInput& input) {
  const ChartTypesPane& g = input.indicators.chartTypes;
  PanelContent p;
  p.top = Top(kGmma);
  p.height = Height(kGmma);
  p.title = "Guppy Multiple Moving Averages (GMMA)";
  // The crossings are priced on the long-term width, so their marks belong to the width panel.
  p.signals = &g.gmmaSignals;
  p.marks = false;
  p.readoutHeader = "GMMA";
  for (int k = 0; k < ChartTypesPane::kGmmaLines; ++k) {
    // The six short averages in blue, the six long ones in red.
    const Rgb pen = k < 6 ? kBlue : kRed;
    const auto kk = static_cast<std::size_t>(k);
    const std::string name = "EMA" + std::to_string(k + 1);
    const std::string withPeriod = name + "(" + ExtraText(input.quotes, GmmaPeriod(k)) + ")";
    p.lines.push_back({&g.gmma[kk], pen, false, withPeriod});
    p.legend.push_back({pen, name});
    // Each readout shows that average's newest value.
    p.readouts.push_back({withPeriod + ":  ", g.gmma[kk][0]});
  }
  // The two width readouts follow the twelve averages.
  p.readouts.push_back(
      {"STW(" + ExtraText(input.quotes, Extra::GmmaWidthT3) + "):  ", g.gmmaStwT3[0]});
  p.readouts.push_back({"LTW:  ", g.gmmaLtw[0]});
  p.trend = g.gmmaTrend;
  return p;
}

void ChartTypePanels::DrawGmma(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                               bool readouts) {
  DrawPanel(canvas, geometry, GmmaContent(input), readouts);
}

PanelContent ChartTypePanels::GmmaWidthContent(const ChartInput& input) {
  const ChartTypesPane& g = input.indicators.chartTypes;
  PanelContent p;
  p.top = Top(kGmmaWidth);
  p.height = Height(kGmmaWidth);
  p.title = "GMMA";
  // These lines also feed the crosshair box through ChartPagePanels.
  p.lines = {{&g.gmmaStwT3, kBlue, false, "STW"}, {&g.gmmaLtw, kRed, false, "LTW"}};
  p.signals = &g.gmmaSignals;
  p.legend = {{kBlue, "Short Term Width (STW)"}, {kRed, "Long Term Width (LTW)"}};
  p.readoutHeader = "GMMA:";
  return p;
}

void ChartTypePanels::DrawGmmaWidth(const ChartInput& input, Canvas& canvas,
                                    const ChartGeometry& geometry, bool readouts) {
  DrawPanel(canvas, geometry, GmmaWidthContent(input), readouts);
}

void ChartTypePanels::DrawHeikenAshi(const ChartInput& input, Canvas& canvas,
                                     const ChartGeometry& geometry, bool readouts) {
  const ChartTypesPane& h = input.indicators.chartTypes;
  ValueRange range;
  // Scan ignores zeros, so bars without candles do not stretch the scale.
  range.Scan(h.haHigh, geometry.visibleBars);
  range.Scan(h.haLow, geometry.visibleBars);
  const PanelScale scale = MakePanelScale(Top(kHeikenAshi), Height(kHeikenAshi), range);
  if (!scale.Plottable()) return;

  const int topGridY = DrawPanelFrame(canvas, scale);
  DrawTitleLine(canvas, "Heiken-Ashi (H-A)", topGridY, h.haSignals.buyTodayCount,
                h.haSignals.sellTodayCount);
  // Spacing 4 gives w 1, a body 3 units wide. Spacing 6 gives w 2, a body 5 units wide.
  const int w = geometry.spacing < 5 ? 1 : 2;
  for (int i = 0; i < geometry.visibleBars && i < kMaxBars; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    const double open = h.haOpen[ii], close = h.haClose[ii];
    // A bar missing any of its four values draws nothing.
    if (open == 0.0 || close == 0.0 || h.haHigh[ii] == 0.0 || h.haLow[ii] == 0.0) continue;
    // An equal open and close counts as rising.
    const Rgb pen = close >= open ? kRisingPen : kFallingPen;
    const int x = geometry.X(i);
    // The wick runs from low to high at the bar's x, and the body is drawn over it.
    canvas.Line(x, scale.Y(h.haLow[ii]), x, scale.Y(h.haHigh[ii]), pen);
    for (int dx = -w; dx <= w; ++dx)
      canvas.Line(x + dx, scale.Y(open), x + dx, scale.Y(close), pen);
  }
  if (readouts) {
    DrawReadouts(
        canvas, scale.top, "Heiken-Ashi (H-A)",
        {{"DiffCO:  ", h.diffCo[0]},
         {"T3 of DiffCO(" + ExtraText(input.quotes, Extra::HeikenAshiT3) + "):  ", h.diffCoT3[0]}},
        h.haTrend);
  }
}

void PaintChartTypePanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry) {
  // Panels are drawn top to bottom in the order kPlaces sets.
  ChartTypePanels::DrawEquiVolume(input, canvas, true);
  ChartTypePanels::DrawPointFigure(input, canvas, true);
  ChartTypePanels::DrawGmma(input, canvas, geometry, true);
  ChartTypePanels::DrawGmmaWidth(input, canvas, geometry, true);
  ChartTypePanels::DrawHeikenAshi(input, canvas, geometry, true);
}

}  // namespace tarvex
