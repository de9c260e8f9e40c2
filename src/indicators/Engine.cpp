#include "indicators/Engine.h"

#include <algorithm>

namespace tarvex {

namespace {

// Sum of in[i..i+p-1] in index order, reading zeros past the end of the line.
inline double WindowSum(const Line& in, int i, int p) {
  const int last = std::min(i + p - 1, kMaxBars - 1);
  double sum = 0.0;
  for (int j = i; j <= last; ++j) sum += in[static_cast<std::size_t>(j)];
  return sum;
}

}  // namespace

void SmaOfPrice(const Line& price, int n, int p, Line& out) {
  const int last = std::min(n - p, kMaxBars - 1);
  for (int i = 0; i <= last; ++i) {
    const int end = std::min(i + p - 1, kMaxBars - 1);
    double sum = 0.0;
    int count = 0;
    for (int j = i; j <= end; ++j) {
      if (price[static_cast<std::size_t>(j)] > 0) {
        sum += price[static_cast<std::size_t>(j)];
        ++count;
      }
    }
    out[static_cast<std::size_t>(i)] += sum;
    if (count > 0) out[static_cast<std::size_t>(i)] /= count;
  }
}

void SmaOfSeries(int s, int p, const Line& in, Line& out) {
  Line copy;
  const Line* src = &in;
  if (&in == &out) {
    copy = in;
    src = &copy;
  }
  out.fill(0.0);
  for (int i = std::min(s, kMaxBars - 1); i >= 0; --i) {
    double sum = p > 0 ? WindowSum(*src, i, p) : 0.0;
    if (p > 0) sum /= p;
    out[static_cast<std::size_t>(i)] = sum;
  }
}

void SeededEma(int s, int p, const Line& in, Line& out) {
  if (s < p) return;
  Line copy;
  const Line* src = &in;
  if (&in == &out) {
    copy = in;
    src = &copy;
  }
  out.fill(0.0);
  const double alpha = 2.0 / (p + 1);
  double previous = p > 0 ? WindowSum(*src, s + 1, p) : 0.0;
  if (p > 0) previous /= p;
  for (int i = std::min(s, kMaxBars - 1); i >= 0; --i) {
    const double value = ((*src)[static_cast<std::size_t>(i)] - previous) * alpha + previous;
    out[static_cast<std::size_t>(i)] = value;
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
  for (int i = 0; i < kMaxBars; ++i) {
    const auto k = static_cast<std::size_t>(i);
    out[k] = c1 * e6[k] + c2 * e5[k] + c3 * e4[k] + c4 * e3[k];
  }
}

}  // namespace tarvex
