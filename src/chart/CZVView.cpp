#include "chart/CZVView.h"

#include "chart/ChartScale.h"
#include "chart/PricePanels.h"
#include "chart/ChartInput.h"
#include "platform/Canvas.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr Rgb kTableSymbolColour{18, 128, 26};
constexpr Rgb kTableFallingColour{10, 120, 20};
// The scroll position a finished analysis asks for: the right part of the page.
constexpr int kScrollRequestX = 400;

Rgb ChangeColour(const QuoteSeries& q) {
  return q.adjClose[0] < q.adjClose[1] ? textcolours::kGreen : textcolours::kRed;
}

void PaintHeaderCaptions(Canvas& canvas) {
  constexpr std::array<std::pair<int, const char*>, 7> kCaptions = {{{10, "股票代码"},
                                                                     {160, "当前股价"},
                                                                     {310, "涨跌额"},
                                                                     {400, "开盘价"},
                                                                     {490, "最低价"},
                                                                     {580, "最高价"},
                                                                     {670, "成交量"}}};
  for (const auto& [x, text] : kCaptions) canvas.Text(x, 5, text, textcolours::kBlack);
}

void PaintLiveValues(const ChartInput& input, const SnapshotQuote& live, Canvas& canvas) {
  canvas.Text(120, 25, live.time, textcolours::kBlack);
  if (!input.ecnSource) {
    canvas.Text(400, 25, Format("%-5.5g", live.open), textcolours::kBlack);
    canvas.Text(490, 25, Format("%5.5g", live.low), textcolours::kBlack);
    canvas.Text(580, 25, Format("%-5.5g", live.high), textcolours::kBlack);
  }
  if (live.volume > 0.0)
    canvas.Text(670, 25, Format("%-10.9g", live.volume), textcolours::kBlack);
  canvas.Text(10, 25, input.symbol, textcolours::kPurple);
  const Rgb colour = ChangeColour(input.quotes);
  canvas.Text(220, 25, Format("%-5.5g", live.price), colour);
  canvas.Text(310, 25, live.change, colour);
}

void PaintSeriesValues(const ChartInput& input, Canvas& canvas) {
  const QuoteSeries& q = input.quotes;
  canvas.Text(120, 25, q.dates[0], textcolours::kBlack);
  canvas.Text(400, 25, Format("%-5.5g", q.open[0]), textcolours::kBlack);
  canvas.Text(490, 25, Format("%5.5g", q.low[0]), textcolours::kBlack);
  canvas.Text(580, 25, Format("%-5.5g", q.high[0]), textcolours::kBlack);
  if (q.volume[0] > 0.0) canvas.Text(670, 25, Format("%-10.9g", q.volume[0]), textcolours::kBlack);
  canvas.Text(10, 25, input.symbol, textcolours::kPurple);
  canvas.Text(220, 25, Format("%-5.5g", q.adjClose[0]), ChangeColour(q));
}

}  // namespace

void PaintQuoteHeader(const ChartInput& input, Canvas& canvas) {
  PaintHeaderCaptions(canvas);
  if (input.live)
    PaintLiveValues(input, *input.live, canvas);
  else
    PaintSeriesValues(input, canvas);
  DrawTitleLine(canvas, "当天总信号数", 90, input.indicators.composites.buyTodayTotal,
                input.indicators.composites.sellTodayTotal);
  // The rules use the pen current when the header is drawn: the grid grey the paint selected.
  for (int y : {3, 45, 75, 80}) canvas.Line(0, y, chart::kGridRight, y, pens::kGridGrey);
}

void CZVView::OnInitialUpdate() {
  scrollWidth = chart::kPageWidth;
  scrollHeight = chart::kPageHeight;
}

ChartGeometry CZVView::GeometryFor(const ChartInput& input) const {
  ChartGeometry g = MakeChartGeometry(input);
  g.printing = printing == 1;
  g.compact = compact == 1;
  for (std::size_t k = 0; k < groupFlags.size(); ++k) g.groups[k] = groupFlags[k] == 1;
  return g;
}

void CZVView::Paint(const ChartInput& input, Canvas& canvas) {
  if (input.quotes.barCount < 3) return;
  const ChartGeometry geometry = GeometryFor(input);
  visibleBars = geometry.visibleBars;
  if (input.displayMode == 1) {
    PaintQuoteTable(input, canvas);
    return;
  }
  scrollWidth = chart::kPageWidth;
  scrollHeight = chart::kPageHeight;
  PaintChartPage(input, canvas, geometry);
  if (input.scrollRequested) {
    scrollX = kScrollRequestX;
    scrollY = 0;
  }
}

bool CZVView::Printed(const std::optional<PrintGroup>& group) const {
  return printing != 1 || !group || groupFlags[static_cast<std::size_t>(*group)] == 1;
}

PanelSelection CZVView::SelectPanels(const ChartInput& input, int visible) const {
  PanelSelection p;
  for (IndicatorId id : PanelsAt(Placement::Lower)) {
    const PanelSpec& spec = *PanelOf(id);
    p[id] = Printed(spec.printGroup) && visible >= spec.minVisibleBars &&
            (input.indicators.volumeIndicatorsOn || !RowOf(id).volumeBased);
  }
  return p;
}

void CZVView::PaintChartPage(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry) {
  PaintQuoteHeader(input, canvas);
  PaintPanelsAt(Placement::AboveFirstPrice, input, canvas, geometry);
  PaintPricePanels(input, canvas, geometry);
  PaintPanelsAt(Placement::BetweenPrices, input, canvas, geometry);
  if (input.indicators.volumeIndicatorsOn) PaintVolumePanel(input, canvas, geometry);
  PaintReadoutColumn(input, canvas, geometry);
  PaintIndicatorPanels(input, canvas, geometry, SelectPanels(input, geometry.visibleBars));
  PaintChartTypePanels(input, canvas, geometry);
}

void CZVView::PaintQuoteTable(const ChartInput& input, Canvas& canvas) {
  const QuoteSeries& q = input.quotes;
  const int rows = visibleBars;
  scrollWidth = 1000;
  scrollHeight = 20 * rows + 100;
  constexpr std::array<std::pair<int, const char*>, 7> kHeadings = {{{10, "日期"},
                                                                     {130, "开盘价"},
                                                                     {240, "最高价"},
                                                                     {350, "最低价"},
                                                                     {460, "收盘价"},
                                                                     {570, "成交量"},
                                                                     {700, "股票代码"}}};
  for (const auto& [x, text] : kHeadings) canvas.Text(x, 0, text, textcolours::kBlue);
  canvas.Text(705, 20, input.symbol, kTableSymbolColour);
  for (int i = 0; i < rows; ++i) {
    const int y = 20 * i + 30;
    canvas.Text(0, y, Format("%12s", q.dates[i].c_str()), textcolours::kPurple);
    // This build has no market classification that names US mutual funds, so every row shows
    // its open, high, low and volume.
    canvas.Text(120, y, Format("%6.6g", q.open[i]), textcolours::kBlack);
    canvas.Text(230, y, Format("%6.6g", q.high[i]), textcolours::kBlack);
    if (i != 0 || !input.ecnSource)
      canvas.Text(340, y, Format("%6.6g", q.low[i]), textcolours::kBlack);
    if (q.volume[i] > 0.0) canvas.Text(560, y, Format("%10.10g", q.volume[i]), textcolours::kBlack);
    const Rgb colour =
        q.adjClose[i] < ValueAt(q.adjClose, i + 1) ? kTableFallingColour : textcolours::kRed;
    canvas.Text(450, y, Format("%6.6g", q.adjClose[i]), colour);
  }
}

DialogModel CZVView::PrintSelectionModel() {
  constexpr std::array<const char*, 7> kLabels = {
      "  MA + BB",         "  OBV + PVT",        "  WMS + k%R + MFI", "  ITA1 + ITA2 + Vol.",
      "  MACD + SO + RSI", "  ROC + Volatility", "  CCI + DMI + MTM"};
  DialogModel model("Select  Indicators");
  for (std::size_t k = 0; k < kLabels.size(); ++k) {
    DialogField field;
    field.name = kPrintSelectionFields[k];
    field.label = kLabels[k];
    field.group = "Please select  indicators";
    field.kind = FieldKind::Check;
    field.value = "0";
    model.Add(field);
  }
  return model;
}

bool CZVView::OnPreparePrinting(UserInterface& ui) {
  printing = 1;
  DialogModel model = PrintSelectionModel();
  if (!ui.RunDialog(model)) return false;
  const auto ticked = [&](std::size_t k) { return model.Value(kPrintSelectionFields[k]) == "1"; };
  compact = ticked(0) ? 1 : 0;
  for (std::size_t k = 0; k < groupFlags.size(); ++k) groupFlags[k] = ticked(k + 1) ? 1 : 0;
  return true;
}

void CZVView::OnEndPrinting() {
  printing = 0;
  compact = 0;
  groupFlags.fill(0);
}

}  // namespace tarvex
