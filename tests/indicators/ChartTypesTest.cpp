#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/ExtraParameterFields.h"
#include "document/CZorvanDoc.h"
#include "indicators/ChartTypesPane.h"
#include "indicators/CrossingScanCases.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// The labels a run gives the series of the document: its time frame and quote source.
SeriesLabels LabelsOf(const CZorvanDoc& doc) {
  return LabelsFor(doc.options.texts[COptionsDlg::kTimeFrame],
                   doc.m_quoteSource == kIntradaySource);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Bar {
  double open, high, low, close, volume;
  const char* date;
};

struct Cell {
  std::string mark;
  double price;
  int column;
};

struct Signal {
  int bar;
  double price;
};

bool AllZero(const Line& line) {
  for (double v : line) {
    if (v != 0.0) return false;
  }
  return true;
}

bool AllFinite(const Line& line) {
  for (double v : line) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

template <int N>
std::vector<Signal> Buys(const SignalListN<N>& list) {
  std::vector<Signal> out;
  for (int k = 0; k < list.buyCount; ++k) out.push_back({list.buyBar[k], list.buyPrice[k]});
  return out;
}

template <int N>
std::vector<Signal> Sells(const SignalListN<N>& list) {
  std::vector<Signal> out;
  for (int k = 0; k < list.sellCount; ++k) out.push_back({list.sellBar[k], list.sellPrice[k]});
  return out;
}

void ExpectSignals(const std::vector<Signal>& actual, const std::vector<Signal>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(actual[k].bar, expected[k].bar) << "entry " << k;
    EXPECT_NEAR(actual[k].price, expected[k].price, 1e-9) << "entry " << k;
  }
}

class ChartTypesTest : public ::testing::Test {
 protected:
  ChartTypesTest() : doc(*t.doc), q(doc.quotes), pane(doc.indicators.chartTypes) {
    q.ClearSeries();
    SetBuiltInParameters();
    doc.options.texts[12] = "Daily";
    doc.m_quoteSource = 2;
  }

  // The built-in extra parameters, set explicitly.
  void SetBuiltInParameters() {
    ExtraInt(q, Extra::EvBarsPerBox) = 1;
    ExtraInt(q, Extra::EvAverage1) = 2;
    ExtraInt(q, Extra::EvAverage2) = 5;
    ExtraReal(q, Extra::PfBoxPercent) = 2.0;
    ExtraInt(q, Extra::PfReversal) = 2;
    ExtraInt(q, Extra::T3Period) = 3;
    ExtraReal(q, Extra::T3VolumeFactor) = 0.618;
    ExtraInt(q, Extra::T3OfT3Period) = 8;
    ExtraReal(q, Extra::T3OfT3Factor) = 0.618;
    const int gmma[12] = {3, 5, 8, 10, 12, 15, 30, 35, 40, 45, 50, 60};
    for (int k = 0; k < kGmmaPeriods; ++k) ExtraInt(q, GmmaPeriod(k)) = gmma[k];
    ExtraInt(q, Extra::GmmaWidthT3) = 3;
    ExtraInt(q, Extra::HeikenAshiT3) = 3;
  }

  // Bars newest first.
  void SetBars(const std::vector<Bar>& bars) {
    q.ClearSeries();
    for (std::size_t i = 0; i < bars.size(); ++i) {
      q.open[i] = bars[i].open;
      q.high[i] = bars[i].high;
      q.low[i] = bars[i].low;
      q.adjClose[i] = bars[i].close;
      q.volume[i] = bars[i].volume;
      q.dates[i] = bars[i].date;
    }
    q.barCount = static_cast<int>(bars.size());
  }

  // Closes newest first, each bar with volume 1 and a range of one around its close.
  void SetCloses(const std::vector<double>& closes) {
    q.ClearSeries();
    for (std::size_t i = 0; i < closes.size(); ++i) {
      q.open[i] = q.adjClose[i] = closes[i];
      q.high[i] = closes[i] + 1;
      q.low[i] = closes[i] - 1;
      q.volume[i] = 1;
    }
    q.barCount = static_cast<int>(closes.size());
  }

  // Closes given oldest first, as a chart is read from left to right.
  void SetChronological(const std::vector<double>& closes,
                        const std::vector<std::string>& dates = {}) {
    std::vector<double> newestFirst(closes.rbegin(), closes.rend());
    SetCloses(newestFirst);
    for (std::size_t k = 0; k < dates.size(); ++k) q.dates[closes.size() - 1 - k] = dates[k];
  }

  // A wavy 400-bar series, so that every indicator has something to do.
  void SetWaves() {
    std::vector<double> closes;
    for (int i = 0; i < 400; ++i) closes.push_back(50 + 10 * std::sin(i / 7.0) + i * 0.05);
    SetCloses(closes);
  }

  std::vector<Cell> Cells(int count) const {
    std::vector<Cell> out;
    for (int c = 0; c < count; ++c)
      out.push_back({pane.pfMark[c], pane.pfPrice[c], pane.pfColumn[c]});
    return out;
  }

  test::TestDocument t;
  CZorvanDoc& doc;
  AnalysisPane& q;
  ChartTypesPane& pane;
};

// ---------------------------------------------------------------- EquiVolume

TEST_F(ChartTypesTest, EquiVolumeBoxesAndUnits) {
  struct BoxExpect {
    int units;
    double open, high, low, close;
  };
  struct UnitExpect {
    int unit;
    double close;
    const char* date;
  };
  struct Case {
    int barsPerBox;
    std::vector<BoxExpect> boxes;
    int unitCount;
    std::vector<UnitExpect> units;
  };
  // Volume of the newest 100 bars: 1000. One-bar boxes give trunc(1200 × V / 1000) units, so
  // bar 2 (0.5, below 1000 / 1200) gets none; two-bar boxes give trunc(1400 × V / 1000 / 2).
  const std::vector<Bar> bars = {{10, 12, 9, 11, 100, "6-Mar-06"},
                                 {11, 13, 8, 10, 50, "3-Mar-06"},
                                 {9, 11, 8.5, 10.5, 0.5, "2-Mar-06"},
                                 {10.5, 14, 10, 12, 849.5, "1-Mar-06"}};
  const Case cases[] = {
      {1,
       {{120, 10, 12, 9, 11}, {60, 11, 13, 8, 10}, {0, 9, 11, 8.5, 10.5}, {1019, 10.5, 14, 10, 12}},
       1199,
       {{0, 11, "6-Mar-06"}, {119, 11, "6-Mar-06"}, {120, 10, "3-Mar-06"}, {180, 12, "1-Mar-06"}}},
      // The box opens at its oldest bar and closes at its newest.
      {2,
       {{105, 11, 13, 8, 11}, {594, 10.5, 14, 8.5, 10.5}},
       699,
       {{69, 11, "6-Mar-06"},
        {70, 11, "3-Mar-06"},
        {104, 11, "3-Mar-06"},
        {105, 10.5, "1-Mar-06"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.barsPerBox);
    SetBars(bars);
    ExtraInt(q, Extra::EvBarsPerBox) = c.barsPerBox;
    pane.ComputeEquiVolume(doc.quotes, LabelsOf(doc).intraday);
    for (std::size_t k = 0; k < c.boxes.size(); ++k) {
      EXPECT_EQ(pane.evBoxUnits[k], c.boxes[k].units) << "box " << k;
      EXPECT_DOUBLE_EQ(pane.evBoxOpen[k], c.boxes[k].open) << "box " << k;
      EXPECT_DOUBLE_EQ(pane.evBoxHigh[k], c.boxes[k].high) << "box " << k;
      EXPECT_DOUBLE_EQ(pane.evBoxLow[k], c.boxes[k].low) << "box " << k;
      EXPECT_DOUBLE_EQ(pane.evBoxClose[k], c.boxes[k].close) << "box " << k;
    }
    EXPECT_EQ(pane.evUnitCount, c.unitCount);
    for (const UnitExpect& u : c.units) {
      EXPECT_DOUBLE_EQ(pane.evUnitClose[u.unit], u.close) << "unit " << u.unit;
      EXPECT_EQ(pane.evUnitDate[u.unit], u.date) << "unit " << u.unit;
    }
    EXPECT_EQ(pane.evUnitClose[c.unitCount], 0.0);
    EXPECT_EQ(pane.evUnitDate[c.unitCount], "");
  }
}

// 100 bars of volume 1: every bar gets 12 units. SL1 averages 12 units (one bar), SL2 24.
TEST_F(ChartTypesTest, EquiVolumeAveragesAndTheirCrossings) {
  struct Case {
    const char* name;
    int highBars;  // the newest bars close at 20, the others at 10
    double sl1At0, sl2At0;
    std::vector<Signal> buys, sells;
    int buyToday, sellToday;
    const char* trend;
  };
  // A crossing lies within the newest box (12 units) counts as today's. The scan ends only
  // where SL1 ends (unit 1186), so the ends of the averages read as crossings: SL2 ends at unit
  // 1174 (a sell where SL1 equals it) and SL1 ends above the exhausted SL2 (a buy at 0).
  const Case cases[] = {
      {"one high bar", 1, 20, 15, {{11, 10 + 10.0 / 24}, {1186, 0}}, {{1174, 10}}, 1, 0, kTrendUp},
      {"five high bars",
       5,
       20,
       20,
       {{59, 10 + 10.0 / 24}, {1186, 0}},
       {{36, 20}, {1174, 10}},
       0,
       0,
       kTrendDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> closes(100, 10.0);
    for (int i = 0; i < c.highBars; ++i) closes[i] = 20;
    SetCloses(closes);
    ExtraInt(q, Extra::EvAverage1) = 1;
    ExtraInt(q, Extra::EvAverage2) = 2;
    pane.Compute(doc.quotes, LabelsOf(doc));
    EXPECT_EQ(pane.evBoxUnits[0], 12);
    EXPECT_EQ(pane.evUnitCount, 1200);
    EXPECT_DOUBLE_EQ(pane.evSl1[0], c.sl1At0);
    EXPECT_DOUBLE_EQ(pane.evSl2[0], c.sl2At0);
    // Each average stops after the unit whose window ends two units before the last unit.
    EXPECT_GT(pane.evSl1[1186], 0);
    EXPECT_EQ(pane.evSl1[1187], 0);
    EXPECT_GT(pane.evSl2[1174], 0);
    EXPECT_EQ(pane.evSl2[1175], 0);
    ExpectSignals(Buys(pane.evSignals), c.buys);
    ExpectSignals(Sells(pane.evSignals), c.sells);
    EXPECT_EQ(pane.evSignals.buyTodayCount, c.buyToday);
    EXPECT_EQ(pane.evSignals.sellTodayCount, c.sellToday);
    EXPECT_EQ(pane.evSignals.buyScore, 0.5);
    EXPECT_STREQ(pane.evTrend, c.trend);
  }
}

TEST_F(ChartTypesTest, EquiVolumeWithoutVolumeIsEmpty) {
  SetCloses(std::vector<double>(100, 10.0));
  for (int i = 0; i < 100; ++i) q.volume[i] = 0;
  q.volume[150] = 5;  // volume beyond the newest 100 bars does not count
  pane.Compute(doc.quotes, LabelsOf(doc));
  EXPECT_EQ(pane.evUnitCount, 0);
  EXPECT_EQ(pane.evBoxUnits[0], 0);
  EXPECT_EQ(pane.evSl1[0], 0);
  EXPECT_EQ(pane.evSignals.buyCount + pane.evSignals.sellCount, 0);
  EXPECT_STREQ(pane.evTrend, kTrendDown);
}

TEST_F(ChartTypesTest, EquiVolumeUnitsStopAtTheirCapacityButBoxesCountThem) {
  SetWaves();            // 400 bars, 12 units each: 4800 units wanted
  q.volume[300] = 1e15;  // far more than the newest 100 bars together
  pane.Compute(doc.quotes, LabelsOf(doc));
  EXPECT_EQ(pane.evUnitCount, ChartTypesPane::kUnitLimit);
  EXPECT_GT(pane.evUnitClose[2980], 0);
  EXPECT_EQ(pane.evUnitClose[2981], 0);
  EXPECT_EQ(pane.evUnitDate[2981], "");
  EXPECT_EQ(pane.evBoxUnits[250], 12);       // its units were dropped, the box still counts them
  EXPECT_EQ(pane.evBoxUnits[300], 1000000);  // one bar counts for at most a million units
  EXPECT_EQ(pane.evBoxUnits[379], 12);
  EXPECT_EQ(pane.evBoxUnits[380], 0);  // boxes start below bar 380
  // The averages end at unit 2499 however many units there are.
  EXPECT_GT(pane.evSl1[2499], 0);
  EXPECT_EQ(pane.evSl1[2500], 0);
  EXPECT_GT(pane.evSl2[2499], 0);
  EXPECT_EQ(pane.evSl2[2500], 0);
}

TEST_F(ChartTypesTest, EquiVolumeParametersOutOfRange) {
  struct Case {
    const char* name;
    int barsPerBox, f1, f2;
    std::function<void(const ChartTypesPane&)> check;
  };
  const Case cases[] = {
      {"no bars per box", 0, 2, 5,
       [](const ChartTypesPane& p) {
         EXPECT_EQ(p.evUnitCount, 0);
         EXPECT_EQ(p.evBoxHigh[0], 0);
         EXPECT_STREQ(p.evTrend, kTrendDown);
       }},
      {"negative bars per box", -3, 2, 5,
       [](const ChartTypesPane& p) { EXPECT_EQ(p.evUnitCount, 0); }},
      // One box over bars 0..398; its oldest bar lies past the series and opens at 0. Each
      // bar gets trunc(~200 × 1 / 100) = 2 units.
      {"huge bars per box", INT_MAX, 2, 5,
       [](const ChartTypesPane& p) {
         EXPECT_EQ(p.evBoxOpen[0], 0);
         EXPECT_GT(p.evBoxHigh[0], 60);
         EXPECT_EQ(p.evBoxUnits[0], 2 * 399);
         EXPECT_EQ(p.evBoxUnits[1], 0);
         EXPECT_EQ(p.evUnitCount, 2 * 399);
       }},
      {"no first factor", 1, 0, 5,
       [](const ChartTypesPane& p) {
         EXPECT_EQ(p.evSl1[0], 0);
         EXPECT_GT(p.evSl2[0], 0);
         EXPECT_EQ(p.evSignals.buyCount + p.evSignals.sellCount, 0);
         EXPECT_STREQ(p.evTrend, kTrendDown);
       }},
      // A window longer than all units: one average over the units there are, then it stops.
      {"huge second factor", 1, 2, INT_MAX,
       [](const ChartTypesPane& p) {
         EXPECT_GT(p.evSl2[0], 0);
         EXPECT_LT(p.evSl2[0], 1e-3);
         EXPECT_EQ(p.evSl2[1], 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWaves();
    ExtraInt(q, Extra::EvBarsPerBox) = c.barsPerBox;
    ExtraInt(q, Extra::EvAverage1) = c.f1;
    ExtraInt(q, Extra::EvAverage2) = c.f2;
    pane.Compute(doc.quotes, LabelsOf(doc));
    c.check(pane);
  }
}

TEST_F(ChartTypesTest, EquiVolumeMonthLabels) {
  struct Label {
    int unit;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<const char*> unitDates;
    std::vector<Label> labels;
  };
  const Case cases[] = {
      // A label stands where the next older unit has a larger day number; January shows the
      // year; a label fewer than 6 units after the previous one is shortened to one letter.
      {"months, year, short",
       {"3-Mar-06", "1-Mar-06", "28-Feb-06", "27-Feb-06", "31-Jan-06", "30-Jan-06", "2-Jan-06",
        "30-Dec-05"},
       {{1, "Mar"}, {3, "F"}, {6, "06"}}},
      {"six units apart keeps the name",
       {"2-Apr-06", "1-Apr-06", "30-Mar-06", "29-Mar-06", "28-Mar-06", "27-Mar-06", "26-Mar-06",
        "1-Mar-06", "28-Feb-06"},
       {{1, "Apr"}, {7, "Mar"}}},
      {"unit 0 is never labelled", {"1-May-06", "30-Apr-06", "29-Apr-06"}, {}},
      {"dates without a month part", {"5 Mar 06", "1 Mar 06", "28 Feb 06"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_unique<ChartTypesPane>();
    for (std::size_t x = 0; x < c.unitDates.size(); ++x) fresh->evUnitDate[x] = c.unitDates[x];
    fresh->LabelEquiVolume();
    ASSERT_EQ(fresh->evLabelCount, static_cast<int>(c.labels.size()));
    for (std::size_t k = 0; k < c.labels.size(); ++k) {
      EXPECT_EQ(fresh->evLabelUnit[k], c.labels[k].unit);
      EXPECT_EQ(fresh->evLabelText[k], c.labels[k].text);
    }
  }
}

TEST_F(ChartTypesTest, EquiVolumeMonthLabelsStopAt89) {
  auto fresh = std::make_unique<ChartTypesPane>();
  for (int x = 0; x < 400; ++x) fresh->evUnitDate[x] = (x % 2 == 0) ? "9-Feb-06" : "1-Mar-06";
  fresh->LabelEquiVolume();
  EXPECT_EQ(fresh->evLabelCount, 89);
  EXPECT_EQ(fresh->evLabelUnit[88], 177);
  EXPECT_EQ(fresh->evLabelText[89], "");
}

// Month labels for daily and weekly data; for data from the intraday file the units carry the
// series' axis marks instead; other periods get neither.
TEST_F(ChartTypesTest, EquiVolumeLabelsFollowPeriodAndSource) {
  struct Case {
    const char* period;
    int source;
    int labelUnit;  // -1: no label
    const char* text;
  };
  const Case cases[] = {
      {"Daily", 2, 59, "Mar"},
      {"Weekly", 1, 59, "Mar"},
      {"Daily", 8, 72, "14:00"},  // after the 12 units of bar 5
      {"5 min", 2, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.period) + " " + std::to_string(c.source));
    SetCloses(std::vector<double>(100, 10.0));
    for (int i = 0; i < 100; ++i) q.dates[i] = i < 5 ? "6-Mar-06" : "27-Feb-06";
    q.axisMarkBar[0] = 5;
    q.axisMarkText[0] = "14:00";
    doc.options.texts[12] = c.period;
    doc.m_quoteSource = c.source;
    pane.Compute(doc.quotes, LabelsOf(doc));
    if (c.labelUnit < 0) {
      EXPECT_EQ(pane.evLabelCount, 0);
    } else {
      ASSERT_EQ(pane.evLabelCount, 1);
      EXPECT_EQ(pane.evLabelUnit[0], c.labelUnit);
      EXPECT_EQ(pane.evLabelText[0], c.text);
    }
  }
}

// ---------------------------------------------------------------- Point and Figure

TEST_F(ChartTypesTest, PointFigureColumns) {
  struct Case {
    const char* name;
    std::vector<double> closes;  // oldest first
    int reversal;
    std::vector<Cell> cells;  // from cell 0, the last written
  };
  // Box 10 % of the previous close. The first batch of cells keeps column 0; the column then
  // becomes 1, so a continuation lands in column 1 and the first reversal in column 2.
  const Case cases[] = {
      {"the first column may start with a single box", {100, 100, 110}, 2, {{"X", 110, 0}}},
      {"fewer boxes than the reversal after an O column draw nothing; exactly the reversal "
       "opens an X column",
       {100, 80, 87, 89, 97, 100},
       2,
       {{"X", 100, 2}, {"X", 100 - 10.0 * 97 / 100, 2}, {"O", 80, 0}, {"O", 90, 0}}},
      {"a column continues by a single box",
       {100, 80, 72},
       2,
       {{"O", 72, 1}, {"O", 80, 0}, {"O", 90, 0}}},
      {"X, O and X columns",
       {100, 120, 125, 100, 130},
       2,
       {{"X", 130, 3},
        {"X", 120, 3},
        {"X", 110, 3},
        {"O", 100, 2},
        {"O", 112.5, 2},
        {"X", 120, 0},
        {"X", 110, 0}}},
      {"a reversal of one box", {100, 110, 90}, 1, {{"O", 90, 2}, {"X", 110, 0}}},
      {"bars without a price on either side are skipped", {100, 0, 110, 121}, 2, {{"X", 121, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetChronological(c.closes);
    ExtraReal(q, Extra::PfBoxPercent) = 10;
    ExtraInt(q, Extra::PfReversal) = c.reversal;
    doc.options.texts[12] = "5 min";
    pane.ComputePointFigure(doc.quotes, LabelsOf(doc).monthLabels);
    const std::vector<Cell> cells = Cells(static_cast<int>(c.cells.size()));
    for (std::size_t k = 0; k < c.cells.size(); ++k) {
      EXPECT_EQ(cells[k].mark, c.cells[k].mark) << "cell " << k;
      EXPECT_DOUBLE_EQ(cells[k].price, c.cells[k].price) << "cell " << k;
      EXPECT_EQ(cells[k].column, c.cells[k].column) << "cell " << k;
    }
    EXPECT_EQ(pane.pfColumn[c.cells.size()], -1);
    EXPECT_EQ(pane.pfMark[c.cells.size()], "");
  }
}

TEST_F(ChartTypesTest, PointFigureTimeLabels) {
  struct Case {
    const char* name;
    const char* period;
    int source;
    std::vector<std::string> dates;  // oldest first
    int markBar;                     // axis mark at this bar (newest is 0), -1 none
    const char* markText;
    std::vector<std::string> marks;  // cells 0 and 1
  };
  // Cells: bar 3 writes X 110 (cell 1), bar 2 writes X 121 (cell 0), bar 1 writes none and
  // labels the last cell written; bar 0 never carries a label.
  const std::vector<std::string> janFeb = {"30-Dec-05", "2-Jan-06", "31-Jan-06", "1-Feb-06",
                                           "2-Feb-06"};
  const std::vector<std::string> decJan = {"30-Nov-05", "1-Dec-05", "29-Dec-05", "3-Jan-06",
                                           "4-Jan-06"};
  const Case cases[] = {
      {"daily: January shows the year, other months their number",
       "Daily",
       2,
       janFeb,
       -1,
       "",
       {"2", "06"}},
      {"weekly", "Weekly", 1, decJan, -1, "", {"06", "12"}},
      {"intraday file: axis marks", "Daily", 8, janFeb, 3, "09:30", {"X", "09:30"}},
      {"other periods: axis marks", "5 min", 2, janFeb, 1, "11:00", {"11:00", "X"}},
      {"no label on bar 0", "5 min", 2, janFeb, 0, "11:00", {"X", "X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetChronological({100, 110, 121, 121, 130}, c.dates);
    if (c.markBar >= 0) {
      q.axisMarkBar[0] = c.markBar;
      q.axisMarkText[0] = c.markText;
    }
    ExtraReal(q, Extra::PfBoxPercent) = 10;
    doc.options.texts[12] = c.period;
    doc.m_quoteSource = c.source;
    pane.ComputePointFigure(doc.quotes, LabelsOf(doc).monthLabels);
    EXPECT_EQ(pane.pfMark[0], c.marks[0]);
    EXPECT_EQ(pane.pfMark[1], c.marks[1]);
    EXPECT_DOUBLE_EQ(pane.pfPrice[0], 121);
    EXPECT_DOUBLE_EQ(pane.pfPrice[1], 110);
    EXPECT_EQ(pane.pfColumn[2], -1);
  }
}

// A move of more boxes than there are cells restarts the chart 100 bars newer.
TEST_F(ChartTypesTest, PointFigureCellOverflowRestartsNewer) {
  struct Case {
    const char* name;
    int jumpBar;  // bars newer than this close at 110, older ones at 100
    int cells;
  };
  const Case cases[] = {
      // The restart begins at bar 47, after the jump; bar 10 then rises by two boxes.
      {"jump before the restart", 120, 2},
      // The jump is met again after every restart until no start bar is left.
      {"jump after every restart", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> closes(150);
    for (int i = 0; i < 150; ++i) closes[i] = i <= c.jumpBar ? 110 : 100;
    for (int i = 0; i <= 10 && c.jumpBar > 10; ++i) closes[i] = 110.0275;
    SetCloses(closes);
    ExtraReal(q, Extra::PfBoxPercent) = 0.01;  // a box of 0.01 %: the jump is 1000 boxes
    doc.options.texts[12] = "5 min";
    pane.ComputePointFigure(doc.quotes, LabelsOf(doc).monthLabels);
    for (int k = 0; k < c.cells; ++k) {
      EXPECT_EQ(pane.pfMark[k], "X");
      EXPECT_EQ(pane.pfColumn[k], 0);
    }

    if (c.cells > 0) {
      EXPECT_DOUBLE_EQ(pane.pfPrice[0], 110.0275);
    }
    // Nothing of the chart before the restart is left; the cells written last (from 780
    // down) keep their contents above the moved ones.
    for (int k = c.cells; k < ChartTypesPane::kMaxCells; ++k) {
      const bool moved = c.cells > 0 && k > 780 - c.cells && k <= 780;
      ASSERT_EQ(pane.pfColumn[k], moved ? 0 : -1) << "cell " << k;
      ASSERT_EQ(pane.pfMark[k], moved ? "X" : "") << "cell " << k;
    }
  }
}

TEST_F(ChartTypesTest, PointFigureParametersOutOfRangeDrawNothing) {
  struct Case {
    double percent;
    int reversal;
  };
  const Case cases[] = {{0, 2}, {-1, 2}, {kNaN, 2}, {kInf, 2}, {2, 0}, {2, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.percent) + " " + std::to_string(c.reversal));
    SetWaves();
    ExtraReal(q, Extra::PfBoxPercent) = c.percent;
    ExtraInt(q, Extra::PfReversal) = c.reversal;
    pane.ComputePointFigure(doc.quotes, LabelsOf(doc).monthLabels);
    for (int k = 0; k < ChartTypesPane::kMaxCells; ++k) {
      ASSERT_EQ(pane.pfColumn[k], -1) << "cell " << k;
      ASSERT_EQ(pane.pfMark[k], "") << "cell " << k;
    }
  }
  // With sound parameters the same series draws cells.
  ExtraReal(q, Extra::PfBoxPercent) = 2;
  ExtraInt(q, Extra::PfReversal) = 2;
  pane.ComputePointFigure(doc.quotes, LabelsOf(doc).monthLabels);
  EXPECT_NE(pane.pfColumn[0], -1);
}

// ---------------------------------------------------------------- T3

// Each chained average starts from the zeros beyond the start bar n - p - 2, so at that bar
// e1 = 50 and each next average is alpha times the previous; later the T3 settles on 50.
TEST_F(ChartTypesTest, T3OfAConstant) {
  struct Case {
    int period;
    double factor;
  };
  const Case cases[] = {{3, 0.618}, {5, 0.7}, {2, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    SetCloses(std::vector<double>(400, 50.0));
    ExtraInt(q, Extra::T3Period) = c.period;
    ExtraReal(q, Extra::T3VolumeFactor) = c.factor;
    pane.ComputeT3(doc.quotes);
    const int start = 400 - c.period - 2;
    const double alpha = 2.0 / (c.period + 1), a = c.factor;
    const double e3 = 50 * alpha * alpha, e4 = e3 * alpha, e5 = e4 * alpha, e6 = e5 * alpha;
    const double expected = -a * a * a * e6 + (3 * a * a + 3 * a * a * a) * e5 +
                            (-6 * a * a - 3 * a - 3 * a * a * a) * e4 +
                            (1 + 3 * a + a * a * a + 3 * a * a) * e3;
    EXPECT_NEAR(pane.t3[start], expected, 1e-9);
    EXPECT_EQ(pane.t3[start + 1], 0);
    EXPECT_NEAR(pane.t3[0], 50, 1e-9);
    EXPECT_NEAR(pane.t3OfT3[0], 50, 1e-9);
    EXPECT_NE(pane.t3OfT3[400 - 8 - 2], 0);
    EXPECT_EQ(pane.t3OfT3[400 - 8 - 1], 0);
  }
}

// ---------------------------------------------------------------- crossing scans

// T3, GMMA and Heiken-Ashi scan the same way: a line crossing its reference, the reference
// value as price, bound n - period - 5, buys before sells, no score.
TEST_F(ChartTypesTest, CrossingScans) {
  enum Kind { kT3, kGmma, kHa };
  struct Case {
    Kind kind;
    int period;
    std::vector<double> delta;  // line - reference, newest first; reference[i] = 10 + i
    std::vector<Signal> buys, sells;
    const char* trend;
  };
  // n = 20. Equal on the older bar counts for a crossing; equal on the bar itself does not.
  const std::vector<double> d = {1, 0, -1, 0, 0, 2, -3, 4, -1, 1};
  const std::vector<Signal> buys = {{0, 10}, {5, 15}};
  const std::vector<Signal> sells = {{2, 12}, {6, 16}};
  const std::vector<double> flat0 = {0, 0, -1, 0, 0, 2, -3, 4, -1, 1};
  const Case cases[] = {
      {kT3, 8, d, buys, sells, kTrendUp},
      {kGmma, 8, d, buys, sells, kTrendUp},
      {kHa, 8, d, buys, sells, kTrendUp},
      // One bar more: the crossing on bar 7 is found.
      {kT3, 7, d, {{0, 10}, {5, 15}, {7, 17}}, sells, kTrendUp},
      {kGmma, 7, d, {{0, 10}, {5, 15}, {7, 17}}, sells, kTrendUp},
      {kHa, 7, d, {{0, 10}, {5, 15}, {7, 17}}, sells, kTrendUp},
      // Equal on bar 0: no buy and a falling trend.
      {kT3, 8, flat0, {{5, 15}}, sells, kTrendDown},
      {kHa, 8, flat0, {{5, 15}}, sells, kTrendDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.period));
    auto owned = std::make_unique<ChartTypesPane>();
    ChartTypesPane& fresh = *owned;
    SetCloses(std::vector<double>(20, 10.0));
    Line line{}, reference{};
    for (int i = 0; i < 20; ++i) {
      reference[i] = 10 + i;
      line[i] = reference[i] + (i < static_cast<int>(c.delta.size()) ? c.delta[i] : 0);
    }
    const SignalList* list = nullptr;
    const char* trend = nullptr;
    switch (c.kind) {
      case kT3:
        ExtraInt(q, Extra::T3OfT3Period) = c.period;
        fresh.t3 = line;
        fresh.t3OfT3 = reference;
        fresh.ScanT3(doc.quotes);
        list = &fresh.t3Signals;
        trend = fresh.t3Trend;
        break;
      case kGmma:
        ExtraInt(q, Extra::Gmma12) = c.period;
        fresh.gmmaStwT3 = line;
        fresh.gmmaLtw = reference;
        fresh.ScanGmma(doc.quotes);
        list = &fresh.gmmaSignals;
        trend = fresh.gmmaTrend;
        break;
      case kHa:
        ExtraInt(q, Extra::HeikenAshiT3) = c.period;
        fresh.diffCo = line;
        fresh.diffCoT3 = reference;
        fresh.ScanHeikenAshi(doc.quotes);
        list = &fresh.haSignals;
        trend = fresh.haTrend;
        break;
    }
    ExpectSignals(Buys(*list), c.buys);
    ExpectSignals(Sells(*list), c.sells);
    EXPECT_EQ(list->buyTodayCount, c.buys.front().bar == 0 ? 1 : 0);
    EXPECT_EQ(list->sellTodayCount, 0);
    EXPECT_EQ(list->buyScore, 0.5);  // none of these rules scores
    EXPECT_STREQ(trend, c.trend);
  }
}

// The same three rules through the shared crossing cases: ties count on the older bar, the
// reference is the price, no score; a period that puts the bound past the bars leaves the scan
// within them.
test::CrossingRule ChartTypeRule(const char* name, Extra period, Line ChartTypesPane::*line,
                                 Line ChartTypesPane::*reference,
                                 void (ChartTypesPane::*scan)(const AnalysisPane&),
                                 SignalList ChartTypesPane::*list,
                                 const char* ChartTypesPane::*trend) {
  constexpr auto kOlder = test::TieCounts::kOnOlderBar;
  constexpr auto kRefAtBar = test::SignalPriceAt::kReferenceAtBar;
  return {name,
          [period](CZorvanDoc& d) { ExtraInt(d.quotes, period) = 8; },
          [line](CZorvanDoc& d) -> Line& { return d.indicators.chartTypes.*line; },
          [reference](CZorvanDoc& d) -> Line& { return d.indicators.chartTypes.*reference; },
          [scan](CZorvanDoc& d) { (d.indicators.chartTypes.*scan)(d.quotes); },
          [list](CZorvanDoc& d) -> SignalList& { return d.indicators.chartTypes.*list; },
          [trend](CZorvanDoc& d) -> const char*& { return d.indicators.chartTypes.*trend; },
          test::Settle::kNever,
          {kOlder, 100 - 8 - 5, kRefAtBar},
          {kOlder, 100 - 8 - 5, kRefAtBar},
          0.0,
          test::TrendBy::kLineAbove,
          [period](CZorvanDoc& d) { ExtraInt(d.quotes, period) = -10; },
          test::BoundClamp::kWithinBars};
}

TEST_F(ChartTypesTest, CrossingRulesStrictnessBoundsPricesAndScores) {
  const test::CrossingRule rules[] = {
      ChartTypeRule("T3", Extra::T3OfT3Period, &ChartTypesPane::t3, &ChartTypesPane::t3OfT3,
                    &ChartTypesPane::ScanT3, &ChartTypesPane::t3Signals, &ChartTypesPane::t3Trend),
      ChartTypeRule("GMMA", Extra::Gmma12, &ChartTypesPane::gmmaStwT3, &ChartTypesPane::gmmaLtw,
                    &ChartTypesPane::ScanGmma, &ChartTypesPane::gmmaSignals,
                    &ChartTypesPane::gmmaTrend),
      ChartTypeRule("Heiken-Ashi", Extra::HeikenAshiT3, &ChartTypesPane::diffCo,
                    &ChartTypesPane::diffCoT3, &ChartTypesPane::ScanHeikenAshi,
                    &ChartTypesPane::haSignals, &ChartTypesPane::haTrend),
  };
  for (const test::CrossingRule& rule : rules) {
    test::TestDocument fresh;
    test::CheckCrossingRule(rule, *fresh.doc);
  }
}

// ---------------------------------------------------------------- GMMA

// n = 20, closes 10 except bar 1 (16) and bar 0 (4). Periods of 1 follow the price; EMA6 has
// period 2 (10, 14, 7.33 on bars 2, 1, 0) and EMA12 period 3 (10, 13, 8.5). The widths reach
// bar n - 3 - 3 = 14 and the period-1 T3 returns the short width itself.
TEST_F(ChartTypesTest, GmmaWidthsAndCrossings) {
  std::vector<double> closes(20, 10.0);
  closes[1] = 16;
  closes[0] = 4;
  SetCloses(closes);
  ExtraInt(q, Extra::Gmma1) = 1;
  ExtraInt(q, Extra::Gmma6) = 2;
  ExtraInt(q, Extra::Gmma7) = 1;
  ExtraInt(q, Extra::Gmma12) = 3;
  ExtraInt(q, Extra::GmmaWidthT3) = 1;
  pane.ComputeGmma(doc.quotes);
  EXPECT_DOUBLE_EQ(pane.gmma[0][1], 16);
  EXPECT_DOUBLE_EQ(pane.gmma[0][17], 10);
  EXPECT_EQ(pane.gmma[0][18], 0);  // start bar n - 1 - 2
  EXPECT_DOUBLE_EQ(pane.gmma[5][1], 14);
  EXPECT_NEAR(pane.gmma[5][0], 4 + 10.0 / 3, 1e-12);
  EXPECT_DOUBLE_EQ(pane.gmma[11][0], 8.5);
  EXPECT_DOUBLE_EQ(pane.gmmaLtw[0], -450);
  EXPECT_DOUBLE_EQ(pane.gmmaLtw[1], 300);
  EXPECT_EQ(pane.gmmaLtw[2], 0);
  EXPECT_NEAR(pane.gmmaStwT3[0], -1000.0 / 3, 1e-9);
  EXPECT_NEAR(pane.gmmaStwT3[1], 200, 1e-9);
  EXPECT_EQ(pane.gmmaStwT3[2], 0);
  pane.ScanGmma(doc.quotes);
  ExpectSignals(Buys(pane.gmmaSignals), {{0, -450}});
  ExpectSignals(Sells(pane.gmmaSignals), {{1, 300}});
  EXPECT_STREQ(pane.gmmaTrend, kTrendUp);
}

TEST_F(ChartTypesTest, GmmaPeriodsBeyondTheSeriesLeaveTheirAveragesAtZero) {
  SetCloses(std::vector<double>(20, 10.0));
  pane.Compute(doc.quotes, LabelsOf(doc));
  // Start bar 18 - p: only the periods 3, 5 and 8 reach back far enough.
  EXPECT_DOUBLE_EQ(pane.gmma[0][15], 10);
  EXPECT_EQ(pane.gmma[0][16], 0);
  EXPECT_DOUBLE_EQ(pane.gmma[2][10], 10);
  for (int k = 3; k < 12; ++k) EXPECT_TRUE(AllZero(pane.gmma[k])) << "EMA " << k + 1;
  EXPECT_TRUE(AllZero(pane.gmmaLtw));
  EXPECT_TRUE(AllZero(pane.gmmaStwT3));
  EXPECT_EQ(pane.gmmaSignals.buyCount + pane.gmmaSignals.sellCount, 0);
  EXPECT_STREQ(pane.gmmaTrend, kTrendDown);
}

// With 400 bars and the longest period 60 both widths reach bar 400 - 60 - 3 = 337, although
// the twelfth average starts at bar 338.
TEST_F(ChartTypesTest, GmmaWidthsEndAtTheLongestPeriod) {
  SetWaves();
  pane.ComputeGmma(doc.quotes);
  EXPECT_NE(pane.gmma[11][338], 0);
  EXPECT_EQ(pane.gmma[11][339], 0);
  EXPECT_NE(pane.gmmaLtw[337], 0);
  EXPECT_EQ(pane.gmmaLtw[338], 0);
  EXPECT_NE(pane.gmmaStwT3[337], 0);
  EXPECT_TRUE(std::all_of(pane.gmmaStwT3.begin() + 338, pane.gmmaStwT3.end(),
                          [](double v) { return v == 0; }));
}

// ---------------------------------------------------------------- Heiken-Ashi

TEST_F(ChartTypesTest, HeikenAshiCandles) {
  struct Case {
    const char* name;
    Bar newest;
    double open, high, low, close;
  };
  // Oldest bar (10, 12, 9, 11) seeds; bar 1 (11, 14, 10, 13) gives open 10.5, close 12.
  const Case cases[] = {
      {"high and low from the bar", {13, 13.5, 8, 9, 1, ""}, 11.25, 13.5, 8, 10.875},
      {"open above the bar's high", {9, 10, 8, 9.5, 1, ""}, 11.25, 11.25, 8, 9.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBars({c.newest, {11, 14, 10, 13, 1, ""}, {10, 12, 9, 11, 1, ""}});
    pane.ComputeHeikenAshi(doc.quotes);
    EXPECT_DOUBLE_EQ(pane.haOpen[2], 10);
    EXPECT_DOUBLE_EQ(pane.haHigh[2], 12);
    EXPECT_DOUBLE_EQ(pane.haLow[2], 9);
    EXPECT_DOUBLE_EQ(pane.haClose[2], 11);
    EXPECT_EQ(pane.diffCo[2], 0);
    EXPECT_DOUBLE_EQ(pane.haOpen[1], 10.5);
    EXPECT_DOUBLE_EQ(pane.haHigh[1], 14);
    EXPECT_DOUBLE_EQ(pane.haLow[1], 10);
    EXPECT_DOUBLE_EQ(pane.haClose[1], 12);
    EXPECT_DOUBLE_EQ(pane.diffCo[1], 1.5);
    EXPECT_DOUBLE_EQ(pane.haOpen[0], c.open);
    EXPECT_DOUBLE_EQ(pane.haHigh[0], c.high);
    EXPECT_DOUBLE_EQ(pane.haLow[0], c.low);
    EXPECT_DOUBLE_EQ(pane.haClose[0], c.close);
    EXPECT_DOUBLE_EQ(pane.diffCo[0], c.close - c.open);
    EXPECT_TRUE(AllZero(pane.diffCoT3));  // start bar n - 2 - 3 is below the period
  }
}

// ---------------------------------------------------------------- the whole component

// Three bars after a full run: everything of the earlier run is gone, the averages have too
// few bars and every trend reads falling.
TEST_F(ChartTypesTest, ThreeBarsAfterAFullRun) {
  SetWaves();
  pane.Compute(doc.quotes, LabelsOf(doc));
  ASSERT_GT(pane.t3Signals.buyCount + pane.gmmaSignals.buyCount + pane.haSignals.buyCount, 0);
  ASSERT_NE(pane.pfColumn[0], -1);

  SetCloses({10, 10, 10});
  pane.Compute(doc.quotes, LabelsOf(doc));
  for (const Line* line :
       {&pane.t3, &pane.t3OfT3, &pane.gmmaStwT3, &pane.gmmaLtw, &pane.diffCoT3}) {
    EXPECT_TRUE(AllZero(*line));
  }
  for (const Line& line : pane.gmma) EXPECT_TRUE(AllZero(line));
  for (const SignalList* list : {&pane.t3Signals, &pane.gmmaSignals, &pane.haSignals}) {
    EXPECT_EQ(list->buyCount + list->sellCount, 0);
    EXPECT_EQ(list->buyScore, 0.5);
    EXPECT_EQ(list->sellScore, 0.5);
  }
  EXPECT_STREQ(pane.t3Trend, kTrendDown);
  EXPECT_STREQ(pane.gmmaTrend, kTrendDown);
  EXPECT_STREQ(pane.haTrend, kTrendDown);
  EXPECT_STREQ(pane.evTrend, kTrendDown);  // SL1 and SL2 both 10
  EXPECT_EQ(pane.evUnitCount, 1200);       // 400 units for each bar of volume 1 of 3
  EXPECT_EQ(pane.evUnitClose[1200], 0);
  EXPECT_DOUBLE_EQ(pane.haClose[0], 10);
  EXPECT_EQ(pane.pfColumn[0], -1);  // flat closes draw no cell
  EXPECT_EQ(pane.pfMark[0], "");
}

TEST_F(ChartTypesTest, BarCountOutsideTheSeries) {
  SetWaves();
  pane.Compute(doc.quotes, LabelsOf(doc));
  const Line t3At400 = pane.t3;
  const double haAt400 = pane.haOpen[0];

  q.barCount = 450;  // read as the 400 bars the series can hold
  pane.Compute(doc.quotes, LabelsOf(doc));
  EXPECT_EQ(pane.t3, t3At400);
  EXPECT_EQ(pane.haOpen[0], haAt400);

  for (int count : {0, -7}) {
    SCOPED_TRACE(count);
    q.barCount = count;
    pane.Compute(doc.quotes, LabelsOf(doc));
    EXPECT_TRUE(AllZero(pane.t3));
    EXPECT_TRUE(AllZero(pane.haOpen));
    EXPECT_TRUE(AllZero(pane.gmma[0]));
    EXPECT_EQ(pane.pfColumn[0], -1);
  }
}

TEST_F(ChartTypesTest, AveragingParametersOutOfRange) {
  struct Case {
    const char* name;
    Extra field;
    double value;
    std::function<void(const ChartTypesPane&)> check;
  };
  const auto zero = [](Line ChartTypesPane::*line) {
    return [line](const ChartTypesPane& p) { EXPECT_TRUE(AllZero(p.*line)); };
  };
  const Case cases[] = {
      {"T3 period 0", Extra::T3Period, 0, zero(&ChartTypesPane::t3)},
      {"T3 period huge", Extra::T3Period, INT_MAX, zero(&ChartTypesPane::t3)},
      {"T3 factor not a number", Extra::T3VolumeFactor, kNaN, zero(&ChartTypesPane::t3)},
      {"second T3 period negative", Extra::T3OfT3Period, -1,
       [](const ChartTypesPane& p) {
         EXPECT_TRUE(AllZero(p.t3OfT3));
         EXPECT_FALSE(AllZero(p.t3));
       }},
      {"second T3 period lowest", Extra::T3OfT3Period, INT_MIN, zero(&ChartTypesPane::t3OfT3)},
      {"GMMA period negative", Extra::Gmma1, -5,
       [](const ChartTypesPane& p) { EXPECT_TRUE(AllZero(p.gmma[0])); }},
      {"longest GMMA period lowest", Extra::Gmma12, INT_MIN,
       [](const ChartTypesPane& p) {
         EXPECT_TRUE(AllZero(p.gmma[11]));
         EXPECT_TRUE(AllFinite(p.gmmaLtw));
         EXPECT_TRUE(AllFinite(p.gmmaStwT3));
       }},
      {"longest GMMA period huge", Extra::Gmma12, INT_MAX,
       [](const ChartTypesPane& p) {
         EXPECT_TRUE(AllZero(p.gmmaLtw));
         EXPECT_TRUE(AllZero(p.gmmaStwT3));
       }},
      {"STW period 0", Extra::GmmaWidthT3, 0, zero(&ChartTypesPane::gmmaStwT3)},
      {"H-A period huge", Extra::HeikenAshiT3, 1000, zero(&ChartTypesPane::diffCoT3)},
      {"H-A period lowest", Extra::HeikenAshiT3, INT_MIN, zero(&ChartTypesPane::diffCoT3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWaves();
    SetBuiltInParameters();
    SetExtraValue(q, c.field, c.value);
    pane.Compute(doc.quotes, LabelsOf(doc));
    c.check(pane);
  }
}

}  // namespace
}  // namespace tarvex
