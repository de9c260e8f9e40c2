/*
 * Draws the two price panels and the volume panel of the chart page onto a Canvas from the quotes
 * and averages in a ChartInput. PaintPricePanels builds one PanelScale from the visible highs,
 * lows and band lines and hands a copy to each price panel, which sets only its own top, so both
 * panels share base, step and grid count. Each panel first draws its scale and date axis, then
 * uses the y that DrawScale returns for its legend and title lines, and then draws marks, lines
 * and bars; later calls paint over earlier ones. The volume panel builds its own scale starting at
 * zero.
 */
#include "chart/PricePanels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "chart/ChartScale.h"
#include "core/ParameterFields.h"
#include "chart/ChartInput.h"
#include "platform/Canvas.h"

namespace tarvex {

namespace {

// Parameter-set fields of the periods the panels draw and show.
constexpr std::array<Param, 7> kMaField = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                           Param::Ma5, Param::Ma6, Param::Ma7};
constexpr std::array<Param, 4> kVolMaField = {Param::VolMa1, Param::VolMa2, Param::VolMa3,
                                              Param::VolMa4};
// Envelope lines: 30 segments, or 20 short of the visible bars when fewer than 50 show.
constexpr int kEnvelopeSegments = 30;
constexpr int kEnvelopeFewBars = 50;

const std::string& FieldText(const ChartInput& input, Param field) {
  return ParamText(input.quotes, field);
}

// The shared scale of both price panels: highs, lows and the four band lines.
bool MakePriceScale(const ChartInput& input, const ChartGeometry& geometry, PanelScale& scale) {
  const QuoteSeries& q = input.quotes;
  const AveragesPane& a = input.indicators.averages;
  ValueRange range;
  for (const Line* line : {&q.high, &q.low, &a.bollUpper, &a.bollLower, &a.envUpper, &a.envLower})
    range.Scan(*line, geometry.visibleBars);
  // A twelfth of the span is the raw grid step: lows at 10 and highs at 22 give 1.0, which
  // MakeNiceScale then rounds into the base and step actually used.
  const double raw = (range.maximum - range.minimum) / 12.0;
  // !(raw > 0.0) also rejects NaN. A flat or empty range gives 0 and an overflowing one gives
  // infinity, and in either case neither price panel is drawn.
  if (!(raw > 0.0) || !std::isfinite(raw)) return false;
  const NiceScale nice = MakeNiceScale(range.minimum, raw);
  // The grid count is the number of steps from the rounded base up to the highest value. More than
  // a million is refused before the cast to int.
  const double n = std::ceil((range.maximum - nice.base) / nice.step);
  if (!(n > 0.0) || n > 1e6) return false;
  scale.base = nice.base;
  scale.step = nice.step;
  scale.gridCount = static_cast<int>(n);
  scale.height = chart::kPriceHeight;
  return true;
}

// The grey connector of a bar whose high equals its low: from the older close to this one.
void DrawFlatConnector(Canvas& canvas, const PanelScale& s, const ChartGeometry& g,
                       const QuoteSeries& q, int i) {
  // Bar i+1 stands one spacing to the left of bar i, so the connector runs rightward into this
  // bar's close.
  const int x = g.X(i);
  canvas.Line(x - g.spacing, s.Y(ValueAt(q.adjClose, i + 1)), x, s.Y(q.adjClose[i]),
              pens::kGridGrey);
}

// A bar is drawn only when its close, high and low are all positive and the scale has a step. The
// open is not checked.
bool HasBarPrices(const QuoteSeries& q, int i, const PanelScale& s) {
  return q.adjClose[i] > 0.0 && q.high[i] > 0.0 && q.low[i] > 0.0 && s.step > 0.0;
}

void DrawOhlcBars(Canvas& canvas, const PanelScale& s, const ChartGeometry& g,
                  const QuoteSeries& q) {
  // The open and close ticks are 2 units long when bars stand closer than 5 apart, and 3
  // otherwise.
  const int w = g.spacing < 5 ? 2 : 3;
  // Index 0 is the newest bar. The loop stops one short of the visible count, so the oldest
  // visible bar is left out, and nothing is drawn with fewer than two visible bars.
  for (int i = 0; i <= g.visibleBars - 2; ++i) {
    // The flat connector comes before the price check, so it still appears for a bar that is then
    // skipped.
    if (q.high[i] == q.low[i]) DrawFlatConnector(canvas, s, g, q, i);
    // The pen is green when the close fell below the older bar's close, and red otherwise,
    // including when the close is unchanged.
    const Rgb pen = q.adjClose[i] < ValueAt(q.adjClose, i + 1) ? pens::kGreen : pens::kRed;
    if (!HasBarPrices(q, i, s)) continue;
    const int x = g.X(i);
    canvas.Line(x, s.Y(q.low[i]), x, s.Y(q.high[i]), pen);
    // The open tick goes to the left of the bar and the close tick to the right.
    const int yOpen = s.Y(q.open[i]);
    canvas.Line(x, yOpen, x - w, yOpen, pen);
    const int yClose = s.Y(q.adjClose[i]);
    canvas.Line(x, yClose, x + w, yClose, pen);
  }
}

void DrawCandlesticks(Canvas& canvas, const PanelScale& s, const ChartGeometry& g,
                      const QuoteSeries& q) {
  const int w = g.spacing < 5 ? 1 : 2;
  for (int i = 0; i <= g.visibleBars - 2; ++i) {
    if (q.high[i] == q.low[i]) DrawFlatConnector(canvas, s, g, q, i);
    // Unlike the OHLC bars, the colour here compares the close with the bar's own open. An equal
    // open and close counts as rising and draws a hollow body of zero height.
    const bool falling = q.adjClose[i] < q.open[i];
    const Rgb pen = falling ? pens::kGreen : pens::kRed;
    if (!HasBarPrices(q, i, s)) continue;
    const int x = g.X(i);
    const int yOpen = s.Y(q.open[i]), yClose = s.Y(q.adjClose[i]);
    const int yLow = s.Y(q.low[i]), yHigh = s.Y(q.high[i]);
    // The wicks run from the low up to the open and from the high down to the close, since the
    // open is the lower end of a rising body. The four lines after them outline the body.
    if (!falling) {  // hollow body
      canvas.Line(x, yLow, x, yOpen, pen);
      canvas.Line(x, yHigh, x, yClose, pen);
      canvas.Line(x - w, yOpen, x - w, yClose, pen);
      canvas.Line(x + w, yOpen, x + w, yClose, pen);
      canvas.Line(x - w, yOpen, x + w, yOpen, pen);
      canvas.Line(x - w, yClose, x + w, yClose, pen);
    } else {  // filled body
      // Strokes at x±w and x±1, plus the wick at x, fill the body. With w = 1 the outer and inner
      // strokes coincide and the body is 3 units wide; with w = 2 it is 5 units wide.
      for (int dx : {w, 1, -1, -w}) canvas.Line(x + dx, yOpen, x + dx, yClose, pen);
      canvas.Line(x, yLow, x, yHigh, pen);
    }
  }
}

void DrawMaLine(Canvas& canvas, const PanelScale& s, const ChartGeometry& g, const ChartInput& input,
                int k, Rgb pen) {
  // k picks both the period field and the average line. The period feeds AverageSegmentCount,
  // which sets how many segments are drawn.
  const int period = IntParam(input.quotes, kMaField[static_cast<std::size_t>(k)]);
  const int count = AverageSegmentCount(g.visibleBars, input.quotes.barCount, period, 2);
  DrawLineSegments(canvas, s, g, input.indicators.averages.ma[static_cast<std::size_t>(k)], count,
                   SegmentRule::BothPositive, pen);
}

void PaintFirstPricePanel(const ChartInput& input, Canvas& canvas, const ChartGeometry& g,
                          PanelScale s) {
  // s is a copy of the shared scale, and only its top changes here.
  s.top = g.FirstPriceTop();
  const int y = DrawScale(canvas, s, "%-6.5g", pens::kGridGrey, pens::kBlue);
  DrawDateAxis(canvas, input.quotes, s.top, chart::kPriceAxisSpan, g, pens::kGridGrey);
  constexpr std::array<int, 5> kLegendX = {0, 60, 130, 200, 280};
  constexpr std::array<Rgb, 5> kLegendColour = {textcolours::kDarkRed, textcolours::kPurple,
                                                textcolours::kGold, textcolours::kBrightGreen,
                                                textcolours::kBlue};
  // Legends stand 18 units above the y returned by DrawScale, at fixed x positions.
  for (std::size_t k = 0; k < 5; ++k)
    canvas.Text(kLegendX[k], y - 18, "MA(" + FieldText(input, kMaField[k]) + ")", kLegendColour[k]);
  const AveragesPane& a = input.indicators.averages;
  DrawTitleLine(canvas, "移动平均线(MA)", y, a.maCross.buyTodayCount, a.maCross.sellTodayCount);
  // Marks go down before the lines and the bars after them, so the bars paint over both. The
  // averages are drawn in the order a, e, d, c, b, which leaves MA.b on top.
  DrawSignalMarks(canvas, s, g, a.maCross);
  DrawMaLine(canvas, s, g, input, 0, pens::kDarkRed);
  DrawMaLine(canvas, s, g, input, 4, pens::kBlue);
  DrawMaLine(canvas, s, g, input, 3, pens::kBrightGreen);
  DrawMaLine(canvas, s, g, input, 2, pens::kGold);
  DrawMaLine(canvas, s, g, input, 1, pens::kPurple);
  DrawOhlcBars(canvas, s, g, input.quotes);
}

// The pattern marks sit in a band just above the base line: bullish at b + 0.2·d, bearish at
// b + 0.4·d. The positions are worked out on copies; the recognition's own arrays keep their
// values for the reports.
void DrawPatternMarks(Canvas& canvas, const PanelScale& s, const ChartGeometry& g,
                      const CandlestickPane& c) {
  std::array<double, kMaxBars> bull{};
  std::array<double, kMaxBars> bear{};
  for (int i = 0; i < kMaxBars; ++i) {
    // Only positive marks are moved into the band; zero or negative entries pass through
    // unchanged. With base 10 and step 2, bullish marks sit at 10.4 and bearish ones at 10.8.
    bull[i] = c.bullMark[i] > 0.0 ? s.base + 0.2 * s.step : c.bullMark[i];
    bear[i] = c.bearMark[i] > 0.0 ? s.base + 0.4 * s.step : c.bearMark[i];
  }
  DrawSignalMarks(canvas, s, g, c.bullBar.data(), bull.data(), kMaxBars, c.bearBar.data(),
                  bear.data(), kMaxBars);
}

void PaintSecondPricePanel(const ChartInput& input, Canvas& canvas, const ChartGeometry& g,
                           PanelScale s) {
  s.top = g.SecondPriceTop();
  const int y = DrawScale(canvas, s, "%-6.5g", pens::kGridGrey, pens::kBlue);
  DrawDateAxis(canvas, input.quotes, s.top, chart::kPriceAxisSpan, g, pens::kGridGrey);
  canvas.Text(0, y - 18,
              "Bollinger Bands(" + FieldText(input, Param::BollMiddle) + "," +
                  FieldText(input, Param::BollWindow) + ")",
              textcolours::kPurple);
  canvas.Text(170, y - 18, "MA Envelopes", textcolours::kGold);
  canvas.Text(290, y - 18, "MA(" + FieldText(input, kMaField[5]) + ")", textcolours::kBrightGreen);
  canvas.Text(370, y - 18, "MA(" + FieldText(input, kMaField[6]) + ")", textcolours::kDarkRed);

  const AveragesPane& a = input.indicators.averages;
  DrawSignalMarks(canvas, s, g, a.bollinger);
  DrawPatternMarks(canvas, s, g, input.candles);

  // Both periods may be as long as an int holds; their sum saturates instead of overflowing.
  const long long bandPeriods = static_cast<long long>(IntParam(input.quotes, Param::BollMiddle)) +
                                IntParam(input.quotes, Param::BollWindow);
  // With both periods at the int maximum the sum is 4294967294, which is clamped to 2147483647
  // before it reaches AverageSegmentCount.
  const int bandCount = AverageSegmentCount(
      g.visibleBars, input.quotes.barCount,
      static_cast<int>(std::min<long long>(bandPeriods, std::numeric_limits<int>::max())), 2);
  DrawLineSegments(canvas, s, g, a.bollUpper, bandCount, SegmentRule::BothPositive, pens::kPurple);
  DrawLineSegments(canvas, s, g, a.bollLower, bandCount, SegmentRule::Every, pens::kPurple);
  // Fewer than 50 visible bars give visibleBars − 20 segments, so 40 bars give 20. Fifty or more
  // give 30.
  const int envCount = g.visibleBars < kEnvelopeFewBars ? g.visibleBars - 20 : kEnvelopeSegments;
  DrawLineSegments(canvas, s, g, a.envUpper, envCount, SegmentRule::BothPositive, pens::kGold);
  DrawLineSegments(canvas, s, g, a.envLower, envCount, SegmentRule::Every, pens::kGold);
  DrawMaLine(canvas, s, g, input, 5, pens::kBrightGreen);
  DrawMaLine(canvas, s, g, input, 6, pens::kDarkRed);

  // Candlesticks are drawn after every band and average line so that they cover them. The envelope
  // marks and both title lines follow, with the Bollinger title one row above the envelope title.
  DrawCandlesticks(canvas, s, g, input.quotes);
  DrawSignalMarks(canvas, s, g, a.envelope);
  DrawTitleLine(canvas, "轨道线(MA Envelopes)ENV", y, a.envelope.buyTodayCount,
                a.envelope.sellTodayCount);
  DrawTitleLine(canvas, "布林带(Bollinger Bands)BB", y - 20, a.bollinger.buyTodayCount,
                a.bollinger.sellTodayCount);
}

}  // namespace

void PaintPricePanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry) {
  PanelScale scale;
  // A failed scale skips both price panels together, since they share it.
  if (!MakePriceScale(input, geometry, scale)) return;
  PaintFirstPricePanel(input, canvas, geometry, scale);
  PaintSecondPricePanel(input, canvas, geometry, scale);
}

void PaintVolumePanel(const ChartInput& input, Canvas& canvas, const ChartGeometry& g) {
  const QuoteSeries& q = input.quotes;
  ValueRange range;
  // Only the maximum of the range is read below; the scale base is always zero.
  range.minimum = 1e10;
  range.Scan(q.volume, g.visibleBars);
  // A sixth of the highest visible volume is the raw step: a peak of 6000000 gives 1000000 before
  // MakeNiceScale rounds it. The grid count is then the number of steps needed to reach the peak.
  const double raw = range.maximum / 6.0;
  if (!(raw > 0.0) || !std::isfinite(raw)) return;
  PanelScale s;
  s.top = chart::kVolumeTop;
  s.height = chart::kVolumeHeight;
  s.step = MakeNiceScale(0.0, raw).step;
  s.base = 0.0;
  const double n = std::ceil(range.maximum / s.step);
  if (!(n > 0.0) || n > 1e6) return;
  s.gridCount = static_cast<int>(n);

  // With 12 significant digits, %g prints volumes of up to 12 integer digits without an exponent.
  const int y = DrawScale(canvas, s, "%-14.12g", pens::kGridGrey, pens::kBlue);
  DrawDateAxis(canvas, q, s.top, chart::kVolumeAxisSpan, g, pens::kGridGrey);
  constexpr std::array<int, 4> kLegendX = {0, 100, 220, 340};
  constexpr std::array<Rgb, 4> kLegendColour = {textcolours::kPurple, textcolours::kGold,
                                                textcolours::kBrightGreen, textcolours::kBlue};
  for (std::size_t k = 0; k < 4; ++k)
    canvas.Text(kLegendX[k], y - 18, "Volume MA(" + FieldText(input, kVolMaField[k]) + ")",
                kLegendColour[k]);

  // The loop stops two short of the visible count, so the two oldest visible bars get no volume
  // bar. Colours follow the same close-to-close rule as the OHLC bars.
  for (int i = 0; i <= g.visibleBars - 3; ++i) {
    const Rgb pen = q.adjClose[i] < ValueAt(q.adjClose, i + 1) ? pens::kGreen : pens::kRed;
    canvas.Line(g.X(i), s.BaseLine(), g.X(i), s.Y(q.volume[i]), pen);
  }
  constexpr std::array<Rgb, 4> kAveragePen = {pens::kPurple, pens::kGold, pens::kBrightGreen,
                                              pens::kBlue};
  for (std::size_t k = 0; k < 4; ++k) {
    const int period = IntParam(input.quotes, kVolMaField[k]);
    // Each volume average has its own period field. Its segment count is taken with 0 as the last
    // argument, where the price averages pass 2.
    const int count = AverageSegmentCount(g.visibleBars, q.barCount, period, 0);
    DrawLineSegments(canvas, s, g, input.indicators.averages.volMa[k], count,
                     SegmentRule::BothPositive, kAveragePen[k]);
  }
}

}  // namespace tarvex
