#include "indicators/FlowPane.h"

#include <algorithm>
#include <cmath>

#include "core/AnalysisPane.h"
#include "indicators/CrossingRule.h"
#include "indicators/Engine.h"
#include "indicators/PaneAccess.h"

namespace tarvex {

namespace {

using pane::BarCount;
using pane::Period;
using pane::Set;

// The DMI period the component falls back to when the stored one is out of range.
constexpr int kDefaultDmiPeriod = 14;

// The crossing rules. MFI and CCI stop each side once it is settled, EFI once both are; the DMI
// scans to its bound whatever the walk window. EFI signals carry no score: a signal today only
// counts for today.
constexpr CrossingSide kMfiSide = {Touch::Older,
                                   BarsLess({Param::MfiPeriod}, 5, BoundClamp::SecondLastSlot),
                                   PriceAt::ReferenceAtBar};
constexpr CrossingRule kMfiCrossing = {kMfiSide, kMfiSide, 0.2, Settle::PerSide,
                                       TrendRule::LineAbove};
constexpr CrossingSide kEfiSide = {
    Touch::Older, BarsLess({Param::EfiAverage, Param::EfiSignal}, 4, BoundClamp::SecondLastSlot),
    PriceAt::ReferenceAtBar};
constexpr CrossingRule kEfiCrossing = {
    kEfiSide, kEfiSide, 0.0, Settle::BothSides, TrendRule::LineAbove, &FlowPane::EfiPeriodsUsable};
// A buy is drawn on the +DI line, a sell on the -DI line.
constexpr ScanBound kDmiBound = BarsLess({Param::DmiPeriod}, 1, BoundClamp::SecondLastSlot);
constexpr CrossingRule kDmiCrossing = {{Touch::Newer, kDmiBound, PriceAt::LineAtBar},
                                       {Touch::Newer, kDmiBound, PriceAt::ReferenceAtBar},
                                       0.2,
                                       Settle::Never,
                                       TrendRule::LineAbove};
constexpr CrossingSide kCciSide = {
    Touch::Neither, BarsLess({}, 30, BoundClamp::SecondLastSlot),  // whatever the periods
    PriceAt::ReferenceAtBar};
constexpr CrossingRule kCciCrossing = {kCciSide, kCciSide, 0.3, Settle::PerSide,
                                       TrendRule::LineAbove};

inline double TypicalPrice(const AnalysisPane& q, int i) {
  return (ValueAt(q.high, i) + ValueAt(q.low, i) + ValueAt(q.adjClose, i)) / 3.0;
}

// The typical price of every bar, computed once for the windows that read each bar many times
// (bars past the line read 0.0, as TypicalPrice gives there).
Line TypicalPrices(const AnalysisPane& q) {
  Line typical;
  for (int i = 0; i < kMaxBars; ++i) typical[static_cast<std::size_t>(i)] = TypicalPrice(q, i);
  return typical;
}

}  // namespace

void AverageMfi(int n, int period, int average, const Line& mfi, Line& mfiMa, WindowSums* sums) {
  SmaOfSeries(n - period - average - 1, average, mfi, mfiMa, sums);
}

void AverageCci(int n, int period, int average, const Line& cci, Line& cciMa, WindowSums* sums) {
  SmaOfSeries(n - period - average - 2, average, cci, cciMa, sums);
}

void FlowPane::Reset() {
  for (Line* line :
       {&mfi, &mfiMa, &efiForce, &efiMa, &efiSignal, &diPlus, &diMinus, &adx, &cci, &cciMa}) {
    line->fill(0.0);
  }
  for (SignalList* list : {&mfiSignals, &efiSignals, &dmiSignals, &cciSignals}) list->Reset();
  mfiTrend = efiTrend = dmiTrend = cciTrend = kTrendNone;
}

void FlowPane::Compute(AnalysisPane& q) {
  Reset();
  const int n = BarCount(q);

  ComputeMfi(q);
  ScanMfi(q);

  ComputeEfi(q);

  if (n > kDmiMinBars && ComputeDmi(q)) ScanDmi(q);

  if (n > kCciMinBars) {
    ComputeCci(q);
    ScanCci(q);
  }
}

// ---- MFI ----

void FlowPane::ComputeMfi(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int p = Period(q, Param::MfiPeriod);
  const int a = Period(q, Param::MfiAverage);
  mfi.fill(0.0);
  mfiMa.fill(0.0);
  // A window of no bars has no money flow; such a period computes nothing.
  if (p < 1) return;

  const Line typical = TypicalPrices(q);
  for (int i = 0; i <= n - p - 1; ++i) {
    double positive = 0.0;
    double negative = 0.0;
    for (int j = i; j < i + p; ++j) {
      const double tp = ValueAt(typical, j);
      const double older = ValueAt(typical, j + 1);
      // Equal typical prices count on neither side. Without branches (the bars' directions are
      // unpredictable): the other side adds 0.0, which leaves its sum as it is.
      const double flow = tp * ValueAt(q.volume, j);
      positive += tp > older ? flow : 0.0;
      negative += tp < older ? flow : 0.0;
    }
    if (negative != 0.0) {
      const double ratio = positive / negative;
      if (ratio != -1.0) Set(mfi, i, (1.0 - 1.0 / (1.0 + ratio)) * 100.0);
    } else {
      Set(mfi, i, 100.0);
    }
  }
  AverageMfi(n, p, a, mfi, mfiMa);
}

void FlowPane::ScanMfi(const AnalysisPane& q) {
  ScanCrossings(kMfiCrossing, q, mfi, mfiMa, mfiSignals, mfiTrend);
}

// ---- EFI ----

void FlowPane::ComputeEfi(const AnalysisPane& q) {
  ComputeEfiLines(q);
  ScanEfi(q);
}

void FlowPane::ComputeEfiLines(const AnalysisPane& q) {
  ComputeEfiForce(q);
  AverageEfiForce(q);
  ComputeEfiSignal(q);
}

void FlowPane::ComputeEfiForce(const AnalysisPane& q) {
  const int n = BarCount(q);
  efiForce.fill(0.0);
  for (int i = 0; i <= n - 2; ++i) {
    Set(efiForce, i, (ValueAt(q.adjClose, i) - ValueAt(q.adjClose, i + 1)) * ValueAt(q.volume, i));
  }
}

// An average over fewer than one bar is meaningless: both averages then stay 0 and nothing
// crosses.
bool FlowPane::EfiPeriodsUsable(const AnalysisPane& q) {
  return Period(q, Param::EfiAverage) >= 1 && Period(q, Param::EfiSignal) >= 1;
}

void FlowPane::AverageEfiForce(const AnalysisPane& q) {
  efiMa.fill(0.0);
  if (!EfiPeriodsUsable(q)) return;
  const int f = Period(q, Param::EfiAverage);
  SeededEma(BarCount(q) - 2 - f, f, efiForce, efiMa);
}

void FlowPane::ComputeEfiSignal(const AnalysisPane& q) {
  efiSignal.fill(0.0);
  if (!EfiPeriodsUsable(q)) return;
  const int f = Period(q, Param::EfiAverage);
  const int g = Period(q, Param::EfiSignal);
  SeededEma(BarCount(q) - 3 - f - g, g, efiMa, efiSignal);
}

void FlowPane::ScanEfi(const AnalysisPane& q) {
  ScanCrossings(kEfiCrossing, q, efiMa, efiSignal, efiSignals, efiTrend);
}

// ---- DMI ----

bool FlowPane::ComputeDmi(AnalysisPane& q) {
  const int n = BarCount(q);
  int p = Period(q, Param::DmiPeriod);
  diPlus.fill(0.0);
  diMinus.fill(0.0);
  adx.fill(0.0);

  // The size test uses the stored period, before any repair.
  if (n - 2 < 2 * p + 5) return false;
  if (p < 1 || p > 100) {
    p = kDefaultDmiPeriod;
    IntParam(q, Param::DmiPeriod) = kDefaultDmiPeriod;
  }
  const int m = n - 2;
  // A repaired period can be too long for a short series that passed the test with the stored
  // one (only when the step is called on its own, below the component's 33 bars): compute
  // nothing rather than reach before bar 0.
  if (m - 2 * p < 0) return false;

  for (Line* line : {&plusDm_, &minusDm_, &trueRange_, &smoothPlusDm_, &smoothMinusDm_,
                     &smoothTrueRange_, &dx_}) {
    line->fill(0.0);
  }

  for (int i = 0; i < m; ++i) {
    const double h = q.high[i], l = q.low[i];
    const double olderHigh = q.high[i + 1], olderLow = q.low[i + 1], olderClose = q.adjClose[i + 1];
    double up = h > olderHigh ? h - olderHigh : 0.0;
    double down = l < olderLow ? olderLow - l : 0.0;
    // Only the larger move counts; an outside bar with equal moves counts as a down move.
    if (up > 0.0 && down > 0.0) {
      if (up < down)
        up = 0.0;
      else if (down < up)
        down = 0.0;
    }
    if (up == down) up = 0.0;
    plusDm_[i] = up;
    minusDm_[i] = down;
    trueRange_[i] =
        std::max({std::fabs(h - l), std::fabs(h - olderClose), std::fabs(l - olderClose)});
  }

  // Exponential smoothing with 2/(p+1), seeded with the plain mean of the oldest p bars.
  const double keep = (p - 1.0) / (p + 1.0);
  const double take = 2.0 / (p + 1.0);
  const int seed = m - p;
  const Line* raw[3] = {&plusDm_, &minusDm_, &trueRange_};
  Line* smooth[3] = {&smoothPlusDm_, &smoothMinusDm_, &smoothTrueRange_};
  for (int s = 0; s < 3; ++s) {
    double sum = 0.0;
    for (int j = seed; j <= m - 1; ++j) sum += (*raw[s])[j];
    (*smooth[s])[seed] = sum / p;
    for (int i = seed - 1; i >= 0; --i) {
      (*smooth[s])[i] = keep * (*smooth[s])[i + 1] + take * (*raw[s])[i];
    }
  }

  for (int i = 0; i <= m - p - 1; ++i) {
    if (smoothTrueRange_[i] != 0.0) {
      diPlus[i] = smoothPlusDm_[i] / smoothTrueRange_[i] * 100.0;
      diMinus[i] = smoothMinusDm_[i] / smoothTrueRange_[i] * 100.0;
    }
    const double sum = diPlus[i] + diMinus[i];
    if (sum != 0.0) dx_[i] = std::fabs(diPlus[i] - diMinus[i]) / sum;
  }

  const int k = m - 2 * p;
  double sum = 0.0;
  for (int j = k; j <= k + p - 1; ++j) sum += dx_[j];
  adx[k] = sum / p;
  for (int i = k - 1; i >= 0; --i) adx[i] = keep * adx[i + 1] + take * dx_[i];
  for (int i = k; i >= 0; --i) adx[i] *= 100.0;
  return true;
}

void FlowPane::ScanDmi(const AnalysisPane& q) {
  ScanCrossings(kDmiCrossing, q, diPlus, diMinus, dmiSignals, dmiTrend);
}

// ---- CCI ----

void FlowPane::ComputeCci(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int p = Period(q, Param::CciPeriod);
  const int a = Period(q, Param::CciAverage);
  cci.fill(0.0);
  cciMa.fill(0.0);
  typicalAverage_.fill(0.0);
  // An average over no bars is meaningless; such a period computes nothing.
  if (p < 1) return;

  const Line typical = TypicalPrices(q);
  for (int i = n - p; i >= 0; --i) {
    double sum = 0.0;
    for (int j = i; j < i + p; ++j) sum += ValueAt(typical, j);
    Set(typicalAverage_, i, sum / p);
  }
  for (int i = n - 2 * p - 1; i >= 0; --i) {
    // Each bar's typical price is measured against that bar's own average.
    double deviation = 0.0;
    for (int j = i; j < i + p; ++j)
      deviation += std::fabs(typicalAverage_[j] - ValueAt(typical, j));
    deviation /= p;
    if (deviation != 0.0) {
      cci[i] = (ValueAt(typical, i) - typicalAverage_[i]) / 0.015 / deviation;
    }
  }
  AverageCci(n, p, a, cci, cciMa);
}

void FlowPane::ScanCci(const AnalysisPane& q) {
  ScanCrossings(kCciCrossing, q, cci, cciMa, cciSignals, cciTrend);
}

}  // namespace tarvex
