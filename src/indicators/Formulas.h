#pragma once
#include <array>

#include "core/Series.h"
#include "indicators/Engine.h"

namespace tarvex {

// The formulas of single indicators that the components compute and that the optimiser's
// candidate loop re-runs on lines it keeps between candidates. Each exists only here; the
// caller passes what it has cached (window extremes, a raw stochastic, a filter input). None
// allocates; each clears its output lines first, except RawStochastic, which writes the bars
// it covers.

// Formulas run for several parameter values at once keep one lane per value: the lanes run side
// by side, two to a vector, so that a bar's step for all of them takes a few instructions. Every
// lane gives exactly the line the formula gives for its value alone.
inline constexpr int kLanes = 16;
using LaneLines = std::array<Line, kLanes>;
// Lanes past the used ones are not computed (they may hold anything).

// ---- moving averages ----

// A price moving average of period p: the simple average of the positive prices, or the seeded
// exponential average from bar n - p.
void MovingAverageLine(const Line& price, int n, int p, bool simple, Line& out);

// ---- stochastic oscillator ----

// %K and %D start from this value at the seed bar.
inline constexpr double kStochasticSeed = 50.0;

// Bars whose window has no range (highest equal to lowest).
using FlatBars = std::array<bool, kMaxBars>;

// The raw stochastic of x over windows of w bars, for bars last..0: where x[i] stands between
// the lowest and the highest entry of x[i..i+w-1], 0 to 100. Flat windows are marked instead.
void RawStochastic(const Line& x, int w, int last, WindowExtremes& extremes, Line& raw,
                   FlatBars& flat);

// %K, %D and %J for bars seed-1..0: %K and %D start from kStochasticSeed at the seed bar and
// follow the raw stochastic exponentially (a flat window keeps both); %J = 3%K - 2%D. Nothing
// when the seed bar lies before bar 0.
void SmoothStochastic(long long seed, double alphaK, double alphaD, const Line& raw,
                      const FlatBars& flat, Line& k, Line& d, Line& j);
// Its two steps: %K from the raw stochastic, then %D and %J from %K (which %D does not change,
// so one %K serves every %D smoothing).
void SmoothStochasticK(long long seed, double alphaK, const Line& raw, const FlatBars& flat,
                       Line& k);
void SmoothStochasticD(long long seed, double alphaD, const Line& k, const FlatBars& flat, Line& d,
                       Line& j);
// %D for the smoothings alphas[0..lanes-1] side by side (without %J).
void SmoothStochasticDs(long long seed, const std::array<double, kLanes>& alphas, int lanes,
                        const Line& k, const FlatBars& flat, LaneLines& d);

// ---- ITA ----

// Volume factor of the T3 of the price, weight (of 6) of the previous value in the smoother,
// and the confirmation level beyond which a move against the price is held back.
inline constexpr double kItaVolumeFactor = 0.618;
inline constexpr double kItaSmootherWeight = 3.0;
inline constexpr double kItaConfirmLevel = 20.0;

// A stochastic of x over w bars, exponentially smoothed with weight k of 6 for the previous
// value, started from 50 at bar s+1 and centred on 0 (range -50..+50). Nothing when s+1 lies
// outside the line.
void StochasticSmoother(int s, int w, double k, const Line& x, WindowExtremes& extremes, Line& y);
// The same over the extremes of x's windows of w bars, found for bars 0..s or more.
void StochasticSmootherOver(int s, int w, double k, const Line& x, const WindowExtremes& extremes,
                            Line& y);
// Whether the smoother computes anything (its start bar s+1 lies on the line and w >= 1).
bool StochasticSmootherRuns(int s, int w);
// The smoothers of x for the windows windows[0..lanes-1] side by side: lane k holds the line
// StochasticSmoother(s - windows[k], windows[k], k, x, ...) gives (0: an unused lane). The
// windows' extremes are found with FindWider, so rising windows widen the last ones found.
void StochasticSmoothers(int s, const std::array<int, kLanes>& windows, int lanes, double k,
                         const Line& x, WindowExtremes& extremes, LaneLines& y);

// Where x stands in its w-bar range for bars s..0: +50 at the window high, -50 at the window
// low; a flat window gives 50.
void ClampedStochastic(int s, int w, const Line& x, WindowExtremes& extremes, Line& y);

// The ITA of n bars from its smoothed stochastic (T3 period t, window u) and its confirmation
// (window v): it follows the smoothed stochastic but holds its value while the confirmation
// contradicts a move, or while a move has not yet passed the held value.
void ItaFilter(int n, int t, int u, int v, const Line& smooth, const Line& confirm, Line& filtered,
               Line& ita);

// The ITA lines of up to kLanes confirmation windows over one smoothed stochastic, side by side.
// Lane k holds window windows[k] (0: an unused lane); confirm[b][k] is its confirmation on bar b,
// and ita[k] receives the line ItaFilter gives it.
using BarLanes = std::array<std::array<double, kLanes>, kMaxBars>;
void ItaFilters(int n, int t, int u, const std::array<int, kLanes>& windows, const Line& smooth,
                const BarLanes& confirm, LaneLines& ita);

// ---- TXI tracking filter ----

// The filter gains, stored coded as whole numbers in the parameter set.
struct TxiGains {
  double alpha = 0.0;
  double beta = 0.0;
  double gamma = 0.0;
};
TxiGains DecodeTxiGains(int codedAlpha, int codedBeta, double codedGamma);

// The tracking filter over `input` from bar t down to 0, starting at rest on input[t+1]: its
// one-bar-ahead forecast into `out`. Nothing when t+1 lies before bar 0.
void TrackingFilter(long long t, const TxiGains& gains, const Line& input, Line& out);
// The filter for the third gains gammas[0..lanes-1] side by side, with the first two gains of
// `gains` (its third is not read).
void TrackingFilters(long long t, const TxiGains& gains, const std::array<double, kLanes>& gammas,
                     int lanes, const Line& input, LaneLines& out);

}  // namespace tarvex
