#include "chart/ReadoutColumn.h"

#include <array>
#include <span>
#include <string>

#include "chart/ChartGeometry.h"
#include "chart/PanelTable.h"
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
constexpr const char* kTrendLabel = "趋势:  ";

constexpr std::array<Param, 7> kMaFields = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                            Param::Ma5, Param::Ma6, Param::Ma7};

void Row(Canvas& canvas, int y, const std::string& text, Rgb colour = kBlack) {
  canvas.Text(ReadoutColumn::kX, y, text, colour);
}

// A label followed by the newest value of a line.
void ValueRow(Canvas& canvas, int y, const std::string& label, double value,
              const char* format = kReadoutFormat) {
  Row(canvas, y, label + Format(format, value));
}

void TrendRow(Canvas& canvas, int y, const char* trend) {
  Row(canvas, y, std::string(kTrendLabel) + (trend ? trend : ""));
}

std::string Text(const char* text) {
  return text ? text : "";
}

// ---- the indicator blocks, each from the top of its indicator's panel ----

// An indicator's block, its rows 20 units apart from the top of the indicator's panel.
void PaintBlock(Canvas& canvas, const ChartInput& input, IndicatorId id) {
  const PanelSpec* spec = PanelOf(id);
  if (!spec) return;
  int y = spec->top;
  for (const BlockRow& row : spec->readouts) {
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
        if (const Levels* levels = RowOf(id).levels) {
          const Level& level = levels->*row.level;
          Row(canvas, y, row.text + Format("%g", level.value) + ", " + level.word);
        }
        break;
      case BlockRow::Kind::Empty:
        break;
    }
    y += kRowSpacing;
  }
}

void PaintBlocks(Canvas& canvas, const ChartInput& input, std::span<const IndicatorId> ids) {
  for (IndicatorId id : ids) PaintBlock(canvas, input, id);
}

// The blocks of the lower panels, top to bottom: those of the volume-based indicators stand with
// the volume (and show only when it does), the others after the volume averages.
void PaintLowerBlocks(Canvas& canvas, const ChartInput& input, bool volumeBased) {
  for (IndicatorId id : PanelsAt(Placement::Lower))
    if (RowOf(id).volumeBased == volumeBased) PaintBlock(canvas, input, id);
}

}  // namespace

void ReadoutColumn::Paint(Canvas& canvas, const ChartInput& input) {
  PaintSummary(canvas, input);
  PaintBlocks(canvas, input, PanelsAt(Placement::AboveFirstPrice));
  PaintQuoteAndAverages(canvas, input);
  PaintBlocks(canvas, input, PanelsAt(Placement::BetweenPrices));
  PaintCandle(canvas, input);
  PaintVolume(canvas, input);
  PaintVolumeAverages(canvas, input);
  PaintLowerBlocks(canvas, input, false);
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
  PaintLowerBlocks(canvas, input, true);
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
