#include "indicators/Formulas.h"

#include <algorithm>
#include <cstring>

namespace tarvex {

namespace {

// The TXI gains are stored as whole numbers: alpha = (a - 900) / 1000, beta = (b - 400) /
// 10000, gamma = (g - 700) / 1000000.
constexpr double kAlphaOffset = 900.0, kAlphaScale = 1000.0;
constexpr double kBetaOffset = 400.0, kBetaScale = 10000.0;
constexpr double kGammaOffset = 700.0, kGammaScale = 1000000.0;

// Two lanes (also the bars where lanes start, as doubles, which compare in one instruction).
using LanePair = double __attribute__((vector_size(16)));
constexpr std::size_t kLanePairs = kLanes / 2;
static_assert(kLanes % 2 == 0);

LanePair Broadcast(double x) {
  return LanePair{x, x};
}

LanePair PairAt(const std::array<double, kLanes>& lanes, std::size_t pair) {
  LanePair v;
  std::memcpy(&v, lanes.data() + 2 * pair, sizeof v);
  return v;
}

// The pairs that hold the first `lanes` lanes.
std::size_t PairsOf(int lanes) {
  return static_cast<std::size_t>(std::clamp(lanes, 0, kLanes) + 1) / 2;
}

// Clears the first `count` lanes from bar `from` on: the lane loops write every bar below it.
void ClearLanesFrom(LaneLines& lines, std::size_t count, long long from) {
  const auto first = static_cast<std::ptrdiff_t>(std::clamp<long long>(from, 0, kMaxBars));
  for (std::size_t lane = 0; lane < count; ++lane)
    std::fill(lines[lane].begin() + first, lines[lane].end(), 0.0);
}

void StorePair(LaneLines& lines, std::size_t pair, std::size_t bar, LanePair v) {
  lines[2 * pair][bar] = v[0];
  lines[2 * pair + 1][bar] = v[1];
}

LanePair LoadPair(const LaneLines& lines, std::size_t pair, std::size_t bar) {
  return LanePair{lines[2 * pair][bar], lines[2 * pair + 1][bar]};
}

// One step of an exponential average: `previous` moves towards `value` by `alpha`. V is a
// double or a LanePair.
template <class V>
V ExponentialStep(V previous, V value, V alpha) {
  return (value - previous) * alpha + previous;
}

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
  SmoothStochasticK(seed, alphaK, raw, flat, k);
  SmoothStochasticD(seed, alphaD, k, flat, d, j);
}

// Each step starts from kStochasticSeed at the seed bar; the seed is carried in a variable too,
// so that a seed bar just past the line still counts. A flat window keeps %K and %D.
void SmoothStochasticK(long long seed, double alphaK, const Line& raw, const FlatBars& flat,
                       Line& k) {
  k.fill(0.0);
  if (seed < 0) return;
  double previousK = kStochasticSeed;
  if (seed < kMaxBars) k[static_cast<std::size_t>(seed)] = kStochasticSeed;
  for (long long i = std::min<long long>(seed, kMaxBars) - 1; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    if (!flat[b]) previousK = ExponentialStep(previousK, raw[b], alphaK);
    k[b] = previousK;
  }
}

void SmoothStochasticD(long long seed, double alphaD, const Line& k, const FlatBars& flat, Line& d,
                       Line& j) {
  d.fill(0.0);
  j.fill(0.0);
  if (seed < 0) return;
  double previousD = kStochasticSeed;
  if (seed < kMaxBars) d[static_cast<std::size_t>(seed)] = kStochasticSeed;
  for (long long i = std::min<long long>(seed, kMaxBars) - 1; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    if (!flat[b]) previousD = ExponentialStep(previousD, k[b], alphaD);
    d[b] = previousD;
    j[b] = 3 * k[b] - 2 * previousD;
  }
}

void SmoothStochasticDs(long long seed, const std::array<double, kLanes>& alphas, int lanes,
                        const Line& k, const FlatBars& flat, LaneLines& d) {
  const std::size_t pairs = PairsOf(lanes);
  ClearLanesFrom(d, 2 * pairs, seed < 0 ? 0 : seed);
  if (seed < 0) return;
  std::array<LanePair, kLanePairs> previous, alpha;
  for (std::size_t p = 0; p < pairs; ++p) {
    previous[p] = Broadcast(kStochasticSeed);
    alpha[p] = PairAt(alphas, p);
  }
  if (seed < kMaxBars)
    for (std::size_t lane = 0; lane < 2 * pairs; ++lane)
      d[lane][static_cast<std::size_t>(seed)] = kStochasticSeed;
  for (long long i = std::min<long long>(seed, kMaxBars) - 1; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    if (!flat[b]) {
      const LanePair value = Broadcast(k[b]);
      for (std::size_t p = 0; p < pairs; ++p)
        previous[p] = ExponentialStep(previous[p], value, alpha[p]);
    }
    for (std::size_t p = 0; p < pairs; ++p) StorePair(d, p, b, previous[p]);
  }
}

bool StochasticSmootherRuns(int s, int w) {
  return s + 1 >= 0 && s + 1 < kMaxBars && w >= 1;
}

namespace {

// Where x stands between the lowest and the highest entry of its window, 0 to 100 (the window
// has a range).
double WhereInRange(double x, double lowest, double highest) {
  return (x - lowest) * 100.0 / (highest - lowest);
}

// One step of the stochastic smoother: the previous value weighs k of 6 against the bar's raw
// stochastic. V is a double or a LanePair.
template <class V>
V SmootherStep(V previous, V raw, V k) {
  return (k * previous + (6.0 - k) * raw) / 6.0;
}

constexpr double kSmootherStart = 50.0;

}  // namespace

void StochasticSmoother(int s, int w, double k, const Line& x, WindowExtremes& extremes, Line& y) {
  if (StochasticSmootherRuns(s, w)) extremes.Find(x, w, s);
  StochasticSmootherOver(s, w, k, x, extremes, y);
}

void StochasticSmootherOver(int s, int w, double k, const Line& x, const WindowExtremes& extremes,
                            Line& y) {
  y.fill(0.0);
  if (!StochasticSmootherRuns(s, w)) return;
  y[static_cast<std::size_t>(s + 1)] = kSmootherStart;
  for (int i = s; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double highest = extremes.highest[b], lowest = extremes.lowest[b];
    if (highest != lowest)
      y[b] = SmootherStep(y[b + 1], WhereInRange(x[b], lowest, highest), k);
    else
      y[b] = y[b + 1];
  }
  for (int i = s; i >= 0; --i) y[static_cast<std::size_t>(i)] -= kSmootherStart;
}

// Each lane's raw stochastic is written into its own line first (its window's extremes are
// found one window at a time), then the recurrences of all lanes run side by side, so that the
// latency of one lane's step is hidden behind the others'. A lane that has not started, or a
// flat window, keeps its value; lanes start from kSmootherStart at their own start bars.
void StochasticSmoothers(int s, const std::array<int, kLanes>& windows, int lanes, double k,
                         const Line& x, WindowExtremes& extremes, LaneLines& y) {
  const std::size_t pairs = PairsOf(lanes);
  // A lane's start bar, which may be -1 (it only sets bar 0); a lane that does not run starts
  // past every bar.
  constexpr double kNeverStarts = -2.0;
  std::array<LanePair, kLanePairs> start{};
  std::array<std::array<bool, kLanes>, kMaxBars> flat{};
  int oldest = -1;
  for (std::size_t lane = 0; lane < 2 * pairs; ++lane) {
    const int w = windows[lane], first = s - w;
    const bool runs = StochasticSmootherRuns(first, w);
    start[lane / 2][lane % 2] = runs ? first : kNeverStarts;
    if (!runs) continue;
    oldest = std::max(oldest, first);
    extremes.FindWider(x, w, first);
    for (int i = first; i >= 0; --i) {
      const auto b = static_cast<std::size_t>(i);
      const double highest = extremes.highest[b], lowest = extremes.lowest[b];
      flat[b][lane] = highest == lowest;
      if (!flat[b][lane]) y[lane][b] = WhereInRange(x[b], lowest, highest);
    }
  }
  ClearLanesFrom(y, 2 * pairs, oldest + 1);
  using LaneMask = decltype(LanePair{} < LanePair{});
  const LanePair weight = Broadcast(k);
  std::array<LanePair, kLanePairs> previous;
  previous.fill(Broadcast(kSmootherStart));
  for (int i = oldest; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const LanePair bar = Broadcast(i);
    for (std::size_t p = 0; p < pairs; ++p) {
      const LaneMask flatPair = {-static_cast<long>(flat[b][2 * p]),
                                 -static_cast<long>(flat[b][2 * p + 1])};
      const LaneMask keep = (bar > start[p]) | flatPair;
      const LanePair next = SmootherStep(previous[p], LoadPair(y, p, b), weight);
      previous[p] = keep ? previous[p] : next;
      StorePair(y, p, b, previous[p] - kSmootherStart);
    }
  }
  for (std::size_t lane = 0; lane < 2 * pairs; ++lane)
    if (const double first = start[lane / 2][lane % 2]; first != kNeverStarts)
      y[lane][static_cast<std::size_t>(first + 1)] = kSmootherStart;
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

namespace {

// The first bar an ITA filters: the older of the smoothed stochastic's and the confirmation's
// first bars.
int FirstFilteredBar(int n, int t, int u, int v) {
  return std::min(std::max(n - t - u, n - v), kMaxBars - 1);
}

// One bar of the ITA: the value held after a bar whose smoothed stochastic is `now` (`older` on
// the bar before) and whose confirmation is `c`. Held while the confirmation or the direction of
// the move contradicts it (evaluated without branches: the bars' outcomes are unpredictable).
// V is a double, or a vector of doubles for several windows at once.
template <class V>
V ItaHeld(V held, V now, V older, V c) {
  const auto below = now<held, above = now> held;
  const auto hold = (below & ((c > kItaConfirmLevel) | (now > older))) |
                    (above & ((c < -kItaConfirmLevel) | (now < older)));
  return hold ? held : now;
}

}  // namespace

void ItaFilter(int n, int t, int u, int v, const Line& smooth, const Line& confirm, Line& filtered,
               Line& ita) {
  filtered.fill(0.0);
  const int f = FirstFilteredBar(n, t, u, v);
  // The bar before the first one filtered is still 0 (or lies past the line and reads 0).
  double held = 0.0;
  for (int i = f; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    held = ItaHeld(held, smooth[b], ValueAt(smooth, i + 1), confirm[b]);
    filtered[b] = held;
  }
  const auto shown = static_cast<std::size_t>(std::clamp(n, 0, kMaxBars));
  std::copy_n(filtered.begin(), shown, ita.begin());
  std::fill(ita.begin() + static_cast<std::ptrdiff_t>(shown), ita.end(), 0.0);
}

// A lane holds 0 until its window's first filtered bar, as ItaFilter's line does; the lanes run
// together, two to a vector, so that a bar's steps of all windows take a few instructions. Only
// the bars older than some lane's first bar need to tell the lanes apart.
void ItaFilters(int n, int t, int u, const std::array<int, kLanes>& windows, const Line& smooth,
                const BarLanes& confirm, LaneLines& ita) {
  std::array<LanePair, kLanePairs> first{};
  int oldest = -1, newest = kMaxBars - 1;
  for (std::size_t k = 0; k < kLanes; ++k) {
    const int bar = windows[k] < 1 ? -1 : FirstFilteredBar(n, t, u, windows[k]);
    first[k / 2][k % 2] = bar;
    oldest = std::max(oldest, bar);
    if (windows[k] >= 1) newest = std::min(newest, bar);
  }
  ClearLanesFrom(ita, kLanes, oldest + 1);
  std::array<LanePair, kLanePairs> held{};
  const auto step = [&](int i, auto keep) {
    const auto b = static_cast<std::size_t>(i);
    const LanePair now = Broadcast(smooth[b]), older = Broadcast(ValueAt(smooth, i + 1));
    for (std::size_t p = 0; p < kLanePairs; ++p) {
      held[p] = keep(p, ItaHeld(held[p], now, older, PairAt(confirm[b], p)));
      StorePair(ita, p, b, held[p]);
    }
  };
  int i = oldest;
  for (; i >= 0 && i > newest; --i) {
    const LanePair bar = Broadcast(i);
    step(i, [&](std::size_t p, LanePair next) { return bar <= first[p] ? next : held[p]; });
  }
  for (; i >= 0; --i) step(i, [](std::size_t, LanePair next) { return next; });
}

TxiGains DecodeTxiGains(int codedAlpha, int codedBeta, double codedGamma) {
  return {(codedAlpha - kAlphaOffset) / kAlphaScale, (codedBeta - kBetaOffset) / kBetaScale,
          (codedGamma - kGammaOffset) / kGammaScale};
}

namespace {

// The state of the tracking filter. V is a double or a LanePair.
template <class V>
struct TrackingState {
  V level, velocity, acceleration;
};

// One bar of the tracking filter: the state after the bar's input x, and its forecast one bar
// ahead.
template <class V>
V TrackingStep(TrackingState<V>& s, V alpha, V beta, V gamma, V x) {
  const V predictedLevel = s.level + s.velocity + s.acceleration / 2.0;
  const V predictedVelocity = s.velocity + s.acceleration;
  const V residual = x - predictedLevel;
  s.level = predictedLevel + alpha * residual;
  s.velocity = predictedVelocity + beta * residual;
  s.acceleration = s.acceleration + 2.0 * gamma * residual;
  return s.level + s.velocity + s.acceleration / 2.0;
}

// The bar the filter starts on (it starts at rest on the bar before): bars past the line read
// 0.0, so a start beyond them begins at rest on zeros, the same as starting at the oldest bar of
// the line from a zero state.
long long TrackingStart(long long t) {
  return std::min<long long>(t, kMaxBars - 1);
}

}  // namespace

void TrackingFilter(long long t, const TxiGains& gains, const Line& input, Line& out) {
  out.fill(0.0);
  if (t + 1 < 0) return;  // the seed bar would lie before bar 0
  const long long start = TrackingStart(t);
  TrackingState<double> state{ValueAt(input, start + 1), 0.0, 0.0};
  for (long long i = start; i >= 0; --i)
    out[static_cast<std::size_t>(i)] =
        TrackingStep(state, gains.alpha, gains.beta, gains.gamma, ValueAt(input, i));
}

void TrackingFilters(long long t, const TxiGains& gains, const std::array<double, kLanes>& gammas,
                     int lanes, const Line& input, LaneLines& out) {
  const std::size_t pairs = PairsOf(lanes);
  if (t + 1 < 0) {
    ClearLanesFrom(out, 2 * pairs, 0);
    return;
  }
  const long long start = TrackingStart(t);
  ClearLanesFrom(out, 2 * pairs, start + 1);
  std::array<TrackingState<LanePair>, kLanePairs> state;
  std::array<LanePair, kLanePairs> gamma;
  for (std::size_t p = 0; p < pairs; ++p) {
    state[p] = {Broadcast(ValueAt(input, start + 1)), Broadcast(0.0), Broadcast(0.0)};
    gamma[p] = PairAt(gammas, p);
  }
  const LanePair alpha = Broadcast(gains.alpha), beta = Broadcast(gains.beta);
  for (long long i = start; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const LanePair x = Broadcast(ValueAt(input, i));
    for (std::size_t p = 0; p < pairs; ++p)
      StorePair(out, p, b, TrackingStep(state[p], alpha, beta, gamma[p], x));
  }
}

}  // namespace tarvex
