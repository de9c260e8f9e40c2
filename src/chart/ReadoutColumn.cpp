#include "chart/ReadoutColumn.h"

#include <array>
#include <string>

#include "chart/ChartGeometry.h"
#include "chart/IndicatorPanels.h"
#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "chart/ChartInput.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Canvas.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

using textcolours::kBlack;
using textcolours::kBlue;
using textcolours::kRed;
using textcolours::kTeal;

// Rows are 20 units apart. The quote block stands a little below the first price panel's top,
// the candle block one row below the second's, with a pointer to the candles at its bottom.
constexpr int kRowSpacing = 20;
constexpr int kQuoteBlockY = chart::kFirstPriceTop + 8;
constexpr int kCandleBlockY = chart::kSecondPriceTop + kRowSpacing;
constexpr int kCandlePointerY = chart::kSecondPriceTop + chart::kPriceHeight + 2;
constexpr const char* kDefaultFormat = "%6.6g";
constexpr const char* kTrendLabel = "趋势:  ";

constexpr std::array<Param, 7> kMaFields = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                            Param::Ma5, Param::Ma6, Param::Ma7};

void Row(Canvas& canvas, int y, const std::string& text, Rgb colour = kBlack) {
  canvas.Text(ReadoutColumn::kX, y, text, colour);
}

// A label followed by the newest value of a line.
void ValueRow(Canvas& canvas, int y, const std::string& label, double value,
              const char* format = kDefaultFormat) {
  Row(canvas, y, label + Format(format, value));
}

void TrendRow(Canvas& canvas, int y, const char* trend) {
  Row(canvas, y, std::string(kTrendLabel) + (trend ? trend : ""));
}

std::string Text(const char* text) {
  return text ? text : "";
}

// ---- the indicator blocks, each from the top of its indicator's panel ----

// One row of a block: a text (each "#" a parameter's text), a label and the newest value of a
// line, the indicator's trend, an empty row, or a hint naming one of the indicator's levels.
struct BlockRow {
  enum class Kind { Text, Value, Trend, Empty, Hint };
  Kind kind = Kind::Empty;
  const char* text = nullptr;
  std::array<Param, 4> params{};
  LineOf line = nullptr;
  const char* format = kDefaultFormat;
  double level = 0.0;
  const char* hint = nullptr;
};

constexpr BlockRow Heading(const char* text, std::array<Param, 4> params = {}) {
  return {BlockRow::Kind::Text, text, params};
}
constexpr BlockRow Value(const char* label, std::array<Param, 4> params, LineOf line,
                         const char* format = kDefaultFormat) {
  return {BlockRow::Kind::Value, label, params, line, format};
}
constexpr BlockRow Trend() {
  return {BlockRow::Kind::Trend};
}
constexpr BlockRow Empty() {
  return {BlockRow::Kind::Empty};
}
// "如果RSI > 75, 顶部": `text`, the level, then `hint`.
constexpr BlockRow Hint(const char* text, double level, const char* hint) {
  BlockRow row{BlockRow::Kind::Hint, text};
  row.level = level;
  row.hint = hint;
  return row;
}

struct Block {
  IndicatorId id;
  std::array<BlockRow, 7> rows;
};

#define TARVEX_LINE(pane, line) [](const IndicatorSet& set) -> const Line& { return set.pane.line; }

// clang-format off
const Block kBlocks[] = {
    {IndicatorId::Bbi,
     {Value("BBI:   ", {}, TARVEX_LINE(composites, bbiVote), "%3.3g"),
      Value("BBI MA(#):   ", {Param::BbiShort}, TARVEX_LINE(composites, bbiShort), "%3.3g"),
      Value("BBI MA(#):   ", {Param::BbiLong}, TARVEX_LINE(composites, bbiLong), "%3.3g"),
      Trend()}},
    {IndicatorId::Ita,
     {Heading("ITA(#,#,#)", {Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow}),
      Trend()}},
    {IndicatorId::Efi,
     {Heading("EFI"),
      Value("EFI MA(#):  ", {Param::EfiAverage}, TARVEX_LINE(flow, efiMa)),
      Value("EMA(#):  ", {Param::EfiSignal}, TARVEX_LINE(flow, efiSignal)),
      Trend()}},
    {IndicatorId::Mfi,
     {Heading("MFI"),
      Value("MFI(#):  ", {Param::MfiPeriod}, TARVEX_LINE(flow, mfi)),
      Value("MFI MA(#):  ", {Param::MfiAverage}, TARVEX_LINE(flow, mfiMa)),
      Trend(), Empty(),
      Hint("如果MFI > ", kMfiTopLevel, ", 顶部"),
      Hint("如果MFI < ", kMfiBottomLevel, ", 底部")}},
    {IndicatorId::Obv,
     {Heading("OBV"),
      Value("OBV:  ", {}, TARVEX_LINE(composites, obv), "%5.3g"),
      Value("OBV MA(#):  ", {Param::ObvAverage}, TARVEX_LINE(composites, obvMa), "%5.3g"),
      Trend()}},
    {IndicatorId::Pvt,
     {Heading("PVT"),
      Value("PVT:  ", {}, TARVEX_LINE(composites, pvt), "%5.3g"),
      Value("PVT MA(#):  ", {Param::PvtAverage}, TARVEX_LINE(composites, pvtMa), "%5.3g"),
      Trend()}},
    {IndicatorId::Macd,
     {Heading("MACD"),
      Value("MACD(#,#):  ", {Param::MacdFast, Param::MacdSlow}, TARVEX_LINE(oscillators, dif)),
      Value("MACD EMA(#):  ", {Param::MacdSignal}, TARVEX_LINE(oscillators, dea)),
      Value("Divergence:   ", {}, TARVEX_LINE(oscillators, macdHist)),
      Trend()}},
    {IndicatorId::So,
     {Heading("Stochastic Oscillator (KDJ)"),
      Value("Fast %K(#,#):  ", {Param::SoWindow, Param::SoKSmoothing},
            TARVEX_LINE(oscillators, stochK)),
      Value("Slow %D(#):  ", {Param::SoDSmoothing}, TARVEX_LINE(oscillators, stochD)),
      Trend()}},
    {IndicatorId::Rsi,
     {Heading("RSI"),
      Value("RSI(#):  ", {Param::RsiPeriod}, TARVEX_LINE(oscillators, rsi)),
      Value("RSI MA(#):  ", {Param::RsiAverage}, TARVEX_LINE(oscillators, rsiMa)),
      Trend(), Empty(),
      Hint("如果RSI > ", kRsiTopLevel, ", 顶部"),
      Hint("如果RSI < ", kRsiBottomLevel, ", 底部")}},
    {IndicatorId::Cci,
     {Heading("CCI"),
      Value("CCI(#):  ", {Param::CciPeriod}, TARVEX_LINE(flow, cci)),
      Value("CCI MA(#):  ", {Param::CciAverage}, TARVEX_LINE(flow, cciMa)),
      Trend(), Empty(),
      Hint("如果 CCI > ", kCciOverboughtLevel, ", 超买"),
      Hint("如果 CCI < ", kCciOversoldLevel, ", 超卖")}},
    {IndicatorId::Dmi,
     {Heading("DMI"),
      Value("DMI+(#):  ", {Param::DmiPeriod}, TARVEX_LINE(flow, diPlus)),
      Value("DMI-(#):  ", {Param::DmiPeriod}, TARVEX_LINE(flow, diMinus)),
      Value("ADX(#):   ", {Param::DmiPeriod}, TARVEX_LINE(flow, adx)),
      Trend()}},
    {IndicatorId::Txi,
     {Value("TXI:  ", {}, TARVEX_LINE(oscillators, txi)),
      Heading("TXI(#,#,#,#)",
              {Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma, Param::TxiInputPeriod}),
      Empty(), Trend()}},
    {IndicatorId::Roc,
     {Heading("ROC"),
      Value("ROC(#):  ", {Param::RocPeriod}, TARVEX_LINE(oscillators, roc)),
      Value("ROC MA(#):  ", {Param::RocAverage}, TARVEX_LINE(oscillators, rocMa)),
      Trend()}},
    {IndicatorId::Wms,
     {Heading("William's %R (WMS)"),
      Value("WMS(#,#,#):  ", {Param::WmsWindow, Param::WmsLower, Param::WmsUpper},
            TARVEX_LINE(oscillators, wms)),
      Trend(), Empty(),
      Hint("如果 WMS > ", kWmsOverboughtLevel, ", 超买"),
      Hint("如果 WMS < ", kWmsOversoldLevel, ", 超卖")}},
    {IndicatorId::Ppo,
     {Heading("PPO"),
      Value("PPO(#,#):  ", {Param::PpoFast, Param::PpoSlow}, TARVEX_LINE(composites, ppo)),
      Value("PPO EMA(#):  ", {Param::PpoSignal}, TARVEX_LINE(composites, ppoSignal)),
      Trend()}},
};
// clang-format on

#undef TARVEX_LINE

// An indicator's block, its rows 20 units apart from the top of the indicator's panel.
void PaintBlock(Canvas& canvas, const ChartInput& input, IndicatorId id) {
  const Block* block = nullptr;
  for (const Block& b : kBlocks)
    if (b.id == id) block = &b;
  if (!block) return;
  int y = IndicatorPanels::Top(id);
  for (const BlockRow& row : block->rows) {
    switch (row.kind) {
      case BlockRow::Kind::Text:
        Row(canvas, y, WithParamTexts(input.quotes, row.text, row.params));
        break;
      case BlockRow::Kind::Value:
        ValueRow(canvas, y, WithParamTexts(input.quotes, row.text, row.params),
                 row.line(input.indicators)[0], row.format);
        break;
      case BlockRow::Kind::Trend:
        TrendRow(canvas, y, StepsOf(id).trend(input.indicators));
        break;
      case BlockRow::Kind::Hint:
        Row(canvas, y, row.text + Format("%g", row.level) + row.hint);
        break;
      case BlockRow::Kind::Empty:
        break;
    }
    y += kRowSpacing;
  }
}

void PaintBlocks(Canvas& canvas, const ChartInput& input, std::initializer_list<IndicatorId> ids) {
  for (IndicatorId id : ids) PaintBlock(canvas, input, id);
}

}  // namespace

void ReadoutColumn::Paint(Canvas& canvas, const ChartInput& input) {
  PaintSummary(canvas, input);
  PaintBlocks(canvas, input, {IndicatorId::Bbi});
  PaintQuoteAndAverages(canvas, input);
  PaintBlocks(canvas, input, {IndicatorId::Ita});
  PaintCandle(canvas, input);
  PaintVolume(canvas, input);
  PaintVolumeAverages(canvas, input);
  PaintBlocks(
      canvas, input,
      {IndicatorId::Macd, IndicatorId::So, IndicatorId::Rsi, IndicatorId::Cci, IndicatorId::Dmi,
       IndicatorId::Txi, IndicatorId::Roc, IndicatorId::Wms, IndicatorId::Ppo});
}

// The trend tally of the newest bar.
void ReadoutColumn::PaintSummary(Canvas& canvas, const ChartInput& input) {
  const CompositesPane& c = input.indicators.composites;
  Row(canvas, 0, "涨跌趋势:", kTeal);
  Row(canvas, 20, "涨: " + c.bullPctText + " (概率)", kRed);
  Row(canvas, 40, "跌: " + c.bearPctText, kBlue);
  Row(canvas, 60, "16个技术指标趋势统计:", kTeal);
  Row(canvas, 80, "涨:   " + c.upCountText, kRed);
  Row(canvas, 100, "跌:  " + c.downCountText, kBlue);
}

// The symbol, the newest price and its changes, and the seven moving averages. A moving
// average without a newest value leaves its row empty; the rows below keep their places.
void ReadoutColumn::PaintQuoteAndAverages(Canvas& canvas, const ChartInput& input) {
  const QuoteSeries& q = input.quotes;
  const AveragesPane& a = input.indicators.averages;
  int y = kQuoteBlockY;
  Row(canvas, y, input.symbol, kBlue);
  canvas.Text(920, y, q.dates[0], kBlue);
  y += kRowSpacing;
  if (q.adjClose[0] > 0.0) ValueRow(canvas, y, "当前股价:  ", q.adjClose[0]);
  ValueRow(canvas, y += kRowSpacing, "涨跌幅%(1天):  ", a.change1Pct);
  ValueRow(canvas, y += kRowSpacing, "涨跌幅%(5天):  ", a.change5Pct);
  Row(canvas, y += kRowSpacing, "Moving Averages (MA)");
  for (std::size_t k = 0; k < a.ma.size(); ++k) {
    y += kRowSpacing;
    const double value = a.ma[k][0];
    if (value > 0.0) ValueRow(canvas, y, "MA(" + ParamText(q, kMaFields[k]) + "):  ", value);
  }
  TrendRow(canvas, y += kRowSpacing, a.maTrend);
}

// The candlestick pattern of the newest bar.
void ReadoutColumn::PaintCandle(Canvas& canvas, const ChartInput& input) {
  const CandlestickPane& k = input.candles;
  int y = kCandleBlockY;
  Row(canvas, y, "K线图信号:");
  Row(canvas, y += kRowSpacing, "模式:    " + Text(k.patternName[0]));
  Row(canvas, y += kRowSpacing, "趋势:      " + Text(k.patternTrend[0]));
  Row(canvas, y += kRowSpacing, "方向:  " + Text(k.patternKind[0]));
  Row(canvas, y += kRowSpacing, "可信度:" + Text(k.patternReliability[0]));
  Row(canvas, kCandlePointerY, "<-- K线图信号");
}

// The volume and the blocks of the four volume-based indicators, all shown only when the
// newest bar has volume; the heading "成交量" is always shown.
void ReadoutColumn::PaintVolume(Canvas& canvas, const ChartInput& input) {
  Row(canvas, chart::kVolumeTop, "成交量");
  const double volume = input.quotes.volume[0];
  if (!(volume > 0.0)) return;
  ValueRow(canvas, chart::kVolumeTop + kRowSpacing, "成交量:      ", volume);
  PaintBlocks(canvas, input,
              {IndicatorId::Efi, IndicatorId::Mfi, IndicatorId::Obv, IndicatorId::Pvt});
}

// Vol_MA.a to Vol_MA.d below the volume, each only with a newest value.
void ReadoutColumn::PaintVolumeAverages(Canvas& canvas, const ChartInput& input) {
  static constexpr Param kFields[4] = {Param::VolMa1, Param::VolMa2, Param::VolMa3, Param::VolMa4};
  const int top = chart::kVolumeTop + 2 * kRowSpacing;
  for (int k = 0; k < 4; ++k) {
    const double value = input.indicators.averages.volMa[static_cast<std::size_t>(k)][0];
    if (value > 0.0) {
      ValueRow(canvas, top + kRowSpacing * k,
               "Vol MA(" + ParamText(input.quotes, kFields[k]) + "):  ", value);
    }
  }
}

}  // namespace tarvex
