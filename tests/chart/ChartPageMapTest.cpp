// What the window takes from a chart page: the recording of its paint, its panels and what the
// crosshair tells about a bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ChartFixture.h"
#include "chart/ChartPageMap.h"
#include "chart/PageRecording.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

class ChartPageMap : public test::ChartFixture {};

TEST_F(ChartPageMap, AReplayMakesTheCallsOfThePaintAndLeavesOutWhatLiesOutside) {
  Analyse(120);
  Paint();
  PageRecording recording;
  view.Paint(Input(), recording);
  RecordingCanvas whole;
  recording.Replay(whole, UnitRect{-100000, -100000, 100000, 100000});
  ASSERT_EQ(whole.lines.size(), canvas.lines.size());
  ASSERT_EQ(whole.texts.size(), canvas.texts.size());
  for (std::size_t k = 0; k < canvas.lines.size(); ++k) {
    const auto &a = canvas.lines[k], &b = whole.lines[k];
    EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.pen == b.pen)
        << k;
  }
  for (std::size_t k = 0; k < canvas.texts.size(); ++k)
    EXPECT_TRUE(canvas.texts[k].text == whole.texts[k].text &&
                canvas.texts[k].y == whole.texts[k].y)
        << k;

  // The RSI panel alone: every line drawn touches it, nothing of the price panels comes along.
  const UnitRect rsi{0, 2220, 1024, 2400};
  RecordingCanvas part;
  recording.Replay(part, rsi);
  EXPECT_LT(part.lines.size(), whole.lines.size() / 5);
  for (const auto& l : part.lines)
    EXPECT_TRUE(std::max(l.y1, l.y2) >= rsi.top && std::min(l.y1, l.y2) <= rsi.bottom);
  EXPECT_FALSE(part.TextsEqual("相对强弱指标(Relative Strength Index)RSI").empty());
  EXPECT_TRUE(part.TextsEqual("移动平均线(MA)").empty());
}

TEST_F(ChartPageMap, PanelsInPageOrderWithTheirPlaces) {
  Analyse(120);
  std::vector<PagePanel> panels = ChartPagePanels(Input(), view);
  ASSERT_GE(panels.size(), 24u);
  for (std::size_t k = 1; k < panels.size(); ++k) {
    EXPECT_GT(panels[k].top, panels[k - 1].top) << panels[k].name;
    EXPECT_GE(panels[k].top, panels[k - 1].bottom - 40) << panels[k].name;  // neighbours
  }
  const auto named = [&](const std::string& name) {
    return std::find_if(panels.begin(), panels.end(),
                        [&](const PagePanel& p) { return p.name == name; });
  };
  ASSERT_NE(named("Volume"), panels.end());
  EXPECT_EQ(named("MA")->top, chart::kFirstPriceTop - 20);
  EXPECT_EQ(named("MACD")->lines.size(), 3u);
  EXPECT_FALSE(named("EquiVolume")->barAligned);

  // Without volume there is no volume panel and none of the volume indicators.
  doc.indicators.volumeIndicatorsOn = 0;
  panels = ChartPagePanels(Input(), view);
  for (const char* name : {"Volume", "EFI", "MFI", "OBV", "PVT"})
    EXPECT_EQ(named(name), panels.end()) << name;
  // The quote table has no panels.
  doc.m_displayMode = 1;
  EXPECT_TRUE(ChartPagePanels(Input(), view).empty());
}

// The panel list of a page with volume and enough bars for every panel, top to bottom: the names
// the window lists, in the order the page draws them.
TEST_F(ChartPageMap, EveryPanelInPageOrderWithItsName) {
  Analyse(120);
  ASSERT_TRUE(doc.indicators.volumeIndicatorsOn);
  // clang-format off
  const std::vector<std::string> expected = {
      "Quote header", "BBI", "MA", "ITA", "Candles, BB, ENV", "Volume",
      "MACD", "SO (KDJ)", "RSI", "CCI", "DMI", "TXI", "ROC", "EFI", "WMS", "PPO", "MFI", "OBV", "PVT",
      "EquiVolume", "Point and Figure", "GMMA", "GMMA width", "Heiken-Ashi"};
  // clang-format on
  std::vector<std::string> names;
  for (const PagePanel& panel : ChartPagePanels(Input(), view)) names.push_back(panel.name);
  EXPECT_EQ(names, expected);
}

TEST_F(ChartPageMap, TheCrosshairFindsBarsAndPanelsAndTellsTheirValues) {
  Analyse(60);
  doc.indicators.oscillators.wms[4] = 0.0;  // a new high: a value, not a gap
  const CrosshairModel model = CrosshairModel::Take(Input(), view);
  ASSERT_EQ(model.VisibleBars(), 60);
  EXPECT_EQ(model.BarAt(745), 0);
  EXPECT_EQ(model.BarAt(745 - 6 * 7 + 2), 7);
  EXPECT_EQ(model.BarAt(745 - 6 * 7 - 2), 7);
  EXPECT_EQ(model.BarAt(751), -1);               // the value labels and the readout column
  EXPECT_EQ(model.BarAt(745 - 6 * 60 - 1), -1);  // left of the oldest bar
  const auto panelNamed = [&](const std::string& name) {
    for (std::size_t k = 0; k < model.Panels().size(); ++k)
      if (model.Panels()[k].name == name) return static_cast<int>(k);
    return -1;
  };
  const int wms = panelNamed("WMS");
  ASSERT_GE(wms, 0);
  EXPECT_EQ(model.PanelAt(model.Panels()[wms].top + 50), wms);

  const std::vector<std::string> box = model.BoxLines(4, wms);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_EQ(box[0], doc.quotes.dates[4]);
  EXPECT_EQ(box[2], "V " + Format("%.0f", doc.quotes.volume[4]));
  EXPECT_EQ(box[3], "WMS(" + ParamText(doc.quotes, Param::WmsWindow) + "," +
                        ParamText(doc.quotes, Param::WmsLower) + "," +
                        ParamText(doc.quotes, Param::WmsUpper) + ")  0");
  // A panel whose drawing does not stand on the bars tells only the bar's quote.
  EXPECT_EQ(model.BoxLines(4, panelNamed("Point and Figure")).size(), 3u);
  // A line's bars beyond its reach have no value to tell.
  const int macd = panelNamed("MACD");
  const int slow = IntParam(doc.quotes, Param::MacdSlow);
  ASSERT_LT(slow, 59);
  EXPECT_EQ(model.BoxLines(1, macd).size(), 6u);
  EXPECT_LT(model.BoxLines(59, macd).size(), 6u);
}

}  // namespace
}  // namespace tarvex
