#include "indicators/OscillatorsPane.h"

#include <algorithm>

#include "core/AnalysisPane.h"
#include "indicators/CrossingRule.h"
#include "indicators/Engine.h"
#include "indicators/Formulas.h"
#include "indicators/PaneAccess.h"

namespace tarvex {

namespace {

using Index = long long;

using pane::Period;
using pane::RealPeriod;

constexpr double kTxiMarkOffset = 0.01;

// The crossing rules; each side stops once it is settled.
constexpr CrossingSide kMacdSide = {
    Touch::Newer, BarsLess({Param::MacdSignal}, 0, BoundClamp::Capacity), PriceAt::ReferenceAtBar};
constexpr CrossingRule kMacdCrossing = {kMacdSide, kMacdSide, 0.2, Settle::PerSide,
                                        TrendRule::LineAbove};
// The sells look further back than the buys: only the average period bounds them.
constexpr CrossingRule kRsiCrossing = {
    {Touch::Older, BarsLess({Param::RsiPeriod, Param::RsiAverage}, 0, BoundClamp::Capacity),
     PriceAt::ReferenceAtOlderBar},
    {Touch::Older, BarsLess({Param::RsiAverage}, 0, BoundClamp::Capacity),
     PriceAt::ReferenceAtOlderBar},
    0.4,
    Settle::PerSide,
    TrendRule::LineAbove};
constexpr CrossingSide kSoSide = {
    Touch::Newer, BarsLess({Param::SoWindow}, 0, BoundClamp::Capacity), PriceAt::ReferenceAtBar};
constexpr CrossingRule kSoCrossing = {kSoSide, kSoSide, 0.4, Settle::PerSide, TrendRule::LineAbove};
// The sells are looked for only on bars newer than 19 bars before the oldest, whatever the
// periods; the trend follows the latest signal.
constexpr CrossingRule kRocCrossing = {
    {Touch::Neither, BarsLess({Param::RocPeriod, Param::RocAverage}, 0, BoundClamp::Capacity),
     PriceAt::ReferenceAtBar},
    {Touch::Neither, BarsLess({}, 19, BoundClamp::Capacity), PriceAt::ReferenceAtBar},
    0.2,
    Settle::PerSide,
    TrendRule::LatestSignal};

double& Slot(Line& line, Index i) {
  return line[static_cast<std::size_t>(i)];
}

}  // namespace

TxiGains TxiGainsOf(const AnalysisPane& q) {
  return DecodeTxiGains(IntParam(q, Param::TxiAlpha), IntParam(q, Param::TxiBeta),
                        RealParam(q, Param::TxiGamma));
}

void AverageRoc(int n, int period, int average, const Line& roc, Line& rocMa, WindowSums* sums) {
  SmaOfSeries(n - period - average - 1, average, roc, rocMa, sums);
}

void OscillatorsPane::Compute(const AnalysisPane& q) {
  Reset();
  ComputeMacd(q);
  ScanMacd(q);
  ComputeRsi(q);
  ScanRsi(q);
  ComputeStochastic(q);
  ScanStochastic(q);
  ComputeWms(q);
  ScanWms(q);
  SetWmsTrend();
  ComputeTxi(q);
  ScanTxi(q);
  ComputeRoc(q);
  ScanRoc(q);
}

void OscillatorsPane::Reset() {
  for (Line* line : {&dif, &dea, &macdHist, &rsi, &rsiMa, &stochK, &stochD, &stochJ, &wms, &txi,
                     &txiInput, &roc, &rocMa})
    line->fill(0.0);
  for (SignalList* list :
       {&macdSignals, &rsiSignals, &soSignals, &wmsSignals, &txiSignals, &rocSignals})
    list->Reset();
  macdTrend = rsiTrend = soTrend = wmsTrend = txiTrend = rocTrend = kTrendNone;
}

// ---- MACD ----

void OscillatorsPane::ComputeMacd(const AnalysisPane& q) {
  const int n = UsableBars(q.barCount);
  const double alphaF = EmaAlpha(Period(q, Param::MacdFast));
  const double alphaS = EmaAlpha(Period(q, Param::MacdSlow));
  const double alphaG = EmaAlpha(Period(q, Param::MacdSignal));
  dif.fill(0.0);
  dea.fill(0.0);  // dea[n-1], the signal line's seed, is 0
  macdHist.fill(0.0);
  // Both averages start from the oldest price and then follow a weighted close.
  double fast = ValueAt(q.adjClose, n - 1);
  double slow = fast;
  for (Index i = n - 2; i >= 0; --i) {
    const double x = (ValueAt(q.high, i) + ValueAt(q.low, i) + 2 * ValueAt(q.adjClose, i)) / 4;
    fast = (x - fast) * alphaF + fast;
    slow = (x - slow) * alphaS + slow;
    Slot(dif, i) = fast - slow;
    Slot(dea, i) = (Slot(dif, i) - ValueAt(dea, i + 1)) * alphaG + ValueAt(dea, i + 1);
    Slot(macdHist, i) = Slot(dif, i) - Slot(dea, i);
  }
}

void OscillatorsPane::ScanMacd(const AnalysisPane& q) {
  ScanCrossings(kMacdCrossing, q, dif, dea, macdSignals, macdTrend);
}

// ---- RSI ----

void OscillatorsPane::ComputeRsi(const AnalysisPane& q) {
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int p = Period(q, Param::RsiPeriod);
  const int average = Period(q, Param::RsiAverage);
  rsi.fill(0.0);
  const Index last = std::min<Index>(Index{n} - p - 1, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    double up = 0.0, down = 0.0;
    int upBars = 0, downBars = 0;
    // Without branches (the bars' directions are unpredictable): a bar of the other direction
    // adds 0.0, which leaves a sum as it is.
    for (Index j = i; j <= WindowLast(i, p); ++j) {
      const double now = ValueAt(price, j), before = ValueAt(price, j + 1);
      const bool rising = now > before, falling = now < before;
      up += rising ? now - before : 0.0;
      upBars += rising;
      down += falling ? before - now : 0.0;
      downBars += falling;
    }
    double value;
    if (upBars > 0 && downBars > 0) {
      // Each side is averaged over its own bars, not over the period.
      const double avgUp = up / upBars, avgDown = down / downBars;
      value = avgUp * 100 / (avgUp + avgDown);
    } else {
      value = downBars == 0 ? 100.0 : 0.0;  // a window without any change counts as rising
    }
    Slot(rsi, i) = value;
  }
  SmaOfSeries(n - p - average, average, rsi, rsiMa);
}

void OscillatorsPane::ScanRsi(const AnalysisPane& q) {
  ScanCrossings(kRsiCrossing, q, rsi, rsiMa, rsiSignals, rsiTrend);
}

// ---- Stochastic oscillator ----

void OscillatorsPane::ComputeStochastic(const AnalysisPane& q) {
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int w = Period(q, Param::SoWindow);
  const double alphaK = EmaAlpha(Period(q, Param::SoKSmoothing));
  const double alphaD = EmaAlpha(Period(q, Param::SoDSmoothing));
  // A window of no bars has no highest or lowest price: nothing is computed. Nor when the seed
  // bar would lie before bar 0.
  const Index seed = w < 1 ? -1 : Index{n} - w + 1;
  // Highest and lowest closing price, not the highs and lows of the bars.
  if (seed >= 0) RawStochastic(price, w, static_cast<int>(seed - 1), extremes_, raw_, flat_);
  SmoothStochastic(seed, alphaK, alphaD, raw_, flat_, stochK, stochD, stochJ);
}

void OscillatorsPane::ScanStochastic(const AnalysisPane& q, const Line& d) {
  ScanCrossings(kSoCrossing, q, stochK, d, soSignals, soTrend);
}

// ---- Williams %R ----

void OscillatorsPane::ComputeWms(const AnalysisPane& q) {
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int w = Period(q, Param::WmsWindow);
  wms.fill(0.0);
  if (w < 1) return;  // a window of no bars has no highest or lowest price
  const int last = n - w;
  extremes_.Find(price, w, last);
  for (int i = last; i >= 0; --i) {
    const double highest = extremes_.highest[i], lowest = extremes_.lowest[i];
    if (highest != lowest) Slot(wms, i) = (ValueAt(price, i) - highest) * 100 / (highest - lowest);
  }
}

// The level scan can in principle find more than 200 crossings on one side (two levels can be
// crossed upwards on consecutive bars); a full side records nothing more while the pass goes on.
void OscillatorsPane::ScanWms(const AnalysisPane& q) {
  const Index end = ScanEnd(Index{UsableBars(q.barCount)} - Period(q, Param::WmsWindow) - 2);
  const double lower = Period(q, Param::WmsLower);
  const double upper = Period(q, Param::WmsUpper);
  auto upwards = [this](double level, Index i) {
    return level <= ValueAt(wms, i) && level > ValueAt(wms, i + 1);
  };
  auto downwards = [this](double level, Index i) {
    return ValueAt(wms, i) <= level && level < ValueAt(wms, i + 1);
  };
  for (Index i = 0; i < end && !wmsSignals.BuysSettled(); ++i) {
    const bool throughLower = upwards(lower, i);
    if (throughLower || upwards(upper, i))
      wmsSignals.AddBuy(static_cast<int>(i), throughLower ? lower : upper, kWmsIncrement);
  }
  for (Index i = 0; i < end && !wmsSignals.SellsSettled(); ++i) {
    const bool throughUpper = downwards(upper, i);
    if (throughUpper || downwards(lower, i))
      wmsSignals.AddSell(static_cast<int>(i), throughUpper ? upper : lower, kWmsIncrement);
  }
}

void OscillatorsPane::SetWmsTrend() {
  wmsTrend = TrendOf(wmsSignals.LatestIsBuy());
}

// ---- TXI tracking filter ----

void OscillatorsPane::ComputeTxi(const AnalysisPane& q) {
  const int n = UsableBars(q.barCount);
  const int e = RealPeriod(q, Param::TxiInputPeriod);
  txiInput.fill(0.0);
  SeededEma(n - e - 1, e, q.adjClose, txiInput);
  FilterTxiInput(q);
}

long long TxiFilterStart(const AnalysisPane& q) {
  return Index{UsableBars(q.barCount)} - RealPeriod(q, Param::TxiInputPeriod) - 3;
}

void OscillatorsPane::FilterTxiInput(const AnalysisPane& q) {
  TrackingFilter(TxiFilterStart(q), TxiGainsOf(q), txiInput, txi);
}

void OscillatorsPane::ScanTxi(const AnalysisPane& q, const Line& line) {
  const int e = RealPeriod(q, Param::TxiInputPeriod);
  const Index end = ScanEnd(Index{UsableBars(q.barCount)} - e - 5);
  SignalList& list = txiSignals;
  enum class Kind { kNone, kBuy, kSell } previous = Kind::kNone;
  for (Index i = 0; i < end && !list.Settled(); ++i) {
    const int bar = static_cast<int>(i);
    const double now = ValueAt(line, i), before = ValueAt(line, i + 1),
                 older = ValueAt(line, i + 2);
    const double mark = before + kTxiMarkOffset;
    if (now > before && before <= older) {  // a trough on bar i+1
      // Of a run of troughs without a peak between them only the oldest is kept. (An overwrite
      // never hits bar 0, the first bar scanned, so the today count stays as recorded.)
      if (previous == Kind::kBuy) {
        list.buyBar[static_cast<std::size_t>(list.buyCount - 1)] = bar;
        list.buyPrice[static_cast<std::size_t>(list.buyCount - 1)] = mark;
      } else {
        if (list.buyCount > kTxiSignalLimit || list.buyCount < 0) return;
        list.AddBuy(bar, mark);
      }
      previous = Kind::kBuy;
    }
    if (now < before && before >= older) {  // a peak on bar i+1
      if (previous == Kind::kSell) {
        list.sellBar[static_cast<std::size_t>(list.sellCount - 1)] = bar;
        list.sellPrice[static_cast<std::size_t>(list.sellCount - 1)] = mark;
      } else {
        if (list.sellCount > kTxiSignalLimit || list.sellCount < 0) return;
        list.AddSell(bar, mark);
      }
      previous = Kind::kSell;
    }
  }
  txiTrend = TrendOf(list.LatestIsBuy());
}

// ---- Rate of change ----

void OscillatorsPane::ComputeRoc(const AnalysisPane& q) {
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int period = Period(q, Param::RocPeriod);
  const int average = Period(q, Param::RocAverage);
  roc.fill(0.0);
  // The reference lies period - 1 bars back; a missing reference leaves the entry at 0.
  const Index last = std::min<Index>(Index{n} - period - 1, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    const double reference = ValueAt(price, i + period - 1);
    if (reference > 0) Slot(roc, i) = (ValueAt(price, i) - reference) * 100 / reference;
  }
  AverageRoc(n, period, average, roc, rocMa);
}

void OscillatorsPane::ScanRoc(const AnalysisPane& q) {
  ScanCrossings(kRocCrossing, q, roc, rocMa, rocSignals, rocTrend);
}

}  // namespace tarvex
