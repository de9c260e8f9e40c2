#include "chart/CZVView.h"

#include "chart/ChartScale.h"
#include "chart/PricePanels.h"
#include "document/CZorvanDoc.h"
#include "platform/Canvas.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// Print option group flags, by position.
enum Group { kObvPvt, kWmsPpoMfi, kIta, kMacdSoRsi, kRocEfi, kCciDmiTxi };

constexpr Rgb kTableSymbolColour{18, 128, 26};
constexpr Rgb kTableFallingColour{10, 120, 20};
// The scroll position a finished analysis asks for: the right part of the page.
constexpr int kScrollRequestX = 400;

// The live snapshot is what the delayed-quote source delivered for this run's symbol: the
// download clears it at the start of every load and fills it only when it fetched one. A run
// from another source leaves the snapshot of an earlier download (another symbol's) standing,
// so only a run of the web download shows one.
bool HasLiveQuote(const CZorvanDoc& doc) {
  const CQuoteDownloader& d = doc.downloader;
  return doc.m_quoteSource == kWebDownloadSource && doc.m_liveQuoteMode == 1 &&
         d.m_snapPrice > 0.0 && !d.m_snapTime.empty();
}

// The live source is the real-time ECN feed in live-quote mode 2; its snapshot carries no open,
// low or high of the day.
bool UsesEcnSource(const CZorvanDoc& doc) {
  return doc.m_liveQuoteMode == 2;
}

Rgb ChangeColour(const AnalysisPane& q) {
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

void PaintLiveValues(const CZorvanDoc& doc, Canvas& canvas) {
  const CQuoteDownloader& d = doc.downloader;
  canvas.Text(120, 25, d.m_snapTime, textcolours::kBlack);
  if (!UsesEcnSource(doc)) {
    canvas.Text(400, 25, Format("%-5.5g", d.m_snapOpen), textcolours::kBlack);
    canvas.Text(490, 25, Format("%5.5g", d.m_snapLow), textcolours::kBlack);
    canvas.Text(580, 25, Format("%-5.5g", d.m_snapHigh), textcolours::kBlack);
  }
  if (d.m_snapVolume > 0.0)
    canvas.Text(670, 25, Format("%-10.9g", d.m_snapVolume), textcolours::kBlack);
  canvas.Text(10, 25, doc.m_symbol, textcolours::kPurple);
  const Rgb colour = ChangeColour(doc.quotes);
  canvas.Text(220, 25, Format("%-5.5g", d.m_snapPrice), colour);
  canvas.Text(310, 25, d.m_snapChange, colour);
}

void PaintSeriesValues(const CZorvanDoc& doc, Canvas& canvas) {
  const AnalysisPane& q = doc.quotes;
  canvas.Text(120, 25, q.dates[0], textcolours::kBlack);
  canvas.Text(400, 25, Format("%-5.5g", q.open[0]), textcolours::kBlack);
  canvas.Text(490, 25, Format("%5.5g", q.low[0]), textcolours::kBlack);
  canvas.Text(580, 25, Format("%-5.5g", q.high[0]), textcolours::kBlack);
  if (q.volume[0] > 0.0) canvas.Text(670, 25, Format("%-10.9g", q.volume[0]), textcolours::kBlack);
  canvas.Text(10, 25, doc.m_symbol, textcolours::kPurple);
  canvas.Text(220, 25, Format("%-5.5g", q.adjClose[0]), ChangeColour(q));
}

}  // namespace

void PaintQuoteHeader(const CZorvanDoc& doc, Canvas& canvas) {
  PaintHeaderCaptions(canvas);
  if (HasLiveQuote(doc))
    PaintLiveValues(doc, canvas);
  else
    PaintSeriesValues(doc, canvas);
  DrawTitleLine(canvas, "当天总信号数", 90, doc.indicators.composites.buyTodayTotal,
                doc.indicators.composites.sellTodayTotal);
  // The rules use the pen current when the header is drawn: the grid grey the paint selected.
  for (int y : {3, 45, 75, 80}) canvas.Line(0, y, chart::kGridRight, y, pens::kGridGrey);
}

void CZVView::OnInitialUpdate() {
  scrollWidth = chart::kPageWidth;
  scrollHeight = chart::kPageHeight;
}

ChartGeometry CZVView::GeometryFor(const CZorvanDoc& doc) const {
  ChartGeometry g = MakeChartGeometry(doc);
  g.printing = printing == 1;
  g.compact = compact == 1;
  for (std::size_t k = 0; k < groupFlags.size(); ++k) g.groups[k] = groupFlags[k] == 1;
  return g;
}

void CZVView::Paint(CZorvanDoc& doc, Canvas& canvas) {
  if (doc.quotes.barCount < 3) return;
  const ChartGeometry geometry = GeometryFor(doc);
  visibleBars = geometry.visibleBars;
  if (doc.m_displayMode == 1) {
    PaintQuoteTable(doc, canvas);
    return;
  }
  scrollWidth = chart::kPageWidth;
  scrollHeight = chart::kPageHeight;
  PaintChartPage(doc, canvas, geometry);
  if (doc.m_scrollPending == 1) {
    scrollX = kScrollRequestX;
    scrollY = 0;
    doc.m_scrollPending = 0;
  }
}

PanelSelection CZVView::SelectPanels(const CZorvanDoc& doc, int visible) const {
  const auto shown = [&](Group group) {
    return printing != 1 || groupFlags[static_cast<std::size_t>(group)] == 1;
  };
  const bool volume = doc.indicators.volumeIndicatorsOn;
  using I = IndicatorId;
  PanelSelection p;
  p[I::Macd] = p[I::So] = p[I::Rsi] = shown(kMacdSoRsi);
  p[I::Cci] = p[I::Txi] = shown(kCciDmiTxi);
  p[I::Dmi] = p[I::Cci] && visible > 35;
  p[I::Roc] = shown(kRocEfi);
  p[I::Efi] = p[I::Roc] && volume && visible > 20;
  p[I::Wms] = p[I::Ppo] = shown(kWmsPpoMfi);
  p[I::Mfi] = p[I::Wms] && volume;
  p[I::Obv] = p[I::Pvt] = shown(kObvPvt) && volume && visible > 6;
  return p;
}

void CZVView::PaintChartPage(CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry) {
  PaintQuoteHeader(doc, canvas);
  PaintBbiPanel(doc, canvas, geometry);
  PaintPricePanels(doc, canvas, geometry);
  PaintItaPanel(doc, canvas, geometry);
  if (doc.indicators.volumeIndicatorsOn) PaintVolumePanel(doc, canvas, geometry);
  PaintReadoutColumn(doc, canvas, geometry);
  PaintIndicatorPanels(doc, canvas, geometry, SelectPanels(doc, geometry.visibleBars));
  PaintChartTypePanels(doc, canvas, geometry);
}

void CZVView::PaintQuoteTable(const CZorvanDoc& doc, Canvas& canvas) {
  const AnalysisPane& q = doc.quotes;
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
  canvas.Text(705, 20, doc.m_symbol, kTableSymbolColour);
  for (int i = 0; i < rows; ++i) {
    const int y = 20 * i + 30;
    canvas.Text(0, y, Format("%12s", q.dates[i].c_str()), textcolours::kPurple);
    // This build has no market classification that names US mutual funds, so every row shows
    // its open, high, low and volume.
    canvas.Text(120, y, Format("%6.6g", q.open[i]), textcolours::kBlack);
    canvas.Text(230, y, Format("%6.6g", q.high[i]), textcolours::kBlack);
    if (i != 0 || !UsesEcnSource(doc))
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
