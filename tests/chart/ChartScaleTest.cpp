#include <gtest/gtest.h>

#include "chart/ChartScale.h"
#include "chart/RecordingCanvas.h"

namespace tarvex {
namespace {

TEST(ChartScale, NiceScaleRoundsTheStepUpAndTheBaseDownInTheStepsDecade) {
  struct Case {
    double lowest, raw, base, step;
  };
  const Case cases[] = {
      {12.34, 0.567, 12.3, 0.6},       // step in tenths
      {1234.0, 456.0, 1200.0, 500.0},  // step in hundreds
      {7.5, 1.0, 7.0, 1.0},            // already whole
      {3.2, 10.0, 0.0, 10.0},          // exactly one decade up
      {-4.25, 2.5, -5.0, 3.0},         // floor goes down for a negative lowest value
      {5.0, 0.0, 0.0, 0.0},            // no step: base 0
      {5.0, -1.0, 0.0, -1.0},
  };
  for (const auto& c : cases) {
    const NiceScale s = MakeNiceScale(c.lowest, c.raw);
    EXPECT_NEAR(s.base, c.base, 1e-9) << c.lowest << " " << c.raw;
    EXPECT_NEAR(s.step, c.step, 1e-9) << c.lowest << " " << c.raw;
  }
  EXPECT_NEAR(RoundUpInDecade(0.0123), 0.02, 1e-12);
  EXPECT_NEAR(RoundUpInDecade(3400.0), 4000.0, 1e-9);
}

TEST(ChartScale, ValuesMapBelowTheBaseLineTruncatedTowardZero) {
  PanelScale s{310, 300, 7, 100.0, 5.0};  // g = 300 / 7 = 42, base line 630
  EXPECT_EQ(s.GridSpacing(), 42);
  EXPECT_EQ(s.Y(100.0), 630);
  EXPECT_EQ(s.Y(101.0), 621);                 // 630 − 8.4
  EXPECT_EQ(s.Y(135.0), 336);                 // seven grid steps up
  EXPECT_EQ(s.MarkY(101.0), 612);             // measured from T + 11 + H
  PanelScale high{-700, 300, 7, 100.0, 5.0};  // base line −380
  EXPECT_EQ(high.Y(101.0), -388);             // −388.4 truncates toward zero
}

TEST(ChartScale, ZeroEntriesAreGapsOfTheRangeScan) {
  Line line{};
  line[0] = 5.0;
  line[3] = -2.0;
  line[9] = 50.0;  // beyond visible + 2 entries for 6 visible bars
  ValueRange r;
  r.Scan(line, 6);
  EXPECT_EQ(r.maximum, 5.0);
  EXPECT_EQ(r.minimum, -2.0);
  Line zeros{};
  ValueRange none;
  none.Scan(zeros, 100);
  // A line of zeros leaves no range, so its scale has no positive step and is not plotted.
  const NiceScale s = MakeNiceScale(none.minimum, (none.maximum - none.minimum) / 12.0);
  EXPECT_FALSE(PanelScale({0, 100, 1, s.base, s.step}).Plottable());
}

TEST(ChartScale, GridStopsAtTheFirstLineOffThePage) {
  struct Case {
    int top, height, grids;
    int gridLines;  // drawn grid lines
    bool closing;   // the line 20 above the top grid line
    int reported;
  };
  const Case cases[] = {
      {100, 100, 4, 5, true, 120},    // base 220, lines 220..120
      {6700, 80, 4, 5, true, 6720},   // base line exactly 6800 is drawn
      {6710, 80, 4, 0, false, 6810},  // base line below 6800: nothing but the frame
      {-60, 100, 2, 2, false, 10},    // lines at 60 and 10; −40 stops the scale
  };
  for (const auto& c : cases) {
    RecordingCanvas canvas;
    const PanelScale s{c.top, c.height, c.grids, 0.0, 1.0};
    EXPECT_EQ(DrawScale(canvas, s, "%-6.5g", pens::kGridGrey, pens::kBlue), c.reported) << c.top;
    const auto frame = canvas.LinesWithPen(pens::kBlue);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].y1, c.top + 40 + c.height);
    const int greyLines = static_cast<int>(canvas.LinesWithPen(pens::kGridGrey).size());
    EXPECT_EQ(greyLines, c.gridLines + (c.closing ? 1 : 0)) << c.top;
    EXPECT_EQ(static_cast<int>(canvas.texts.size()), c.gridLines) << c.top;
  }
  RecordingCanvas canvas;
  DrawScale(canvas, PanelScale{310, 300, 3, 1500.0, 250.0}, "%-6.5g", pens::kGridGrey, pens::kBlue);
  EXPECT_TRUE(canvas.HasText(755, 630 - 8, "1500  ", textcolours::kBlack));
  EXPECT_TRUE(canvas.HasText(755, 330 - 8, "2250  ", textcolours::kBlack));
}

TEST(ChartScale, SignalMarksOnlyInsideTheVisibleBars) {
  SignalList list;
  list.AddBuy(0, 101.0);
  list.AddBuy(79, 102.0);
  list.AddBuy(80, 103.0);   // at the visible count
  list.AddBuy(120, 104.0);  // beyond it
  list.AddBuy(5, 0.0);      // no price
  list.AddSell(10, 105.0);
  ChartGeometry g;
  g.visibleBars = 80;
  g.spacing = 6;
  const PanelScale s{310, 300, 7, 100.0, 5.0};
  RecordingCanvas canvas;
  DrawSignalMarks(canvas, s, g, list);
  ASSERT_EQ(canvas.texts.size(), 3u);
  EXPECT_TRUE(canvas.HasText(741, s.MarkY(101.0), "o", textcolours::kRed));
  EXPECT_TRUE(canvas.HasText(745 - 6 * 79 - 4, s.MarkY(102.0), "o", textcolours::kRed));
  EXPECT_TRUE(canvas.HasText(745 - 60 - 4, s.MarkY(105.0), "x", textcolours::kGreen));
}

TEST(ChartScale, TitleLineShowsOnlyNonZeroCounts) {
  RecordingCanvas canvas;
  DrawTitleLine(canvas, "移动平均线(MA)", 300, 2, 0);
  EXPECT_TRUE(canvas.HasText(0, 262, "移动平均线(MA)", textcolours::kBlue));
  EXPECT_TRUE(canvas.HasText(440, 262, "当天信号数:", textcolours::kBlack));
  EXPECT_TRUE(canvas.HasText(560, 262, "涨:", textcolours::kBlack));
  EXPECT_TRUE(canvas.HasText(630, 262, ";     跌:", textcolours::kBlack));
  EXPECT_TRUE(canvas.HasText(600, 262, "  2", textcolours::kRed));
  EXPECT_EQ(canvas.texts.size(), 5u);
}

}  // namespace
}  // namespace tarvex
