#include "indicators/AveragesPane.h"

#include <algorithm>
#include <cmath>

#include "core/AnalysisPane.h"
#include "indicators/CrossingRule.h"
#include "indicators/Engine.h"
#include "indicators/Formulas.h"
#include "indicators/PaneAccess.h"

namespace tarvex {

namespace {

using Index = long long;

using pane::Period;

constexpr std::array<Param, 7> kMaPeriod = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                            Param::Ma5, Param::Ma6, Param::Ma7};
constexpr std::array<Param, 4> kVolumePeriod = {Param::VolMa1, Param::VolMa2, Param::VolMa3,
                                                Param::VolMa4};

// The envelope: its width comes from the newest 31 bars and a 10-bar average of the price.
constexpr int kEnvelopeBars = 30;
constexpr int kEnvelopeAverage = 10;
constexpr double kEnvelopeScale = 0.9;
constexpr int kEnvelopeMinBars = 40;  // the envelope scans need more bars than this
constexpr double kBollingerFactor = 1.8;

// MA1 crossing MA2: a buy may touch on the older bar, a sell on the newer one; the signal is
// marked below or above the bar. Each side stops once it is settled.
constexpr ScanBound kMaCrossBound = BarsLess({Param::Ma2}, 0, BoundClamp::Capacity);
constexpr CrossingRule kMaCrossing = {{Touch::Older, kMaCrossBound, PriceAt::BuyMark},
                                      {Touch::Newer, kMaCrossBound, PriceAt::SellMark},
                                      0.3,
                                      Settle::PerSide,
                                      TrendRule::LineAbove};

// Percent change from `base` to `now`. A missing base price (0 or less) gives 0.0 rather than
// an infinity in the readouts.
double PercentChange(double now, double base) {
  return base > 0 ? (now - base) * 100 / base : 0.0;
}

// The Bollinger scans stop short of the oldest bar by the deviation window plus MA3's period
// (not the middle line's) plus 25 bars.
Index BollingerScanEnd(const AnalysisPane& q) {
  return ScanEnd(Index{UsableBars(q.barCount)} -
                 (Index{Period(q, Param::BollWindow)} + Period(q, Param::Ma3) + 25));
}

}  // namespace

bool SimpleAverages(const AnalysisPane& q) {
  return ParamText(q, Param::MaKind) == "0";
}

void AveragesPane::Compute(const AnalysisPane& q) {
  Reset();
  ComputeChanges(q);
  ComputeMovingAverages(q);
  ScanMaCross(q);
  ComputeBollinger(q);
  ScanBollingerBuys(q);
  ScanBollingerSells(q);
  ComputeEnvelope(q);
  if (UsableBars(q.barCount) > kEnvelopeMinBars) {
    ScanEnvelopeBuys(q);
    ScanEnvelopeSells(q);
  }
  ComputeVolumeAverages(q);
}

void AveragesPane::Reset() {
  for (Line& line : ma) line.fill(0.0);
  bollUpper.fill(0.0);
  bollLower.fill(0.0);
  envUpper.fill(0.0);
  envLower.fill(0.0);
  for (Line& line : volMa) line.fill(0.0);
  maCross.Reset();
  bollinger.Reset();
  envelope.Reset();
  maTrend = kTrendNone;
}

void AveragesPane::ComputeChanges(const AnalysisPane& q) {
  const Line& price = q.adjClose;
  change1Pct = PercentChange(price[0], price[1]);
  change5Pct = PercentChange(price[0], price[5]);
}

void AveragesPane::ComputeMovingAverages(const AnalysisPane& q) {
  const int n = UsableBars(q.barCount);
  const bool simple = SimpleAverages(q);
  // Each line is cleared too, so that a re-run with a period too long for the data (the seeded
  // EMA then leaves its output untouched) shows no line rather than the previous one.
  for (std::size_t k = 0; k < ma.size(); ++k)
    MovingAverageLine(q.adjClose, n, Period(q, kMaPeriod[k]), simple, ma[k]);
}

void AveragesPane::ScanMaCross(const AnalysisPane& q) {
  ScanCrossings(kMaCrossing, q, ma[0], ma[1], maCross, maTrend);
}

void AveragesPane::ComputeBollinger(const AnalysisPane& q) {
  const int n = UsableBars(q.barCount);
  const int w = Period(q, Param::BollWindow);
  const int m = Period(q, Param::BollMiddle);
  bollUpper.fill(0.0);
  bollLower.fill(0.0);
  bollMiddle_.fill(0.0);
  SmaOfPrice(q.adjClose, n, m, bollMiddle_);
  const Index last = std::min<Index>(Index{n} - w - m - 2, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    // Each deviation is taken against the middle line at its own bar.
    double squares = 0.0;
    for (Index j = i; j <= WindowLast(i, w); ++j) {
      const double deviation = ValueAt(q.adjClose, j) - ValueAt(bollMiddle_, j);
      squares += deviation * deviation;
    }
    const double d = w > 0 ? std::sqrt(squares / w) * kBollingerFactor : 0.0;
    const double middle = bollMiddle_[static_cast<std::size_t>(i)];
    bollUpper[static_cast<std::size_t>(i)] = middle + d;
    bollLower[static_cast<std::size_t>(i)] = middle - d;
  }
}

void AveragesPane::ScanBollingerBuys(const AnalysisPane& q) {
  const Line& p = q.adjClose;
  const Index end = BollingerScanEnd(q);
  for (Index i = 0; i < end; ++i) {
    if (ValueAt(p, i + 1) < ValueAt(bollLower, i + 1) && ValueAt(p, i) >= ValueAt(p, i + 1))
      bollinger.AddBuy(static_cast<int>(i), BuyMark(q, i, 1.0), kBollingerIncrement);
  }
}

void AveragesPane::ScanBollingerSells(const AnalysisPane& q) {
  const Line& p = q.adjClose;
  const Index end = BollingerScanEnd(q);
  for (Index i = 0; i < end; ++i) {
    if (ValueAt(p, i + 1) > ValueAt(bollUpper, i + 1) && ValueAt(p, i) <= ValueAt(p, i + 1))
      bollinger.AddSell(static_cast<int>(i), SellMark(q, i, 1.0), kBollingerIncrement);
  }
}

void AveragesPane::ComputeEnvelope(const AnalysisPane& q) {
  const Line& p = q.adjClose;
  const int n = UsableBars(q.barCount);
  const int k = n < 42 ? n - 12 : kEnvelopeBars;
  envUpper.fill(0.0);
  envLower.fill(0.0);
  SmaOfSeries(k + 12, kEnvelopeAverage, p, envAverage_);
  // The width is set by the third-largest distinct relative deviation: the two largest are
  // treated as outliers. A bar without a price repeats the previous bar's deviation.
  double d1 = 0.0, d2 = 0.0, d3 = 0.0;
  double deviation = 0.0;
  for (int i = 0; i <= k; ++i) {
    const double price = p[static_cast<std::size_t>(i)];
    if (price > 0) deviation = std::fabs(price - envAverage_[static_cast<std::size_t>(i)]) / price;
    if (deviation > d1) {
      d3 = d2;
      d2 = d1;
      d1 = deviation;
    } else if (deviation < d1 && deviation > d2) {
      d3 = d2;
      d2 = deviation;
    } else if (deviation < d2 && deviation > d3) {
      d3 = deviation;
    }
  }
  envWidth = kEnvelopeScale * d3;
  for (int i = 0; i <= k; ++i) {
    const auto b = static_cast<std::size_t>(i);
    envUpper[b] = envAverage_[b] + envWidth * p[b];
    envLower[b] = envAverage_[b] - envWidth * p[b];
  }
}

// The envelope scans run only with more than 40 bars; they check it themselves so that a
// direct call on a short series finds nothing, as the full computation does.
void AveragesPane::ScanEnvelopeBuys(const AnalysisPane& q) {
  if (UsableBars(q.barCount) <= kEnvelopeMinBars) return;
  const Line& p = q.adjClose;
  for (Index i = 0; i < kEnvelopeBars; ++i) {
    if (ValueAt(p, i + 1) < ValueAt(envLower, i + 1) && ValueAt(p, i) > ValueAt(p, i + 1))
      envelope.AddBuy(static_cast<int>(i), BuyMark(q, i, 0.5), kEnvelopeBuyIncrement);
  }
}

void AveragesPane::ScanEnvelopeSells(const AnalysisPane& q) {
  if (UsableBars(q.barCount) <= kEnvelopeMinBars) return;
  const Line& p = q.adjClose;
  for (Index i = 0; i < kEnvelopeBars; ++i) {
    if (ValueAt(p, i) > ValueAt(envUpper, i) && ValueAt(p, i + 1) > ValueAt(envUpper, i + 1) &&
        ValueAt(p, i) < ValueAt(p, i + 1))
      envelope.AddSell(static_cast<int>(i), SellMark(q, i, 0.5), kEnvelopeSellIncrement);
  }
}

void AveragesPane::ComputeVolumeAverages(const AnalysisPane& q) {
  const int n = UsableBars(q.barCount);
  // Unlike the price averages, bars with volume 0 count in the average.
  for (std::size_t k = 0; k < volMa.size(); ++k) {
    const int p = Period(q, kVolumePeriod[k]);
    SmaOfSeries(n - p, p, q.volume, volMa[k]);
  }
}

}  // namespace tarvex
