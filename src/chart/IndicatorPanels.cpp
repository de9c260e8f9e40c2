#include "chart/IndicatorPanels.h"

#include <algorithm>
#include <cmath>

#include "chart/ReadoutColumn.h"
#include "core/CZorvanDoc.h"
#include "core/ParameterFields.h"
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
// Estimated advance of a legend text: the canvas default font is about 7 units per Latin
// character and twice that per Chinese character; entries are 15 units apart.
constexpr int kLatinAdvance = 7;
constexpr int kWideAdvance = 14;
constexpr int kLegendGap = 15;

int TextAdvance(const std::string& text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    width += length >= 3 ? kWideAdvance : kLatinAdvance;
    i += length;
  }
  return width;
}

struct PanelPlace {
  int top;
  int height;
};

// Each panel starts where its block of the readout column starts; BBI sits between the quote
// header and the first price panel, ITA between the two price panels.
constexpr PanelPlace kPlaces[IndicatorPanels::kPanelCount] = {
    {140, 100},  {1060, 120}, {1820, 120}, {2040, 120}, {2240, 120},
    {2440, 120}, {2640, 120}, {2840, 120}, {3040, 120}, {3240, 120},
    {3440, 120}, {3640, 120}, {3820, 120}, {4020, 120}, {4220, 120},
};

// Segments i = 0 .. visible − 2 of a line, where both ends hold a value (0 is a gap; indicator
// values may be negative).
void DrawIndicatorLine(Canvas& canvas, const PanelScale& scale, const ChartGeometry& geometry,
                       const Line& line, Rgb pen) {
  for (int i = 0; i + 1 < geometry.visibleBars && i + 1 < kMaxBars; ++i) {
    const double a = line[static_cast<std::size_t>(i)];
    const double b = line[static_cast<std::size_t>(i + 1)];
    if (a == 0.0 || b == 0.0) continue;
    const int x = geometry.X(i);
    canvas.Line(x, scale.Y(a), x - geometry.spacing, scale.Y(b), pen);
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
    x += TextAdvance(entry.text) + kLegendGap;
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
  for (const PanelLine& line : content.lines) range.Scan(*line.line, geometry.visibleBars);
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

int IndicatorPanels::Top(Panel panel) {
  return kPlaces[panel].top;
}
int IndicatorPanels::Height(Panel panel) {
  return kPlaces[panel].height;
}

PanelContent IndicatorPanels::Content(Panel panel, const CZorvanDoc& doc) {
  // The legends show the ParameterSet texts as typed; the readout labels are fixed texts.
  const auto t = [&doc](Param field) -> const std::string& { return ParamText(doc.quotes, field); };
  const OscillatorsPane& o = doc.oscillators;
  const FlowPane& f = doc.flow;
  const CompositesPane& c = doc.composites;
  PanelContent p;
  p.top = Top(panel);
  p.height = Height(panel);
  switch (panel) {
    case kBbi:
      p.title = "上涨趋势统计(BBI)";
      p.lines = {{&c.bbiVote, colour::kOlive},
                 {&c.bbiShort, colour::kLightGreen},
                 {&c.bbiLong, colour::kViolet}};
      p.signals = &c.bbiSignals;
      p.legend = {{colour::kOlive, "BBI"},
                  {colour::kLightGreen, "EMA(" + t(Param::BbiShort) + ") of BBI"},
                  {colour::kViolet, "EMA(" + t(Param::BbiLong) + ") of BBI"}};
      p.readoutHeader = "Bullish-Bearish Indicator (BBI)";
      p.trend = c.bbiTrend;
      break;
    case kIta:
      p.title = "智能技术分析(ITA)";
      p.lines = {{&c.ita, colour::kBlue}};
      p.signals = &c.itaSignals;
      p.legend = {{colour::kBlue, "ITA(" + t(Param::ItaT3Period) + "," + t(Param::ItaSmoothWindow) +
                                      "," + t(Param::ItaConfirmWindow) + ")"}};
      p.readoutHeader = "Intelligent TA (ITA)";
      p.trend = c.itaTrend;
      break;
    case kMacd:
      p.title = "平滑异同平均线(Moving Average Convergence/Divergence)MACD";
      p.lines = {
          {&o.macdHist, colour::kViolet, true}, {&o.dea, colour::kRed}, {&o.dif, colour::kBlue}};
      p.signals = &o.macdSignals;
      p.legend = {{colour::kBlue, "MACD(" + t(Param::MacdFast) + "," + t(Param::MacdSlow) + ")"},
                  {colour::kRed, "MACD EMA(" + t(Param::MacdSignal) + ")"},
                  {colour::kViolet, "Divergence"}};
      p.readoutHeader = "MACD";
      p.readouts = {{"MACD(12,26):  ", o.dif[0]},
                    {"MACD EMA(9):  ", o.dea[0]},
                    {"Divergence:   ", o.macdHist[0]}};
      p.trend = o.macdTrend;
      break;
    case kSo:
      p.title = "随机摆动指标(Stochastic Oscillator)KDJ";
      // %J has no legend entry; it is drawn in blue.
      p.lines = {
          {&o.stochK, colour::kViolet}, {&o.stochD, colour::kGreen}, {&o.stochJ, colour::kBlue}};
      p.signals = &o.soSignals;
      p.legend = {
          {colour::kViolet, "Fast %K(" + t(Param::SoWindow) + "," + t(Param::SoKSmoothing) + ")"},
          {colour::kGreen, "Slow %D(" + t(Param::SoDSmoothing) + ")"}};
      p.readoutHeader = "Stochastic Oscillator (SO)";
      p.readouts = {{"Fast %K:  ", o.stochK[0]}, {"Slow %D:  ", o.stochD[0]}};
      p.trend = o.soTrend;
      break;
    case kRsi:
      p.title = "相对强弱指标(Relative Strength Index)RSI";
      p.lines = {{&o.rsi, colour::kGreen}, {&o.rsiMa, colour::kOrange}};
      p.signals = &o.rsiSignals;
      p.legend = {{colour::kGreen, "RSI(" + t(Param::RsiPeriod) + ")"},
                  {colour::kOrange, "RSI MA(" + t(Param::RsiAverage) + ")"}};
      p.readoutHeader = "RSI";
      p.readouts = {{"RSI(7):  ", o.rsi[0]}, {"RSI(14):  ", o.rsiMa[0]}};
      p.trend = o.rsiTrend;
      break;
    case kCci:
      p.title = "商品通道指标(Commodity Channel Index)CCI";
      p.lines = {{&f.cci, colour::kBlue}, {&f.cciMa, colour::kGreen}};
      p.signals = &f.cciSignals;
      p.legend = {{colour::kBlue, "CCI(" + t(Param::CciPeriod) + ")"},
                  {colour::kGreen, "CCI MA(" + t(Param::CciAverage) + ")"}};
      p.readoutHeader = "CCI";
      p.readouts = {{"CCI(15):  ", f.cci[0]}, {"CCI MA:  ", f.cciMa[0]}};
      p.trend = f.cciTrend;
      break;
    case kDmi:
      p.title = "动向指标(Directional Movement Index)DMI";
      p.lines = {
          {&f.diPlus, colour::kBlue}, {&f.diMinus, colour::kRed}, {&f.adx, colour::kBrightGreen}};
      p.signals = &f.dmiSignals;
      p.legend = {{colour::kBlue, "DMI+(" + t(Param::DmiPeriod) + ")"},
                  {colour::kRed, "DMI-(" + t(Param::DmiPeriod) + ")"},
                  {colour::kBrightGreen, "ADX(" + t(Param::DmiPeriod) + ")"}};
      p.readoutHeader = "DMI";
      p.readouts = {
          {"DMI+(14):  ", f.diPlus[0]}, {"DMI-(14):  ", f.diMinus[0]}, {"ADX(14):   ", f.adx[0]}};
      p.trend = f.dmiTrend;
      break;
    case kTxi:
      p.title = "Tarvex指标TXI";
      p.lines = {{&o.txi, colour::kViolet}};
      p.signals = &o.txiSignals;
      p.legend = {{colour::kViolet, "TXI(" + t(Param::TxiAlpha) + "," + t(Param::TxiBeta) + "," +
                                        t(Param::TxiGamma) + "," + t(Param::TxiInputPeriod) + ")"}};
      p.readoutHeader = "MTM";
      p.readouts = {{"MTM(12):  ", o.txi[0]}, {"MTM MA(8):  ", o.txiInput[0]}};
      p.trend = o.txiTrend;
      break;
    case kRoc:
      p.title = "价格变动率(Price Rate-of-Change)ROC";
      p.lines = {{&o.roc, colour::kBlue}, {&o.rocMa, colour::kOrange}};
      p.signals = &o.rocSignals;
      p.legend = {{colour::kBlue, "ROC(" + t(Param::RocPeriod) + ")"},
                  {colour::kOrange, "ROC MA(" + t(Param::RocAverage) + ")"}};
      p.readoutHeader = "ROC";
      p.readouts = {{"ROC(10):  ", o.roc[0]}, {"ROC MA(7):  ", o.rocMa[0]}};
      p.trend = o.rocTrend;
      break;
    case kEfi:
      p.title = "爱德劲道指标(Elder Force Index)EFI";
      p.lines = {{&f.efiMa, colour::kBlue}, {&f.efiSignal, colour::kDarkRed}};
      p.signals = &f.efiSignals;
      p.legend = {{colour::kBlue, "EFI MA(" + t(Param::EfiAverage) + ")"},
                  {colour::kDarkRed,
                   "EMA(" + t(Param::EfiSignal) + ") of EFI MA(" + t(Param::EfiAverage) + ")"}};
      break;
    case kWms:
      p.title = "威廉指标(William's %R)WMS";
      p.lines = {{&o.wms, colour::kLightGreen}};
      p.signals = &o.wmsSignals;
      p.legend = {{colour::kLightGreen, "WMS(" + t(Param::WmsWindow) + "," + t(Param::WmsLower) +
                                            "," + t(Param::WmsUpper) + ")"}};
      p.readoutHeader = "William's %R (WMS)";
      p.readouts = {{"William's %R:  ", o.wms[0]}};
      p.trend = o.wmsTrend;
      break;
    case kPpo:
      p.title = "价格摆幅指标(Percentage Price Oscillator)PPO";
      p.lines = {
          {&c.ppo, colour::kBlue}, {&c.ppoSignal, colour::kRed}, {&c.ppoHist, colour::kViolet}};
      p.signals = &c.ppoSignals;
      p.legend = {{colour::kBlue, "PPO(" + t(Param::PpoFast) + "," + t(Param::PpoSlow) + ")"},
                  {colour::kRed, "PPO EMA(" + t(Param::PpoSignal) + ")"},
                  {colour::kViolet, "PPO - (PPO EMA)"}};
      break;
    case kMfi:
      p.title = "资金流量指标(Money Flow Index)MFI";
      p.lines = {{&f.mfi, colour::kBlue}, {&f.mfiMa, colour::kViolet}};
      p.signals = &f.mfiSignals;
      p.legend = {{colour::kBlue, "MFI(" + t(Param::MfiPeriod) + ")"},
                  {colour::kViolet, "MFI MA(" + t(Param::MfiAverage) + ")"}};
      p.readoutHeader = "MFI";
      p.readouts = {{"MFI(14):  ", f.mfi[0]}};
      p.trend = f.mfiTrend;
      break;
    case kObv:
      p.title = "成交量净额指标(On Balance Volume)OBV";
      p.lines = {{&c.obv, colour::kRed}, {&c.obvMa, colour::kGreen}};
      p.signals = &c.obvSignals;
      p.legend = {{colour::kRed, "OBV"}, {colour::kGreen, "OBV MA(" + t(Param::ObvAverage) + ")"}};
      p.readoutHeader = "OBV";
      p.readouts = {{"OBV(12):  ", c.obv[0]}, {"OBV MA(12):  ", c.obvMa[0]}};
      p.trend = c.obvTrend;
      break;
    case kPvt:
      p.title = "价量趋势指标(Price & Volume Trend)PVT";
      p.lines = {{&c.pvt, colour::kViolet}, {&c.pvtMa, colour::kBlue}};
      p.signals = &c.pvtSignals;
      p.legend = {{colour::kViolet, "PVT"},
                  {colour::kBlue, "PVT MA(" + t(Param::PvtAverage) + ")"}};
      p.readoutHeader = "PVT";
      p.readouts = {{"PVT(12):  ", c.pvt[0]}, {"PVT MA(12):  ", c.pvtMa[0]}};
      p.trend = c.pvtTrend;
      break;
    case kPanelCount:
      break;
  }
  return p;
}

void IndicatorPanels::Draw(Panel panel, const CZorvanDoc& doc, Canvas& canvas,
                           const ChartGeometry& geometry, bool readouts) {
  DrawPanel(canvas, geometry, Content(panel, doc), readouts);
}

void PaintBbiPanel(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry) {
  IndicatorPanels::Draw(IndicatorPanels::kBbi, doc, canvas, geometry);
}

void PaintItaPanel(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry) {
  IndicatorPanels::Draw(IndicatorPanels::kIta, doc, canvas, geometry);
}

void PaintReadoutColumn(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry&) {
  ReadoutColumn::Paint(canvas, doc);
}

void PaintIndicatorPanels(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry,
                          const PanelSelection& selection) {
  using P = IndicatorPanels;
  const std::pair<bool, P::Panel> order[] = {
      {selection.macd, P::kMacd}, {selection.so, P::kSo},   {selection.rsi, P::kRsi},
      {selection.cci, P::kCci},   {selection.dmi, P::kDmi}, {selection.txi, P::kTxi},
      {selection.roc, P::kRoc},   {selection.efi, P::kEfi}, {selection.wms, P::kWms},
      {selection.ppo, P::kPpo},   {selection.mfi, P::kMfi}, {selection.obv, P::kObv},
      {selection.pvt, P::kPvt},
  };
  for (const auto& [shown, panel] : order)
    if (shown) P::Draw(panel, doc, canvas, geometry);
}

}  // namespace tarvex
