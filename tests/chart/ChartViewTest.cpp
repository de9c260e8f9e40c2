#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "chart/ChartScale.h"
#include "commands/CommandSet.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

using test::ChartFixture;

TEST_F(ChartFixture, TwoBarsPaintNothing) {
  Analyse(3);
  doc.quotes.barCount = 2;
  Paint();
  EXPECT_TRUE(canvas.Empty());
  doc.m_displayMode = 1;
  Paint();
  EXPECT_TRUE(canvas.Empty());
}

TEST_F(ChartFixture, HeaderFromTheSeries) {
  Analyse(120);
  Paint();
  const AnalysisPane& q = doc.quotes;
  for (const auto& [x, text] : std::vector<std::pair<int, std::string>>{{10, "股票代码"},
                                                                        {160, "当前股价"},
                                                                        {310, "涨跌额"},
                                                                        {400, "开盘价"},
                                                                        {490, "最低价"},
                                                                        {580, "最高价"},
                                                                        {670, "成交量"}})
    EXPECT_TRUE(canvas.HasText(x, 5, text, textcolours::kBlack)) << text;
  EXPECT_TRUE(canvas.HasText(10, 25, "600519.SS", textcolours::kPurple));
  EXPECT_TRUE(canvas.HasText(120, 25, q.dates[0], textcolours::kBlack));
  EXPECT_TRUE(canvas.HasText(490, 25, Format("%5.5g", q.low[0]), textcolours::kBlack));
  const Rgb change = q.adjClose[0] < q.adjClose[1] ? textcolours::kGreen : textcolours::kRed;
  EXPECT_TRUE(canvas.HasText(220, 25, Format("%-5.5g", q.adjClose[0]), change));
  EXPECT_TRUE(canvas.HasText(0, 52, "当天总信号数", textcolours::kBlue));
  for (int y : {3, 45, 75, 80}) {
    bool found = false;
    for (const auto& l : canvas.LinesWithPen(pens::kGridGrey))
      found |= l.x1 == 0 && l.x2 == 750 && l.y1 == y && l.y2 == y;
    EXPECT_TRUE(found) << y;
  }
  // A snapshot an earlier download left (another symbol's) is not this run's: the header shows
  // the series of this run from its own source.
  doc.downloader.m_snapPrice = 6.09;
  doc.downloader.m_snapTime = "3:00pm";
  doc.downloader.m_snapChange = "+0.00";
  Paint();
  EXPECT_TRUE(canvas.TextsEqual("6.09 ").empty());
  EXPECT_TRUE(canvas.TextsEqual("3:00pm").empty());
  EXPECT_TRUE(canvas.HasText(220, 25, Format("%-5.5g", q.adjClose[0]), change));
  EXPECT_TRUE(canvas.HasText(400, 25, Format("%-5.5g", q.open[0]), textcolours::kBlack));
  // A web download's own snapshot shows; the newest close falls, so its price and change text
  // are green.
  doc.m_quoteSource = kWebDownloadSource;
  doc.downloader.m_snapPrice = 1.5;
  doc.downloader.m_snapChange = "-0.25";
  doc.quotes.adjClose[0] = doc.quotes.adjClose[1] - 1.0;
  Paint();
  EXPECT_TRUE(canvas.HasText(120, 25, "3:00pm", textcolours::kBlack));
  EXPECT_TRUE(canvas.HasText(220, 25, "1.5  ", textcolours::kGreen));
  EXPECT_TRUE(canvas.HasText(310, 25, "-0.25", textcolours::kGreen));
}

TEST_F(ChartFixture, VisibleBarsAndSpacing) {
  struct Case {
    int bars, barsMode, visible, spacing;
  };
  const Case cases[] = {{100, -1, 80, 6}, {100, 1, 100, 6}, {120, 1, 120, 6}, {121, 1, 121, 4}};
  for (const auto& c : cases) {
    Analyse(c.bars, c.barsMode);
    Paint();
    EXPECT_EQ(view.visibleBars, c.visible) << c.bars;
    // Volume bars rise from the volume panel's base line, one per visible bar but the two
    // oldest; the oldest of them sits at 745 − s·(visible − 3).
    int leftmost = 1000, count = 0;
    for (const auto& l : canvas.lines)
      if (l.y1 == 1760 && l.x1 == l.x2 && (l.pen == pens::kRed || l.pen == pens::kGreen)) {
        leftmost = std::min(leftmost, l.x1);
        ++count;
      }
    EXPECT_EQ(count, c.visible - 2) << c.bars;
    EXPECT_EQ(leftmost, 745 - c.spacing * (c.visible - 3)) << c.bars;
  }
}

TEST_F(ChartFixture, EightyBarLinesReachTheLeftEdgeOnlyWithALongHistory) {
  // MA.a (period 5) in the first price panel, in dark red.
  struct Case {
    int bars;
    int segments;
  };
  const Case cases[] = {{300, 80}, {84, 80 - 5 - 2}};
  for (const auto& c : cases) {
    Analyse(c.bars, -1);
    Paint();
    EXPECT_EQ(LinesIn(pens::kDarkRed, 0, 700).size(), static_cast<std::size_t>(c.segments))
        << c.bars;
  }
}

TEST_F(ChartFixture, PanelsWithoutValuesDrawNoScale) {
  Analyse(120);
  // No volume: no volume panel even though the volume averages have values.
  doc.quotes.volume.fill(0.0);
  ASSERT_GT(doc.indicators.averages.volMa[0][0], 0.0);
  Paint();
  // The volume panel would sit between the price panels and the first indicator panel.
  EXPECT_TRUE(LinesIn(pens::kBlue, 1640, 1800).empty());
  EXPECT_TRUE(canvas.TextsEqual("Volume MA(20)").empty());
  EXPECT_FALSE(canvas.TextsEqual("MA(5)").empty());
  // No prices in reach of the scan: neither price panel.
  for (Line* line : {&doc.quotes.high, &doc.quotes.low, &doc.indicators.averages.bollUpper,
                     &doc.indicators.averages.bollLower, &doc.indicators.averages.envUpper,
                     &doc.indicators.averages.envLower})
    line->fill(0.0);
  Paint();
  EXPECT_TRUE(canvas.TextsEqual("MA(5)").empty());
  EXPECT_TRUE(canvas.TextsEqual("移动平均线(MA)").empty());
}

TEST_F(ChartFixture, PatternMarksSitJustAboveTheSecondPanelsBase) {
  Analyse(120);
  doc.candles.bullMark.fill(0.0);
  doc.candles.bearMark.fill(0.0);
  doc.candles.bullBar[2] = 2;
  doc.candles.bullMark[2] = 8.0;
  doc.candles.bearBar[7] = 7;
  doc.candles.bearMark[7] = 8.0;
  doc.indicators.averages.bollinger.Reset();
  doc.indicators.averages.envelope.Reset();
  Paint();
  // The grid's base value and step, read back from the labels of the second panel's scale.
  std::vector<RecordingCanvas::TextCall> labels;
  for (const auto& t : canvas.texts)
    if (t.x == 755 && t.y > 1280 && t.y < 1620) labels.push_back(t);
  ASSERT_GE(labels.size(), 2u);
  const double base = std::stod(labels[0].text), step = std::stod(labels[1].text) - base;
  PanelScale s{1280, 300, static_cast<int>(labels.size()) - 1, base, step};
  EXPECT_TRUE(canvas.HasText(745 - 12 - 4, s.MarkY(base + 0.2 * step), "o", textcolours::kRed));
  EXPECT_TRUE(canvas.HasText(745 - 42 - 4, s.MarkY(base + 0.4 * step), "x", textcolours::kGreen));
  EXPECT_EQ(doc.candles.bullMark[2], 8.0);  // the recognition's values stay for the reports
}

TEST_F(ChartFixture, QuoteTableMode) {
  Analyse(30);
  doc.m_displayMode = 1;
  Paint();
  EXPECT_EQ(view.scrollWidth, 1000);
  EXPECT_EQ(view.scrollHeight, 20 * 30 + 100);
  EXPECT_TRUE(canvas.HasText(10, 0, "日期", textcolours::kBlue));
  EXPECT_TRUE(canvas.HasText(460, 0, "收盘价", textcolours::kBlue));
  EXPECT_TRUE(canvas.HasText(705, 20, "600519.SS", Rgb{18, 128, 26}));
  const AnalysisPane& q = doc.quotes;
  for (int i : {0, 29}) {
    const int y = 20 * i + 30;
    EXPECT_TRUE(canvas.HasText(0, y, Format("%12s", q.dates[i].c_str()), textcolours::kPurple));
    EXPECT_TRUE(canvas.HasText(340, y, Format("%6.6g", q.low[i]), textcolours::kBlack));
    const Rgb close =
        q.adjClose[i] < ValueAt(q.adjClose, i + 1) ? Rgb{10, 120, 20} : textcolours::kRed;
    EXPECT_TRUE(canvas.HasText(450, y, Format("%6.6g", q.adjClose[i]), close)) << i;
  }
  EXPECT_TRUE(canvas.TextsEqual("MA(5)").empty());
}

TEST_F(ChartFixture, CommandsToggleTheTableAndRequestTheScroll) {
  Analyse(30);
  CommandContext context(doc);
  doc.m_scrollPending = 0;
  FindCommand("check-historical-quotes")->run(context);
  EXPECT_EQ(doc.m_displayMode, 1);
  EXPECT_EQ(context.ActiveView(), ViewKind::Chart);
  FindCommand(32785)->run(context);
  EXPECT_EQ(doc.m_displayMode, -1);
  doc.m_displayMode = 1;
  FindCommand("display-chart-indicators")->run(context);
  EXPECT_EQ(doc.m_displayMode, -1);
  FindCommand("view-more-charts")->run(context);
  EXPECT_EQ(doc.m_scrollPending, 1);
  Paint();
  EXPECT_EQ(view.scrollX, 400);
  EXPECT_EQ(view.scrollY, 0);
  EXPECT_EQ(doc.m_scrollPending, 0);
}

TEST_F(ChartFixture, PrintSelectionMovesThePricePanelsAndSelectsGroups) {
  Analyse(120);
  t.ui.onDialog = [](DialogModel& m) {
    EXPECT_EQ(m.Title(), "Select  Indicators");
    for (const auto& f : m.Fields()) EXPECT_EQ(f.value, "0") << f.name;
    m.SetValue("ma-bb", "1");
    m.SetValue("cci-dmi-txi", "1");
  };
  t.ui.dialogAnswer = true;
  ASSERT_TRUE(view.OnPreparePrinting(t.ui));
  EXPECT_EQ(view.printing, 1);
  EXPECT_EQ(view.compact, 1);
  EXPECT_EQ(view.groupFlags, (std::array<int, 6>{0, 0, 0, 0, 0, 1}));
  const PanelSelection p = view.SelectPanels(Input(), 120);
  using I = IndicatorId;
  EXPECT_TRUE(p[I::Cci] && p[I::Dmi] && p[I::Txi]);
  EXPECT_FALSE(p[I::Macd] || p[I::Roc] || p[I::Wms] || p[I::Obv]);
  Paint();
  // The price panels' frames lie at T + 340 for the compact tops 105 and 475.
  EXPECT_EQ(LinesIn(pens::kBlue, 445, 445).size(), 1u);
  EXPECT_EQ(LinesIn(pens::kBlue, 815, 815).size(), 1u);
  view.OnEndPrinting();
  EXPECT_EQ(view.printing + view.compact, 0);
  EXPECT_EQ(view.groupFlags, (std::array<int, 6>{}));
  const PanelSelection screen = view.SelectPanels(Input(), 30);
  EXPECT_TRUE(screen[I::Macd] && screen[I::Efi] && screen[I::Mfi] && screen[I::Obv]);
  EXPECT_FALSE(screen[I::Dmi]);  // needs more than 35 visible bars
}

// Which lower panels a paint shows: on screen all, when printing those of the ticked groups; the
// volume indicators only with volume, and DMI, EFI, OBV and PVT only with enough bars.
TEST_F(ChartFixture, PanelSelectionByGroupVolumeAndVisibleBars) {
  Analyse(120);
  const std::string all = "MACD SO RSI CCI DMI TXI ROC EFI WMS PPO MFI OBV PVT";
  struct Case {
    int group;  // the one print group ticked; -1: a screen paint
    bool volume;
    int visible;
    std::string shown;  // in id order
  };
  const Case cases[] = {
      {-1, true, 120, all},
      {-1, true, 36, all},
      {-1, true, 35, "MACD SO RSI CCI TXI ROC EFI WMS PPO MFI OBV PVT"},
      {-1, true, 21, "MACD SO RSI CCI TXI ROC EFI WMS PPO MFI OBV PVT"},
      {-1, true, 20, "MACD SO RSI CCI TXI ROC WMS PPO MFI OBV PVT"},
      {-1, true, 7, "MACD SO RSI CCI TXI ROC WMS PPO MFI OBV PVT"},
      {-1, true, 6, "MACD SO RSI CCI TXI ROC WMS PPO MFI"},
      {-1, false, 120, "MACD SO RSI CCI DMI TXI ROC WMS PPO"},
      {0, true, 120, "OBV PVT"},
      {0, true, 6, ""},
      {1, true, 120, "WMS PPO MFI"},
      {1, false, 120, "WMS PPO"},
      {2, true, 120, ""},  // ITA and the volume panel are printed whatever is ticked
      {3, true, 120, "MACD SO RSI"},
      {4, true, 120, "ROC EFI"},
      {4, true, 20, "ROC"},
      {5, true, 120, "CCI DMI TXI"},
      {5, true, 35, "CCI TXI"},
  };
  for (const Case& c : cases) {
    doc.indicators.volumeIndicatorsOn = c.volume;
    view.printing = c.group >= 0 ? 1 : 0;
    view.groupFlags.fill(0);
    if (c.group >= 0) view.groupFlags[static_cast<std::size_t>(c.group)] = 1;
    const PanelSelection p = view.SelectPanels(Input(), c.visible);
    std::string shown;
    for (const IndicatorRow& row : IndicatorRows())
      if (p[row.id]) shown += (shown.empty() ? "" : " ") + std::string(row.name);
    EXPECT_EQ(shown, c.shown) << "group " << c.group << ", volume " << c.volume << ", " << c.visible
                              << " bars";
  }
}

}  // namespace
}  // namespace tarvex
