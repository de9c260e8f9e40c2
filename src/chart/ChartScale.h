#pragma once
#include <string>

#include "chart/ChartGeometry.h"
#include "core/Series.h"
#include "core/SignalList.h"
#include "platform/Canvas.h"

namespace tarvex {

struct QuoteSeries;

// A rounded scale: the base value of the lowest grid line and the step between grid lines.
struct NiceScale {
  double base = 0.0;
  double step = 0.0;
};

// Rounds a raw grid step up to a whole number of its decade (1..10 times a power of ten) and
// floors the lowest value to the same decade. A step that is not positive (or not finite) gives
// base 0 and leaves the step as it was.
NiceScale MakeNiceScale(double lowest, double rawStep);

// Rounds a single value up to a whole number of its decade, for one-sided scales. Values that
// are not positive or not finite are returned unchanged.
double RoundUpInDecade(double value);

// Running extremes of the lines drawn in one panel.
struct ValueRange {
  double maximum = -1e9;
  double minimum = 1e9;

  // Raises the maximum and lowers the minimum with the visible part of `line`: its first
  // visible + 2 entries, or its first 190 when 190 or more bars are visible. Zeros are gaps and
  // are ignored.
  void Scan(const Line& line, int visibleBars);
  // The same for a line whose zeros newer than its oldest value are values (an indicator line,
  // see LineReach): only the entries beyond its reach are gaps.
  void ScanWithinReach(const Line& line, int visibleBars);
};

// The oldest bar an indicator line reaches among its first `limit` entries: the index of its
// oldest entry that is not 0, or -1 when it holds none. A line is computed from its oldest
// usable bar down to bar 0, so a 0 newer than that is a value (Williams %R is 0 on a new high),
// not a bar the indicator did not reach.
int LineReach(const Line& line, int limit);

// Where the values of a panel go: top T, plot height H, grid count n, base b and step d. The
// base line lies at T + 20 + H and each grid line is g = H / n (whole units) above the previous.
struct PanelScale {
  int top = 0;
  int height = 0;
  int gridCount = 0;
  double base = 0.0;
  double step = 0.0;

  // A panel is plotted only with a positive step and at least one grid line.
  bool Plottable() const { return step > 0.0 && gridCount > 0; }
  int GridSpacing() const { return gridCount > 0 ? height / gridCount : 0; }
  int BaseLine() const { return top + 20 + height; }
  // y(v) = base line − g·(v − b)/d, truncated toward zero.
  int Y(double value) const { return YFrom(BaseLine(), value); }
  // The y of a signal letter's top-left corner: measured from T + 11 + H, so the letter sits
  // 9 units above the price.
  int MarkY(double value) const { return YFrom(top + 11 + height, value); }

 private:
  int YFrom(int baseLine, double value) const;
};

// Draws the frame and grid of a panel with its value labels ("%-6.5g" price panels,
// "%-14.12g" volume) and returns the y of the top grid line, where the panel's title line goes.
// The grid stops at once at a line that would lie above the page (y < 0) or below y = 6800; the
// closing line 20 units above the top grid line is then left out and the last grid line drawn
// (or the base line, when none was drawn) is returned.
int DrawScale(Canvas& canvas, const PanelScale& scale, const char* labelFormat, Rgb gridPen,
              Rgb framePen);

// Vertical date marks of a panel: for each of the first 50 axis marks of the series with a bar
// index above 0, a line from y = T + span up to T + 21 at the bar's x and its label in black at
// (x + 2, T + span − 18).
void DrawDateAxis(Canvas& canvas, const QuoteSeries& quotes, int top, int span,
                  const ChartGeometry& geometry, Rgb gridPen);

// The title line of a panel, all at y = referenceY − 38: the title in blue, the day's signal
// counts with their captions, each count only when it is not 0.
void DrawTitleLine(Canvas& canvas, const std::string& title, int referenceY, int buyCount,
                   int sellCount);

// Buy ("o", red) and sell ("x", green) letters at the signals' prices, from the first 150
// entries of each side: only entries with a non-zero price and a bar inside the visible range.
void DrawSignalMarks(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                     const int* buyBar, const double* buyPrice, int buyEntries, const int* sellBar,
                     const double* sellPrice, int sellEntries);

template <int N>
void DrawSignalMarks(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                     const SignalListN<N>& list) {
  DrawSignalMarks(canvas, scale, geometry, list.buyBar.data(), list.buyPrice.data(), N,
                  list.sellBar.data(), list.sellPrice.data(), N);
}

// Which segments of a line are drawn.
enum class SegmentRule {
  BothPositive,  // only where both ends have a value
  Every,         // every segment, gaps included
};

// Segments i = 0 .. count − 1 of a line: from (x(i), y(L[i])) to (x(i) − s, y(L[i + 1])), while
// the panel's step is positive.
void DrawLineSegments(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                      const Line& line, int count, SegmentRule rule, Rgb pen);

// The number of segments of an average of period `period`: visible − period − shortBy, except
// that with exactly 80 visible bars and a history longer than period + 82 bars the line runs
// across all 80.
int AverageSegmentCount(int visibleBars, int barsHeld, int period, int shortBy);

}  // namespace tarvex
