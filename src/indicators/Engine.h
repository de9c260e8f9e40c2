#pragma once
#include <algorithm>
#include <array>

#include "core/Series.h"
#include "core/Trend.h"

namespace tarvex {

// The averaging helpers that every indicator component shares. Series are newest first;
// entries at index kMaxBars or beyond (and below 0) read as 0.0, and writes there are dropped.
// None of them allocates on the heap. Bounds are computed in 64-bit arithmetic, so any period
// or start bar, however absurd, only makes the loops empty or full.

// Simple average of the positive prices over p bars, for bars 0..n-p. Prices of 0 or below
// count as missing, not as zero; a window without a positive price gives 0. `out` must already
// be zero: entries outside 0..n-p are left untouched.
void SmaOfPrice(const Line& price, int n, int p, Line& out);

// Simple average of `in` over p bars, for bars s down to 0; every other entry becomes 0. A
// period below 1 gives sums of empty windows, that is 0. `in` and `out` may be the same line.
void SmaOfSeries(int s, int p, const Line& in, Line& out);

// The window sums of one input, of a period that only grows: growing it by one bar adds the
// next entry to every sum, the very addition the next step of a window sum makes, so each sum
// has the bits a sum over the whole window gives. Work space of one caller; Forget when the
// input changes.
struct WindowSums {
  Line sums{};
  int period = 0;

  void Forget() {
    sums.fill(0.0);
    period = 0;
  }
  // Makes the sums those of in[i..i+p-1] for every bar i (starting again for a shorter period).
  void Reach(const Line& in, int p);
};

// SmaOfSeries of `in` with its window sums taken from (and grown in) `sums`, which are kept for
// `in`; without sums, as above.
void SmaOfSeries(int s, int p, const Line& in, Line& out, WindowSums* sums);

// Exponential average with smoothing 2/(p+1), for bars s down to 0, seeded with the simple
// average of the p entries just older than s. When s < p it returns without touching `out`;
// otherwise every other entry becomes 0. A period below 1 has no meaning (p = -1 would divide
// by zero) and is treated like a start bar too near: `out` stays untouched. `in` and `out` may
// be the same line.
void SeededEma(int s, int p, const Line& in, Line& out);

// Tillson's T3 with volume factor a: six chained seeded averages with the same start bar and
// period, combined over all entries. `in` and `out` may be the same line.
void T3Filter(int s, int p, double a, const Line& in, Line& out);

// Last index of the window i..i+p-1 that lies inside a line; the rest reads 0.0.
inline long long WindowLast(long long i, int p) {
  return std::min<long long>(i + p - 1, kMaxBars - 1);
}

// Smoothing of an exponential average of period p. A period below 1 (kept out by the parameter
// loader, but possible in a hand-edited candidate) would divide by zero at -1; it is taken as
// 1, so the average simply follows its input.
inline double EmaAlpha(int p) {
  return 2.0 / (std::max(p, 1) + 1.0);
}

// The highest and lowest entries of each window x[i..i+w-1] for bars i = 0..last (entries past
// the line read 0.0), found with a monotone queue so that each bar enters and leaves once; the
// extremes are exact. Work space of one caller, allocated once with it.
struct WindowExtremes {
  Line highest{};
  Line lowest{};
  std::array<int, 1024> maxQueue{};
  std::array<int, 1024> minQueue{};

  // The window and the last bar of the last search (0: none since Forget).
  int width = 0;
  int lastBar = -1;

  // Fills `highest` and `lowest` for bars 0..min(last, 399); nothing when w < 1 or last < 0.
  void Find(const Line& x, int w, int last);
  // As Find, over the line the last search was over, unchanged since (Forget when it changes):
  // a wider window over no more bars widens the windows found, each extreme meeting only the
  // older entries the wider window adds (the same extremes, and of equal entries the same
  // newest one); any other search is made anew.
  void FindWider(const Line& x, int w, int last);
  void Forget() { width = 0; }
};

// Which bar of a crossing may touch the other line: a rule crosses when line A lies strictly
// beyond line B on both bars, or may lie on it on the newer bar i, or on the older bar i+1.
enum class Touch { Neither, Newer, Older };

// Line A crossing line B upwards on bar i (tested against the older bar i+1).
inline bool CrossesUp(const Line& a, const Line& b, long long i, Touch touch) {
  const double aNow = ValueAt(a, i), bNow = ValueAt(b, i);
  const double aBefore = ValueAt(a, i + 1), bBefore = ValueAt(b, i + 1);
  const bool now = touch == Touch::Newer ? aNow >= bNow : aNow > bNow;
  const bool before = touch == Touch::Older ? aBefore <= bBefore : aBefore < bBefore;
  return now && before;
}
// Line A crossing line B downwards on bar i: the mirror image.
inline bool CrossesDown(const Line& a, const Line& b, long long i, Touch touch) {
  const double aNow = ValueAt(a, i), bNow = ValueAt(b, i);
  const double aBefore = ValueAt(a, i + 1), bBefore = ValueAt(b, i + 1);
  const bool now = touch == Touch::Newer ? aNow <= bNow : aNow < bNow;
  const bool before = touch == Touch::Older ? aBefore >= bBefore : aBefore > bBefore;
  return now && before;
}

// The trend of a line against its reference on the newest bar: rising only when strictly
// above.
inline const char* TrendAbove(const Line& line, const Line& reference) {
  return TrendOf(line[0] > reference[0]);
}

// A parameter read from a user's file, limited to +-kParamLimit before it enters bound
// arithmetic. With at most 400 bars, every loop a period bounds is already empty (or covers
// every bar) long before that limit, so the limit changes no result; it only keeps sums such as
// n - p - q free of integer overflow.
inline constexpr int kParamLimit = 100000;
int LimitParam(int value);
// A real parameter used as a whole number: truncated towards zero, limited like LimitParam; a
// value that is not a number counts as 0.
int TruncateParam(double value);

// The number of bars a component may read: `barCount` kept within 0..kMaxBars.
int UsableBars(int barCount);

// The first bar a scan "i from 0 while i < bound" does not reach, kept within the line.
long long ScanEnd(long long bound);

}  // namespace tarvex
