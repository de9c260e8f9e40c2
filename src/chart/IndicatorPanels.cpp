#include "chart/IndicatorPanels.h"

#include <algorithm>
#include <cmath>

#include "chart/ReadoutColumn.h"
#include "core/IndicatorTable.h"
#include "core/ParameterFields.h"
#include "chart/ChartInput.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Canvas.h"
#include "settings/SettingsFile.h"

namespace tarvex {
namespace {

// The colours of the indicator panels' legends and lines.
namespace colour {
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kViolet{170, 10, 240};
constexpr Rgb kGreen{10, 128, 20};
constexpr Rgb kOrange{240, 200, 20};
constexpr Rgb kLightGreen{9, 186, 38};
constexpr Rgb kBrightGreen{10, 240, 50};
constexpr Rgb kOlive{188, 168, 26};
constexpr Rgb kDarkRed{150, 15, 0};
}  // namespace colour

// One grid line per this many units of panel height.
constexpr int kUnitsPerGrid = 30;
constexpr int kRowSpacing = 20;
// Legend entries are this far apart.
constexpr int kLegendGap = 15;

// Each panel starts where its block of the readout column starts; BBI sits between the quote
// header and the first price panel, ITA between the two price panels.
constexpr int kPanelHeight = 120;
constexpr int kBbiPanelHeight = 100;

// What one panel draws, beside its indicator's signals and trend: its lines (in drawing
// order), its legend and its readouts. A legend text stands for itself with each "#" replaced
// by the text of the next of its parameters. A line is named by the legend entry at its own
// position unless `legend` gives another position, or by `name` where the legend has none.
struct PanelLineSpec {
  LineOf line = nullptr;
  Rgb pen{};
  bool histogram = false;
  int legend = -1;
  const char* name = nullptr;
};
struct LegendSpec {
  Rgb colour{};
  const char* text = nullptr;
  std::array<Param, 4> params{};
};
struct ReadoutSpec {
  const char* label = nullptr;
  LineOf line = nullptr;
};
struct PanelSpec {
  IndicatorId id;
  int top;
  int height;
  const char* title;
  std::array<PanelLineSpec, 3> lines;
  std::array<LegendSpec, 3> legend;
  // Null: the panel has no readouts and no trend row.
  const char* readoutHeader;
  std::array<ReadoutSpec, 3> readouts;
};

#define TARVEX_LINE(pane, line) \
  [](const ChartInput& input) -> const Line& { return input.indicators.pane.line; }

// clang-format off
const PanelSpec kPanels[] = {
    {IndicatorId::Bbi, 140, kBbiPanelHeight, "上涨趋势统计(BBI)",
     {{{TARVEX_LINE(composites, bbiVote), colour::kOlive},
       {TARVEX_LINE(composites, bbiShort), colour::kLightGreen},
       {TARVEX_LINE(composites, bbiLong), colour::kViolet}}},
     {{{colour::kOlive, "BBI"},
       {colour::kLightGreen, "EMA(#) of BBI", {Param::BbiShort}},
       {colour::kViolet, "EMA(#) of BBI", {Param::BbiLong}}}},
     "Bullish-Bearish Indicator (BBI)", {}},
    {IndicatorId::Ita, 1060, kPanelHeight, "智能技术分析(ITA)",
     {{{TARVEX_LINE(composites, ita), colour::kBlue}}},
     {{{colour::kBlue, "ITA(#,#,#)",
        {Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow}}}},
     "Intelligent TA (ITA)", {}},
    {IndicatorId::Macd, 1820, kPanelHeight,
     "平滑异同平均线(Moving Average Convergence/Divergence)MACD",
     {{{TARVEX_LINE(oscillators, macdHist), colour::kViolet, true, 2},
       {TARVEX_LINE(oscillators, dea), colour::kRed, false, 1},
       {TARVEX_LINE(oscillators, dif), colour::kBlue, false, 0}}},
     {{{colour::kBlue, "MACD(#,#)", {Param::MacdFast, Param::MacdSlow}},
       {colour::kRed, "MACD EMA(#)", {Param::MacdSignal}},
       {colour::kViolet, "Divergence"}}},
     "MACD",
     {{{"MACD(12,26):  ", TARVEX_LINE(oscillators, dif)},
       {"MACD EMA(9):  ", TARVEX_LINE(oscillators, dea)},
       {"Divergence:   ", TARVEX_LINE(oscillators, macdHist)}}}},
    // %J has no legend entry; it is drawn in blue.
    {IndicatorId::So, 2040, kPanelHeight, "随机摆动指标(Stochastic Oscillator)KDJ",
     {{{TARVEX_LINE(oscillators, stochK), colour::kViolet},
       {TARVEX_LINE(oscillators, stochD), colour::kGreen},
       {TARVEX_LINE(oscillators, stochJ), colour::kBlue, false, -1, "%J"}}},
     {{{colour::kViolet, "Fast %K(#,#)", {Param::SoWindow, Param::SoKSmoothing}},
       {colour::kGreen, "Slow %D(#)", {Param::SoDSmoothing}}}},
     "Stochastic Oscillator (SO)",
     {{{"Fast %K:  ", TARVEX_LINE(oscillators, stochK)},
       {"Slow %D:  ", TARVEX_LINE(oscillators, stochD)}}}},
    {IndicatorId::Rsi, 2240, kPanelHeight, "相对强弱指标(Relative Strength Index)RSI",
     {{{TARVEX_LINE(oscillators, rsi), colour::kGreen},
       {TARVEX_LINE(oscillators, rsiMa), colour::kOrange}}},
     {{{colour::kGreen, "RSI(#)", {Param::RsiPeriod}},
       {colour::kOrange, "RSI MA(#)", {Param::RsiAverage}}}},
     "RSI",
     {{{"RSI(7):  ", TARVEX_LINE(oscillators, rsi)},
       {"RSI(14):  ", TARVEX_LINE(oscillators, rsiMa)}}}},
    {IndicatorId::Cci, 2440, kPanelHeight, "商品通道指标(Commodity Channel Index)CCI",
     {{{TARVEX_LINE(flow, cci), colour::kBlue}, {TARVEX_LINE(flow, cciMa), colour::kGreen}}},
     {{{colour::kBlue, "CCI(#)", {Param::CciPeriod}},
       {colour::kGreen, "CCI MA(#)", {Param::CciAverage}}}},
     "CCI",
     {{{"CCI(15):  ", TARVEX_LINE(flow, cci)}, {"CCI MA:  ", TARVEX_LINE(flow, cciMa)}}}},
    {IndicatorId::Dmi, 2640, kPanelHeight, "动向指标(Directional Movement Index)DMI",
     {{{TARVEX_LINE(flow, diPlus), colour::kBlue},
       {TARVEX_LINE(flow, diMinus), colour::kRed},
       {TARVEX_LINE(flow, adx), colour::kBrightGreen}}},
     {{{colour::kBlue, "DMI+(#)", {Param::DmiPeriod}},
       {colour::kRed, "DMI-(#)", {Param::DmiPeriod}},
       {colour::kBrightGreen, "ADX(#)", {Param::DmiPeriod}}}},
     "DMI",
     {{{"DMI+(14):  ", TARVEX_LINE(flow, diPlus)},
       {"DMI-(14):  ", TARVEX_LINE(flow, diMinus)},
       {"ADX(14):   ", TARVEX_LINE(flow, adx)}}}},
    {IndicatorId::Txi, 2840, kPanelHeight, "Tarvex指标TXI",
     {{{TARVEX_LINE(oscillators, txi), colour::kViolet}}},
     {{{colour::kViolet, "TXI(#,#,#,#)",
        {Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma, Param::TxiInputPeriod}}}},
     "MTM",
     {{{"MTM(12):  ", TARVEX_LINE(oscillators, txi)},
       {"MTM MA(8):  ", TARVEX_LINE(oscillators, txiInput)}}}},
    {IndicatorId::Roc, 3040, kPanelHeight, "价格变动率(Price Rate-of-Change)ROC",
     {{{TARVEX_LINE(oscillators, roc), colour::kBlue},
       {TARVEX_LINE(oscillators, rocMa), colour::kOrange}}},
     {{{colour::kBlue, "ROC(#)", {Param::RocPeriod}},
       {colour::kOrange, "ROC MA(#)", {Param::RocAverage}}}},
     "ROC",
     {{{"ROC(10):  ", TARVEX_LINE(oscillators, roc)},
       {"ROC MA(7):  ", TARVEX_LINE(oscillators, rocMa)}}}},
    {IndicatorId::Efi, 3240, kPanelHeight, "爱德劲道指标(Elder Force Index)EFI",
     {{{TARVEX_LINE(flow, efiMa), colour::kBlue}, {TARVEX_LINE(flow, efiSignal), colour::kDarkRed}}},
     {{{colour::kBlue, "EFI MA(#)", {Param::EfiAverage}},
       {colour::kDarkRed, "EMA(#) of EFI MA(#)", {Param::EfiSignal, Param::EfiAverage}}}},
     nullptr, {}},
    {IndicatorId::Wms, 3440, kPanelHeight, "威廉指标(William's %R)WMS",
     {{{TARVEX_LINE(oscillators, wms), colour::kLightGreen}}},
     {{{colour::kLightGreen, "WMS(#,#,#)", {Param::WmsWindow, Param::WmsLower, Param::WmsUpper}}}},
     "William's %R (WMS)",
     {{{"William's %R:  ", TARVEX_LINE(oscillators, wms)}}}},
    {IndicatorId::Ppo, 3640, kPanelHeight, "价格摆幅指标(Percentage Price Oscillator)PPO",
     {{{TARVEX_LINE(composites, ppo), colour::kBlue},
       {TARVEX_LINE(composites, ppoSignal), colour::kRed},
       {TARVEX_LINE(composites, ppoHist), colour::kViolet}}},
     {{{colour::kBlue, "PPO(#,#)", {Param::PpoFast, Param::PpoSlow}},
       {colour::kRed, "PPO EMA(#)", {Param::PpoSignal}},
       {colour::kViolet, "PPO - (PPO EMA)"}}},
     nullptr, {}},
    {IndicatorId::Mfi, 3820, kPanelHeight, "资金流量指标(Money Flow Index)MFI",
     {{{TARVEX_LINE(flow, mfi), colour::kBlue}, {TARVEX_LINE(flow, mfiMa), colour::kViolet}}},
     {{{colour::kBlue, "MFI(#)", {Param::MfiPeriod}},
       {colour::kViolet, "MFI MA(#)", {Param::MfiAverage}}}},
     "MFI",
     {{{"MFI(14):  ", TARVEX_LINE(flow, mfi)}}}},
    {IndicatorId::Obv, 4020, kPanelHeight, "成交量净额指标(On Balance Volume)OBV",
     {{{TARVEX_LINE(composites, obv), colour::kRed},
       {TARVEX_LINE(composites, obvMa), colour::kGreen}}},
     {{{colour::kRed, "OBV"}, {colour::kGreen, "OBV MA(#)", {Param::ObvAverage}}}},
     "OBV",
     {{{"OBV(12):  ", TARVEX_LINE(composites, obv)},
       {"OBV MA(12):  ", TARVEX_LINE(composites, obvMa)}}}},
    {IndicatorId::Pvt, 4220, kPanelHeight, "价量趋势指标(Price & Volume Trend)PVT",
     {{{TARVEX_LINE(composites, pvt), colour::kViolet},
       {TARVEX_LINE(composites, pvtMa), colour::kBlue}}},
     {{{colour::kViolet, "PVT"}, {colour::kBlue, "PVT MA(#)", {Param::PvtAverage}}}},
     "PVT",
     {{{"PVT(12):  ", TARVEX_LINE(composites, pvt)},
       {"PVT MA(12):  ", TARVEX_LINE(composites, pvtMa)}}}},
};
// clang-format on

#undef TARVEX_LINE

const PanelSpec* SpecOf(IndicatorId id) {
  for (const PanelSpec& spec : kPanels)
    if (spec.id == id) return &spec;
  return nullptr;
}

// Segments i = 0 .. visible − 2 of a line, as far as the line reaches: a 0 within its reach is
// a value (indicator values may be negative or 0), beyond it the indicator has no value.
void DrawIndicatorLine(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                       const Line& line, Rgb pen) {
  const int reach = LineReach(line, geometry.visibleBars);
  for (int i = 0; i + 1 <= reach; ++i) {
    const int x = geometry.X(i);
    canvas.Line(x, scale.Y(line[static_cast<std::size_t>(i)]), x - geometry.spacing,
                scale.Y(line[static_cast<std::size_t>(i + 1)]), pen);
  }
}

// Vertical bars from the zero level. A range that does not reach zero puts the level at the
// nearer edge of the plotted range, so the bars stay inside the panel.
void DrawHistogram(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                   const Line& line, Rgb pen) {
  const double top = scale.base + scale.gridCount * scale.step;
  const int zeroY = scale.Y(std::clamp(0.0, scale.base, top));
  for (int i = 0; i < geometry.visibleBars && i < kMaxBars; ++i) {
    const double v = line[static_cast<std::size_t>(i)];
    if (v == 0.0) continue;
    const int x = geometry.X(i);
    canvas.Line(x, zeroY, x, scale.Y(v), pen);
  }
}

}  // namespace

PanelScale MakePanelScale(int top, int height, const ValueRange& range) {
  PanelScale scale;
  scale.top = top;
  scale.height = height;
  const int grids = std::max(1, height / kUnitsPerGrid);
  const double rawStep = (range.maximum - range.minimum) / grids;
  if (!(rawStep > 0.0) || !std::isfinite(rawStep)) return scale;
  const NiceScale nice = MakeNiceScale(range.minimum, rawStep);
  scale.base = nice.base;
  scale.step = nice.step;
  const double count = std::ceil((range.maximum - nice.base) / nice.step);
  scale.gridCount = count > 0.0 && count < 1000.0 ? static_cast<int>(count) : 0;
  return scale;
}

int DrawPanelFrame(Canvas& canvas, const PanelScale& scale) {
  return DrawScale(canvas, scale, "%-6.5g", pens::kGridGrey, pens::kBlue);
}

void DrawLegend(Canvas& canvas, int topGridY, const std::vector<LegendEntry>& legend) {
  int x = 0;
  for (const LegendEntry& entry : legend) {
    canvas.Text(x, topGridY - 18, entry.text, entry.colour);
    x += EstimatedTextWidth(entry.text) + kLegendGap;
  }
}

void DrawReadouts(Canvas& canvas, int top, const std::string& header,
                  const std::vector<ReadoutRow>& rows, const char* trend) {
  int y = top;
  canvas.Text(chart::kReadoutX, y, header, textcolours::kBlue);
  for (const ReadoutRow& row : rows) {
    y += kRowSpacing;
    canvas.Text(chart::kReadoutX, y, row.label + Format("%6.6g", row.value), textcolours::kBlack);
  }
  if (trend != nullptr) {
    y += kRowSpacing;
    canvas.Text(chart::kReadoutX, y, std::string("趋势:  ") + trend, textcolours::kBlack);
  }
}

void DrawPanel(Canvas& canvas, const ChartGeometry& geometry, const PanelContent& content,
               bool readouts) {
  ValueRange range;
  for (const PanelLine& line : content.lines)
    range.ScanWithinReach(*line.line, geometry.visibleBars);
  const PanelScale scale = MakePanelScale(content.top, content.height, range);
  if (!scale.Plottable()) return;

  const int topGridY = DrawPanelFrame(canvas, scale);
  const int buys = content.signals ? content.signals->buyTodayCount : 0;
  const int sells = content.signals ? content.signals->sellTodayCount : 0;
  DrawTitleLine(canvas, content.title, topGridY, buys, sells);
  for (const PanelLine& line : content.lines) {
    if (line.histogram) {
      DrawHistogram(canvas, scale, geometry, *line.line, line.pen);
    } else {
      DrawIndicatorLine(canvas, scale, geometry, *line.line, line.pen);
    }
  }
  if (content.signals && content.marks) DrawSignalMarks(canvas, scale, geometry, *content.signals);
  DrawLegend(canvas, topGridY, content.legend);
  if (readouts && !content.readoutHeader.empty()) {
    DrawReadouts(canvas, content.top, content.readoutHeader, content.readouts, content.trend);
  }
}

bool IndicatorPanels::Has(IndicatorId id) {
  return SpecOf(id) != nullptr;
}

int IndicatorPanels::Top(IndicatorId id) {
  const PanelSpec* spec = SpecOf(id);
  return spec ? spec->top : 0;
}

int IndicatorPanels::Height(IndicatorId id) {
  const PanelSpec* spec = SpecOf(id);
  return spec ? spec->height : 0;
}

PanelContent IndicatorPanels::Content(IndicatorId id, const ChartInput& input) {
  PanelContent p;
  const PanelSpec* spec = SpecOf(id);
  if (!spec) return p;
  p.top = spec->top;
  p.height = spec->height;
  p.title = spec->title;
  p.signals = &SignalsOf(input.indicators, id);
  // The legends show the ParameterSet texts as typed; the readout labels are fixed texts.
  for (const LegendSpec& legend : spec->legend)
    if (legend.text)
      p.legend.push_back({legend.colour, WithParamTexts(input.quotes, legend.text, legend.params)});
  for (std::size_t k = 0; k < spec->lines.size(); ++k) {
    const PanelLineSpec& line = spec->lines[k];
    if (!line.line) continue;
    const std::size_t named = line.legend >= 0 ? static_cast<std::size_t>(line.legend) : k;
    std::string label = line.name ? line.name : named < p.legend.size() ? p.legend[named].text : "";
    p.lines.push_back({&line.line(input), line.pen, line.histogram, std::move(label)});
  }
  if (spec->readoutHeader) {
    p.readoutHeader = spec->readoutHeader;
    for (const ReadoutSpec& readout : spec->readouts)
      if (readout.label) p.readouts.push_back({readout.label, readout.line(input)[0]});
    p.trend = StepsOf(id).trend(input.indicators);
  }
  return p;
}

void IndicatorPanels::Draw(IndicatorId id, const ChartInput& input, Canvas& canvas,
                           const ChartGeometry& geometry, bool readouts) {
  DrawPanel(canvas, geometry, Content(id, input), readouts);
}

void PaintBbiPanel(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry) {
  IndicatorPanels::Draw(IndicatorId::Bbi, input, canvas, geometry);
}

void PaintItaPanel(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry) {
  IndicatorPanels::Draw(IndicatorId::Ita, input, canvas, geometry);
}

void PaintReadoutColumn(const ChartInput& input, Canvas& canvas, const ChartGeometry&) {
  ReadoutColumn::Paint(canvas, input);
}

void PaintIndicatorPanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                          const PanelSelection& selection) {
  for (IndicatorId id : kLowerPanels)
    if (selection[id]) IndicatorPanels::Draw(id, input, canvas, geometry);
}

}  // namespace tarvex
