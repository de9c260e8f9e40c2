/*
 * Turns raw value ranges into rounded grid scales and maps values to page y, then draws a panel's
 * frame, grid labels, date marks, title line, signal letters and line segments onto the canvas.
 * Callers widen a ValueRange from the lines they plot, build a PanelScale from it, and pass that
 * scale with the ChartGeometry to the drawing functions. There, geometry turns bar indices into x
 * and the scale turns values into y. Decade rounding uses repeated multiplication by 10 or 0.1, so
 * its results carry that arithmetic's rounding.
 */
#include "chart/ChartScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/AnalysisPane.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// Axis marks the date axis looks at.
constexpr int kAxisMarksDrawn = 50;
// Entries of each side of a signal list that the marks read.
constexpr int kMarkEntries = 150;
// Canvas coordinates stay far inside the int range even for values far off the scale.
constexpr double kCoordinateLimit = 1e8;

// The number of decades that bring `d` into [1, 10): positive when it was larger. Scaling is
// one multiplication per decade, so a value comes back as the repeated products give it.
int DecadeCount(double d) {
  // The input must be positive and finite, because 0 would never reach 1 in the second loop. Both
  // callers check this first. For example, 0.037 gives -2 and 250 gives 2.
  int k = 0;
  while (d >= 10.0) {
    d *= 0.1;
    ++k;
  }
  while (d < 1.0) {
    d *= 10.0;
    --k;
  }
  return k;
}

// A positive k multiplies by 0.1 k times, and a negative k multiplies by 10.
void ScaleByDecades(double& v, int k) {
  for (int i = 0; i < k; ++i) v *= 0.1;
  for (int i = 0; i > k; --i) v *= 10.0;
}

void UnscaleByDecades(double& v, int k) {
  for (int i = 0; i < k; ++i) v *= 10.0;
  for (int i = 0; i > k; --i) v *= 0.1;
}

}  // namespace

// With lowest 1234 and step 37, k is 1. The step scales to 3.7 and rounds up to 4, giving 40. The
// lowest value scales to 123.4 and floors to 123, giving 1230.
NiceScale MakeNiceScale(double lowest, double rawStep) {
  NiceScale s;
  s.step = rawStep;
  // Written as !(x > 0) so that NaN is also rejected.
  if (!(rawStep > 0.0) || !std::isfinite(rawStep) || !std::isfinite(lowest)) return s;
  const int k = DecadeCount(rawStep);
  double d = rawStep;
  double m = lowest;
  ScaleByDecades(d, k);
  ScaleByDecades(m, k);
  // The step rounds up and the base rounds down, so the grid starts at or below the lowest value.
  d = std::ceil(d);
  double b = std::floor(m);
  UnscaleByDecades(d, k);
  UnscaleByDecades(b, k);
  s.base = b;
  s.step = d;
  return s;
}

// For example, 0.37 gives k -1, scales to 3.7, rounds up to 4 and comes back as about 0.4.
double RoundUpInDecade(double value) {
  if (!(value > 0.0) || !std::isfinite(value)) return value;
  const int k = DecadeCount(value);
  double v = value;
  ScaleByDecades(v, k);
  v = std::ceil(v);
  UnscaleByDecades(v, k);
  return v;
}

void ValueRange::Scan(const Line& line, int visibleBars) {
  // 80 visible bars scan 82 entries, and 200 visible bars scan 190.
  const int entries =
      visibleBars < chart::kRangeScanLimit ? visibleBars + 2 : chart::kRangeScanLimit;
  for (int i = 0; i < entries; ++i) {
    const double v = ValueAt(line, i);
    // When every entry is zero, the range keeps its -1e9 and 1e9 starting values.
    if (v == 0.0) continue;
    maximum = std::max(maximum, v);
    minimum = std::min(minimum, v);
  }
}

void ValueRange::ScanWithinReach(const Line& line, int visibleBars) {
  const int entries =
      visibleBars < chart::kRangeScanLimit ? visibleBars + 2 : chart::kRangeScanLimit;
  // Zeros up to the reach count as values and widen the range. Entries beyond the reach are never
  // read.
  const int reach = LineReach(line, entries);
  for (int i = 0; i <= reach; ++i) {
    const double v = ValueAt(line, i);
    maximum = std::max(maximum, v);
    minimum = std::min(minimum, v);
  }
}

int LineReach(const Line& line, int limit) {
  // The scan starts at the older end, so the first non-zero found is the oldest.
  for (int i = std::min(limit, kMaxBars) - 1; i >= 0; --i)
    if (ValueAt(line, i) != 0.0) return i;
  return -1;
}

int PanelScale::YFrom(int baseLine, double value) const {
  // Without a positive step every value maps to the base line, which avoids dividing by zero.
  if (!(step > 0.0)) return baseLine;
  double y = baseLine - GridSpacing() * (value - base) / step;
  // An infinite or NaN result is set to 0 before the clamp.
  if (!std::isfinite(y)) y = 0.0;
  y = std::clamp(y, -kCoordinateLimit, kCoordinateLimit);
  return static_cast<int>(y);  // truncation toward zero
}

int DrawScale(Canvas& canvas, const PanelScale& scale, const char* labelFormat, Rgb gridPen,
              Rgb framePen) {
  // The frame lies 20 units below the base line, at top + 20 + height.
  const int bottom = scale.top + 40 + scale.height;
  canvas.Line(0, bottom, chart::kGridRight, bottom, framePen);
  const int g = scale.GridSpacing();
  int last = scale.BaseLine();
  for (int i = 0; i <= scale.gridCount; ++i) {
    const int y = scale.BaseLine() - g * i;
    // An early return skips the closing line and yields the last grid y drawn, or the base line if
    // none was drawn.
    if (y < 0 || y > chart::kScaleLimitY) return last;
    canvas.Line(0, y, chart::kGridRight, y, gridPen);
    // Labels sit 8 units above their grid line, at base + i × step.
    canvas.Text(chart::kLabelX, y - 8, Format(labelFormat, scale.base + i * scale.step),
                textcolours::kBlack);
    last = y;
  }
  canvas.Line(0, last - 20, chart::kGridRight, last - 20, gridPen);
  return last;
}

void DrawDateAxis(Canvas& canvas, const QuoteSeries& quotes, int top, int span,
                  const ChartGeometry& geometry, Rgb gridPen) {
  for (int k = 0; k < kAxisMarksDrawn; ++k) {
    const int bar = quotes.axisMarkBar[static_cast<std::size_t>(k)];
    // A mark with bar 0 or below is skipped, so the newest bar never carries a date mark.
    if (bar <= 0) continue;
    const int x = geometry.X(bar);
    canvas.Line(x, top + span, x, top + 21, gridPen);
    canvas.Text(x + 2, top + span - 18, quotes.axisMarkText[static_cast<std::size_t>(k)],
                textcolours::kBlack);
  }
}

void DrawTitleLine(Canvas& canvas, const std::string& title, int referenceY, int buyCount,
                   int sellCount) {
  const int y = referenceY - 38;
  canvas.Text(0, y, title, textcolours::kBlue);
  canvas.Text(440, y, "当天信号数:", textcolours::kBlack);
  canvas.Text(560, y, "涨:", textcolours::kBlack);
  canvas.Text(630, y, ";     跌:", textcolours::kBlack);
  // Each count goes right after its caption, at x 600 and 700.
  if (buyCount != 0) canvas.Text(600, y, Format("%3.3g", double(buyCount)), textcolours::kRed);
  if (sellCount != 0) canvas.Text(700, y, Format("%3.3g", double(sellCount)), textcolours::kGreen);
}

namespace {

void DrawMarkSide(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                  const int* bars, const double* prices, int entries, const char* letter,
                  Rgb colour) {
  if (!(scale.step > 0.0)) return;
  // Lists longer than 150 are cut, and any shorter count is taken as given.
  const int n = std::min(entries, kMarkEntries);
  for (int k = 0; k < n; ++k) {
    if (prices[k] == 0.0) continue;
    const int bar = bars[k];
    // Bars outside the visible range are skipped so that no letter lands left of the plot.
    if (bar < 0 || bar >= geometry.visibleBars) continue;
    canvas.Text(geometry.X(bar) - 4, scale.MarkY(prices[k]), letter, colour);
  }
}

}  // namespace

void DrawSignalMarks(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                     const int* buyBar, const double* buyPrice, int buyEntries, const int* sellBar,
                     const double* sellPrice, int sellEntries) {
  DrawMarkSide(canvas, scale, geometry, buyBar, buyPrice, buyEntries, "o", textcolours::kRed);
  DrawMarkSide(canvas, scale, geometry, sellBar, sellPrice, sellEntries, "x", textcolours::kGreen);
}

void DrawLineSegments(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                      const Line& line, int count, SegmentRule rule, Rgb pen) {
  if (!(scale.step > 0.0)) return;
  // The cap keeps the i + 1 reading below kMaxBars.
  const int n = std::min(count, kMaxBars - 1);
  for (int i = 0; i < n; ++i) {
    const double a = ValueAt(line, i);
    const double b = ValueAt(line, i + 1);
    // Under Every, a zero end is drawn at value 0's y.
    if (rule == SegmentRule::BothPositive && !(a > 0.0 && b > 0.0)) continue;
    const int x = geometry.X(i);
    // Each segment runs from bar i to its older neighbour, one spacing to the left.
    canvas.Line(x, scale.Y(a), x - geometry.spacing, scale.Y(b), pen);
  }
}

int AverageSegmentCount(int visibleBars, int barsHeld, int period, int shortBy) {
  // A period from a parameter file may be as long as an int holds: reckoned wider, so that a
  // period longer than the series simply leaves nothing to draw.
  const long long wide = period;
  // With 80 visible, period 20 and 200 held, 102 < 200 gives 80. With only 90 held, the result is
  // 80 − 20 − shortBy.
  if (visibleBars == chart::kShortModeBars && wide + 82 < barsHeld) return visibleBars;
  // A negative count makes the drawing loops run zero times.
  return static_cast<int>(
      std::max<long long>(visibleBars - wide - shortBy, std::numeric_limits<int>::min()));
}

}  // namespace tarvex
