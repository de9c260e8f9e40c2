#include "indicators/CompositesPane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/CZorvanDoc.h"
#include "indicators/Engine.h"
#include "indicators/PaneAccess.h"
#include "platform/Text.h"

namespace tarvex {

namespace {

using pane::BarCount;
using pane::Get;
using pane::LastScanBound;
using pane::Period;
using pane::Set;
using pane::TrendOf;

// Parameter indices of the component.
constexpr int kObvAverage = 32;
constexpr int kPvtAverage = 33;
constexpr int kPpoFast = 37;
constexpr int kPpoSlow = 38;
constexpr int kPpoSignal = 39;
constexpr int kItaT3Period = 0;       // realParams
constexpr int kItaSmoothWindow = 1;   // realParams
constexpr int kItaConfirmWindow = 2;  // realParams
constexpr int kBbiShortPeriod = 3;    // realParams
constexpr int kBbiLongPeriod = 4;     // realParams

constexpr double kObvScore = 0.1;
constexpr double kPvtScore = 0.1;
constexpr double kBbiScore = 0.6;

// The OBV scans look at every bar but the 15 oldest, whatever the average period.
constexpr int kObvScanMargin = 15;
// The OBV starts from the average volume of the 20 bars before its oldest bar.
constexpr int kObvSeedBars = 20;
// ITA: volume factor of its T3, weight of the previous value in its smoother, the confirmation
// level beyond which a move against the price is held back, and the list size that ends its
// turning-point scan.
constexpr double kItaVolumeFactor = 0.618;
constexpr double kItaSmootherWeight = 3.0;
constexpr double kItaConfirmLevel = 20.0;
constexpr int kTurnScanLimit = 190;
// BBI: the member scan returns this for "no signal at or before the bar".
constexpr int kNoSignal = 100000;
constexpr int kBbiMembers = 15;

// Real parameters that stand for periods are truncated to integers.
int RealPeriod(const CZorvanDoc& doc, int index) {
  const double value = doc.quotes.realParams[static_cast<std::size_t>(index)];
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(value, -1.0 * kParamLimit, 1.0 * kParamLimit));
}

// Highest and lowest of x[i..i+w-1].
void WindowRange(const Line& x, int i, int w, double& highest, double& lowest) {
  highest = lowest = Get(x, i);
  for (int j = i + 1; j < i + w; ++j) {
    highest = std::max(highest, Get(x, j));
    lowest = std::min(lowest, Get(x, j));
  }
}

// A stochastic of x over w bars, exponentially smoothed with weight k of 6 for the previous
// value, started from 50 at bar s+1 and centred on 0 (range -50..+50). Nothing when s+1 is
// before bar 0.
void StochasticSmoother(int s, int w, double k, const Line& x, Line& y) {
  if (s + 1 < 0 || s + 1 >= kMaxBars || w < 1) return;
  y[s + 1] = 50.0;
  for (int i = s; i >= 0; --i) {
    double highest, lowest;
    WindowRange(x, i, w, highest, lowest);
    if (highest != lowest) {
      const double raw = (x[i] - lowest) * 100.0 / (highest - lowest);
      y[i] = (k * y[i + 1] + (6.0 - k) * raw) / 6.0;
    } else {
      y[i] = y[i + 1];
    }
  }
  for (int i = s; i >= 0; --i) y[i] -= 50.0;
}

// Where x stands in its w-bar range: +50 at the window high, -50 at the window low. A flat
// window keeps the entry's previous value (before the shift by 50).
void ClampedStochastic(int s, int w, const Line& x, Line& y) {
  if (w < 1) return;
  s = std::min(s, kMaxBars - 1);
  for (int i = s; i >= 0; --i) {
    double highest, lowest;
    WindowRange(x, i, w, highest, lowest);
    if (highest != lowest) {
      y[i] = std::clamp((x[i] - highest) * 100.0 / (highest - lowest), -100.0, 0.0);
    }
  }
  for (int i = s; i >= 0; --i) y[i] += 50.0;
}

// Records a turning point. Of consecutive turning points of the same kind only the oldest is
// kept: it overwrites the one recorded just before. Returns false when the side already holds
// more than 190 entries, which ends the scan.
bool RecordTurn(SignalList& list, bool buy, bool sameKindAsLast, int bar, double price) {
  int& count = buy ? list.buyCount : list.sellCount;
  if (sameKindAsLast && count > 0) {
    const auto last = static_cast<std::size_t>(count - 1);
    (buy ? list.buyBar : list.sellBar)[last] = bar;
    (buy ? list.buyPrice : list.sellPrice)[last] = price;
    if (bar == 0) ++(buy ? list.buyTodayCount : list.sellTodayCount);
    return true;
  }
  if (count > kTurnScanLimit || count < 0) return false;
  return buy ? list.AddBuy(bar, price) : list.AddSell(bar, price);
}

// For every bar b below n: the bar of the first entry of `bars` (in list order) at or older
// than bar b, or kNoSignal. One pass over the list and one over the bars, not a search per bar:
// first[v] is the first entry on bar v (entries beyond bar n count as n), and the first entry at
// or older than b is the earliest of those on bars b to n.
void FirstAtOrBeforeEachBar(const int* bars, int count, int n, std::array<int, kMaxBars>& out) {
  std::array<int, kMaxBars + 1> first;
  first.fill(count);
  for (int j = count - 1; j >= 0; --j)
    if (bars[j] >= 0) first[static_cast<std::size_t>(std::min(bars[j], n))] = j;
  int earliest = first[static_cast<std::size_t>(n)];
  for (int b = n - 1; b >= 0; --b) {
    earliest = std::min(earliest, first[static_cast<std::size_t>(b)]);
    out[static_cast<std::size_t>(b)] = earliest < count ? bars[earliest] : kNoSignal;
  }
}

// A member is bullish at bar b when it has a buy at or before b and its latest buy is newer
// than its latest sell (or it has no sell). A buy and a sell on the same bar are not bullish.
// Marks the bars below n where it is.
void MarkBullishBars(const SignalList& list, int n, std::array<bool, kMaxBars>& bullish) {
  const int buys = std::clamp(list.buyCount, 0, SignalList::kCapacity);
  const int sells = std::clamp(list.sellCount, 0, SignalList::kCapacity);
  std::array<int, kMaxBars> buyAt, sellAt;
  FirstAtOrBeforeEachBar(list.buyBar.data(), buys, n, buyAt);
  FirstAtOrBeforeEachBar(list.sellBar.data(), sells, n, sellAt);
  for (std::size_t b = 0; b < static_cast<std::size_t>(n); ++b)
    bullish[b] = buyAt[b] < 90000 && (sellAt[b] >= 90001 || buyAt[b] < sellAt[b]);
}

// Overbought or oversold readings of bar 0 damp the BBI score.
double Damping(const CZorvanDoc& doc) {
  double factor = 1.0;
  const double rsi = doc.oscillators.rsi[0];
  if (rsi > 75 || rsi < 25) factor *= 0.81;
  const double cci = doc.flow.cci[0];
  if (cci > 140 || cci < -140) {
    factor *= 0.81;
  } else if (cci > 100 || cci < -100) {
    factor *= 0.9;
  }
  const double wms = doc.oscillators.wms[0];
  if (wms > -10 || wms < -90) {
    factor *= 0.81;
  } else if (wms > -20 || wms < -80) {
    factor *= 0.9;
  }
  const double mfi = doc.flow.mfi[0];
  if (mfi > 80 || mfi < 20) factor *= 0.81;
  return factor;
}

bool IsTrend(const char* text, const char* word) {
  return text != nullptr && std::strcmp(text, word) == 0;
}

}  // namespace

void CompositesPane::Reset() {
  for (Line* line : {&obv, &obvMa, &pvt, &pvtMa, &itaT3, &itaSmooth, &itaConfirm, &itaFiltered,
                     &ita, &bbiVote, &bbiShort, &bbiLong, &ppo, &ppoSignal, &ppoHist}) {
    line->fill(0.0);
  }
  for (SignalList* list : {&obvSignals, &pvtSignals, &itaSignals, &bbiSignals, &ppoSignals}) {
    list->Reset();
  }
  obvTrend = pvtTrend = itaTrend = bbiTrend = ppoTrend = kTrendNone;
  bbiScore = 0.0;
  buyTodayTotal = sellTodayTotal = 0;
  upCountText.clear();
  downCountText.clear();
  bullPctText.clear();
  bearPctText.clear();
}

void CompositesPane::Compute(CZorvanDoc& doc) {
  Reset();

  ComputeObv(doc);
  ScanObvBuys(doc);
  ScanObvSells(doc);

  ComputePvt(doc);
  ScanPvtBuys(doc);
  ScanPvtSells(doc);

  ComputeIta(doc);
  ScanIta(doc);

  ComputePpo(doc);
  ScanPpo(doc);

  // A full computation always rebuilds the vote from the members' fresh signal lists, also
  // when it follows an optimisation (the reuse is for candidates within one optimisation).
  BuildBbiVote(doc);
  AverageBbiVote(doc);
  ScanBbi(doc);

  ComputeTrendTally(doc);
}

// ---- OBV ----

void CompositesPane::ComputeObv(CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = BarCount(doc);
  const int p = Period(doc, kObvAverage);
  obv.fill(0.0);
  obvMa.fill(0.0);
  if (n < 1) return;

  double seed = 0.0;
  for (int j = std::max(n - 1 - kObvSeedBars, 0); j <= n - 2; ++j) seed += q.volume[j];
  obv[n - 1] = seed / kObvSeedBars;
  for (int i = n - 2; i >= 0; --i) {
    if (q.adjClose[i] > q.adjClose[i + 1]) {
      obv[i] = obv[i + 1] + q.volume[i];
    } else if (q.adjClose[i] < q.adjClose[i + 1]) {
      obv[i] = obv[i + 1] - q.volume[i];
    } else {
      obv[i] = obv[i + 1];
    }
  }
  // An average over fewer than one bar is meaningless; it then stays 0.
  if (p >= 1) SeededEma(n - p - 3, p, obv, obvMa);
}

void CompositesPane::ScanObvBuys(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - kObvScanMargin);
  for (int i = 0; i < end; ++i) {
    if (obv[i] > obvMa[i] && obv[i + 1] <= obvMa[i + 1]) obvSignals.AddBuy(i, obvMa[i], kObvScore);
  }
}

void CompositesPane::ScanObvSells(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - kObvScanMargin);
  for (int i = 0; i < end; ++i) {
    if (obv[i] < obvMa[i] && obv[i + 1] >= obvMa[i + 1]) {
      obvSignals.AddSell(i, obvMa[i], kObvScore);
    }
  }
  obvTrend = TrendOf(obv, obvMa);
}

// ---- PVT ----

void CompositesPane::ComputePvt(CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = BarCount(doc);
  const int p = Period(doc, kPvtAverage);
  pvt.fill(0.0);
  pvtMa.fill(0.0);
  if (n < 1) return;

  pvt[n - 1] = 0.0;
  for (int i = n - 2; i >= 0; --i) {
    const double older = q.adjClose[i + 1];
    if (older * q.volume[i] > 0.0) {
      pvt[i] = pvt[i + 1] + (q.adjClose[i] - older) / older * q.volume[i];
    } else {
      pvt[i] = pvt[i + 1];
    }
  }
  // An average over fewer than one bar is meaningless; it then stays 0.
  if (p >= 1) SeededEma(n - p - 3, p, pvt, pvtMa);
}

void CompositesPane::ScanPvtBuys(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - Period(doc, kPvtAverage) - 3);
  for (int i = 0; i < end; ++i) {
    if (pvt[i] > pvtMa[i] && pvt[i + 1] <= pvtMa[i + 1]) pvtSignals.AddBuy(i, pvtMa[i], kPvtScore);
  }
}

void CompositesPane::ScanPvtSells(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - Period(doc, kPvtAverage) - 3);
  for (int i = 0; i < end; ++i) {
    if (pvt[i] < pvtMa[i] && pvt[i + 1] >= pvtMa[i + 1]) {
      pvtSignals.AddSell(i, pvtMa[i], kPvtScore);
    }
  }
  pvtTrend = TrendOf(pvt, pvtMa);
}

// ---- ITA ----

void CompositesPane::ComputeIta(CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = BarCount(doc);
  const int t = RealPeriod(doc, kItaT3Period);
  const int u = RealPeriod(doc, kItaSmoothWindow);
  const int v = RealPeriod(doc, kItaConfirmWindow);
  for (Line* line : {&itaT3, &itaSmooth, &itaConfirm, &itaFiltered, &ita}) line->fill(0.0);
  // A period or window below one bar is meaningless: the whole ITA then stays 0.
  if (t < 1 || u < 1 || v < 1) return;

  T3Filter(n - t, t, kItaVolumeFactor, q.adjClose, itaT3);
  StochasticSmoother(n - t - u, u, kItaSmootherWeight, itaT3, itaSmooth);
  ClampedStochastic(n - v, v, q.adjClose, itaConfirm);

  // The oscillator follows its smoothed stochastic, but holds its value while the price
  // stochastic contradicts a move, or while a move has not yet passed the held value.
  const int f = std::min(std::max(n - t - u, n - v), kMaxBars - 1);
  for (int i = f; i >= 0; --i) {
    const double held = Get(itaFiltered, i + 1);
    const double smooth = itaSmooth[i];
    const double olderSmooth = Get(itaSmooth, i + 1);
    const double confirm = itaConfirm[i];
    const bool hold = (confirm > kItaConfirmLevel && smooth < held) ||
                      (confirm < -kItaConfirmLevel && smooth > held) ||
                      (smooth > olderSmooth && smooth < held) ||
                      (smooth < olderSmooth && smooth > held);
    itaFiltered[i] = hold ? held : smooth;
  }
  for (int i = 0; i < n; ++i) ita[i] = itaFiltered[i];
}

void CompositesPane::ScanIta(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - RealPeriod(doc, kItaT3Period));
  enum { kNone, kBuy, kSell } last = kNone;
  for (int i = 0; i < end; ++i) {
    const double newer = ita[i], turn = ita[i + 1], older = Get(ita, i + 2);
    // ITA signals carry no score: a signal today only counts for today.
    if (newer > turn && turn <= older) {
      if (!RecordTurn(itaSignals, true, last == kBuy, i, turn)) return;
      last = kBuy;
    }
    if (newer < turn && turn >= older) {
      if (!RecordTurn(itaSignals, false, last == kSell, i, turn)) return;
      last = kSell;
    }
  }
  // At the top of its range the oscillator reads rising, at the bottom falling; any other
  // flat end leaves the trend as it was.
  if (ita[0] > ita[1] || ita[0] == 50.0) {
    itaTrend = kTrendUp;
  } else if (ita[0] < ita[1] || (ita[0] == -50.0 && ita[1] == -50.0)) {
    itaTrend = kTrendDown;
  }
}

// ---- PPO ----

void CompositesPane::ComputePpo(CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = BarCount(doc);
  const int fast = Period(doc, kPpoFast);
  const int slow = Period(doc, kPpoSlow);
  const int signal = Period(doc, kPpoSignal);
  for (Line* line : {&ppo, &ppoSignal, &ppoHist, &ppoFast_, &ppoSlow_}) line->fill(0.0);
  // An average over fewer than one bar is meaningless; such periods compute nothing.
  if (fast < 1 || slow < 1 || signal < 1) return;

  SeededEma(n - 1 - fast, fast, q.adjClose, ppoFast_);
  SeededEma(n - 1 - slow, slow, q.adjClose, ppoSlow_);
  for (int i = n - 1 - slow; i >= 0; --i) {
    // Bars without a slow average are skipped.
    if (ppoSlow_[i] != 0.0) ppo[i] = (ppoFast_[i] - ppoSlow_[i]) * 100.0 / ppoSlow_[i];
  }
  const int start = n - 3 - slow - signal;
  SeededEma(start, signal, ppo, ppoSignal);
  for (int i = start; i >= 0; --i) ppoHist[i] = ppo[i] - ppoSignal[i];
}

void CompositesPane::ScanPpo(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - Period(doc, kPpoSlow));
  // PPO signals carry no score: a signal today only counts for today.
  for (int i = 0; i < end; ++i) {
    if (ppo[i] >= ppoSignal[i] && ppo[i + 1] < ppoSignal[i + 1]) {
      ppoSignals.AddBuy(i, ppoSignal[i]);
    }
    if (ppo[i] <= ppoSignal[i] && ppo[i + 1] > ppoSignal[i + 1]) {
      ppoSignals.AddSell(i, ppoSignal[i]);
    }
  }
  ppoTrend = TrendOf(ppo, ppoSignal);
}

// ---- BBI ----

void CompositesPane::ComputeBbi(CZorvanDoc& doc) {
  const double shortPeriod = doc.quotes.realParams[kBbiShortPeriod];
  const double longPeriod = doc.quotes.realParams[kBbiLongPeriod];
  // Within an optimisation the member signals do not change between BBI candidates, so the
  // vote is built once, for the candidate 1/2, and reused by the others.
  const bool firstCandidate =
      0.99 < shortPeriod && shortPeriod < 1.01 && 1.99 < longPeriod && longPeriod < 2.01;
  if (doc.m_aioRunning != 1 || firstCandidate) BuildBbiVote(doc);
  AverageBbiVote(doc);
}

void CompositesPane::BuildBbiVote(CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = BarCount(doc);
  // The members in the order of their weights 1..15.
  const SignalList* members[kBbiMembers] = {&doc.averages.maCross,
                                            &itaSignals,
                                            &doc.oscillators.macdSignals,
                                            &doc.oscillators.soSignals,
                                            &doc.oscillators.rsiSignals,
                                            &doc.flow.cciSignals,
                                            &doc.flow.dmiSignals,
                                            &doc.oscillators.txiSignals,
                                            &doc.oscillators.rocSignals,
                                            &doc.flow.efiSignals,
                                            &doc.oscillators.wmsSignals,
                                            &ppoSignals,
                                            &doc.flow.mfiSignals,
                                            &obvSignals,
                                            &pvtSignals};

  bbiVote.fill(0.0);
  bbiScore = 0.0;
  const int bars = std::clamp(n, 0, kMaxBars);
  std::array<std::array<bool, kMaxBars>, kBbiMembers> bullish;
  for (int k = 0; k < kBbiMembers; ++k) MarkBullishBars(*members[k], bars, bullish[k]);
  for (int b = 0; b < bars; ++b) {
    for (int k = 1; k <= kBbiMembers; ++k) {
      if (bullish[k - 1][b]) bbiVote[b] += q.bbiWeights[k];
    }
  }

  std::int64_t weightSum = 0;
  for (int k = 1; k <= kBbiMembers; ++k) weightSum += q.bbiWeights[k];
  if (weightSum <= 0) return;  // no weights: the score stays 0
  const double half = static_cast<double>(weightSum) / 2.0;
  bbiScore = (bbiVote[0] - half) / (half / 0.3);
  bbiScore *= Damping(doc);
}

void CompositesPane::AverageBbiVote(CZorvanDoc& doc) {
  const int n = BarCount(doc);
  const int shortPeriod = RealPeriod(doc, kBbiShortPeriod);
  const int longPeriod = RealPeriod(doc, kBbiLongPeriod);
  bbiShort.fill(0.0);
  bbiLong.fill(0.0);
  // An average over fewer than one bar is meaningless; it then stays 0.
  if (shortPeriod < 1) return;
  SeededEma(n - 1 - shortPeriod, shortPeriod, bbiVote, bbiShort);
  if (longPeriod < 1) return;
  SeededEma(n - 1 - shortPeriod - longPeriod, longPeriod, bbiVote, bbiLong);
}

void CompositesPane::ScanBbi(CZorvanDoc& doc) {
  const int end = LastScanBound(BarCount(doc) - RealPeriod(doc, kBbiLongPeriod) - 5);
  for (int i = 0; i < end; ++i) {
    if (bbiShort[i] > bbiLong[i] && bbiShort[i + 1] <= bbiLong[i + 1]) {
      bbiSignals.AddBuy(i, bbiLong[i + 1], kBbiScore);
    }
    if (bbiShort[i] < bbiLong[i] && bbiShort[i + 1] >= bbiLong[i + 1]) {
      bbiSignals.AddSell(i, bbiLong[i + 1], kBbiScore);
    }
  }
  bbiTrend = TrendOf(bbiShort, bbiLong);
}

// ---- Trend tally ----

void CompositesPane::ComputeTrendTally(CZorvanDoc& doc) {
  const AveragesPane& av = doc.averages;
  const OscillatorsPane& os = doc.oscillators;
  const FlowPane& fl = doc.flow;
  const SignalList* lists[] = {&av.maCross,    &av.bollinger,  &av.envelope,   &os.macdSignals,
                               &os.rsiSignals, &os.soSignals,  &os.wmsSignals, &os.txiSignals,
                               &os.rocSignals, &fl.efiSignals, &fl.mfiSignals, &fl.dmiSignals,
                               &fl.cciSignals, &ppoSignals,    &obvSignals,    &pvtSignals,
                               &itaSignals,    &bbiSignals};
  buyTodayTotal = sellTodayTotal = 0;
  for (const SignalList* list : lists) {
    buyTodayTotal += list->buyTodayCount;
    sellTodayTotal += list->sellTodayCount;
  }

  const char* trends[] = {av.maTrend,  os.macdTrend, os.soTrend,  os.wmsTrend,
                          itaTrend,    bbiTrend,     ppoTrend,    os.rsiTrend,
                          os.txiTrend, os.rocTrend,  fl.dmiTrend, fl.cciTrend,
                          fl.efiTrend, fl.mfiTrend,  obvTrend,    pvtTrend};
  unsigned ups = 0;
  unsigned downs = 0;
  for (const char* trend : trends) {
    if (IsTrend(trend, kTrendUp)) ++ups;
    if (IsTrend(trend, kTrendDown)) ++downs;
  }
  upCountText = Format("%2u", ups);
  downCountText = Format("%2u", downs);
  bullPctText = Format("%6.2f", bbiScore + 0.5);
  bearPctText = Format("%6.2f", 1.0 - (bbiScore + 0.5));
}

}  // namespace tarvex
