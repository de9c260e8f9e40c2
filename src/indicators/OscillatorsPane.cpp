#include "indicators/OscillatorsPane.h"

#include <algorithm>

#include "core/CZorvanDoc.h"
#include "indicators/Engine.h"
#include "indicators/PaneAccess.h"

namespace tarvex {

namespace {

using Index = long long;

using pane::Period;
using pane::RealPeriod;

// The ROC sells are looked for only on bars newer than this many bars before the oldest.
constexpr int kRocSellMargin = 19;
constexpr double kTxiMarkOffset = 0.01;
constexpr double kStochasticSeed = 50.0;

double At(const Line& line, Index i) {
  return (i >= 0 && i < kMaxBars) ? line[static_cast<std::size_t>(i)] : 0.0;
}

double& Slot(Line& line, Index i) {
  return line[static_cast<std::size_t>(i)];
}

// Smoothing of an exponential average of period p. A period below 1 (kept out by the parameter
// loader, but possible in a hand-edited candidate) would divide by zero at -1; it is taken as
// 1, so the average simply follows its input.
double EmaAlpha(int p) {
  return 2.0 / (std::max(p, 1) + 1.0);
}

// Last index of the window j = i..i+p-1 that lies inside the line; the rest reads 0.0.
Index WindowLast(Index i, int p) {
  return std::min<Index>(i + p - 1, kMaxBars - 1);
}

// Highest and lowest price over bars i..i+w-1 (w >= 1).
void WindowRange(const Line& price, Index i, int w, double& highest, double& lowest) {
  highest = lowest = At(price, i);
  for (Index j = i + 1; j <= i + w - 1; ++j) {
    const double value = At(price, j);
    highest = std::max(highest, value);
    lowest = std::min(lowest, value);
    if (j >= kMaxBars) break;  // the rest of the window reads 0.0 too
  }
}

// Line A crossing line B, tested on bar i against the older bar i+1: upwards when A is at or
// above B on bar i and strictly below it on bar i+1; downwards the mirror image.
bool CrossesUp(const Line& a, const Line& b, Index i) {
  return At(a, i) >= At(b, i) && At(a, i + 1) < At(b, i + 1);
}
bool CrossesDown(const Line& a, const Line& b, Index i) {
  return At(a, i) <= At(b, i) && At(a, i + 1) > At(b, i + 1);
}

const char* TrendOf(bool rising) {
  return rising ? kTrendUp : kTrendDown;
}

}  // namespace

void OscillatorsPane::Compute(CZorvanDoc& doc) {
  Reset();
  ComputeMacd(doc);
  ScanMacdBuys(doc);
  ScanMacdSells(doc);
  ComputeRsi(doc);
  ScanRsiBuys(doc);
  ScanRsiSells(doc);
  ComputeStochastic(doc);
  ScanStochastic(doc);
  SetStochasticTrend();
  ComputeWms(doc);
  ScanWms(doc);
  SetWmsTrend();
  ComputeTxi(doc);
  ScanTxi(doc);
  ComputeRoc(doc);
  ScanRocBuys(doc);
  ScanRocSells(doc);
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

void OscillatorsPane::ComputeMacd(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = UsableBars(q.barCount);
  const double alphaF = EmaAlpha(Period(doc, Param::MacdFast));
  const double alphaS = EmaAlpha(Period(doc, Param::MacdSlow));
  const double alphaG = EmaAlpha(Period(doc, Param::MacdSignal));
  dif.fill(0.0);
  dea.fill(0.0);  // dea[n-1], the signal line's seed, is 0
  macdHist.fill(0.0);
  // Both averages start from the oldest price and then follow a weighted close.
  double fast = At(q.adjClose, n - 1);
  double slow = fast;
  for (Index i = n - 2; i >= 0; --i) {
    const double x = (At(q.high, i) + At(q.low, i) + 2 * At(q.adjClose, i)) / 4;
    fast = (x - fast) * alphaF + fast;
    slow = (x - slow) * alphaS + slow;
    Slot(dif, i) = fast - slow;
    Slot(dea, i) = (Slot(dif, i) - At(dea, i + 1)) * alphaG + At(dea, i + 1);
    Slot(macdHist, i) = Slot(dif, i) - Slot(dea, i);
  }
}

void OscillatorsPane::ScanMacdBuys(const CZorvanDoc& doc) {
  const Index end =
      ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::MacdSignal));
  for (Index i = 0; i < end; ++i)
    if (CrossesUp(dif, dea, i)) macdSignals.AddBuy(static_cast<int>(i), At(dea, i), kMacdIncrement);
}

void OscillatorsPane::ScanMacdSells(const CZorvanDoc& doc) {
  const Index end =
      ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::MacdSignal));
  for (Index i = 0; i < end; ++i)
    if (CrossesDown(dif, dea, i))
      macdSignals.AddSell(static_cast<int>(i), At(dea, i), kMacdIncrement);
  macdTrend = TrendOf(dif[0] > dea[0]);
}

// ---- RSI ----

void OscillatorsPane::ComputeRsi(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int p = Period(doc, Param::RsiPeriod);
  const int average = Period(doc, Param::RsiAverage);
  rsi.fill(0.0);
  const Index last = std::min<Index>(Index{n} - p - 1, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    double up = 0.0, down = 0.0;
    int upBars = 0, downBars = 0;
    for (Index j = i; j <= WindowLast(i, p); ++j) {
      const double now = At(price, j), before = At(price, j + 1);
      if (now > before) {
        up += now - before;
        ++upBars;
      } else if (now < before) {
        down += before - now;
        ++downBars;
      }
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

void OscillatorsPane::ScanRsiBuys(const CZorvanDoc& doc) {
  const Index end = ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::RsiPeriod) -
                            Period(doc, Param::RsiAverage));
  for (Index i = 0; i < end; ++i)
    if (At(rsi, i) > At(rsiMa, i) && At(rsi, i + 1) <= At(rsiMa, i + 1))
      rsiSignals.AddBuy(static_cast<int>(i), At(rsiMa, i + 1), kRsiIncrement);
}

void OscillatorsPane::ScanRsiSells(const CZorvanDoc& doc) {
  // The sells look further back than the buys: only the average period bounds them.
  const Index end =
      ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::RsiAverage));
  for (Index i = 0; i < end; ++i)
    if (At(rsi, i) < At(rsiMa, i) && At(rsi, i + 1) >= At(rsiMa, i + 1))
      rsiSignals.AddSell(static_cast<int>(i), At(rsiMa, i + 1), kRsiIncrement);
  rsiTrend = TrendOf(rsi[0] > rsiMa[0]);
}

// ---- Stochastic oscillator ----

void OscillatorsPane::ComputeStochastic(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int w = Period(doc, Param::SoWindow);
  const double alphaK = EmaAlpha(Period(doc, Param::SoKSmoothing));
  const double alphaD = EmaAlpha(Period(doc, Param::SoDSmoothing));
  stochK.fill(0.0);
  stochD.fill(0.0);
  stochJ.fill(0.0);
  // A window of no bars has no highest or lowest price: nothing is computed.
  if (w < 1) return;
  const Index seed = Index{n} - w + 1;
  if (seed < 0) return;  // the seed bar would lie before bar 0
  // The seeds are carried in variables too, so that a seed bar just past the line still counts.
  double previousK = kStochasticSeed, previousD = kStochasticSeed;
  if (seed < kMaxBars) Slot(stochK, seed) = Slot(stochD, seed) = kStochasticSeed;
  for (Index i = seed - 1; i >= 0; --i) {
    // Highest and lowest closing price, not the highs and lows of the bars.
    double highest, lowest;
    WindowRange(price, i, w, highest, lowest);
    double k = previousK, d = previousD;  // a flat window keeps %K and %D
    if (highest != lowest) {
      const double rsv = (At(price, i) - lowest) * 100 / (highest - lowest);
      k = (rsv - previousK) * alphaK + previousK;
      d = (k - previousD) * alphaD + previousD;
    }
    Slot(stochK, i) = k;
    Slot(stochD, i) = d;
    Slot(stochJ, i) = 3 * k - 2 * d;
    previousK = k;
    previousD = d;
  }
}

void OscillatorsPane::ScanStochastic(const CZorvanDoc& doc) {
  const Index end = ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::SoWindow));
  for (Index i = 0; i < end; ++i)
    if (CrossesUp(stochK, stochD, i))
      soSignals.AddBuy(static_cast<int>(i), At(stochD, i), kStochasticIncrement);
  for (Index i = 0; i < end; ++i)
    if (CrossesDown(stochK, stochD, i))
      soSignals.AddSell(static_cast<int>(i), At(stochD, i), kStochasticIncrement);
}

void OscillatorsPane::SetStochasticTrend() {
  soTrend = TrendOf(stochK[0] > stochD[0]);
}

// ---- Williams %R ----

void OscillatorsPane::ComputeWms(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int w = Period(doc, Param::WmsWindow);
  wms.fill(0.0);
  if (w < 1) return;  // a window of no bars has no highest or lowest price
  for (Index i = Index{n} - w; i >= 0; --i) {
    double highest, lowest;
    WindowRange(price, i, w, highest, lowest);
    if (highest != lowest) Slot(wms, i) = (At(price, i) - highest) * 100 / (highest - lowest);
  }
}

// The level scan can in principle find more than 200 crossings on one side (two levels can be
// crossed upwards on consecutive bars); a full side records nothing more while the pass goes on.
void OscillatorsPane::ScanWms(const CZorvanDoc& doc) {
  const Index end =
      ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::WmsWindow) - 2);
  const double lower = Period(doc, Param::WmsLower);
  const double upper = Period(doc, Param::WmsUpper);
  auto upwards = [this](double level, Index i) {
    return level <= At(wms, i) && level > At(wms, i + 1);
  };
  auto downwards = [this](double level, Index i) {
    return At(wms, i) <= level && level < At(wms, i + 1);
  };
  for (Index i = 0; i < end; ++i) {
    const bool throughLower = upwards(lower, i);
    if (throughLower || upwards(upper, i))
      wmsSignals.AddBuy(static_cast<int>(i), throughLower ? lower : upper, kWmsIncrement);
  }
  for (Index i = 0; i < end; ++i) {
    const bool throughUpper = downwards(upper, i);
    if (throughUpper || downwards(lower, i))
      wmsSignals.AddSell(static_cast<int>(i), throughUpper ? upper : lower, kWmsIncrement);
  }
}

void OscillatorsPane::SetWmsTrend() {
  wmsTrend = TrendOf(wmsSignals.LatestIsBuy());
}

// ---- TXI tracking filter ----

void OscillatorsPane::ComputeTxi(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int n = UsableBars(q.barCount);
  // The gains are stored coded as whole numbers.
  const double alpha = (IntParam(q, Param::TxiAlpha) - 900.0) / 1000;
  const double beta = (IntParam(q, Param::TxiBeta) - 400.0) / 10000;
  const double gamma = (RealParam(q, Param::TxiGamma) - 700) / 1000000;
  const int e = RealPeriod(doc, Param::TxiInputPeriod);
  txi.fill(0.0);
  txiInput.fill(0.0);
  const Index s = Index{n} - e - 1;
  SeededEma(static_cast<int>(s), e, q.adjClose, txiInput);
  const Index t = s - 2;
  if (t + 1 < 0) return;  // the seed bar would lie before bar 0
  // Bars past the line read 0.0, so a start beyond them begins at rest on zeros: the same as
  // starting at the oldest bar of the line from a zero state.
  const Index start = std::min<Index>(t, kMaxBars - 1);
  double level = At(txiInput, start + 1), velocity = 0.0, acceleration = 0.0;
  for (Index i = start; i >= 0; --i) {
    const double predictedLevel = level + velocity + acceleration / 2;
    const double predictedVelocity = velocity + acceleration;
    const double residual = At(txiInput, i) - predictedLevel;
    level = predictedLevel + alpha * residual;
    velocity = predictedVelocity + beta * residual;
    acceleration = acceleration + 2 * gamma * residual;
    Slot(txi, i) = level + velocity + acceleration / 2;  // the one-bar-ahead forecast
  }
}

void OscillatorsPane::ScanTxi(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const int e = RealPeriod(doc, Param::TxiInputPeriod);
  const Index end = ScanEnd(Index{UsableBars(q.barCount)} - e - 5);
  SignalList& list = txiSignals;
  enum class Kind { kNone, kBuy, kSell } previous = Kind::kNone;
  for (Index i = 0; i < end; ++i) {
    const int bar = static_cast<int>(i);
    const double now = At(txi, i), before = At(txi, i + 1), older = At(txi, i + 2);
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

void OscillatorsPane::ComputeRoc(const CZorvanDoc& doc) {
  const AnalysisPane& q = doc.quotes;
  const Line& price = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int period = Period(doc, Param::RocPeriod);
  const int average = Period(doc, Param::RocAverage);
  roc.fill(0.0);
  rocMa.fill(0.0);
  // The reference lies period - 1 bars back; a missing reference leaves the entry at 0.
  const Index last = std::min<Index>(Index{n} - period - 1, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    const double reference = At(price, i + period - 1);
    if (reference > 0) Slot(roc, i) = (At(price, i) - reference) * 100 / reference;
  }
  const Index lastAverage = std::min<Index>(Index{n} - period - average - 1, kMaxBars - 1);
  for (Index i = 0; i <= lastAverage; ++i) {
    double sum = 0.0;
    for (Index j = i; j <= WindowLast(i, average); ++j) sum += At(roc, j);
    Slot(rocMa, i) = average > 0 ? sum / average : 0.0;
  }
}

void OscillatorsPane::ScanRocBuys(const CZorvanDoc& doc) {
  const Index end = ScanEnd(Index{UsableBars(doc.quotes.barCount)} - Period(doc, Param::RocPeriod) -
                            Period(doc, Param::RocAverage));
  for (Index i = 0; i < end; ++i)
    if (At(roc, i) > At(rocMa, i) && At(roc, i + 1) < At(rocMa, i + 1))
      rocSignals.AddBuy(static_cast<int>(i), At(rocMa, i), kRocIncrement);
}

void OscillatorsPane::ScanRocSells(const CZorvanDoc& doc) {
  const Index end = ScanEnd(Index{UsableBars(doc.quotes.barCount)} - kRocSellMargin);
  for (Index i = 0; i < end; ++i)
    if (At(roc, i) < At(rocMa, i) && At(roc, i + 1) > At(rocMa, i + 1))
      rocSignals.AddSell(static_cast<int>(i), At(rocMa, i), kRocIncrement);
  rocTrend = TrendOf(rocSignals.LatestIsBuy());
}

}  // namespace tarvex
