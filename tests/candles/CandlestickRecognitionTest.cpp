#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "candles/CandlestickPane.h"
#include "document/CZorvanDoc.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct Candle {
  double o, h, l, c;
};

// A quiet bar with a tiny white body: it fills the series around a pattern and keeps the
// average body small.
constexpr Candle kFiller{100, 100.3, 99.7, 100.1};

// Fills `count` bars with filler and puts `candles` (newest first) at bars `at`, `at`+1, ...
void FillSeries(AnalysisPane& q, const std::vector<Candle>& candles, int count = 16, int at = 0) {
  q.ClearSeries();
  for (int i = 0; i < count; ++i) {
    const Candle& b = (i >= at && i - at < static_cast<int>(candles.size()))
                          ? candles[static_cast<std::size_t>(i - at)]
                          : kFiller;
    q.open[i] = b.o;
    q.high[i] = b.h;
    q.low[i] = b.l;
    q.adjClose[i] = b.c;
    q.close[i] = b.c;
    q.volume[i] = 1000;
    q.dates[i] = std::to_string(10 + i) + "-02-2006";
  }
  q.barCount = count;
}

struct PatternCase {
  const char* name;
  bool bullish;
  const char* reliability;
  const char* kind;
  std::vector<Candle> candles;  // k = 0 (the bar under test) first
};

// Five bars of two-point white bodies, used where a pattern's own bodies are too small to set
// the average body alone.
const std::vector<Candle> kSteadyBars(5, Candle{100, 102.5, 99.5, 102});

std::vector<Candle> WithSteadyBars(std::vector<Candle> bars) {
  bars.insert(bars.end(), kSteadyBars.begin(), kSteadyBars.end());
  return bars;
}

// One bar sequence per rule set; each must be named by exactly its own rule, so it also fails
// every rule tried before it.
std::vector<PatternCase> PatternCases() {
  const char* R = "反转";
  const char* C = "持续";
  return {
      // ---- bullish, high ----
      {"Abandoned Baby",
       true,
       "高",
       R,
       {{99, 105, 98.5, 104}, {97, 97.5, 96.5, 97.1}, {110, 110.5, 99.5, 100}}},
      {"Concealing Baby Swallow",
       true,
       "高",
       R,
       {{93, 93, 84, 84}, {89, 92, 85, 86}, {99, 99, 90, 90}, {110, 110, 100, 100}}},
      {"Kicking", true, "高", R, {{111, 121, 111, 121}, {110, 110, 100, 100}}},
      {"Mat Hold",
       true,
       "高",
       C,
       {{109, 121, 108.8, 120},
        {110, 110.3, 108.5, 109},
        {111, 111.5, 109, 110},
        {112, 112.5, 110.8, 111},
        {100, 110.5, 99.5, 110}}},
      {"Morning Doji Star",
       true,
       "高",
       R,
       {{98, 104, 97, 103}, {97, 97.5, 96.5, 97.05}, {110, 110.5, 99.5, 100}}},
      {"Morning Star",
       true,
       "高",
       R,
       {{98, 104, 97, 103}, {97, 97.8, 96.5, 97.5}, {110, 110.5, 99.5, 100}}},
      {"Rising Three Methods",
       true,
       "高",
       C,
       {{108.5, 121, 108, 120},
        {109.5, 110, 108, 108.5},
        {110.5, 111, 109, 109.5},
        {109.5, 111.5, 109, 111},
        {100, 110.5, 99.5, 110}}},
      {"Side-by-Side White Lines",
       true,
       "高",
       C,
       {{107.2, 112.4, 107, 112.1}, {107, 112.2, 106.8, 112}, {100, 105.2, 99.8, 105}}},
      {"Three Inside Up",
       true,
       "高",
       R,
       {{105.5, 109, 105, 108.5}, {101, 106, 100.5, 105}, {110, 110.5, 99.5, 100}}},
      {"Three Outside Up",
       true,
       "高",
       R,
       {{106.5, 110, 106, 109.5}, {99, 107, 98.5, 106}, {105, 105.5, 99.5, 100}}},
      {"Three White Soldiers",
       true,
       "高",
       R,
       {{106, 111.1, 105.8, 111}, {103, 108.1, 102.8, 108}, {100, 105.1, 99.8, 105}}},
      // ---- bullish, medium ----
      {"Breakaway",
       true,
       "中",
       R,
       {{104, 109.5, 103.8, 109},
        {105, 105.5, 103.5, 104},
        {106.5, 107, 105, 105.5},
        {108, 108.5, 106.5, 107},
        {120, 120.5, 109.5, 110}}},
      {"Doji Star", true, "中", R, {{97, 97.5, 96.5, 97.05}, {110, 110.5, 99.5, 100}}},
      {"Engulfing", true, "中", R, {{99, 107, 98.5, 106}, {105, 105.5, 99.5, 100}}},
      {"Ladder Bottom",
       true,
       "中",
       R,
       {{111.5, 115, 111, 114.5},
        {111, 113.5, 110, 110},
        {116, 116.5, 110.5, 111},
        {118, 118.5, 112.5, 113},
        {120, 120.5, 114.5, 115}}},
      {"Homing Pigeon", true, "中", R, {{108, 108.5, 101.5, 102}, {110, 110.5, 99.5, 100}}},
      {"Matching Low", true, "中", R, {{104, 104.5, 99.8, 99.95}, {110, 110.5, 99.5, 100}}},
      {"Meeting Lines",
       true,
       "中",
       R,
       {{92, 100.2, 91.5, 100.05}, {113, 113.5, 99.5, 100}, {118, 118.5, 114.5, 115}}},
      {"Piercing Line", true, "中", R, {{98, 107.5, 97.5, 107}, {110, 110.5, 99.5, 100}}},
      {"Stick Sandwich",
       true,
       "中",
       R,
       {{109, 109.5, 99.8, 100.05}, {101, 108.5, 100.5, 108}, {110, 110.5, 99.5, 100}}},
      {"Three Stars in the South",
       true,
       "中",
       R,
       {{104, 104, 102, 102}, {106, 106.1, 100, 103}, {110, 110.2, 98, 102}}},
      {"Tri Star", true, "中", R,
       WithSteadyBars(
           {{101, 101.5, 100.5, 101.02}, {98, 98.5, 97.5, 98.02}, {100, 100.5, 99.5, 100.02}})},
      {"Unique Three River Bottom",
       true,
       "中",
       R,
       {{99.5, 100.8, 99.2, 100.5}, {104, 104.5, 97, 101}, {110, 110.5, 99.5, 100}}},
      {"Upside Gap Three Methods",
       true,
       "中",
       C,
       {{110, 110.5, 104, 104.5}, {107, 112.2, 106.8, 112}, {100, 105.2, 99.8, 105}}},
      {"Upside Tasuki Gap",
       true,
       "中",
       C,
       {{110, 110.5, 105.5, 106}, {107, 112.2, 106.8, 112}, {100, 105.2, 99.8, 105}}},
      // ---- bullish, low (the trend rules need falling closes before the bar) ----
      {"Belt Hold",
       true,
       "低",
       R,
       {{100, 103, 100, 102},
        {106, 106.5, 103.5, 104},
        {108, 108.5, 105.5, 106},
        {110, 110.5, 107.5, 108},
        {112, 112.5, 109.5, 110}}},
      {"Hammer",
       true,
       "低",
       R,
       {{101, 101.5, 97, 101.5},
        {106, 106.5, 103.5, 104},
        {108, 108.5, 105.5, 106},
        {110, 110.5, 107.5, 108},
        {112, 112.5, 109.5, 110}}},
      {"Harami", true, "低", R, {{102, 106.5, 101.5, 106}, {110, 110.5, 99.5, 100}}},
      {"Inverted Hammer",
       true,
       "低",
       R,
       {{101, 104, 100.98, 101.5},
        {106, 106.5, 103.5, 104},
        {108, 108.5, 105.5, 106},
        {110, 110.5, 107.5, 108},
        {112, 112.5, 109.5, 110},
        {114, 114.5, 111.5, 112}}},
      {"Harami Cross", true, "低", R, {{104, 104.5, 103.5, 104}, {110, 110.5, 99.5, 100}}},
      {"Separating Lines", true, "低", C, {{110.05, 116, 110, 115.5}, {110, 110.5, 99.5, 100}}},
      {"Three-Line Strike",
       true,
       "低",
       C,
       {{114, 114.5, 98.5, 99},
        {108, 113.2, 107.8, 113},
        {104, 109.2, 103.8, 109},
        {100, 105.2, 99.8, 105}}},
      // ---- bearish, high ----
      {"Abandoned Baby",
       false,
       "高",
       R,
       {{111, 112, 105, 106}, {113, 113.5, 112.5, 113.05}, {100, 110.5, 99.5, 110}}},
      {"Dark Cloud Cover", false, "高", R, {{111, 111.5, 103.5, 104}, {100, 110.5, 99.5, 110}}},
      {"Evening Doji Star",
       false,
       "高",
       R,
       {{112, 113, 107, 108}, {113, 113.5, 112.5, 113.05}, {100, 110.5, 99.5, 110}}},
      {"Evening Star",
       false,
       "高",
       R,
       {{112, 113, 107, 108}, {113, 113.8, 112.5, 113.5}, {100, 110.5, 99.5, 110}}},
      {"Falling Three Methods",
       false,
       "高",
       C,
       {{101.5, 102, 89, 90},
        {100.5, 102, 100, 101.5},
        {99.5, 101, 99, 100.5},
        {100.5, 101, 98.5, 99},
        {110, 110.5, 99.5, 100}}},
      {"Identical Three Crows",
       false,
       "高",
       R,
       {{100.05, 100.5, 94.8, 95}, {105.05, 105.5, 99.8, 100}, {110, 110.5, 104.8, 105}}},
      {"Kicking", false, "高", R, {{99, 99, 89, 89}, {100, 110, 100, 110}}},
      {"Three Black Crows",
       false,
       "高",
       R,
       {{104, 104.2, 98.9, 99}, {107, 107.2, 101.9, 102}, {110, 110.2, 104.9, 105}}},
      {"Three Inside Down",
       false,
       "高",
       R,
       {{104.5, 105, 101.5, 102}, {109, 109.5, 104.5, 105}, {100, 110.5, 99.5, 110}}},
      {"Three Outside Down",
       false,
       "高",
       R,
       {{99, 99.5, 95.5, 96}, {106, 106.5, 98.5, 99}, {100, 105.5, 99.5, 105}}},
      {"Upside Gap Two Crows",
       false,
       "高",
       R,
       {{114, 114.5, 110.5, 111}, {113, 113.5, 111.5, 112}, {100, 110.5, 99.5, 110}}},
      // ---- bearish, medium ----
      {"Advance Block",
       false,
       "中",
       R,
       {{110, 120, 109.5, 114}, {105, 116, 104.5, 112}, {100, 110.5, 99.5, 110}}},
      {"Breakaway",
       false,
       "中",
       R,
       {{116, 116.2, 110.5, 111},
        {115, 116.5, 114.5, 116},
        {113.5, 115, 113, 114.5},
        {112, 113.5, 111.5, 113},
        {100, 110.5, 99.5, 110}}},
      {"Deliberation",
       false,
       "中",
       R,
       {{118.5, 119.8, 118.2, 119.5}, {108, 118.5, 107.5, 118}, {100, 110.5, 99.5, 110}}},
      {"Downside Gap Three Methods",
       false,
       "中",
       C,
       {{90, 101.5, 89.5, 101}, {97, 97.5, 86.5, 87}, {110, 110.5, 99.5, 100}}},
      {"Downside Tasuki Gap",
       false,
       "中",
       C,
       {{90, 98.5, 89.5, 98}, {97, 97.5, 86.5, 87}, {110, 110.5, 99.5, 100}}},
      {"Doji Star", false, "中", R, {{113, 113.5, 112.5, 113.05}, {100, 110.5, 99.5, 110}}},
      {"Engulfing", false, "中", R, {{106, 106.5, 98.5, 99}, {100, 105.5, 99.5, 105}}},
      {"Harami Cross", false, "中", R, {{105, 105.5, 104.5, 105}, {100, 110.5, 99.5, 110}}},
      {"In Neck", false, "中", C, {{95, 100.2, 94.5, 100.05}, {110, 110.5, 99.5, 100}}},
      {"Meeting Lines",
       false,
       "中",
       R,
       {{120, 120.5, 111.5, 112.05}, {102, 112.5, 101.5, 112}, {95, 100.5, 94.5, 100}}},
      {"On Neck",
       false,
       "中",
       C,
       {{97, 99.6, 96.5, 99.55}, {110, 110.5, 99.5, 100}, {105, 115.5, 104.5, 115}}},
      {"Side-by-Side White Lines",
       false,
       "中",
       C,
       {{93.1, 98.3, 92.9, 98.05}, {93, 98.2, 92.8, 98}, {110, 110.5, 99.5, 100}}},
      {"Tri Star", false, "中", R,
       WithSteadyBars(
           {{98, 98.5, 97.5, 98.02}, {102, 102.5, 101.5, 102.02}, {100, 100.5, 99.5, 100.02}})},
      {"Two Crows",
       false,
       "中",
       R,
       {{113, 113.5, 104.5, 105}, {114, 114.5, 111.5, 112}, {100, 110.5, 99.5, 110}}},
      // ---- bearish, low (the trend rules need rising closes before the bar) ----
      {"Belt Hold",
       false,
       "低",
       R,
       {{100, 100, 97.5, 98},
        {94, 96.5, 93.5, 96},
        {92, 94.5, 91.5, 94},
        {90, 92.5, 89.5, 92},
        {88, 90.5, 87.5, 90}}},
      {"Hanging Man",
       false,
       "低",
       R,
       {{97.5, 97.52, 93, 97},
        {94, 96.5, 93.5, 96},
        {92, 94.5, 91.5, 94},
        {90, 92.5, 89.5, 92},
        {88, 90.5, 87.5, 90},
        {86, 88.5, 85.5, 88}}},
      {"Shooting Star",
       false,
       "低",
       R,
       {{97, 101.5, 96.6, 96.6},
        {94, 96.5, 93.5, 96},
        {92, 94.5, 91.5, 94},
        {90, 92.5, 89.5, 92},
        {88, 90.5, 87.5, 90},
        {86, 88.5, 85.5, 88}}},
      {"Harami", false, "低", R, {{108, 108.5, 103.5, 104}, {100, 110.5, 99.5, 110}}},
      {"Separating Lines", false, "低", C, {{100.05, 100.5, 94.5, 95}, {100, 110.5, 99.5, 110}}},
      {"Three-Line Strike",
       false,
       "低",
       C,
       {{101, 116, 100.5, 115.5},
        {116, 116.2, 100, 102},
        {111, 111.2, 105.8, 106},
        {115, 115.2, 109.8, 110}}},
      {"Thrusting",
       false,
       "低",
       C,
       {{97, 103.5, 96.5, 103}, {110, 110.5, 99.5, 100}, {105, 115.5, 104.5, 115}}},
  };
}

class CandlestickRecognition : public ::testing::Test {
 protected:
  // Recognises the bars of `candles` in a series of `count` bars and returns the pane.
  CandlestickPane& Recognise(const std::vector<Candle>& candles, int count = 16, int at = 0) {
    FillSeries(t.doc->quotes, candles, count, at);
    t.doc->candles.Compute(t.doc->quotes);
    return t.doc->candles;
  }

  test::TempDataFolder folder;
  test::TestDocument t;
};

TEST_F(CandlestickRecognition, EachRuleSetNamesItsOwnBarSequence) {
  const std::vector<PatternCase> cases = PatternCases();
  ASSERT_EQ(cases.size(), 64u);
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.bullish ? " (bullish)" : " (bearish)"));
    const CandlestickPane& p = Recognise(c.candles);
    EXPECT_STREQ(p.patternName[0], c.name);
    EXPECT_STREQ(p.patternTrend[0], c.bullish ? "涨" : "跌");
    EXPECT_STREQ(p.patternKind[0], c.kind);
    EXPECT_STREQ(p.patternReliability[0], c.reliability);
    EXPECT_EQ(p.bullMark[0], c.bullish ? 8.0 : 0.0);
    EXPECT_EQ(p.bearMark[0], c.bullish ? 0.0 : 8.0);
    // A pattern on bar 0 leaves the bar index at 0: only the mark shows it.
    EXPECT_EQ(p.bullBar[0], 0);
    EXPECT_EQ(p.bearBar[0], 0);
    EXPECT_EQ(p.found, 1);
  }
}

TEST_F(CandlestickRecognition, PatternOnAnOlderBarRecordsItsIndex) {
  // The bullish engulfing pair at bars 3 and 4 of a longer series.
  const CandlestickPane& p =
      Recognise({{99, 107, 98.5, 106}, {105, 105.5, 99.5, 100}}, /*count=*/20, /*at=*/3);
  EXPECT_STREQ(p.patternName[3], "Engulfing");
  EXPECT_EQ(p.bullBar[3], 3);
  EXPECT_EQ(p.bullMark[3], 8.0);
  EXPECT_EQ(p.bearBar[3], 0);
  // Bars 5 and older lack 15 bars of history in a 20-bar series and are not tested.
  for (int i = 5; i < kMaxBars; ++i) {
    EXPECT_STREQ(p.patternName[i], "") << i;
    EXPECT_EQ(p.bullMark[i] + p.bearMark[i], 0.0) << i;
  }
}

TEST_F(CandlestickRecognition, FirstMatchingRuleWins) {
  struct Case {
    const char* what;
    std::vector<Candle> candles;
    const char* name;
    const char* trend;
  };
  const std::vector<Case> cases = {
      // Also a Rising Three Methods: the earlier row of the same table wins.
      {"mat hold before rising three methods",
       {{109, 121, 108.8, 120},
        {110, 110.3, 108.5, 109},
        {111, 111.5, 109, 110},
        {112, 112.5, 110.8, 111},
        {100, 110.5, 99.5, 110}},
       "Mat Hold",
       "涨"},
      // Also a Morning Star.
      {"morning doji star before morning star",
       {{98, 104, 97, 103}, {97, 97.5, 96.5, 97.05}, {110, 110.5, 99.5, 100}},
       "Morning Doji Star",
       "涨"},
      // Also a bearish Three-Line Strike (three falling black bars, a white bar opening
      // below the last close and closing above the first open); the bullish recognisers run
      // first, so the bar is reported as a bullish Engulfing.
      {"bullish engulfing before bearish three-line strike",
       {{101, 116, 100.5, 115.5},
        {107, 107.2, 101.8, 102},
        {111, 111.2, 105.8, 106},
        {115, 115.2, 109.8, 110}},
       "Engulfing",
       "涨"},
      // Also a bearish Engulfing (white bar 1, black bar 0 opening above its close and
      // closing below its open): a bullish rule of low reliability still beats a bearish rule
      // of medium reliability.
      {"bullish three-line strike before bearish engulfing",
       {{114, 114.5, 98.5, 99},
        {108, 113.2, 107.8, 113},
        {104, 109.2, 103.8, 109},
        {100, 105.2, 99.8, 105}},
       "Three-Line Strike",
       "涨"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CandlestickPane& p = Recognise(c.candles);
    EXPECT_STREQ(p.patternName[0], c.name);
    EXPECT_STREQ(p.patternTrend[0], c.trend);
    EXPECT_EQ(p.bullMark[0], 8.0);
    EXPECT_EQ(p.bearMark[0], 0.0);
  }
}

TEST_F(CandlestickRecognition, BeltHoldNeedsTheExactOpen) {
  std::vector<Candle> bars = {{100, 103, 100, 102},
                              {106, 106.5, 103.5, 104},
                              {108, 108.5, 105.5, 106},
                              {110, 110.5, 107.5, 108},
                              {112, 112.5, 109.5, 110}};
  EXPECT_STREQ(Recognise(bars).patternName[0], "Belt Hold");
  bars[0].l = 99.99;  // one tick below the open
  EXPECT_STRNE(Recognise(bars).patternName[0], "Belt Hold");
}

TEST_F(CandlestickRecognition, ShortSeriesTestNoBar) {
  const std::vector<Candle> engulfing = {{99, 107, 98.5, 106}, {105, 105.5, 99.5, 100}};
  for (int count : {3, 15}) {
    SCOPED_TRACE(count);
    const CandlestickPane& p = Recognise(engulfing, count);
    for (int i = 0; i < kMaxBars; ++i) {
      ASSERT_STREQ(p.patternName[i], "") << i;
      ASSERT_STREQ(p.patternTrend[i], "") << i;
      ASSERT_EQ(p.bullMark[i] + p.bearMark[i], 0.0) << i;
    }
    // The three-bar average reaches bars 0 to n-11 only.
    if (count == 15) {
      EXPECT_DOUBLE_EQ(p.avg3[4], (100.1 * 3) / 3);
      EXPECT_DOUBLE_EQ(p.avg3[0], (106 + 100 + 100.1) / 3);
      EXPECT_EQ(p.avg3[5], 0.0);
    }
  }
  // Sixteen bars: bar 0 is tested.
  EXPECT_STREQ(Recognise(engulfing, 16).patternName[0], "Engulfing");
}

TEST_F(CandlestickRecognition, ResultsOfTheLastRunOnly) {
  Recognise({{99, 107, 98.5, 106}, {105, 105.5, 99.5, 100}});
  const CandlestickPane& p = Recognise({}, 16);  // filler only
  EXPECT_STREQ(p.patternName[0], "");
  EXPECT_EQ(p.bullMark[0], 0.0);
}

TEST_F(CandlestickRecognition, DegenerateBarsNameNoPattern) {
  const std::vector<Candle> engulfing = {{99, 107, 98.5, 106}, {105, 105.5, 99.5, 100}};
  struct Case {
    const char* what;
    int bar;    // bar whose price is spoiled
    int field;  // 0 open, 1 high, 2 low, 3 close
    double value;
  };
  const std::vector<Case> cases = {
      {"missing open on the bar under test", 0, 0, 0.0},
      {"missing close on the bar before", 1, 3, 0.0},
      {"negative low in the average-body window", 7, 2, -1.0},
      {"not-a-number high", 0, 1, std::nan("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillSeries(t.doc->quotes, engulfing);
    AnalysisPane& q = t.doc->quotes;
    Line* lines[] = {&q.open, &q.high, &q.low, &q.adjClose};
    (*lines[c.field])[c.bar] = c.value;
    t.doc->candles.Compute(t.doc->quotes);
    EXPECT_STREQ(t.doc->candles.patternName[0], "");
    EXPECT_EQ(t.doc->candles.bullMark[0], 0.0);
  }

  // Flat bars: every range and body is 0, so the average body is 0 as well.
  const CandlestickPane& flat = Recognise(std::vector<Candle>(20, Candle{50, 50, 50, 50}), 20);
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(flat.patternName[i], "") << i;
  EXPECT_EQ(flat.avgBody, 0.0);
}

TEST_F(CandlestickRecognition, OutOfRangeBarCountsAreKeptWithinTheArrays) {
  FillSeries(t.doc->quotes, {}, 16);
  t.doc->quotes.barCount = -5;
  t.doc->candles.Compute(t.doc->quotes);
  EXPECT_STREQ(t.doc->candles.patternName[0], "");

  FillSeries(t.doc->quotes, {}, kMaxBars);
  t.doc->quotes.barCount = kMaxBars + 50;
  t.doc->candles.Compute(t.doc->quotes);  // reads nothing beyond bar 399 (checked by the sanitizer)
  EXPECT_DOUBLE_EQ(t.doc->candles.avg3[kMaxBars - 11], 100.1);
  EXPECT_EQ(t.doc->candles.avg3[kMaxBars - 10], 0.0);
}

}  // namespace
}  // namespace tarvex
