#include "indicators/Engine.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

using Index = long long;

inline double& Slot(Line& line, Index i) {
  return line[static_cast<std::size_t>(i)];
}
inline double Get(const Line& line, Index i) {
  return line[static_cast<std::size_t>(i)];
}
inline double Read(const Line& line, Index i) {
  return (i >= 0 && i < kMaxBars) ? line[static_cast<std::size_t>(i)] : 0.0;
}

// Sum of in[i..i+p-1] in index order; entries outside the line read as 0.
double WindowSum(const Line& in, Index i, Index p) {
  const Index first = std::max<Index>(i, 0);
  const Index last = std::min<Index>(i + p - 1, kMaxBars - 1);
  double sum = 0.0;
  for (Index j = first; j <= last; ++j) sum += Get(in, j);
  return sum;
}

}  // namespace

void SmaOfPrice(const Line& price, int n, int p, Line& out) {
  const Index last = std::min<Index>(Index{n} - p, kMaxBars - 1);
  for (Index i = 0; i <= last; ++i) {
    const Index end = std::min<Index>(i + p - 1, kMaxBars - 1);
    double sum = 0.0;
    int count = 0;
    for (Index j = i; j <= end; ++j) {
      const double value = Read(price, j);
      if (value > 0) {
        sum += value;
        ++count;
      }
    }
    Slot(out, i) += sum;
    if (count > 0) Slot(out, i) /= count;
  }
}

void SmaOfSeries(int s, int p, const Line& in, Line& out) {
  Line copy;  // on the stack: only used when the input is the output
  const Line* src = &in;
  if (&in == &out) {
    copy = in;
    src = &copy;
  }
  out.fill(0.0);
  for (Index i = std::min<Index>(s, kMaxBars - 1); i >= 0; --i) {
    double sum = WindowSum(*src, i, p);
    if (p > 0) sum /= p;
    Slot(out, i) = sum;
  }
}

void SeededEma(int s, int p, const Line& in, Line& out) {
  if (s < p || p < 1) return;
  Line copy;  // on the stack: only used when the input is the output
  const Line* src = &in;
  if (&in == &out) {
    copy = in;
    src = &copy;
  }
  out.fill(0.0);
  const double alpha = 2.0 / (p + 1.0);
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
  const double a2 = a * a, a3 = a2 * a;
  const double c1 = -a3;
  const double c2 = 3 * a2 + 3 * a3;
  const double c3 = -6 * a2 - 3 * a - 3 * a3;
  const double c4 = 1 + 3 * a + a3 + 3 * a2;
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = c1 * e6[k] + c2 * e5[k] + c3 * e4[k] + c4 * e3[k];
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
  if (std::isnan(value)) return 0;
  const double limited = std::clamp(value, -double{kParamLimit}, double{kParamLimit});
  return static_cast<int>(limited);
}

}  // namespace tarvex
