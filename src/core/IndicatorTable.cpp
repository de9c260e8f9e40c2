#include "core/IndicatorTable.h"

#include <algorithm>

#include "core/CZorvanDoc.h"

namespace tarvex {

namespace {

using Kind = GridAxis::Kind;

// ---- grids ----

constexpr GridAxis Axis(Param field, std::initializer_list<GridRange> ranges) {
  GridAxis axis;
  axis.field = field;
  std::size_t k = 0;
  for (const GridRange& r : ranges) axis.ranges[k++] = r;
  return axis;
}

// Values from `offset` above parameter `reference` up to `to` in steps of `step`.
constexpr GridAxis Following(Param field, int reference, int offset, int to, int step) {
  GridAxis axis;
  axis.field = field;
  axis.kind = Kind::Follows;
  axis.reference = reference;
  axis.ranges[0] = {offset, to, step};
  return axis;
}

// The single value `mirror` minus parameter `reference`.
constexpr GridAxis Mirroring(Param field, int reference, int mirror) {
  GridAxis axis;
  axis.field = field;
  axis.kind = Kind::Mirrors;
  axis.reference = reference;
  axis.mirror = mirror;
  return axis;
}

constexpr Grid MakeGrid(std::initializer_list<GridAxis> axes) {
  Grid grid;
  for (const GridAxis& axis : axes) grid.axes[static_cast<std::size_t>(grid.axisCount++)] = axis;
  return grid;
}

constexpr Grid Ascending(Grid grid, bool secondOuter) {
  grid.firstBelowSecond = true;
  grid.secondOuter = secondOuter;
  return grid;
}

constexpr Grid StartingFrom(Grid grid, double score) {
  grid.startScore = score;
  return grid;
}

constexpr Grid AlsoPublishing(Grid grid, Param field) {
  grid.alsoPublishes = field;
  return grid;
}

// ROC, EFI and MFI search the same periods and averages.
constexpr GridAxis FlowPeriod(Param field) {
  return Axis(field, {{4, 14, 1}, {16, 30, 2}});
}
constexpr GridAxis FlowAverage(Param field) {
  return Axis(field, {{3, 9, 1}, {11, 17, 2}});
}

// MACD periods are searched more finely below 10 bars; the fast period's range depends on the
// slow one, so the slow period is the outer loop.
constexpr Grid kMacdGrid = Ascending(MakeGrid({Axis(Param::MacdFast, {{3, 9, 1}, {11, 19, 2}}),
                                               Axis(Param::MacdSlow, {{4, 9, 1}, {11, 37, 2}})}),
                                     true);

// ---- the steps of each indicator as its component's run takes them: its lines, then its
// signals (each scan resets its list first) ----

int Bars(const CZorvanDoc& doc) {
  return UsableBars(doc.quotes.barCount);
}

void MaLines(CZorvanDoc& doc) {
  doc.averages.ComputeMovingAverages(doc);
}
void MaScan(CZorvanDoc& doc) {
  doc.averages.maCross.Reset();
  doc.averages.ScanMaCross(doc);
}

void BollingerLines(CZorvanDoc& doc) {
  doc.averages.ComputeBollinger(doc);
}
void BollingerScan(CZorvanDoc& doc) {
  AveragesPane& a = doc.averages;
  a.bollinger.Reset();
  a.ScanBollingerBuys(doc);
  a.ScanBollingerSells(doc);
}

void EnvelopeLines(CZorvanDoc& doc) {
  doc.averages.ComputeEnvelope(doc);
}
void EnvelopeScan(CZorvanDoc& doc) {
  AveragesPane& a = doc.averages;
  a.envelope.Reset();
  a.ScanEnvelopeBuys(doc);
  a.ScanEnvelopeSells(doc);
}

void ItaLines(CZorvanDoc& doc) {
  doc.composites.ComputeIta(doc);
}
void ItaScan(CZorvanDoc& doc) {
  doc.composites.itaSignals.Reset();
  doc.composites.ScanIta(doc);
}

void MacdLines(CZorvanDoc& doc) {
  doc.oscillators.ComputeMacd(doc);
}
void MacdScan(CZorvanDoc& doc) {
  OscillatorsPane& o = doc.oscillators;
  o.macdSignals.Reset();
  o.ScanMacdBuys(doc);
  o.ScanMacdSells(doc);
}

void SoLines(CZorvanDoc& doc) {
  doc.oscillators.ComputeStochastic(doc);
}
void SoScan(CZorvanDoc& doc) {
  OscillatorsPane& o = doc.oscillators;
  o.soSignals.Reset();
  o.ScanStochastic(doc);
  o.SetStochasticTrend();
}

void RsiLines(CZorvanDoc& doc) {
  doc.oscillators.ComputeRsi(doc);
}
void RsiScan(CZorvanDoc& doc) {
  OscillatorsPane& o = doc.oscillators;
  o.rsiSignals.Reset();
  o.ScanRsiBuys(doc);
  o.ScanRsiSells(doc);
}

// The CCI needs more than 60 bars, as in the component's run.
void CciLines(CZorvanDoc& doc) {
  if (Bars(doc) > FlowPane::kCciMinBars) doc.flow.ComputeCci(doc);
}
void CciScan(CZorvanDoc& doc) {
  FlowPane& f = doc.flow;
  f.cciSignals.Reset();
  if (Bars(doc) <= FlowPane::kCciMinBars) return;
  f.ScanCciBuys(doc);
  f.ScanCciSells(doc);
}

// The DMI is scanned only when its lines could be computed (more than 32 bars and room for its
// period), so its scan computes them.
void DmiScan(CZorvanDoc& doc) {
  FlowPane& f = doc.flow;
  f.dmiSignals.Reset();
  if (Bars(doc) <= FlowPane::kDmiMinBars || !f.ComputeDmi(doc)) return;
  f.ScanDmiBuys(doc);
  f.ScanDmiSells(doc);
}

void TxiLines(CZorvanDoc& doc) {
  doc.oscillators.ComputeTxi(doc);
}
void TxiScan(CZorvanDoc& doc) {
  doc.oscillators.txiSignals.Reset();
  doc.oscillators.ScanTxi(doc);
}

void RocLines(CZorvanDoc& doc) {
  doc.oscillators.ComputeRoc(doc);
}
void RocScan(CZorvanDoc& doc) {
  OscillatorsPane& o = doc.oscillators;
  o.rocSignals.Reset();
  o.ScanRocBuys(doc);
  o.ScanRocSells(doc);
}

void EfiLines(CZorvanDoc& doc) {
  doc.flow.ComputeEfiLines(doc);
}
void EfiScan(CZorvanDoc& doc) {
  doc.flow.efiSignals.Reset();
  doc.flow.ScanEfi(doc);
}

void WmsLines(CZorvanDoc& doc) {
  doc.oscillators.ComputeWms(doc);
}
void WmsScan(CZorvanDoc& doc) {
  OscillatorsPane& o = doc.oscillators;
  o.wmsSignals.Reset();
  o.ScanWms(doc);
  o.SetWmsTrend();
}

void PpoLines(CZorvanDoc& doc) {
  doc.composites.ComputePpo(doc);
}
void PpoScan(CZorvanDoc& doc) {
  doc.composites.ppoSignals.Reset();
  doc.composites.ScanPpo(doc);
}

void MfiLines(CZorvanDoc& doc) {
  doc.flow.ComputeMfi(doc);
}
void MfiScan(CZorvanDoc& doc) {
  FlowPane& f = doc.flow;
  f.mfiSignals.Reset();
  f.ScanMfiBuys(doc);
  f.ScanMfiSells(doc);
}

void ObvLines(CZorvanDoc& doc) {
  doc.composites.ComputeObv(doc);
}
void ObvScan(CZorvanDoc& doc) {
  CompositesPane& c = doc.composites;
  c.obvSignals.Reset();
  c.ScanObvBuys(doc);
  c.ScanObvSells(doc);
}

void PvtLines(CZorvanDoc& doc) {
  doc.composites.ComputePvt(doc);
}
void PvtScan(CZorvanDoc& doc) {
  CompositesPane& c = doc.composites;
  c.pvtSignals.Reset();
  c.ScanPvtBuys(doc);
  c.ScanPvtSells(doc);
}

void BbiLines(CZorvanDoc& doc) {
  doc.composites.ComputeBbi(doc);
}
void BbiScan(CZorvanDoc& doc) {
  doc.composites.bbiSignals.Reset();
  doc.composites.ScanBbi(doc);
}

// A row's signal list and trend, reached through the document.
#define TARVEX_SIGNALS(pane, list) \
  [](const CZorvanDoc& doc) -> const SignalList& { return doc.pane.list; }
#define TARVEX_TREND(pane, trend) \
  [](const CZorvanDoc& doc) -> const char* { return doc.pane.trend; }

// clang-format off
const std::array<IndicatorRow, kIndicatorCount> kRows = {{
    {IndicatorId::Ma, "MA", "ma", "MA", "MA.a.b", "EMA", false, 11,
     Ascending(MakeGrid({Axis(Param::Ma1, {{1, 16, 1}, {18, 40, 2}}),
                         Axis(Param::Ma2, {{2, 16, 1}, {18, 42, 2}})}), false),
     TARVEX_SIGNALS(averages, maCross), TARVEX_TREND(averages, maTrend), MaLines, MaScan},
    {IndicatorId::Ita, "ITA", "ita", "ITA", "ITA", "ITA", false, 12,
     MakeGrid({Axis(Param::ItaT3Period, {{1, 7, 1}, {8, 38, 10}, {50, 50, 1}, {75, 100, 25}}),
               Axis(Param::ItaSmoothWindow, {{3, 11, 1}, {12, 40, 2}}),
               Axis(Param::ItaConfirmWindow, {{4, 8, 1}, {10, 30, 2}})}),
     TARVEX_SIGNALS(composites, itaSignals), TARVEX_TREND(composites, itaTrend), ItaLines, ItaScan},
    {IndicatorId::Macd, "MACD", "macd", "MACD", "MACD", "MACD", false, 14, kMacdGrid,
     TARVEX_SIGNALS(oscillators, macdSignals), TARVEX_TREND(oscillators, macdTrend),
     MacdLines, MacdScan},
    {IndicatorId::So, "SO", "so", "&nbsp;SO&nbsp;", "SO", "SO", false, 15,
     MakeGrid({Axis(Param::SoWindow, {{3, 14, 1}, {16, 30, 2}}),
               Axis(Param::SoKSmoothing, {{1, 9, 1}, {11, 17, 2}}),
               Axis(Param::SoDSmoothing, {{3, 9, 1}, {11, 17, 2}})}),
     TARVEX_SIGNALS(oscillators, soSignals), TARVEX_TREND(oscillators, soTrend), SoLines, SoScan},
    {IndicatorId::Rsi, "RSI", "rsi", "RSI", "RSI", "RSI", false, 16,
     MakeGrid({Axis(Param::RsiPeriod, {{4, 14, 1}, {16, 28, 2}}),
               Axis(Param::RsiAverage, {{2, 14, 1}, {16, 20, 2}})}),
     TARVEX_SIGNALS(oscillators, rsiSignals), TARVEX_TREND(oscillators, rsiTrend), RsiLines, RsiScan},
    {IndicatorId::Cci, "CCI", "cci", "CCI", "CCI", "CCI", false, 17,
     MakeGrid({Axis(Param::CciPeriod, {{4, 29, 1}}), Axis(Param::CciAverage, {{3, 19, 1}})}),
     TARVEX_SIGNALS(flow, cciSignals), TARVEX_TREND(flow, cciTrend), CciLines, CciScan},
    {IndicatorId::Dmi, "DMI", "dmi", "DMI", "DMI", "DMI", false, 18,
     MakeGrid({Axis(Param::DmiPeriod, {{3, 14, 1}, {16, 28, 2}})}),
     TARVEX_SIGNALS(flow, dmiSignals), TARVEX_TREND(flow, dmiTrend), nullptr, DmiScan},
    {IndicatorId::Txi, "TXI", "txi", "TXI", "TXI", "TXI", false, 19,
     AlsoPublishing(StartingFrom(MakeGrid({Axis(Param::TxiAlpha, {{920, 980, 20}, {1030, 1330, 50}}),
                                           Axis(Param::TxiBeta, {{500, 800, 100}, {1100, 3800, 300}}),
                                           Axis(Param::TxiGamma, {{1200, 5200, 500}})}), -100000),
                    Param::TxiInputPeriod),
     TARVEX_SIGNALS(oscillators, txiSignals), TARVEX_TREND(oscillators, txiTrend), TxiLines, TxiScan},
    {IndicatorId::Roc, "ROC", "roc", "ROC", "ROC", "ROC", false, 20,
     MakeGrid({FlowPeriod(Param::RocPeriod), FlowAverage(Param::RocAverage)}),
     TARVEX_SIGNALS(oscillators, rocSignals), TARVEX_TREND(oscillators, rocTrend), RocLines, RocScan},
    {IndicatorId::Efi, "EFI", "efi", "EFI", "EFI", "EFI", true, 26,
     MakeGrid({FlowPeriod(Param::EfiAverage), FlowAverage(Param::EfiSignal)}),
     TARVEX_SIGNALS(flow, efiSignals), TARVEX_TREND(flow, efiTrend), EfiLines, EfiScan},
    {IndicatorId::Wms, "WMS", "wms", "WMS", "WMS", "WMS", false, 21,
     MakeGrid({Axis(Param::WmsWindow, {{4, 11, 1}, {13, 37, 2}}),
               Axis(Param::WmsLower, {{-95, -50, 3}}),
               Mirroring(Param::WmsUpper, 1, -100)}),
     TARVEX_SIGNALS(oscillators, wmsSignals), TARVEX_TREND(oscillators, wmsTrend), WmsLines, WmsScan},
    {IndicatorId::Ppo, "PPO", "ppo", "PPO", "PPO", "PPO", false, 27,
     MakeGrid({Axis(Param::PpoFast, {{2, 14, 2}}),
               Following(Param::PpoSlow, 0, 1, 19, 2),
               Axis(Param::PpoSignal, {{2, 14, 2}})}),
     TARVEX_SIGNALS(composites, ppoSignals), TARVEX_TREND(composites, ppoTrend), PpoLines, PpoScan},
    {IndicatorId::Mfi, "MFI", "mfi", "MFI", "MFI", "MFI", true, 22,
     MakeGrid({FlowPeriod(Param::MfiPeriod), FlowAverage(Param::MfiAverage)}),
     TARVEX_SIGNALS(flow, mfiSignals), TARVEX_TREND(flow, mfiTrend), MfiLines, MfiScan},
    {IndicatorId::Obv, "OBV", "obv", "OBV", "OBV", "OBV", true, 23,
     MakeGrid({Axis(Param::ObvAverage, {{2, 39, 1}})}),
     TARVEX_SIGNALS(composites, obvSignals), TARVEX_TREND(composites, obvTrend), ObvLines, ObvScan},
    {IndicatorId::Pvt, "PVT", "pvt", "PVT", "PVT", "PVT", true, 24,
     MakeGrid({Axis(Param::PvtAverage, {{4, 39, 1}})}),
     TARVEX_SIGNALS(composites, pvtSignals), TARVEX_TREND(composites, pvtTrend), PvtLines, PvtScan},
    {IndicatorId::Bbi, "BBI", "bbi", "BBI", "BBI", "", false, 13,
     MakeGrid({Axis(Param::BbiShort, {{1, 14, 1}}), Following(Param::BbiLong, 0, 1, 19, 1)}),
     TARVEX_SIGNALS(composites, bbiSignals), TARVEX_TREND(composites, bbiTrend), BbiLines, BbiScan},
    {IndicatorId::Bollinger, "BB", "", "", "BB", "", false, 0, Grid{},
     TARVEX_SIGNALS(averages, bollinger), nullptr, BollingerLines, BollingerScan},
    {IndicatorId::Envelope, "MA Env.", "", "", "MA Env.", "", false, 0, Grid{},
     TARVEX_SIGNALS(averages, envelope), nullptr, EnvelopeLines, EnvelopeScan},
}};
// clang-format on

#undef TARVEX_SIGNALS
#undef TARVEX_TREND

}  // namespace

const IndicatorRow& RowOf(IndicatorId id) {
  return kRows[static_cast<std::size_t>(id)];
}

SignalList& SignalsOf(CZorvanDoc& doc, IndicatorId id) {
  // The document is not const, so neither is the list the accessor reaches within it.
  return const_cast<SignalList&>(RowOf(id).signals(doc));
}

const std::array<IndicatorRow, kIndicatorCount>& IndicatorRows() {
  return kRows;
}

void Recompute(CZorvanDoc& doc, IndicatorId id) {
  const IndicatorRow& row = RowOf(id);
  if (row.lines) row.lines(doc);
  row.scan(doc);
}

IndicatorId BackTestedIndicator(int number) {
  if (number < 0 || number >= kBackTestedIndicators) return IndicatorId::Bbi;
  return static_cast<IndicatorId>(number);
}

}  // namespace tarvex
