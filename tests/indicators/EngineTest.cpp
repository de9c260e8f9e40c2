#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "indicators/Engine.h"

namespace tarvex {
namespace {

Line LineOf(std::initializer_list<double> values) {
  Line line{};
  std::size_t i = 0;
  for (double v : values) line[i++] = v;
  return line;
}

Line Constant(double value) {
  Line line;
  line.fill(value);
  return line;
}

TEST(SmaOfPrice, AveragesOnlyPositivePricesOfEachWindow) {
  const Line price = LineOf({4, 0, 2, -1, 6, 8});
  Line out{};
  SmaOfPrice(price, 5, 2, out);   // bars 0..3
  EXPECT_DOUBLE_EQ(out[0], 4.0);  // 4 and a missing 0
  EXPECT_DOUBLE_EQ(out[1], 2.0);  // missing 0 and 2
  EXPECT_DOUBLE_EQ(out[2], 2.0);  // 2 and a missing -1
  EXPECT_DOUBLE_EQ(out[3], 6.0);  // -1 and 6
  EXPECT_EQ(out[4], 0.0);         // beyond n - p: untouched
}

TEST(SmaOfPrice, WindowWithoutPositivePriceGivesZero) {
  const Line price = LineOf({5, 0, 0, 0, 5});
  Line out{};
  SmaOfPrice(price, 5, 3, out);
  EXPECT_DOUBLE_EQ(out[0], 5.0);
  EXPECT_EQ(out[1], 0.0);
  EXPECT_DOUBLE_EQ(out[2], 5.0);
}

TEST(SmaOfPrice, WindowsReachingPastTheLineReadZeros) {
  Line price = Constant(3.0);
  Line out{};
  SmaOfPrice(price, kMaxBars, 10, out);  // n - p = 390: windows end on bar 399
  EXPECT_DOUBLE_EQ(out[390], 3.0);
  EXPECT_EQ(out[391], 0.0);
  Line all{};
  SmaOfPrice(price, kMaxBars, -3, all);  // no window at all: nothing is added
  for (double v : all) EXPECT_EQ(v, 0.0);
}

TEST(SmaOfSeries, AveragesFromStartBarAndZeroesTheRest) {
  Line out = Constant(9.0);
  SmaOfSeries(2, 2, LineOf({1, 3, 5, 7, 9}), out);
  EXPECT_DOUBLE_EQ(out[0], 2.0);
  EXPECT_DOUBLE_EQ(out[1], 4.0);
  EXPECT_DOUBLE_EQ(out[2], 6.0);
  EXPECT_EQ(out[3], 0.0);
  EXPECT_EQ(out[399], 0.0);
}

TEST(SmaOfSeries, InPlaceAndPeriodZero) {
  Line line = LineOf({2, 4, 6, 8});
  SmaOfSeries(1, 2, line, line);
  EXPECT_DOUBLE_EQ(line[0], 3.0);
  EXPECT_DOUBLE_EQ(line[1], 5.0);
  EXPECT_EQ(line[2], 0.0);
  Line zero = Constant(1.0);
  SmaOfSeries(3, 0, LineOf({2, 4}), zero);  // empty windows, no division
  for (double v : zero) EXPECT_EQ(v, 0.0);
}

TEST(SeededEma, HandComputedFromTheSeedWindowJustOlderThanTheStart) {
  // Seed = (4 + 5) / 2; alpha = 2/3.
  Line out = Constant(7.0);
  SeededEma(2, 2, LineOf({1, 2, 3, 4, 5}), out);
  EXPECT_NEAR(out[2], 3.5, 1e-12);
  EXPECT_NEAR(out[1], 2.5, 1e-12);
  EXPECT_NEAR(out[0], 1.5, 1e-12);
  EXPECT_EQ(out[3], 0.0);  // everything else is cleared
  EXPECT_EQ(out[399], 0.0);
}

TEST(SeededEma, StartBelowPeriodOrPeriodBelowOneLeavesOutputUntouched) {
  struct Case {
    int start, period;
  };
  for (const Case c : {Case{4, 5}, Case{0, 1}, Case{-1, 2}, Case{10, 0}, Case{10, -1},
                       Case{10, INT_MIN}, Case{INT_MIN, 3}}) {
    Line out = Constant(7.0);
    SeededEma(c.start, c.period, Constant(1.0), out);
    for (double v : out) ASSERT_EQ(v, 7.0) << c.start << " " << c.period;
  }
}

TEST(SeededEma, InPlaceGivesTheSameAsSeparateOutput) {
  const Line in = LineOf({9, 1, 8, 2, 7, 3, 6, 4});
  Line separate{};
  SeededEma(4, 3, in, separate);
  Line same = in;
  SeededEma(4, 3, same, same);
  for (std::size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i], separate[i]);
}

TEST(SeededEma, SeedReachingPastTheLineReadsZeros) {
  Line in{};
  in[398] = 10.0;
  in[399] = 6.0;
  Line out{};
  SeededEma(398, 2, in, out);  // seed = (6 + 0) / 2 = 3
  EXPECT_NEAR(out[398], (10.0 - 3.0) * 2.0 / 3.0 + 3.0, 1e-12);
  // A start beyond the line: bars 401 and 400 read 0 and only decay the seed (which is 0 here).
  Line far = Constant(5.0);
  SeededEma(401, 1, Constant(2.0), far);
  EXPECT_DOUBLE_EQ(far[399], 2.0);
  EXPECT_DOUBLE_EQ(far[0], 2.0);
}

TEST(SeededEma, ConstantInputStaysConstant) {
  Line out{};
  SeededEma(380, 10, Constant(4.25), out);  // seed window 381..390 inside the line
  for (int i = 0; i <= 380; ++i) ASSERT_EQ(out[i], 4.25) << i;
  EXPECT_EQ(out[381], 0.0);
}

TEST(T3Filter, VolumeFactorZeroIsTheTripleEma) {
  Line in{};
  for (int i = 0; i < 60; ++i) in[i] = 50 + 10 * std::sin(i * 0.7) + i * 0.3;
  Line e1{}, e2{}, e3{};
  SeededEma(40, 4, in, e1);
  SeededEma(40, 4, e1, e2);
  SeededEma(40, 4, e2, e3);
  Line t3{};
  T3Filter(40, 4, 0.0, in, t3);
  for (std::size_t i = 0; i < t3.size(); ++i) ASSERT_NEAR(t3[i], e3[i], 1e-12) << i;
}

TEST(T3Filter, ConstantInputSettlesOnTheConstantWhateverTheVolumeFactor) {
  // The chained averages are seeded from zeros beyond the start bar, so the filter needs some
  // bars to settle; its coefficients sum to 1, so it settles on the input itself.
  for (double a : {0.0, 0.618, 0.7, 1.0}) {
    Line out{};
    T3Filter(300, 3, a, Constant(8.0), out);
    EXPECT_NEAR(out[0], 8.0, 1e-9) << a;
    EXPECT_NEAR(out[100], 8.0, 1e-9) << a;
    EXPECT_EQ(out[301], 0.0) << a;
  }
}

TEST(T3Filter, TooFewBarsGivesZeroLineInPlace) {
  Line line = Constant(3.0);
  T3Filter(2, 5, 0.618, line, line);
  for (double v : line) ASSERT_EQ(v, 0.0);
}

// Widened windows hold the very extremes a new search finds, bit for bit (of equal entries,
// +0.0 and -0.0 among them, the newest), for windows reaching past the line too; a narrower
// window or more bars than the last search are searched anew.
TEST(WindowExtremes, WideningFindsWhatANewSearchFinds) {
  Line x{};
  for (int i = 0; i < kMaxBars; ++i) x[i] = std::sin(i * 0.37) * ((i / 7) % 3);
  x[10] = -0.0;
  x[11] = 0.0;
  x[30] = x[33] = 2.0;
  const auto same = [](const WindowExtremes& a, const WindowExtremes& b, int last) {
    const auto bytes = sizeof(double) * static_cast<std::size_t>(last + 1);
    return std::memcmp(a.highest.data(), b.highest.data(), bytes) == 0 &&
           std::memcmp(a.lowest.data(), b.lowest.data(), bytes) == 0;
  };
  struct Search {
    int w, last;
  };
  WindowExtremes widened, found;
  for (const Search& s : std::vector<Search>{
           {1, 399}, {3, 397}, {4, 397}, {9, 390}, {40, 360}, {2, 380}, {6, 385}, {60, 399}}) {
    SCOPED_TRACE(testing::Message() << "window " << s.w << ", last bar " << s.last);
    widened.FindWider(x, s.w, s.last);
    found.Find(x, s.w, s.last);
    EXPECT_TRUE(same(widened, found, s.last));
    EXPECT_EQ(widened.width, s.w);
  }
}

TEST(Parameters, LimitAndTruncate) {
  EXPECT_EQ(LimitParam(20), 20);
  EXPECT_EQ(LimitParam(INT_MAX), kParamLimit);
  EXPECT_EQ(LimitParam(INT_MIN), -kParamLimit);
  EXPECT_EQ(TruncateParam(2.9), 2);
  EXPECT_EQ(TruncateParam(-2.9), -2);
  EXPECT_EQ(TruncateParam(1e300), kParamLimit);
  EXPECT_EQ(TruncateParam(std::nan("")), 0);
  EXPECT_EQ(UsableBars(-4), 0);
  EXPECT_EQ(UsableBars(401), kMaxBars);
}

}  // namespace
}  // namespace tarvex
