#include "indicators/IndicatorSteps.h"

#include "core/AnalysisPane.h"
#include "indicators/IndicatorSet.h"

namespace tarvex {

namespace {

// ---- the steps of each indicator as its component's run takes them: its lines, then its
// signals (each scan resets its list first) ----

int Bars(const AnalysisPane& q) {
  return UsableBars(q.barCount);
}

void MaLines(AnalysisPane& q, IndicatorSet& set) {
  set.averages.ComputeMovingAverages(q);
}
void MaScan(AnalysisPane& q, IndicatorSet& set) {
  set.averages.maCross.Reset();
  set.averages.ScanMaCross(q);
}

void BollingerLines(AnalysisPane& q, IndicatorSet& set) {
  set.averages.ComputeBollinger(q);
}
void BollingerScan(AnalysisPane& q, IndicatorSet& set) {
  AveragesPane& a = set.averages;
  a.bollinger.Reset();
  a.ScanBollingerBuys(q);
  a.ScanBollingerSells(q);
}

void EnvelopeLines(AnalysisPane& q, IndicatorSet& set) {
  set.averages.ComputeEnvelope(q);
}
void EnvelopeScan(AnalysisPane& q, IndicatorSet& set) {
  AveragesPane& a = set.averages;
  a.envelope.Reset();
  a.ScanEnvelopeBuys(q);
  a.ScanEnvelopeSells(q);
}

void ItaLines(AnalysisPane& q, IndicatorSet& set) {
  set.composites.ComputeIta(q);
}
void ItaScan(AnalysisPane& q, IndicatorSet& set) {
  set.composites.itaSignals.Reset();
  set.composites.ScanIta(q);
}

void MacdLines(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.ComputeMacd(q);
}
void MacdScan(AnalysisPane& q, IndicatorSet& set) {
  OscillatorsPane& o = set.oscillators;
  o.macdSignals.Reset();
  o.ScanMacd(q);
}

void SoLines(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.ComputeStochastic(q);
}
void SoScan(AnalysisPane& q, IndicatorSet& set) {
  OscillatorsPane& o = set.oscillators;
  o.soSignals.Reset();
  o.ScanStochastic(q);
}

void RsiLines(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.ComputeRsi(q);
}
void RsiScan(AnalysisPane& q, IndicatorSet& set) {
  OscillatorsPane& o = set.oscillators;
  o.rsiSignals.Reset();
  o.ScanRsi(q);
}

// The CCI needs more than 60 bars, as in the component's run.
void CciLines(AnalysisPane& q, IndicatorSet& set) {
  if (Bars(q) > FlowPane::kCciMinBars) set.flow.ComputeCci(q);
}
void CciScan(AnalysisPane& q, IndicatorSet& set) {
  FlowPane& f = set.flow;
  f.cciSignals.Reset();
  if (Bars(q) <= FlowPane::kCciMinBars) return;
  f.ScanCci(q);
}

// The DMI is scanned only when its lines could be computed (more than 32 bars and room for its
// period), so its scan computes them.
void DmiScan(AnalysisPane& q, IndicatorSet& set) {
  FlowPane& f = set.flow;
  f.dmiSignals.Reset();
  if (Bars(q) <= FlowPane::kDmiMinBars || !f.ComputeDmi(q)) return;
  f.ScanDmi(q);
}

void TxiLines(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.ComputeTxi(q);
}
void TxiScan(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.txiSignals.Reset();
  set.oscillators.ScanTxi(q);
}

void RocLines(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.ComputeRoc(q);
}
void RocScan(AnalysisPane& q, IndicatorSet& set) {
  OscillatorsPane& o = set.oscillators;
  o.rocSignals.Reset();
  o.ScanRoc(q);
}

void EfiLines(AnalysisPane& q, IndicatorSet& set) {
  set.flow.ComputeEfiLines(q);
}
void EfiScan(AnalysisPane& q, IndicatorSet& set) {
  set.flow.efiSignals.Reset();
  set.flow.ScanEfi(q);
}

void WmsLines(AnalysisPane& q, IndicatorSet& set) {
  set.oscillators.ComputeWms(q);
}
void WmsScan(AnalysisPane& q, IndicatorSet& set) {
  OscillatorsPane& o = set.oscillators;
  o.wmsSignals.Reset();
  o.ScanWms(q);
  o.SetWmsTrend();
}

void MfiLines(AnalysisPane& q, IndicatorSet& set) {
  set.flow.ComputeMfi(q);
}
void MfiScan(AnalysisPane& q, IndicatorSet& set) {
  FlowPane& f = set.flow;
  f.mfiSignals.Reset();
  f.ScanMfi(q);
}

void ObvLines(AnalysisPane& q, IndicatorSet& set) {
  set.composites.ComputeObv(q);
}
void ObvScan(AnalysisPane& q, IndicatorSet& set) {
  CompositesPane& c = set.composites;
  c.obvSignals.Reset();
  c.ScanObv(q);
}

void PvtLines(AnalysisPane& q, IndicatorSet& set) {
  set.composites.ComputePvt(q);
}
void PvtScan(AnalysisPane& q, IndicatorSet& set) {
  CompositesPane& c = set.composites;
  c.pvtSignals.Reset();
  c.ScanPvt(q);
}

void BbiLines(AnalysisPane& q, IndicatorSet& set) {
  set.composites.ComputeBbi(q, set);
}
void BbiScan(AnalysisPane& q, IndicatorSet& set) {
  set.composites.bbiSignals.Reset();
  set.composites.ScanBbi(q);
}

// A row's signal list and trend, reached in the set.
#define TARVEX_SIGNALS(pane, list) \
  [](const IndicatorSet& set) -> const SignalList& { return set.pane.list; }
#define TARVEX_TREND(pane, trend) \
  [](const IndicatorSet& set) -> const char* { return set.pane.trend; }

// In id order.
// clang-format off
const std::array<IndicatorSteps, kIndicatorCount> kSteps = {{
    {TARVEX_SIGNALS(averages, maCross), TARVEX_TREND(averages, maTrend), MaLines, MaScan},
    {TARVEX_SIGNALS(composites, itaSignals), TARVEX_TREND(composites, itaTrend), ItaLines, ItaScan},
    {TARVEX_SIGNALS(oscillators, macdSignals), TARVEX_TREND(oscillators, macdTrend), MacdLines, MacdScan},
    {TARVEX_SIGNALS(oscillators, soSignals), TARVEX_TREND(oscillators, soTrend), SoLines, SoScan},
    {TARVEX_SIGNALS(oscillators, rsiSignals), TARVEX_TREND(oscillators, rsiTrend), RsiLines, RsiScan},
    {TARVEX_SIGNALS(flow, cciSignals), TARVEX_TREND(flow, cciTrend), CciLines, CciScan},
    {TARVEX_SIGNALS(flow, dmiSignals), TARVEX_TREND(flow, dmiTrend), nullptr, DmiScan},
    {TARVEX_SIGNALS(oscillators, txiSignals), TARVEX_TREND(oscillators, txiTrend), TxiLines, TxiScan},
    {TARVEX_SIGNALS(oscillators, rocSignals), TARVEX_TREND(oscillators, rocTrend), RocLines, RocScan},
    {TARVEX_SIGNALS(flow, efiSignals), TARVEX_TREND(flow, efiTrend), EfiLines, EfiScan},
    {TARVEX_SIGNALS(oscillators, wmsSignals), TARVEX_TREND(oscillators, wmsTrend), WmsLines, WmsScan},
    kPpoSteps,
    {TARVEX_SIGNALS(flow, mfiSignals), TARVEX_TREND(flow, mfiTrend), MfiLines, MfiScan},
    {TARVEX_SIGNALS(composites, obvSignals), TARVEX_TREND(composites, obvTrend), ObvLines, ObvScan},
    {TARVEX_SIGNALS(composites, pvtSignals), TARVEX_TREND(composites, pvtTrend), PvtLines, PvtScan},
    {TARVEX_SIGNALS(composites, bbiSignals), TARVEX_TREND(composites, bbiTrend), BbiLines, BbiScan},
    {TARVEX_SIGNALS(averages, bollinger), nullptr, BollingerLines, BollingerScan},
    {TARVEX_SIGNALS(averages, envelope), nullptr, EnvelopeLines, EnvelopeScan},
}};
// clang-format on

#undef TARVEX_SIGNALS
#undef TARVEX_TREND

}  // namespace

const IndicatorSteps& StepsOf(IndicatorId id) {
  return kSteps[static_cast<std::size_t>(id)];
}

void Recompute(AnalysisPane& q, IndicatorSet& set, IndicatorId id) {
  const IndicatorSteps& steps = StepsOf(id);
  if (steps.lines) steps.lines(q, set);
  steps.scan(q, set);
}

const SignalList& SignalsOf(const IndicatorSet& set, IndicatorId id) {
  return StepsOf(id).signals(set);
}

SignalList& SignalsOf(IndicatorSet& set, IndicatorId id) {
  // The set is not const, so neither is the list the accessor reaches within it.
  return const_cast<SignalList&>(StepsOf(id).signals(set));
}

}  // namespace tarvex
