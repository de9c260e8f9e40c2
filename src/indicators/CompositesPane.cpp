#include "indicators/CompositesPane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/AnalysisPane.h"
#include "core/IndicatorTable.h"
#include "indicators/CrossingRule.h"
#include "indicators/Engine.h"
#include "indicators/Formulas.h"
#include "indicators/IndicatorOutputs.h"
#include "indicators/IndicatorSet.h"
#include "indicators/IndicatorSteps.h"
#include "indicators/PaneAccess.h"
#include "platform/Text.h"

namespace tarvex {

namespace {

using pane::BarCount;
using pane::LastScanBound;
using pane::Period;
using pane::RealPeriod;

// The crossing rules. OBV and PVT scan to their bounds whatever the walk window; BBI stops once
// both sides are settled.
constexpr CrossingSide kObvSide = {
    Touch::Older, BarsLess({}, 15, BoundClamp::SecondLastSlot),  // whatever the average period
    PriceAt::ReferenceAtBar};
constexpr CrossingRule kObvCrossing = {kObvSide, kObvSide, 0.1, Settle::Never,
                                       TrendRule::LineAbove};
constexpr CrossingSide kPvtSide = {Touch::Older,
                                   BarsLess({Param::PvtAverage}, 3, BoundClamp::SecondLastSlot),
                                   PriceAt::ReferenceAtBar};
constexpr CrossingRule kPvtCrossing = {kPvtSide, kPvtSide, 0.1, Settle::Never,
                                       TrendRule::LineAbove};
// The long average's period is real, used as whole bars.
constexpr CrossingSide kBbiSide = {Touch::Older,
                                   {.periods = {Param::BbiLong},
                                    .periodCount = 1,
                                    .realPeriods = true,
                                    .margin = 5,
                                    .clamp = BoundClamp::SecondLastSlot},
                                   PriceAt::ReferenceAtOlderBar};
constexpr CrossingRule kBbiCrossing = {kBbiSide, kBbiSide, 0.6, Settle::BothSides,
                                       TrendRule::LineAbove};

// The OBV starts from the average volume of the 20 bars before its oldest bar.
constexpr int kObvSeedBars = 20;
// ITA: the list size that ends its turning-point scan.
constexpr int kTurnScanLimit = 190;
// BBI: the member scan returns this for "no signal at or before the bar".
constexpr int kNoSignal = 100000;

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

// Overbought or oversold readings of bar 0 damp the BBI score: beyond an indicator's levels by
// 0.81; CCI and Williams %R by 0.9 there, and by 0.81 only beyond the BBI's extreme levels of
// theirs.
constexpr double kDamped = 0.9;
constexpr double kStronglyDamped = 0.81;

struct ExtremeLevels {
  IndicatorId id;
  double upper, lower;
};
constexpr ExtremeLevels kExtremeLevels[] = {{IndicatorId::Cci, 140, -140},
                                            {IndicatorId::Wms, -10, -90}};

const ExtremeLevels* ExtremeLevelsOf(IndicatorId id) {
  for (const ExtremeLevels& extremes : kExtremeLevels)
    if (extremes.id == id) return &extremes;
  return nullptr;
}

bool Beyond(double value, double upper, double lower) {
  return value > upper || value < lower;
}

double DampingOf(const IndicatorRow& row, double value) {
  const bool beyondLevels = Beyond(value, row.levels->upper.value, row.levels->lower.value);
  const ExtremeLevels* extremes = ExtremeLevelsOf(row.id);
  if (!extremes) return beyondLevels ? kStronglyDamped : 1.0;
  if (Beyond(value, extremes->upper, extremes->lower)) return kStronglyDamped;
  return beyondLevels ? kDamped : 1.0;
}

double Damping(const IndicatorSet& set) {
  double factor = 1.0;
  for (const IndicatorRow& row : IndicatorRows())
    if (row.levels) factor *= DampingOf(row, NewestLevelledValue(set, row));
  return factor;
}

bool IsTrend(const char* text, const char* word) {
  return text != nullptr && std::strcmp(text, word) == 0;
}

}  // namespace

void CompositesPane::Reset() {
  for (Line* line : {&obv, &obvMa, &pvt, &pvtMa, &itaT3, &itaSmooth, &itaConfirm, &itaFiltered,
                     &ita, &bbiVote, &bbiShort, &bbiLong}) {
    line->fill(0.0);
  }
  for (SignalList* list : {&obvSignals, &pvtSignals, &itaSignals, &bbiSignals}) {
    list->Reset();
  }
  obvTrend = pvtTrend = itaTrend = bbiTrend = kTrendNone;
  bbiScore = 0.0;
  buyTodayTotal = sellTodayTotal = 0;
  upCountText.clear();
  downCountText.clear();
  bullPctText.clear();
  bearPctText.clear();
}

void CompositesPane::ComputeVolumeAndIta(const AnalysisPane& q) {
  Reset();

  ComputeObv(q);
  ScanObv(q);

  ComputePvt(q);
  ScanPvt(q);

  ComputeIta(q);
  ScanIta(q);
}

void CompositesPane::ComputeVote(const AnalysisPane& q, const IndicatorSet& set) {
  // A full computation always rebuilds the vote from the members' fresh signal lists, also
  // when it follows an optimisation (the reuse is for candidates within one optimisation).
  BuildBbiVote(q, set);
  AverageBbiVote(q);
  ScanBbi(q);

  ComputeTrendTally(set);
}

// ---- OBV ----

void CompositesPane::ComputeObv(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int p = Period(q, Param::ObvAverage);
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

void CompositesPane::ScanObv(const AnalysisPane& q) {
  ScanCrossings(kObvCrossing, q, obv, obvMa, obvSignals, obvTrend);
}

// ---- PVT ----

void CompositesPane::ComputePvt(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int p = Period(q, Param::PvtAverage);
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

void CompositesPane::ScanPvt(const AnalysisPane& q) {
  ScanCrossings(kPvtCrossing, q, pvt, pvtMa, pvtSignals, pvtTrend);
}

// ---- ITA ----

void CompositesPane::ComputeIta(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int t = RealPeriod(q, Param::ItaT3Period);
  const int u = RealPeriod(q, Param::ItaSmoothWindow);
  const int v = RealPeriod(q, Param::ItaConfirmWindow);
  for (Line* line : {&itaT3, &itaSmooth, &itaConfirm, &itaFiltered, &ita}) line->fill(0.0);
  // A period or window below one bar is meaningless: the whole ITA then stays 0.
  if (t < 1 || u < 1 || v < 1) return;

  T3Filter(n - t, t, kItaVolumeFactor, q.adjClose, itaT3);
  StochasticSmoother(n - t - u, u, kItaSmootherWeight, itaT3, extremes_, itaSmooth);
  ClampedStochastic(n - v, v, q.adjClose, extremes_, itaConfirm);
  ItaFilter(n, t, u, v, itaSmooth, itaConfirm, itaFiltered, ita);
}

void CompositesPane::ScanIta(const AnalysisPane& q, const Line& line) {
  const int end = LastScanBound(BarCount(q) - RealPeriod(q, Param::ItaT3Period));
  enum { kNone, kBuy, kSell } last = kNone;
  // Only a recorded turn can settle the list, so that is where the scan asks.
  for (int i = 0; i < end; ++i) {
    const double newer = line[i], turn = line[i + 1], older = ValueAt(line, i + 2);
    const bool trough = newer > turn && turn <= older, peak = newer < turn && turn >= older;
    if (!trough && !peak) continue;
    // ITA signals carry no score: a signal today only counts for today.
    if (trough) {
      if (!RecordTurn(itaSignals, true, last == kBuy, i, turn)) return;
      last = kBuy;
    }
    if (peak) {
      if (!RecordTurn(itaSignals, false, last == kSell, i, turn)) return;
      last = kSell;
    }
    if (itaSignals.Settled()) break;
  }
  // At the top of its range the oscillator reads rising, at the bottom falling; any other
  // flat end leaves the trend as it was.
  if (line[0] > line[1] || line[0] == 50.0) {
    itaTrend = kTrendUp;
  } else if (line[0] < line[1] || (line[0] == -50.0 && line[1] == -50.0)) {
    itaTrend = kTrendDown;
  }
}

// ---- BBI ----

void CompositesPane::ComputeBbi(const AnalysisPane& q, const IndicatorSet& set) {
  const double shortPeriod = RealParam(q, Param::BbiShort);
  const double longPeriod = RealParam(q, Param::BbiLong);
  // Within an optimisation the member signals do not change between BBI candidates, so the
  // vote is built once, for the candidate 1/2, and reused by the others.
  const bool firstCandidate =
      0.99 < shortPeriod && shortPeriod < 1.01 && 1.99 < longPeriod && longPeriod < 2.01;
  if (!set.reuseBbiVote || firstCandidate) BuildBbiVote(q, set);
  AverageBbiVote(q);
}

void CompositesPane::BuildBbiVote(const AnalysisPane& q, const IndicatorSet& set) {
  const int n = BarCount(q);
  // The members in the order of their weights 1..15.
  std::array<const SignalList*, kBbiMembers> members{};
  for (int k = 0; k < kBbiMembers; ++k)
    members[static_cast<std::size_t>(k)] = &SignalsOf(set, static_cast<IndicatorId>(k));

  bbiVote.fill(0.0);
  bbiScore = 0.0;
  const int bars = std::clamp(n, 0, kMaxBars);
  std::array<std::array<bool, kMaxBars>, kBbiMembers> bullish;
  for (std::size_t k = 0; k < bullish.size(); ++k) MarkBullishBars(*members[k], bars, bullish[k]);
  for (int b = 0; b < bars; ++b) {
    for (int k = 1; k <= kBbiMembers; ++k) {
      if (bullish[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(b)])
        bbiVote[b] += q.bbiWeights[k];
    }
  }

  std::int64_t weightSum = 0;
  for (int k = 1; k <= kBbiMembers; ++k) weightSum += q.bbiWeights[k];
  if (weightSum <= 0) return;  // no weights: the score stays 0
  const double half = static_cast<double>(weightSum) / 2.0;
  bbiScore = (bbiVote[0] - half) / (half / 0.3);
  bbiScore *= Damping(set);
}

void CompositesPane::AverageBbiVote(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int shortPeriod = RealPeriod(q, Param::BbiShort);
  const int longPeriod = RealPeriod(q, Param::BbiLong);
  bbiShort.fill(0.0);
  bbiLong.fill(0.0);
  // An average over fewer than one bar is meaningless; it then stays 0.
  if (shortPeriod < 1) return;
  SeededEma(n - 1 - shortPeriod, shortPeriod, bbiVote, bbiShort);
  if (longPeriod < 1) return;
  SeededEma(n - 1 - shortPeriod - longPeriod, longPeriod, bbiVote, bbiLong);
}

void CompositesPane::ScanBbi(const AnalysisPane& q) {
  ScanCrossings(kBbiCrossing, q, bbiShort, bbiLong, bbiSignals, bbiTrend);
}

// ---- Trend tally ----

void CompositesPane::ComputeTrendTally(const IndicatorSet& set) {
  // Every indicator's signals of today, and the trend of each that has one of its own.
  buyTodayTotal = sellTodayTotal = 0;
  unsigned ups = 0;
  unsigned downs = 0;
  for (const IndicatorRow& row : IndicatorRows()) {
    const IndicatorSteps& steps = StepsOf(row.id);
    const SignalList& list = steps.signals(set);
    buyTodayTotal += list.buyTodayCount;
    sellTodayTotal += list.sellTodayCount;
    if (!steps.trend) continue;
    const char* trend = steps.trend(set);
    if (IsTrend(trend, kTrendUp)) ++ups;
    if (IsTrend(trend, kTrendDown)) ++downs;
  }
  upCountText = Format("%2u", ups);
  downCountText = Format("%2u", downs);
  bullPctText = Format("%6.2f", bbiScore + 0.5);
  bearPctText = Format("%6.2f", 1.0 - (bbiScore + 0.5));
}

}  // namespace tarvex
