/*
 * Implements the shared averaging and extreme-finding helpers over fixed-length newest-first
 * lines, plus the clamps that keep parameters and scan bounds within the line. Each averaging step
 * walks from its start bar towards bar 0, so every entry builds on the older entry already
 * written. WindowSums and WindowExtremes carry results between calls, which lets a wider window
 * extend the last one instead of starting over. The caller must Forget them whenever the input
 * line changes.
 */
#include "indicators/Engine.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

using Index = long long;

// Indexes without any range check, so callers keep i within 0..kMaxBars-1.
inline double& Slot(Line& line, Index i) {
  return line[static_cast<std::size_t>(i)];
}
inline double Get(const Line& line, Index i) {
  return line[static_cast<std::size_t>(i)];
}

// Sum of in[i..i+p-1] in index order; entries outside the line read as 0.
double WindowSum(const Line& in, Index i, Index p) {
  // Both ends are clamped to the line, so i=398, p=5 sums only entries 398 and 399, and p<1 gives
  // an empty loop and 0.
  const Index first = std::max<Index>(i, 0);
  const Index last = std::min<Index>(i + p - 1, kMaxBars - 1);
  double sum = 0.0;
  for (Index j = first; j <= last; ++j) sum += Get(in, j);
  return sum;
}

// The input a step that writes `out` reads from: `in` itself, or a copy of it when it is `out`.
const Line* Unaliased(const Line& in, const Line& out, Line& copy) {
  // The copy is needed because callers clear `out` before reading the input, which would otherwise
  // wipe an input that is the same line.
  if (&in != &out) return &in;
  copy = in;
  return &copy;
}

}  // namespace

void SmaOfPrice(const Line& price, int n, int p, Line& out) {
  // With 64-bit bounds, n=10 and p=3 computes bars 0..7, and a p larger than n leaves the loop
  // empty.
  const Index last = std::min<Index>(Index{n} - p, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    const Index end = std::min<Index>(i + p - 1, kMaxBars - 1);
    double sum = 0.0;
    int count = 0;
    for (Index j = i; j <= end; ++j) {
      const double value = ValueAt(price, j);
      if (value > 0) {
        sum += value;
        ++count;
      }
    }
    // Adding to the slot relies on `out` being zero; a window with no positive price keeps that 0,
    // since the division is skipped.
    Slot(out, i) += sum;
    if (count > 0) Slot(out, i) /= count;
  }
}

namespace {

// The simple average of bars s down to 0 from their window sums.
template <class SumAt>
void AverageOfSums(int s, int p, Line& out, SumAt sumAt) {
  out.fill(0.0);
  for (Index i = std::min<Index>(s, kMaxBars - 1); i >= 0; --i) {
    double sum = sumAt(i);
    // A period of 0 or below leaves the sum undivided, and such a sum comes from an empty window,
    // so it is 0.
    if (p > 0) sum /= p;
    Slot(out, i) = sum;
  }
}

}  // namespace

void SmaOfSeries(int s, int p, const Line& in, Line& out) {
  Line copy;  // on the stack: only used when the input is the output
  const Line* src = Unaliased(in, out, copy);
  AverageOfSums(s, p, out, [&](Index i) { return WindowSum(*src, i, p); });
}

void WindowSums::Reach(const Line& in, int p) {
  // A shorter period cannot be reached by adding entries, so the sums are rebuilt from zero.
  if (p < period) Forget();
  for (Index i = 0; i < kMaxBars; ++i) {
    // The entries WindowSum would add after those already summed, in the same order.
    const Index last = WindowLast(i, p);
    double sum = Get(sums, i);
    // The loop starts at the first entry not yet summed: going from period 3 to p=5 adds in[i+3]
    // and then in[i+4].
    for (Index j = i + std::max(period, 0); j <= last; ++j) sum += Get(in, j);
    Slot(sums, i) = sum;
  }
  period = std::max(period, p);
}

void SmaOfSeries(int s, int p, const Line& in, Line& out, WindowSums* sums) {
  if (!sums) {
    SmaOfSeries(s, p, in, out);
    return;
  }
  // The kept sums must belong to `in`; they are only grown here and never checked against it.
  sums->Reach(in, p);
  AverageOfSums(s, p, out, [&](Index i) { return Get(sums->sums, i); });
}

void SeededEma(int s, int p, const Line& in, Line& out) {
  if (s < p || p < 1) return;
  Line copy;  // on the stack: only used when the input is the output
  const Line* src = Unaliased(in, out, copy);
  out.fill(0.0);
  const double alpha = 2.0 / (p + 1.0);
  // The seed is the mean of in[s+1..s+p], read through WindowSum, so any entry past the line
  // counts as 0.
  double previous = WindowSum(*src, Index{s} + 1, p) / p;
  // Bars s down to kMaxBars do not exist and read 0.0: each of them only decays the average.
  if (s >= kMaxBars) previous *= std::pow(1.0 - alpha, static_cast<double>(s - (kMaxBars - 1)));
  for (Index i = std::min<Index>(s, kMaxBars - 1); i >= 0; --i) {
    const double value = (Get(*src, i) - previous) * alpha + previous;
    Slot(out, i) = value;
    previous = value;
  }
}

void T3Filter(int s, int p, double a, const Line& in, Line& out) {
  Line e1{}, e2{}, e3{}, e4{}, e5{}, e6{};
  SeededEma(s, p, in, e1);
  SeededEma(s, p, e1, e2);
  SeededEma(s, p, e2, e3);
  SeededEma(s, p, e3, e4);
  SeededEma(s, p, e4, e5);
  SeededEma(s, p, e5, e6);
  // The four coefficients add up to 1, so a constant input whose averages have all settled comes
  // out unchanged; when s<p all six averages stay zero and so does `out`.
  const double a2 = a * a, a3 = a2 * a;
  const double c1 = -a3;
  const double c2 = 3 * a2 + 3 * a3;
  const double c3 = -6 * a2 - 3 * a - 3 * a3;
  const double c4 = 1 + 3 * a + a3 + 3 * a2;
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = c1 * e6[k] + c2 * e5[k] + c3 * e4[k] + c4 * e3[k];
}

void WindowExtremes::FindWider(const Line& x, int w, int last) {
  last = std::min(last, kMaxBars - 1);
  // Anything but a wider window over no more bars than the previous search falls back to a full
  // search.
  if (width < 1 || w <= width || last < 0 || last > lastBar) {
    Find(x, w, last);
    return;
  }
  for (int added = width; added < w; ++added) {
    for (int i = 0; i <= last; ++i) {
      const auto b = static_cast<std::size_t>(i);
      const double older = ValueAt(x, i + added);
      // The strict comparisons keep the existing, newer entry when an older one is equal.
      highest[b] = older > highest[b] ? older : highest[b];
      lowest[b] = older < lowest[b] ? older : lowest[b];
    }
  }
  width = w;
  lastBar = last;
}

void WindowExtremes::Find(const Line& x, int w, int last) {
  last = std::min(last, kMaxBars - 1);
  // The width is cleared first, so an empty search leaves nothing for FindWider to extend.
  width = 0;
  if (last < 0 || w < 1) return;
  width = w;
  lastBar = last;
  const int first = last + w - 1;
  // Bar j enters the queue at slot first-j at most, so first+1 entries must fit in the 1024 slots.
  if (first + 1 > static_cast<int>(maxQueue.size())) {
    // A window wider than the queues: searched window by window.
    for (int i = 0; i <= last; ++i) {
      double hi = ValueAt(x, i), lo = hi;
      for (int j = i + 1; j < i + w; ++j) {
        hi = std::max(hi, ValueAt(x, j));
        lo = std::min(lo, ValueAt(x, j));
      }
      highest[static_cast<std::size_t>(i)] = hi;
      lowest[static_cast<std::size_t>(i)] = lo;
    }
    return;
  }
  int* maxQ = maxQueue.data();
  int* minQ = minQueue.data();
  int maxHead = 0, maxTail = 0, minHead = 0, minTail = 0;
  for (int j = first; j >= 0; --j) {
    const double v = ValueAt(x, j);
    while (maxTail > maxHead && ValueAt(x, maxQ[maxTail - 1]) <= v) --maxTail;
    maxQ[maxTail++] = j;
    while (minTail > minHead && ValueAt(x, minQ[minTail - 1]) >= v) --minTail;
    minQ[minTail++] = j;
    if (j > last) continue;
    const int oldest = j + w - 1;
    while (maxQ[maxHead] > oldest) ++maxHead;
    while (minQ[minHead] > oldest) ++minHead;
    highest[static_cast<std::size_t>(j)] = ValueAt(x, maxQ[maxHead]);
    lowest[static_cast<std::size_t>(j)] = ValueAt(x, minQ[minHead]);
  }
}

int LimitParam(int value) {
  return std::clamp(value, -kParamLimit, kParamLimit);
}

int UsableBars(int barCount) {
  return std::clamp(barCount, 0, kMaxBars);
}

long long ScanEnd(long long bound) {
  return std::clamp<long long>(bound, 0, kMaxBars);
}

int TruncateParam(double value) {
  // NaN is caught before the clamp because casting a NaN to int is undefined; the clamp keeps the
  // truncating cast within int range.
  if (std::isnan(value)) return 0;
  const double limited = std::clamp(value, -double{kParamLimit}, double{kParamLimit});
  return static_cast<int>(limited);
}

}  // namespace tarvex
