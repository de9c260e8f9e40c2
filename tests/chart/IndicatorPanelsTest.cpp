#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/CZVView.h"
#include "chart/ChartTypePanels.h"
#include "chart/IndicatorPanels.h"
#include "chart/RecordingCanvas.h"
#include "core/ExtraParameterFields.h"
#include "document/CZorvanDoc.h"
#include "document/ChartSnapshot.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kViolet{170, 10, 240};
constexpr Rgb kGreen{10, 128, 20};
constexpr Rgb kOrange{240, 200, 20};
constexpr Rgb kLightGreen{9, 186, 38};
constexpr Rgb kBrightGreen{10, 240, 50};
constexpr Rgb kOlive{188, 168, 26};
constexpr Rgb kDarkRed{150, 15, 0};

ChartGeometry Geometry(int visible) {
  ChartGeometry g;
  g.visibleBars = visible;
  g.spacing = BarSpacing(visible);
  return g;
}

// A line rising by one per bar from `start` at bar 0, over `bars` bars.
void Ramp(Line& line, int bars, double start) {
  for (int i = 0; i < bars; ++i) line[static_cast<std::size_t>(i)] = start + i;
}

using P = IndicatorPanels;

// Every panel shows its own title and builds its legend from the right parameter fields,
// in the right colours.
TEST(IndicatorPanels, TitlesAndLegendsFollowTheParameterTexts) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  for (int f = 0; f < kParameterSetFields; ++f)
    ParamText(doc.quotes, static_cast<Param>(f)) = "p" + std::to_string(f);
  struct Case {
    IndicatorId panel;
    Line* line;  // one line of the panel, filled so that the panel has a range
    const char* title;
    std::vector<std::pair<Rgb, std::string>> legend;
  };
  auto& o = doc.indicators.oscillators;
  auto& f = doc.indicators.flow;
  auto& c = doc.indicators.composites;
  const Case cases[] = {
      {IndicatorId::Bbi,
       &c.bbiShort,
       "上涨趋势统计(BBI)",
       {{kOlive, "BBI"}, {kLightGreen, "EMA(p37) of BBI"}, {kViolet, "EMA(p38) of BBI"}}},
      {IndicatorId::Ita, &c.ita, "智能技术分析(ITA)", {{kBlue, "ITA(p34,p35,p36)"}}},
      {IndicatorId::Macd,
       &o.dea,
       "平滑异同平均线(Moving Average Convergence/Divergence)MACD",
       {{kBlue, "MACD(p10,p11)"}, {kRed, "MACD EMA(p12)"}, {kViolet, "Divergence"}}},
      {IndicatorId::So,
       &o.stochJ,
       "随机摆动指标(Stochastic Oscillator)KDJ",
       {{kViolet, "Fast %K(p13,p17)"}, {kGreen, "Slow %D(p46)"}}},
      {IndicatorId::Rsi,
       &o.rsiMa,
       "相对强弱指标(Relative Strength Index)RSI",
       {{kGreen, "RSI(p14)"}, {kOrange, "RSI MA(p15)"}}},
      {IndicatorId::Cci,
       &f.cciMa,
       "商品通道指标(Commodity Channel Index)CCI",
       {{kBlue, "CCI(p18)"}, {kGreen, "CCI MA(p19)"}}},
      {IndicatorId::Dmi,
       &f.adx,
       "动向指标(Directional Movement Index)DMI",
       {{kBlue, "DMI+(p20)"}, {kRed, "DMI-(p20)"}, {kBrightGreen, "ADX(p20)"}}},
      {IndicatorId::Txi, &o.txi, "Tarvex指标TXI", {{kViolet, "TXI(p21,p22,p39,p45)"}}},
      {IndicatorId::Roc,
       &o.rocMa,
       "价格变动率(Price Rate-of-Change)ROC",
       {{kBlue, "ROC(p23)"}, {kOrange, "ROC MA(p24)"}}},
      {IndicatorId::Efi,
       &f.efiSignal,
       "爱德劲道指标(Elder Force Index)EFI",
       {{kBlue, "EFI MA(p25)"}, {kDarkRed, "EMA(p31) of EFI MA(p25)"}}},
      {IndicatorId::Wms, &o.wms, "威廉指标(William's %R)WMS", {{kLightGreen, "WMS(p26,p27,p28)"}}},
      {IndicatorId::Ppo,
       &doc.indicators.ppo.hist,
       "价格摆幅指标(Percentage Price Oscillator)PPO",
       {{kBlue, "PPO(p42,p43)"}, {kRed, "PPO EMA(p44)"}, {kViolet, "PPO - (PPO EMA)"}}},
      {IndicatorId::Mfi,
       &f.mfiMa,
       "资金流量指标(Money Flow Index)MFI",
       {{kBlue, "MFI(p29)"}, {kViolet, "MFI MA(p30)"}}},
      {IndicatorId::Obv,
       &c.obvMa,
       "成交量净额指标(On Balance Volume)OBV",
       {{kRed, "OBV"}, {kGreen, "OBV MA(p32)"}}},
      {IndicatorId::Pvt,
       &c.pvt,
       "价量趋势指标(Price & Volume Trend)PVT",
       {{kViolet, "PVT"}, {kBlue, "PVT MA(p33)"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    Line saved = *k.line;
    Ramp(*k.line, 30, -5);  // crosses zero: the value 0 at bar 5 is a value of the line
    RecordingCanvas canvas;
    P::Draw(k.panel, *TakeChartInput(doc), canvas, Geometry(30));
    const auto titles = canvas.TextsEqual(k.title);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].colour, kBlue);
    const int legendY = titles[0].y + 20;  // title at Y − 38, legend at Y − 18
    int previousX = -1;
    for (const auto& [colour, text] : k.legend) {
      const auto found = canvas.TextsEqual(text);
      ASSERT_EQ(found.size(), 1u) << text;
      EXPECT_EQ(found[0].colour, colour) << text;
      EXPECT_EQ(found[0].y, legendY) << text;
      EXPECT_GT(found[0].x, previousX) << text;
      previousX = found[0].x;
    }
    // Only the filled line is drawn, through its 0 at bar 5 (Williams %R is 0 on every new
    // high): 29 segments over 30 bars.
    int segments = 0;
    for (const auto& l : canvas.lines)
      if (l.x1 - l.x2 == 6) ++segments;
    EXPECT_EQ(segments, 29);
    EXPECT_TRUE(canvas.TextsEqual("趋势:  ").empty());  // the readout column tells the values
    *k.line = saved;
  }
}

TEST(IndicatorPanels, RsiPanelScaleLinesAndMarks) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  auto& o = doc.indicators.oscillators;
  ParamText(doc.quotes, Param::RsiPeriod) = "9";
  ParamText(doc.quotes, Param::RsiAverage) = "10";
  for (int i = 0; i < 12; ++i) {
    o.rsi[static_cast<std::size_t>(i)] = i % 2 ? 80 : 20;
    o.rsiMa[static_cast<std::size_t>(i)] = 50;
  }
  o.rsi[20] = 1000;  // beyond visible + 2 entries: not part of the range
  o.rsiSignals.Reset();
  o.rsiSignals.AddBuy(0, 20);
  o.rsiSignals.AddSell(3, 80);
  o.rsiSignals.AddSell(10, 80);  // at the visible count: not marked

  RecordingCanvas canvas;
  P::Draw(IndicatorId::Rsi, *TakeChartInput(doc), canvas, Geometry(10));
  // Range 20..80 in four grids of a 120-unit panel: step 20 from 20, three grid lines 40 apart.
  const int top = P::Top(IndicatorId::Rsi);
  const int base = top + 20 + 120;
  const int topGrid = base - 120;
  for (int k = 0; k <= 3; ++k)
    EXPECT_TRUE(
        canvas.HasText(755, base - 40 * k - 8, std::to_string(20 + 20 * k) + "    ", kBlack))
        << k;
  EXPECT_TRUE(canvas.HasText(0, topGrid - 38, "相对强弱指标(Relative Strength Index)RSI", kBlue));
  EXPECT_TRUE(canvas.HasText(600, topGrid - 38, "  1", kRed));  // today's buy
  EXPECT_TRUE(canvas.HasText(0, topGrid - 18, "RSI(9)", kGreen));
  // Lines: nine segments each; the zig-zag between y(20) and y(80).
  const auto green = canvas.LinesWithPen(kGreen);
  ASSERT_EQ(green.size(), 9u);
  EXPECT_EQ(green[0].x1, 745);
  EXPECT_EQ(green[0].y1, base);
  EXPECT_EQ(green[0].x2, 739);
  EXPECT_EQ(green[0].y2, topGrid);
  const auto orange = canvas.LinesWithPen(kOrange);
  ASSERT_EQ(orange.size(), 9u);
  EXPECT_EQ(orange[8].y1, base - 60);
  // Marks: the buy "o" 9 units above its price, one sell; the one at bar 10 is left out.
  EXPECT_TRUE(canvas.HasText(741, base - 9, "o", kRed));
  EXPECT_EQ(canvas.TextsEqual("x").size(), 1u);
}

// The panels of each placement in drawing order, top to bottom: the order of their calls, and so
// of their elements in the page's file.
TEST(IndicatorPanels, PlacementsInTheirDrawingOrder) {
  using I = IndicatorId;
  const auto at = [](Placement placement) {
    const std::span<const I> ids = PanelsAt(placement);
    return std::vector<I>(ids.begin(), ids.end());
  };
  EXPECT_EQ(at(Placement::AboveFirstPrice), std::vector<I>{I::Bbi});
  EXPECT_EQ(at(Placement::BetweenPrices), std::vector<I>{I::Ita});
  EXPECT_EQ(at(Placement::Lower),
            (std::vector<I>{I::Macd, I::So, I::Rsi, I::Cci, I::Dmi, I::Txi, I::Roc, I::Efi, I::Wms,
                            I::Ppo, I::Mfi, I::Obv, I::Pvt}));
}

// Williams %R is 0 on every new high: its line runs through its zeros, and its scale takes
// them in, as far as the indicator reaches; beyond that it has no value.
TEST(IndicatorPanels, TheWilliamsLineRunsThroughItsZerosToItsReach) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  const double values[] = {0, -40, -80, 0, 0, -60, -100};  // bars 0 to 6
  for (int i = 0; i < 7; ++i)
    doc.indicators.oscillators.wms[static_cast<std::size_t>(i)] = values[i];
  RecordingCanvas canvas;
  P::Draw(IndicatorId::Wms, *TakeChartInput(doc), canvas, Geometry(20));
  // Range -100..0 in four grids of 30: step 30 from -100, so y(v) = base − (v + 100).
  const int base = P::Top(IndicatorId::Wms) + 140;
  EXPECT_TRUE(canvas.HasText(755, base - 120 - 8, "20    ", kBlack));
  const auto segments = canvas.LinesWithPen(kLightGreen);
  ASSERT_EQ(segments.size(), 6u);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].x1, 745 - 6 * static_cast<int>(i));
    EXPECT_EQ(segments[i].y1, base - static_cast<int>(values[i] + 100)) << i;
    EXPECT_EQ(segments[i].y2, base - static_cast<int>(values[i + 1] + 100)) << i;
  }
}

TEST(IndicatorPanels, MacdHistogramStandsOnTheZeroLevel) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  auto& o = doc.indicators.oscillators;
  const double hist[] = {2, -2, 4, -4};
  for (int i = 0; i < 4; ++i) o.macdHist[static_cast<std::size_t>(i)] = hist[i];
  RecordingCanvas canvas;
  P::Draw(IndicatorId::Macd, *TakeChartInput(doc), canvas, Geometry(4));
  // Range -4..4: step 2 from -4, grid 30 units. Zero is 2 grids up from the base line.
  const int base = P::Top(IndicatorId::Macd) + 140;
  const auto bars = canvas.LinesWithPen(kViolet);
  ASSERT_EQ(bars.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bars[i].x1, 745 - 6 * i);
    EXPECT_EQ(bars[i].x2, bars[i].x1);
    EXPECT_EQ(bars[i].y1, base - 60) << i;
    EXPECT_EQ(bars[i].y2, base - 60 - static_cast<int>(15 * hist[i])) << i;
  }
  EXPECT_TRUE(canvas.LinesWithPen(kBlue).size() == 1u);  // the frame only: dif is all zero
}

TEST(IndicatorPanels, PanelsWithoutARangeDrawNothing) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  struct Case {
    const char* name;
    void (*fill)(CZorvanDoc&);
  };
  const Case cases[] = {
      {"all lines zero", [](CZorvanDoc&) {}},
      {"one value only", [](CZorvanDoc& d) { d.indicators.flow.cci[0] = 50; }},
      {"a constant line", [](CZorvanDoc& d) { d.indicators.flow.cci.fill(7.5); }},
      {"values beyond the visible bars",
       [](CZorvanDoc& d) {
         d.indicators.flow.cci[10] = 1;
         d.indicators.flow.cci[11] = 2;
       }},
  };
  for (const Case& c : cases) {
    doc.indicators.flow.cci.fill(0);
    c.fill(doc);
    RecordingCanvas canvas;
    P::Draw(IndicatorId::Cci, *TakeChartInput(doc), canvas, Geometry(5));
    EXPECT_TRUE(canvas.Empty()) << c.name;
  }
}

TEST(IndicatorPanels, ShortSeriesDrawsOnlyItsVisibleBars) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  Ramp(doc.indicators.composites.obv, 3, 100);
  Ramp(doc.indicators.composites.obvMa, 40, 100);  // entries beyond the series are not drawn
  RecordingCanvas canvas;
  P::Draw(IndicatorId::Obv, *TakeChartInput(doc), canvas, Geometry(3));
  EXPECT_EQ(canvas.LinesWithPen(kRed).size(), 2u);
  EXPECT_EQ(canvas.LinesWithPen(kGreen).size(), 2u);
  // The range scan reads visible + 2 entries of the average: 100 .. 104.
  EXPECT_EQ(canvas.TextsEqual("105   ").size(), 0u);
  EXPECT_EQ(canvas.TextsEqual("104   ").size(), 1u);
}

using C = ChartTypePanels;

TEST(ChartTypePanels, EquiVolumeBoxesAveragesMarksAndReadouts) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ExtraText(doc.quotes, Extra::EvBarsPerBox) = "  1";
  ExtraText(doc.quotes, Extra::EvAverage1) = "  2";
  ExtraText(doc.quotes, Extra::EvAverage2) = "  5";
  ChartTypesPane& ev = doc.indicators.chartTypes;
  // Box 0 falls (close below open) but closes above box 1; box 2 has no width.
  const int units[] = {12, 8, 0, 10};
  const double open[] = {11, 9, 10, 10}, close[] = {10, 9.5, 10, 9};
  for (int k = 0; k < 4; ++k) {
    ev.evBoxUnits[k] = units[k];
    ev.evBoxOpen[k] = open[k];
    ev.evBoxClose[k] = close[k];
    ev.evBoxHigh[k] = 12;
    ev.evBoxLow[k] = 8;
  }
  for (int x = 0; x < 20; ++x) ev.evSl1[x] = 10;
  ev.evSignals.Reset();
  ev.evSignals.AddBuy(3, 10);
  ev.evLabelText[0] = "Mar";
  ev.evLabelUnit[0] = 15;
  ev.evLabelCount = 1;
  ev.evTrend = kTrendDown;

  RecordingCanvas canvas;
  C::DrawEquiVolume(*TakeChartInput(doc), canvas, true);
  const int top = C::Top(C::kEquiVolume);
  // Box 0 spans 733..745 with a falling (green) body and a red outline, its close being above
  // box 1's; box 1 spans 725..733 with a rising body and a green outline, its close being below
  // that of box 2 (which has no width); box 3 at 715..725 has no older box and a red outline.
  const auto strokes = [&](int x, Rgb pen) {
    int n = 0;
    for (const auto& l : canvas.lines)
      if (l.x1 == x && l.x2 == x && l.pen == pen) ++n;
    return n;
  };
  for (int x = 734; x <= 744; ++x) EXPECT_EQ(strokes(x, kGreen), 1) << x;
  for (int x = 726; x <= 732; ++x) EXPECT_EQ(strokes(x, kRed), 1) << x;
  EXPECT_EQ(strokes(745, kRed), 1);  // box 0's right outline; its last body stroke is green
  EXPECT_EQ(strokes(745, kGreen), 1);
  // x = 725: box 1's left outline (green), box 3's right outline (red) and last body stroke.
  EXPECT_EQ(strokes(725, kGreen), 2);
  EXPECT_EQ(strokes(725, kRed), 1);
  EXPECT_EQ(strokes(715, kRed), 1);                                        // box 3's left outline
  for (int x = 716; x <= 724; ++x) EXPECT_EQ(strokes(x, kGreen), 1) << x;  // box 3 falls
  // SL1 at one unit per chart unit, 19 segments; SL2 is empty.
  EXPECT_EQ(canvas.LinesWithPen(kBlue).size(), 19u + 1u);  // plus the blue frame
  EXPECT_EQ(canvas.LinesWithPen(kViolet).size(), 0u);
  EXPECT_EQ(canvas.TextsEqual("o").size(), 1u);
  EXPECT_EQ(canvas.TextsEqual("o")[0].x, 745 - 3 - 4);
  EXPECT_EQ(canvas.TextsEqual("Mar").size(), 1u);
  EXPECT_EQ(canvas.TextsEqual("Mar")[0].x, 745 - 15 + 2);
  EXPECT_EQ(canvas.TextsEqual("EV(  1)")[0].colour, kBlack);
  EXPECT_EQ(canvas.TextsEqual("信号线 2 (  5)")[0].colour, kViolet);
  EXPECT_TRUE(canvas.HasText(820, top, "EquiVolume (EV)", kBlue));
  EXPECT_TRUE(canvas.HasText(820, top + 20, "EV(  1):      10", kBlack));
  EXPECT_TRUE(canvas.HasText(820, top + 40, "SL1 (  2):     10", kBlack));
  EXPECT_TRUE(canvas.HasText(820, top + 80, "趋势:  跌", kBlack));
}

TEST(ChartTypePanels, PointAndFigureCellsColumnsAndLabels) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ExtraText(doc.quotes, Extra::PfBoxPercent) = "2";
  ExtraText(doc.quotes, Extra::PfReversal) = " 2";
  ChartTypesPane& pf = doc.indicators.chartTypes;
  struct Cell {
    const char* mark;
    double price;
    int column;
  };
  // Cell 0 is the last written; column 3 is the newest.
  const Cell cells[] = {{"O", 10, 3}, {"O", 11, 3}, {"3", 12, 2}, {"X", 11, 2}, {"X", 10, 1}};
  for (int k = 0; k < 5; ++k) {
    pf.pfMark[k] = cells[k].mark;
    pf.pfPrice[k] = cells[k].price;
    pf.pfColumn[k] = cells[k].column;
  }
  pf.pfMark[700] = "X";  // a stale cell far to the left of the plot
  pf.pfColumn[700] = -40;
  pf.pfPrice[700] = 50;

  RecordingCanvas canvas;
  C::DrawPointFigure(*TakeChartInput(doc), canvas, true);
  const auto at = [&](const char* mark) { return canvas.TextsEqual(mark); };
  ASSERT_EQ(at("O").size(), 2u);
  EXPECT_EQ(at("O")[0].x, 725);
  EXPECT_EQ(at("O")[0].colour, kGreen);
  ASSERT_EQ(at("X").size(), 2u);  // the stale cell off the plot is left out
  EXPECT_EQ(at("X")[0].colour, kRed);
  EXPECT_EQ(at("X")[0].x, 685);  // cells are drawn from the oldest
  EXPECT_EQ(at("X")[1].x, 705);
  EXPECT_GT(at("X")[0].y, at("X")[1].y);  // a lower price lies lower
  ASSERT_EQ(at("3").size(), 1u);  // the month label in place of a cell, blue, after the cells
  EXPECT_EQ(at("3")[0].colour, kBlue);
  std::size_t lastCell = 0, label = 0;
  for (std::size_t i = 0; i < canvas.texts.size(); ++i) {
    if (canvas.texts[i].text == "X" || canvas.texts[i].text == "O") lastCell = i;
    if (canvas.texts[i].text == "3") label = i;
  }
  EXPECT_GT(label, lastCell);
  EXPECT_EQ(at("Point and Figure(2%,  2)")[0].colour, kBlue);
  EXPECT_TRUE(canvas.HasText(820, C::Top(C::kPointFigure), "P&F(2%,  2)", kBlue));
  EXPECT_EQ(at("x: 涨")[0].colour, kRed);
  EXPECT_EQ(at("o: 跌")[0].colour, kGreen);
}

TEST(ChartTypePanels, GmmaReadoutsAndHeikenAshiCandles) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  ChartTypesPane& ct = doc.indicators.chartTypes;
  for (int k = 0; k < 12; ++k) {
    ExtraText(doc.quotes, GmmaPeriod(k)) = std::to_string(3 * (k + 1));
    Ramp(ct.gmma[k], 10, 10 + k);
  }
  ExtraText(doc.quotes, Extra::GmmaWidthT3) = "4";
  ExtraText(doc.quotes, Extra::HeikenAshiT3) = "5";
  ct.gmmaStwT3[0] = 1.5;
  ct.gmmaTrend = kTrendUp;
  ct.haOpen[0] = 10, ct.haClose[0] = 12, ct.haHigh[0] = 13, ct.haLow[0] = 9;     // rising
  ct.haOpen[1] = 12, ct.haClose[1] = 11, ct.haHigh[1] = 12.5, ct.haLow[1] = 10;  // falling
  ct.diffCo[0] = 2;
  ct.diffCoT3[0] = 0.5;

  RecordingCanvas canvas;
  PaintChartTypePanels(*TakeChartInput(doc), canvas, Geometry(2));
  const int g = C::Top(C::kGmma);
  EXPECT_TRUE(canvas.HasText(820, g, "GMMA", kBlue));
  EXPECT_TRUE(canvas.HasText(820, g + 20, "EMA1(3):      10", kBlack));
  EXPECT_TRUE(canvas.HasText(820, g + 240, "EMA12(36):      21", kBlack));
  EXPECT_TRUE(canvas.HasText(820, g + 260, "STW(4):     1.5", kBlack));
  EXPECT_TRUE(canvas.HasText(820, g + 300, "趋势:  涨", kBlack));
  EXPECT_EQ(canvas.TextsEqual("EMA7")[0].colour, kRed);
  const int h = C::Top(C::kHeikenAshi);
  EXPECT_TRUE(canvas.HasText(820, h + 40, "T3 of DiffCO(5):     0.5", kBlack));
  // Candle 0: a red wick and five body strokes at 743..747; candle 1 green at 739.
  int red = 0, green = 0;
  for (const auto& l : canvas.lines) {
    if (l.y1 < h || l.x1 != l.x2) continue;
    if (l.pen == kRed && l.x1 >= 743 && l.x1 <= 747) ++red;
    if (l.pen == kGreen && l.x1 >= 737 && l.x1 <= 741) ++green;
  }
  EXPECT_EQ(red, 6);
  EXPECT_EQ(green, 6);
  // The width panel has no values and so no scale.
  EXPECT_TRUE(canvas.TextsEqual("Short Term Width (STW)").empty());
}

// A whole chart page of a real history: every panel appears once, inside the page.
TEST(IndicatorPanels, ChartPageOfARealHistory) {
  test::TempDataFolder folder;
  ASSERT_EQ(test::WriteCurrencyFile(folder, "600519.SS.csv", "REAL", "2099-12-31", 400).size(),
            400u);
  test::TestDocument t;
  CZorvanDoc& d = *t.doc;
  d.m_entryLabel = d.m_symbol = "REAL";
  d.m_quoteSource = 9;
  RunAnalysis(d);
  ASSERT_GT(d.quotes.barCount, 300);
  CZVView view;
  RecordingCanvas canvas;
  view.Paint(*TakeChartInput(d), canvas);
  for (const char* title :
       {"上涨趋势统计(BBI)", "智能技术分析(ITA)", "Tarvex指标TXI", "威廉指标(William's %R)WMS",
        "价量趋势指标(Price & Volume Trend)PVT", "等量线(EquiVolume)EV",
        "点数图(Point and Figure)P&F", "Guppy Multiple Moving Averages (GMMA)", "GMMA",
        "Heiken-Ashi (H-A)", "RSI", "MACD"})
    EXPECT_GE(canvas.TextsEqual(title).size(), 1u) << title;
  for (const auto& l : canvas.lines) {
    // Older bars run off the left edge with many bars visible; nothing leaves the page's height.
    ASSERT_TRUE(l.x1 > -1024 && l.x2 > -1024 && l.x1 <= 1024 && l.x2 <= 1024) << l.x1;
    ASSERT_TRUE(l.y1 >= 0 && l.y2 >= 0 && l.y1 <= 5900 && l.y2 <= 5900) << l.y1 << " " << l.y2;
  }
}

}  // namespace
}  // namespace tarvex
