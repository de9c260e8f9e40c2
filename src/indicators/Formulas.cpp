#include "indicators/Formulas.h"

#include <algorithm>

namespace tarvex {

namespace {

// The TXI gains are stored as whole numbers: alpha = (a - 900) / 1000, beta = (b - 400) /
// 10000, gamma = (g - 700) / 1000000.
constexpr double kAlphaOffset = 900.0, kAlphaScale = 1000.0;
constexpr double kBetaOffset = 400.0, kBetaScale = 10000.0;
constexpr double kGammaOffset = 700.0, kGammaScale = 1000000.0;

}  // namespace

void MovingAverageLine(const Line& price, int n, int p, bool simple, Line& out) {
  out.fill(0.0);
  if (simple)
    SmaOfPrice(price, n, p, out);
  else
    SeededEma(n - p, p, price, out);
}

void RawStochastic(const Line& x, int w, int last, WindowExtremes& extremes, Line& raw,
                   FlatBars& flat) {
  last = std::min(last, kMaxBars - 1);
  extremes.Find(x, w, last);
  for (int i = last; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double highest = extremes.highest[b], lowest = extremes.lowest[b];
    flat[b] = highest == lowest;
    if (!flat[b]) raw[b] = (x[b] - lowest) * 100 / (highest - lowest);
  }
}

void SmoothStochastic(long long seed, double alphaK, double alphaD, const Line& raw,
                      const FlatBars& flat, Line& k, Line& d, Line& j) {
  k.fill(0.0);
  d.fill(0.0);
  j.fill(0.0);
  if (seed < 0) return;
  // The seeds are carried in variables too, so that a seed bar just past the line still counts.
  double previousK = kStochasticSeed, previousD = kStochasticSeed;
  if (seed < kMaxBars) {
    k[static_cast<std::size_t>(seed)] = kStochasticSeed;
    d[static_cast<std::size_t>(seed)] = kStochasticSeed;
  }
  for (long long i = std::min<long long>(seed, kMaxBars) - 1; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    double kNow = previousK, dNow = previousD;  // a flat window keeps %K and %D
    if (!flat[b]) {
      kNow = (raw[b] - previousK) * alphaK + previousK;
      dNow = (kNow - previousD) * alphaD + previousD;
    }
    k[b] = kNow;
    d[b] = dNow;
    j[b] = 3 * kNow - 2 * dNow;
    previousK = kNow;
    previousD = dNow;
  }
}

void StochasticSmoother(int s, int w, double k, const Line& x, WindowExtremes& extremes, Line& y) {
  y.fill(0.0);
  if (s + 1 < 0 || s + 1 >= kMaxBars || w < 1) return;
  y[static_cast<std::size_t>(s + 1)] = 50.0;
  extremes.Find(x, w, s);
  for (int i = s; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double highest = extremes.highest[b], lowest = extremes.lowest[b];
    if (highest != lowest) {
      const double raw = (x[b] - lowest) * 100.0 / (highest - lowest);
      y[b] = (k * y[b + 1] + (6.0 - k) * raw) / 6.0;
    } else {
      y[b] = y[b + 1];
    }
  }
  for (int i = s; i >= 0; --i) y[static_cast<std::size_t>(i)] -= 50.0;
}

void ClampedStochastic(int s, int w, const Line& x, WindowExtremes& extremes, Line& y) {
  y.fill(0.0);
  if (w < 1) return;
  s = std::min(s, kMaxBars - 1);
  extremes.Find(x, w, s);
  for (int i = s; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double highest = extremes.highest[b], lowest = extremes.lowest[b];
    if (highest != lowest)
      y[b] = std::clamp((x[b] - highest) * 100.0 / (highest - lowest), -100.0, 0.0);
  }
  for (int i = s; i >= 0; --i) y[static_cast<std::size_t>(i)] += 50.0;
}

void ItaFilter(int n, int t, int u, int v, const Line& smooth, const Line& confirm, Line& filtered,
               Line& ita) {
  filtered.fill(0.0);
  ita.fill(0.0);
  const int f = std::min(std::max(n - t - u, n - v), kMaxBars - 1);
  for (int i = f; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double held = ValueAt(filtered, i + 1);
    const double now = smooth[b];
    const double older = ValueAt(smooth, i + 1);
    const double c = confirm[b];
    const bool hold = (c > kItaConfirmLevel && now < held) ||
                      (c < -kItaConfirmLevel && now > held) || (now > older && now < held) ||
                      (now < older && now > held);
    filtered[b] = hold ? held : now;
  }
  for (int i = 0; i < n; ++i)
    ita[static_cast<std::size_t>(i)] = filtered[static_cast<std::size_t>(i)];
}

TxiGains DecodeTxiGains(int codedAlpha, int codedBeta, double codedGamma) {
  return {(codedAlpha - kAlphaOffset) / kAlphaScale, (codedBeta - kBetaOffset) / kBetaScale,
          (codedGamma - kGammaOffset) / kGammaScale};
}

void TrackingFilter(long long t, const TxiGains& gains, const Line& input, Line& out) {
  out.fill(0.0);
  if (t + 1 < 0) return;  // the seed bar would lie before bar 0
  // Bars past the line read 0.0, so a start beyond them begins at rest on zeros: the same as
  // starting at the oldest bar of the line from a zero state.
  const long long start = std::min<long long>(t, kMaxBars - 1);
  double level = ValueAt(input, start + 1), velocity = 0.0, acceleration = 0.0;
  for (long long i = start; i >= 0; --i) {
    const double predictedLevel = level + velocity + acceleration / 2;
    const double predictedVelocity = velocity + acceleration;
    const double residual = ValueAt(input, i) - predictedLevel;
    level = predictedLevel + gains.alpha * residual;
    velocity = predictedVelocity + gains.beta * residual;
    acceleration = acceleration + 2 * gains.gamma * residual;
    out[static_cast<std::size_t>(i)] = level + velocity + acceleration / 2;  // one bar ahead
  }
}

}  // namespace tarvex
