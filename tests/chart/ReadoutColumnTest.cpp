#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/IndicatorPanels.h"
#include "chart/ReadoutColumn.h"
#include "core/IndicatorTable.h"
#include "document/ChartSnapshot.h"
#include "platform/Canvas.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct TextCall {
  int x, y;
  std::string text;
  Rgb colour;
};

// Keeps the texts drawn; lines and fills are not part of the column.
class TextRecorder : public Canvas {
 public:
  void Line(int, int, int, int, Rgb) override { ++lines; }
  void Text(int x, int y, const std::string& text, Rgb colour) override {
    texts.push_back({x, y, text, colour});
  }
  void FillRect(int, int, int, int, Rgb) override { ++fills; }

  std::vector<const TextCall*> At(int y) const {
    std::vector<const TextCall*> found;
    for (const TextCall& t : texts)
      if (t.y == y) found.push_back(&t);
    return found;
  }
  std::vector<TextCall> texts;
  int lines = 0, fills = 0;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kTeal{0, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// A document whose newest bar has a value in every line the column reads.
void FillNewestBar(CZorvanDoc& doc) {
  AnalysisPane& q = doc.quotes;
  for (int f = 0; f < kParameterSetFields; ++f)
    ParamText(q, static_cast<Param>(f)) = std::to_string(f);
  ParamText(q, Param::RsiPeriod) = "9";  // the RSI period as typed
  ParamText(q, Param::Ma2) = " 10";
  doc.m_symbol = "600519.SS";
  q.dates[0] = "3-Mar-06";
  q.adjClose[0] = 12.5;
  q.volume[0] = 123456;
  for (auto& line : doc.indicators.averages.ma) line[0] = 11.0;
  for (auto& line : doc.indicators.averages.volMa) line[0] = 1000.0;
  doc.indicators.averages.change1Pct = -1.25;
  doc.indicators.averages.change5Pct = 3.5;
  doc.indicators.averages.maTrend = kTrendUp;
  CompositesPane& c = doc.indicators.composites;
  c.bullPctText = "  0.62";
  c.bearPctText = "  0.38";
  c.upCountText = " 9";
  c.downCountText = " 7";
  c.bbiVote[0] = 7;
  c.bbiShort[0] = 6.5;
  c.bbiLong[0] = 5.25;
  c.bbiTrend = kTrendUp;
  c.obv[0] = 1234567;
  c.pvtMa[0] = -0.000123456;
  doc.indicators.ppo.line[0] = 1.5;
  doc.indicators.ppo.trend = kTrendDown;
  doc.indicators.oscillators.rsi[0] = 55.123456789;
  doc.indicators.oscillators.rsiMa[0] = 50;
  doc.indicators.oscillators.rsiTrend = kTrendDown;
  doc.indicators.oscillators.macdHist[0] = -0.5;
  doc.indicators.flow.mfi[0] = 81;
  doc.indicators.flow.efiTrend = kTrendUp;
  doc.candles.patternName[0] = "Hammer";
  doc.candles.patternTrend[0] = kTrendUp;
  doc.candles.patternKind[0] = "反转";
  doc.candles.patternReliability[0] = "低";
}

TEST(ReadoutColumn, RowsCarryTheirLabelsValuesPositionsAndColours) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  FillNewestBar(doc);
  TextRecorder canvas;
  ReadoutColumn::Paint(canvas, *TakeChartInput(doc));

  struct Expected {
    int x, y;
    std::string text;
    Rgb colour;
  };
  const Expected rows[] = {
      {820, 0, "涨跌趋势:", kTeal},
      {820, 20, "涨:   0.62 (概率)", kRed},
      {820, 40, "跌:   0.38", kBlue},
      {820, 60, "16个技术指标趋势统计:", kTeal},
      {820, 80, "涨:    9", kRed},
      {820, 100, "跌:   7", kBlue},
      {820, 140, "BBI:     7", kBlack},
      {820, 160, "BBI MA(37):   6.5", kBlack},
      {820, 180, "BBI MA(38):   5.25", kBlack},
      {820, 200, "趋势:  涨", kBlack},
      {820, 318, "600519.SS", kBlue},
      {920, 318, "3-Mar-06", kBlue},
      {820, 338, "当前股价:    12.5", kBlack},
      {820, 358, "涨跌幅%(1天):   -1.25", kBlack},
      {820, 378, "涨跌幅%(5天):     3.5", kBlack},
      {820, 418, "MA(0):      11", kBlack},
      {820, 438, "MA( 10):      11", kBlack},
      {820, 538, "MA(6):      11", kBlack},
      {820, 558, "趋势:  涨", kBlack},
      {820, 1060, "ITA(34,35,36)", kBlack},
      {820, 1320, "模式:    Hammer", kBlack},
      {820, 1340, "趋势:      涨", kBlack},
      {820, 1360, "方向:  反转", kBlack},
      {820, 1380, "可信度:低", kBlack},
      {820, 1582, "<-- K线图信号", kBlack},
      {820, 1660, "成交量:      123456", kBlack},
      {820, 1680, "Vol MA(40):    1000", kBlack},
      {820, 1740, "Vol MA(9):    1000", kBlack},
      {820, 1840, "MACD(10,11):       0", kBlack},
      {820, 1880, "Divergence:     -0.5", kBlack},
      {820, 2060, "Fast %K(13,17):       0", kBlack},
      {820, 2080, "Slow %D(46):       0", kBlack},
      {820, 2260, "RSI(9):  55.1235", kBlack},  // the period as typed, not a fixed 7
      {820, 2300, "趋势:  跌", kBlack},
      {820, 2700, "ADX(20):        0", kBlack},
      {820, 2860, "TXI(21,22,39,45)", kBlack},
      {820, 3280, "EMA(31):       0", kBlack},
      {820, 3300, "趋势:  涨", kBlack},
      {820, 3840, "MFI(29):      81", kBlack},
      {820, 4040, "OBV:  1.23e+06", kBlack},
      {820, 4260, "PVT MA(33):  -0.000123", kBlack},
      {820, 3460, "WMS(26,27,28):       0", kBlack},
      {820, 3660, "PPO(42,43):     1.5", kBlack},
      {820, 3700, "趋势:  跌", kBlack},
  };
  for (const Expected& e : rows) {
    bool found = false;
    for (const TextCall* call : canvas.At(e.y))
      if (call->x == e.x && call->text == e.text) {
        found = true;
        EXPECT_EQ(call->colour, e.colour) << e.text;
      }
    EXPECT_TRUE(found) << "missing at y " << e.y << ": " << e.text;
  }
  // Every row stands in the column except the date beside the symbol.
  for (const TextCall& call : canvas.texts)
    EXPECT_TRUE(call.x == 820 || (call.x == 920 && call.y == 318)) << call.text;
  EXPECT_EQ(canvas.lines + canvas.fills, 0);
}

// The column's parts in the order it draws them, which is the order of its texts in the page's
// file: each text is named by the part whose rows hold its y, and repeats are folded.
TEST(ReadoutColumn, PartsAreDrawnInTheColumnsOrder) {
  test::TestDocument t;
  FillNewestBar(*t.doc);
  TextRecorder canvas;
  ReadoutColumn::Paint(canvas, *TakeChartInput(*t.doc));
  const auto part = [](int y) -> std::string {
    struct Part {
      int from, to;
      const char* name;
    };
    const Part fixed[] = {{0, 100, "summary"},
                          {318, 558, "quote"},
                          {1300, 1582, "candle"},
                          {1640, 1660, "volume"},
                          {1680, 1740, "volume averages"}};
    for (const Part& p : fixed)
      if (y >= p.from && y <= p.to) return p.name;
    for (const IndicatorRow& row : IndicatorRows()) {
      const int top = IndicatorPanels::Top(row.id);
      if (top > 0 && y >= top && y < top + 7 * 20) return row.name;
    }
    return "y " + std::to_string(y);
  };
  std::vector<std::string> parts;
  for (const TextCall& call : canvas.texts)
    if (parts.empty() || parts.back() != part(call.y)) parts.push_back(part(call.y));
  const std::vector<std::string> expected = {
      "summary",         "BBI",  "quote", "ITA", "candle", "volume", "EFI", "MFI", "OBV", "PVT",
      "volume averages", "MACD", "SO",    "RSI", "CCI",    "DMI",    "TXI", "ROC", "WMS", "PPO"};
  EXPECT_EQ(parts, expected);
}

TEST(ReadoutColumn, ConditionalRowsFollowTheNewestValues) {
  struct Case {
    const char* name;
    void (*change)(CZorvanDoc&);
    std::vector<int> absent;
    std::vector<int> present;
  };
  const Case cases[] = {
      {"no volume on the newest bar",
       [](CZorvanDoc& d) { d.quotes.volume[0] = 0; },
       {1660, 3240, 3260, 3280, 3300, 3820, 3840, 3860, 3880, 3920, 3940, 4020, 4040, 4060, 4080,
        4220, 4240, 4260, 4280},
       {1640, 1680, 1700, 1720, 1740, 1820, 3440, 3640}},
      {"a missing first moving average",
       [](CZorvanDoc& d) { d.indicators.averages.ma[0][0] = 0; },
       {418},
       {438, 458, 538, 558}},
      {"a missing third volume average",
       [](CZorvanDoc& d) { d.indicators.averages.volMa[2][0] = -1; },
       {1720},
       {1680, 1700, 1740}},
      {"no newest close", [](CZorvanDoc& d) { d.quotes.adjClose[0] = 0; }, {338}, {358, 378}},
  };
  for (const Case& c : cases) {
    test::TestDocument t;
    FillNewestBar(*t.doc);
    c.change(*t.doc);
    TextRecorder canvas;
    ReadoutColumn::Paint(canvas, *TakeChartInput(*t.doc));
    for (int y : c.absent) EXPECT_TRUE(canvas.At(y).empty()) << c.name << " y " << y;
    for (int y : c.present) EXPECT_EQ(canvas.At(y).size(), 1u) << c.name << " y " << y;
  }
}

TEST(ReadoutColumn, HintsAndHeadingsAppearForAnEmptyDocument) {
  test::TestDocument t;
  TextRecorder canvas;
  ReadoutColumn::Paint(canvas, *TakeChartInput(*t.doc));
  const std::pair<int, const char*> fixed[] = {
      {2340, "如果RSI > 75, 顶部"},
      {2360, "如果RSI < 25, 底部"},
      {2540, "如果 CCI > 100, 超买"},
      {2560, "如果 CCI < -100, 超卖"},
      {3520, "如果 WMS > -20, 超买"},
      {3540, "如果 WMS < -80, 超卖"},
      {1640, "成交量"},
      {2040, "Stochastic Oscillator (KDJ)"},
      {1300, "K线图信号:"},
      {1320, "模式:    "},
      {2720, "趋势:  "},
  };
  for (const auto& [y, text] : fixed) {
    const auto calls = canvas.At(y);
    ASSERT_EQ(calls.size(), 1u) << text;
    EXPECT_EQ(calls[0]->text, text);
  }
  // Without volume the MFI hints go with the MFI block.
  EXPECT_TRUE(canvas.At(3920).empty());
}

}  // namespace
}  // namespace tarvex
