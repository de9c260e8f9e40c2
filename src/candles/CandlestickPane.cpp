#include "candles/CandlestickPane.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/AnalysisPane.h"
#include "core/Trend.h"

namespace tarvex {

namespace {

constexpr const char* kNoText = "";
constexpr const char* kReversal = "反转";
constexpr const char* kContinuation = "持续";
constexpr const char* kHigh = "高";
constexpr const char* kMedium = "中";
constexpr const char* kLow = "低";

// Bars a test reads back from the bar under test: the average body spans eight bars, and the
// oldest trend value T_3 averages the closes of bars i+3 to i+5.
constexpr int kWindowBars = 8;
// A bar is tested only when 15 older bars exist (bars 0 to n-16).
constexpr int kHistoryBars = 15;
// `avg3` is computed for bars 0 to n-11.
constexpr int kAverageHistory = 10;

// The bars of one test, seen from the bar under test: k = 0 is that bar, k = 1 the bar before
// it, and so on. `ab` is the average body of the eight bars from the bar under test on.
struct Window {
  const double* o;
  const double* h;
  const double* l;
  const double* c;
  const double* t;
  double ab;

  double O(int k) const { return o[k]; }
  double H(int k) const { return h[k]; }
  double L(int k) const { return l[k]; }
  double C(int k) const { return c[k]; }
  double T(int k) const { return t[k]; }
  double Body(int k) const { return std::fabs(c[k] - o[k]); }
  bool White(int k) const { return c[k] > o[k]; }
  bool Black(int k) const { return c[k] < o[k]; }
  // Body of bar k above x·AB.
  bool Long(int k, double x) const { return Body(k) > x * ab; }
  // Body of bar k below x·AB.
  bool Short(int k, double x) const { return Body(k) < x * ab; }
  // Range of bar k below x·AB.
  bool Narrow(int k, double x) const { return h[k] - l[k] < x * ab; }
  // a ≈ b within x·AB.
  bool Near(double a, double b, double x) const { return std::fabs(a - b) < x * ab; }
};

struct Rule {
  const char* name;
  const char* kind;
  bool (*holds)(const Window&);
};

struct Recogniser {
  std::span<const Rule> rules;
  const char* trend;
  const char* reliability;
  bool bullish;
};

using W = const Window&;

// ---- bullish, high reliability ----
constexpr Rule kBullishHigh[] = {
    {"Abandoned Baby", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.C(2) - 0.1 * w.ab > w.O(1) && w.Short(1, 0.2) &&
              w.Narrow(1, 1.9) && w.L(0) > w.H(1) && w.White(0);
     }},
    {"Concealing Baby Swallow", kReversal,
     [](W w) {
       return w.Black(3) && w.Near(w.O(3), w.H(3), 0.1) && w.Near(w.C(3), w.L(3), 0.1) &&
              w.Black(2) && w.Near(w.O(2), w.H(2), 0.1) && w.Near(w.C(2), w.L(2), 0.1) &&
              w.C(2) < w.C(3) && w.C(2) - 0.02 * w.ab > w.O(1) && w.Black(1) && w.H(1) > w.C(2) &&
              w.Near(w.O(0), w.H(0), 0.1) && w.Near(w.C(0), w.L(0), 0.1) && w.O(0) > w.O(1) &&
              w.C(0) < w.C(1);
     }},
    {"Kicking", kReversal,
     [](W w) {
       return w.Near(w.O(1), w.H(1), 0.1) && w.Near(w.C(1), w.L(1), 0.1) && w.Black(1) &&
              w.White(0) && w.Near(w.O(0), w.L(0), 0.1) && w.Near(w.C(0), w.H(0), 0.1) &&
              w.Long(0, 0.6) && w.H(1) < w.O(0);
     }},
    {"Mat Hold", kContinuation,
     [](W w) {
       return w.White(4) && w.Long(4, 0.8) && w.C(4) + 0.02 * w.ab < w.O(3) && w.Black(3) &&
              w.Short(3, 0.8) && w.Short(2, 0.8) && w.L(2) < w.C(3) && w.Short(1, 0.8) &&
              w.C(1) < w.C(2) && w.C(1) < w.C(3) && w.C(1) > w.O(4) && w.White(0) &&
              w.Long(0, 0.8) && w.C(0) > w.C(4);
     }},
    {"Morning Doji Star", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.C(2) - 0.1 * w.ab > w.O(1) && w.Short(1, 0.2) &&
              w.Narrow(1, 1.9) && w.O(0) > w.O(1) && w.White(0) && w.Long(0, 0.2);
     }},
    {"Morning Star", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.C(2) - 0.1 * w.ab > w.O(1) && w.Short(1, 0.6) &&
              w.O(0) > w.O(1) && w.White(0) && w.Long(0, 0.2);
     }},
    {"Rising Three Methods", kContinuation,
     [](W w) {
       return w.White(4) && w.Long(4, 0.8) && w.Short(3, 0.8) && w.Short(2, 0.8) &&
              w.L(2) < w.C(3) && w.Short(1, 0.8) && w.C(1) < w.C(2) && w.C(1) < w.C(3) &&
              w.C(1) > w.O(4) && w.White(0) && w.Long(0, 0.8) && w.C(0) > w.C(4);
     }},
    {"Side-by-Side White Lines", kContinuation,
     [](W w) {
       // The two white bodies match within a fifth of the older body, not of AB.
       return w.White(2) && w.C(2) + 0.1 * w.ab < w.O(1) && w.White(1) && w.White(0) &&
              std::fabs(w.Body(0) - w.Body(1)) < 0.2 * w.Body(1) && w.Long(0, 0.6) &&
              w.Near(w.C(0), w.C(1), 0.2);
     }},
    {"Three Inside Up", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.White(1) && w.O(2) > w.C(1) && w.C(2) < w.O(1) &&
              w.White(0) && w.C(0) > w.C(1);
     }},
    {"Three Outside Up", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.4) && w.White(1) && w.O(1) < w.C(2) && w.C(1) > w.O(2) &&
              w.White(0) && w.C(0) > w.C(1) && w.Long(0, 0.4);
     }},
    {"Three White Soldiers", kReversal,
     [](W w) {
       for (int k = 2; k >= 0; --k)
         if (!(w.White(k) && w.Long(k, 0.8) && w.Near(w.C(k), w.H(k), 0.3))) return false;
       return w.C(1) > w.C(2) && w.O(1) > w.O(2) && w.O(1) < w.C(2) && w.C(0) > w.C(1) &&
              w.O(0) > w.O(1) && w.O(0) < w.C(1);
     }},
};

// ---- bullish, medium reliability ----
constexpr Rule kBullishMedium[] = {
    {"Breakaway", kReversal,
     [](W w) {
       return w.Black(4) && w.Long(4, 0.8) && w.Black(3) && w.O(3) < w.C(4) && w.C(2) < w.C(3) &&
              w.C(1) < w.C(2) && w.White(0) && w.Long(0, 0.8) && w.C(0) > w.O(3) && w.C(0) < w.C(4);
     }},
    {"Doji Star", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.C(1) - 0.1 * w.ab > w.O(0) && w.Short(0, 0.2) &&
              w.Narrow(0, 1.6);
     }},
    {"Engulfing", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.6) && w.White(0) && w.O(0) < w.C(1) && w.C(0) > w.O(1);
     }},
    {"Ladder Bottom", kReversal,
     [](W w) {
       return w.Black(4) && w.Black(3) && w.Black(2) && w.O(3) < w.O(4) && w.O(2) < w.O(3) &&
              w.C(3) < w.C(4) && w.C(2) < w.C(3) && w.Black(1) &&
              !(w.C(1) - w.L(1) >= 0.1 * w.ab && w.O(1) - w.L(1) >= 0.1 * w.ab) &&
              w.H(1) - w.C(1) > 0.6 * w.ab && w.H(1) - w.O(1) > 0.6 * w.ab && w.White(0) &&
              w.O(0) > w.O(1);
     }},
    {"Homing Pigeon", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.Black(0) && w.O(0) < w.O(1) && w.C(0) > w.C(1);
     }},
    {"Matching Low", kReversal,
     [](W w) { return w.Black(1) && w.Long(1, 0.8) && w.Black(0) && w.Near(w.C(0), w.C(1), 0.1); }},
    {"Meeting Lines", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.O(1) < w.C(2) && w.White(0) && w.Long(0, 0.8) &&
              w.Near(w.C(0), w.C(1), 0.1);
     }},
    {"Piercing Line", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.O(0) < w.L(1) && w.C(0) < w.O(1) &&
              w.C(0) > (w.C(1) + w.O(1)) / 2;
     }},
    {"Stick Sandwich", kReversal,
     [](W w) {
       return w.Black(2) && w.White(1) && w.L(1) > w.C(2) && w.O(0) > w.O(1) && w.Black(0) &&
              w.Near(w.C(0), w.C(2), 0.1);
     }},
    {"Three Stars in the South", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && std::fabs(w.C(2) - w.L(2)) > 0.8 * w.ab &&
              w.Black(1) && w.Near(w.H(1), w.O(1), 0.1) && w.L(1) > w.L(2) && w.Black(0) &&
              w.Near(w.H(0), w.O(0), 0.1) && w.Near(w.L(0), w.C(0), 0.1) && w.H(0) < w.H(1) &&
              w.L(0) > w.L(1);
     }},
    {"Tri Star", kReversal,
     [](W w) {
       return w.Short(2, 0.1) && w.Narrow(2, 1.6) && w.C(2) - 0.2 * w.ab > w.O(1) &&
              w.Short(1, 0.1) && w.Narrow(1, 1.6) && w.C(2) + 0.2 * w.ab < w.O(0) &&
              w.Short(0, 0.1) && w.Narrow(0, 1.6);
     }},
    {"Unique Three River Bottom", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.Black(1) && w.O(1) < w.O(2) && w.C(1) > w.C(2) &&
              w.L(1) < w.L(2) && w.White(0) && w.Short(0, 0.8) && w.C(0) < w.C(1);
     }},
    {"Upside Gap Three Methods", kContinuation,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.White(1) && w.Long(1, 0.8) &&
              w.C(2) + 0.2 * w.ab < w.O(1) && w.O(0) > w.O(1) && w.C(0) < w.C(2);
     }},
    {"Upside Tasuki Gap", kContinuation,
     [](W w) {
       return w.White(2) && w.White(1) && w.C(2) + 0.2 * w.ab < w.O(1) && w.O(0) > w.O(1) &&
              w.O(0) < w.C(1) && w.C(0) > w.C(2) && w.C(0) < w.O(1);
     }},
};

// ---- bullish, low reliability ----
constexpr Rule kBullishLow[] = {
    {"Belt Hold", kReversal,
     [](W w) {
       // The open must equal the low exactly.
       return w.T(0) < w.T(1) && w.T(1) < w.T(2) && w.White(0) && w.L(0) == w.O(0) &&
              w.O(0) < w.C(1);
     }},
    {"Hammer", kReversal,
     [](W w) {
       return w.T(0) < w.T(1) && w.T(1) < w.T(2) && w.Short(0, 0.6) &&
              !(w.H(0) - w.C(0) >= 0.05 * w.ab && w.H(0) - w.O(0) >= 0.05 * w.ab) &&
              w.C(0) - w.L(0) > 2 * w.Body(0) && w.O(0) - w.L(0) > 2 * w.Body(0);
     }},
    {"Harami", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.White(0) && w.O(0) > w.C(1) && w.C(0) < w.O(1);
     }},
    {"Inverted Hammer", kReversal,
     [](W w) {
       return w.T(1) < w.T(2) && w.T(2) < w.T(3) && w.Short(0, 0.6) && w.O(0) < w.C(1) &&
              w.C(0) < w.C(1) &&
              !(w.C(0) - w.L(0) >= 0.05 * w.ab && w.O(0) - w.L(0) >= 0.05 * w.ab) &&
              w.H(0) - w.C(0) > 2 * w.Body(0) && w.H(0) - w.O(0) > 2 * w.Body(0);
     }},
    {"Harami Cross", kReversal,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.Short(0, 0.2) && w.O(1) > w.H(0) && w.C(1) < w.L(0);
     }},
    {"Separating Lines", kContinuation,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.White(0) && w.Long(0, 0.4) &&
              w.Near(w.O(0), w.O(1), 0.1);
     }},
    {"Three-Line Strike", kContinuation,
     [](W w) {
       return w.White(3) && w.Long(3, 0.8) && w.White(2) && w.Long(2, 0.8) && w.White(1) &&
              w.Long(1, 0.8) && w.C(2) > w.C(3) && w.C(1) > w.C(2) && w.Black(0) &&
              w.O(0) > w.C(1) && w.C(0) < w.O(3);
     }},
};

// ---- bearish, high reliability ----
constexpr Rule kBearishHigh[] = {
    {"Abandoned Baby", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.C(2) + 0.1 * w.ab < w.O(1) && w.Short(1, 0.2) &&
              w.Narrow(1, 1.9) && w.H(0) < w.L(1) && w.Black(0);
     }},
    {"Dark Cloud Cover", kReversal,
     [](W w) {
       return w.White(1) && w.Long(1, 0.8) && w.O(0) > w.H(1) && w.Black(0) && w.C(0) > w.O(1) &&
              w.C(0) < (w.C(1) + w.O(1)) / 2;
     }},
    {"Evening Doji Star", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.C(2) + 0.1 * w.ab < w.O(1) && w.Short(1, 0.2) &&
              w.Narrow(1, 1.9) && w.O(0) < w.O(1) && w.Black(0) && w.Long(0, 0.2);
     }},
    {"Evening Star", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.C(2) + 0.1 * w.ab < w.O(1) && w.Short(1, 0.6) &&
              w.O(0) < w.O(1) && w.Black(0) && w.Long(0, 0.2);
     }},
    {"Falling Three Methods", kContinuation,
     [](W w) {
       return w.Black(4) && w.Long(4, 0.8) && w.Short(3, 0.8) && w.Short(2, 0.8) &&
              w.H(2) > w.C(3) && w.Short(1, 0.8) && w.C(1) > w.C(2) && w.C(1) > w.C(3) &&
              w.C(1) < w.O(4) && w.Black(0) && w.Long(0, 0.8) && w.C(0) < w.C(4);
     }},
    {"Identical Three Crows", kReversal,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.Black(1) && w.Long(1, 0.8) &&
              w.Near(w.O(1), w.C(2), 0.2) && w.Black(0) && w.Long(0, 0.8) &&
              w.Near(w.O(0), w.C(1), 0.2);
     }},
    {"Kicking", kReversal,
     [](W w) {
       return w.Near(w.O(1), w.L(1), 0.1) && w.Near(w.C(1), w.H(1), 0.1) && w.White(1) &&
              w.Black(0) && w.Near(w.O(0), w.H(0), 0.1) && w.Near(w.C(0), w.L(0), 0.1) &&
              w.Long(0, 0.6) && w.L(1) - 0.1 * w.ab > w.O(0);
     }},
    {"Three Black Crows", kReversal,
     [](W w) {
       for (int k = 2; k >= 0; --k)
         if (!(w.Black(k) && w.Long(k, 0.8) && w.Near(w.C(k), w.L(k), 0.3))) return false;
       return w.C(1) < w.C(2) && w.O(1) < w.O(2) && w.O(1) > w.C(2) && w.C(0) < w.C(1) &&
              w.O(0) < w.O(1) && w.O(0) > w.C(1);
     }},
    {"Three Inside Down", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.Black(1) && w.O(2) < w.C(1) && w.C(2) > w.O(1) &&
              w.Black(0) && w.C(0) < w.C(1) && w.Long(0, 0.4);
     }},
    {"Three Outside Down", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.4) && w.Black(1) && w.O(1) > w.C(2) && w.C(1) < w.O(2) &&
              w.Black(0) && w.C(0) < w.C(1) && w.Long(0, 0.4);
     }},
    {"Upside Gap Two Crows", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.C(2) + 0.02 * w.ab < w.O(1) && w.Black(1) &&
              w.Black(0) && w.O(0) > w.O(1) && w.C(0) < w.C(1) && w.C(0) > w.C(2);
     }},
};

// ---- bearish, medium reliability ----
constexpr Rule kBearishMedium[] = {
    {"Advance Block", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.White(1) && w.C(1) > w.C(2) && w.O(1) > w.O(2) &&
              w.O(1) < w.C(2) && w.Body(1) < 0.8 * w.Body(2) && w.H(1) - w.C(1) > 0.8 * w.ab &&
              w.White(0) && w.C(0) > w.C(1) && w.O(0) > w.O(1) && w.O(0) < w.C(1) &&
              w.Body(0) < 0.8 * w.Body(1) && w.H(0) - w.C(0) > 0.8 * w.ab;
     }},
    {"Breakaway", kReversal,
     [](W w) {
       return w.White(4) && w.Long(4, 0.8) && w.White(3) && w.O(3) > w.C(4) && w.C(2) > w.C(3) &&
              w.C(1) > w.C(2) && w.Black(0) && w.Long(0, 0.8) && w.C(0) < w.O(3) && w.C(0) > w.C(4);
     }},
    {"Deliberation", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.White(1) && w.Long(1, 0.8) && w.C(1) > w.C(2) &&
              w.White(0) && w.Short(0, 0.6) && w.O(0) > w.C(1);
     }},
    {"Downside Gap Three Methods", kContinuation,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.8) && w.Black(1) && w.Long(1, 0.8) &&
              w.C(2) - 0.2 * w.ab > w.O(1) && w.O(0) < w.O(1) && w.O(0) > w.C(1) && w.C(0) > w.C(2);
     }},
    {"Downside Tasuki Gap", kContinuation,
     [](W w) {
       return w.Black(2) && w.Long(2, 0.6) && w.Black(1) && w.Long(1, 0.6) &&
              w.C(2) - 0.2 * w.ab > w.O(1) && w.O(0) < w.O(1) && w.O(0) > w.C(1) &&
              w.C(0) > w.O(1) && w.C(0) < w.C(2);
     }},
    {"Doji Star", kReversal,
     [](W w) {
       return w.White(1) && w.Long(1, 0.8) && w.C(1) + 0.1 * w.ab < w.O(0) && w.Short(0, 0.2) &&
              w.Narrow(0, 1.9);
     }},
    {"Engulfing", kReversal,
     [](W w) {
       return w.White(1) && w.Long(1, 0.5) && w.Black(0) && w.O(0) > w.C(1) && w.C(0) < w.O(1);
     }},
    {"Harami Cross", kReversal,
     [](W w) {
       return w.White(1) && w.Long(1, 0.8) && w.Short(0, 0.2) && w.C(1) > w.H(0) && w.O(1) < w.L(0);
     }},
    {"In Neck", kContinuation,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.White(0) && w.O(0) < w.L(1) && w.Long(0, 0.4) &&
              w.Near(w.C(0), w.C(1), 0.1);
     }},
    {"Meeting Lines", kReversal,
     [](W w) {
       return w.White(1) && w.Long(1, 0.8) && w.O(1) > w.C(2) && w.Black(0) && w.Long(0, 0.8) &&
              w.Near(w.C(0), w.C(1), 0.1);
     }},
    {"On Neck", kContinuation,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.O(1) < w.C(2) && w.White(0) && w.Short(0, 1.0) &&
              w.O(0) < w.L(1) && w.Near(w.C(0), w.L(1), 0.1);
     }},
    {"Side-by-Side White Lines", kContinuation,
     [](W w) {
       // Here the two white bodies match within a fifth of AB.
       return w.Black(2) && w.C(2) - 0.1 * w.ab > w.O(1) && w.White(1) && w.White(0) &&
              w.Near(w.Body(0), w.Body(1), 0.2) && w.Long(0, 0.6) && w.Near(w.C(0), w.C(1), 0.2);
     }},
    {"Tri Star", kReversal,
     [](W w) {
       return w.Short(2, 0.2) && w.Narrow(2, 1.9) && w.C(2) + 0.2 * w.ab < w.O(1) &&
              w.Short(1, 0.2) && w.Narrow(1, 1.9) && w.C(2) - 0.2 * w.ab > w.O(0) &&
              w.Short(0, 0.2) && w.Narrow(0, 1.9);
     }},
    {"Two Crows", kReversal,
     [](W w) {
       return w.White(2) && w.Long(2, 0.8) && w.Black(1) && w.C(2) + 0.2 * w.ab < w.O(1) &&
              w.Black(0) && w.O(0) < w.O(1) && w.O(0) > w.C(1) && w.C(0) > w.O(2) &&
              w.C(0) < w.C(2);
     }},
};

// ---- bearish, low reliability ----
constexpr Rule kBearishLow[] = {
    {"Belt Hold", kReversal,
     [](W w) {
       // The open must equal the high exactly.
       return w.T(0) > w.T(1) && w.T(1) > w.T(2) && w.Black(0) && w.H(0) == w.O(0) &&
              w.O(0) > w.C(1);
     }},
    {"Hanging Man", kReversal,
     [](W w) {
       return w.T(1) > w.T(2) && w.T(2) > w.T(3) && w.Short(0, 0.6) && w.O(0) > w.C(1) &&
              !(w.H(0) - w.C(0) >= 0.05 * w.ab && w.H(0) - w.O(0) >= 0.05 * w.ab) &&
              w.C(0) - w.L(0) > 2 * w.Body(0) && w.O(0) - w.L(0) > 2 * w.Body(0);
     }},
    {"Shooting Star", kReversal,
     [](W w) {
       // The lower-shadow test is scaled by the bar's own body, the upper shadows by AB.
       return w.T(1) > w.T(2) && w.T(2) > w.T(3) && w.Short(0, 0.6) && w.O(0) > w.C(1) &&
              !(w.C(0) - w.L(0) >= 0.05 * w.Body(0) && w.O(0) - w.L(0) >= 0.05 * w.Body(0)) &&
              w.H(0) - w.C(0) > 3 * w.ab && w.H(0) - w.O(0) > 3 * w.ab;
     }},
    {"Harami", kReversal,
     [](W w) {
       return w.White(1) && w.Long(1, 0.6) && w.Black(0) && w.O(0) < w.C(1) && w.C(0) > w.O(1);
     }},
    {"Separating Lines", kContinuation,
     [](W w) { return w.White(1) && w.Long(1, 0.8) && w.Black(0) && w.Near(w.O(0), w.O(1), 0.1); }},
    {"Three-Line Strike", kContinuation,
     [](W w) {
       return w.Black(3) && w.Long(3, 0.8) && w.Black(2) && w.Long(2, 0.8) && w.Black(1) &&
              w.Long(1, 0.8) && w.C(2) < w.C(3) && w.C(1) < w.C(2) && w.White(0) &&
              w.O(0) < w.C(1) && w.C(0) > w.O(3);
     }},
    {"Thrusting", kContinuation,
     [](W w) {
       return w.Black(1) && w.Long(1, 0.8) && w.O(1) < w.C(2) && w.White(0) && w.O(0) < w.L(1) &&
              w.C(0) < (w.C(1) + w.O(1)) / 2 && w.C(0) > w.C(1);
     }},
};

// The six recognisers in the order they are tried; the first match wins, so a bar that
// satisfies a bullish and a bearish rule is reported as bullish.
constexpr Recogniser kRecognisers[] = {
    {kBullishHigh, kTrendUp, kHigh, true},        {kBullishMedium, kTrendUp, kMedium, true},
    {kBullishLow, kTrendUp, kLow, true},          {kBearishHigh, kTrendDown, kHigh, false},
    {kBearishMedium, kTrendDown, kMedium, false}, {kBearishLow, kTrendDown, kLow, false},
};

// A price is usable when it is present (above 0) and finite.
bool IsPrice(double p) {
  return p > 0.0 && std::isfinite(p);
}

// True when every price of bars i to i+count-1 is usable. A bar whose window holds a missing
// price (0 or less, as the loaders leave it) is not tested: its bodies and gaps would be
// measured against 0 and name patterns that the market never showed.
bool HasPrices(const AnalysisPane& q, int i, int count) {
  for (int b = i; b < i + count; ++b)
    if (!IsPrice(q.open[b]) || !IsPrice(q.high[b]) || !IsPrice(q.low[b]) || !IsPrice(q.adjClose[b]))
      return false;
  return true;
}

// The series' bar count, kept within the arrays whatever a loader left.
int UsableBarCount(const AnalysisPane& q) {
  if (q.barCount < 0) return 0;
  return q.barCount > kMaxBars ? kMaxBars : q.barCount;
}

}  // namespace

CandlestickPane::CandlestickPane() {
  ClearResults();
}

void CandlestickPane::Compute(const AnalysisPane& q, bool newestBarOnly) {
  ClearResults();
  const int n = UsableBarCount(q);
  ComputeAverageCloses(q, n);
  ScanBars(q, n, newestBarOnly);
}

void CandlestickPane::ClearResults() {
  patternName.fill(kNoText);
  patternTrend.fill(kNoText);
  patternKind.fill(kNoText);
  patternReliability.fill(kNoText);
  bullBar.fill(0);
  bearBar.fill(0);
  bullMark.fill(0.0);
  bearMark.fill(0.0);
  // Entries beyond the computed range are never read; they are zeroed so that nothing of an
  // earlier symbol stays in the line.
  avg3.fill(0.0);
  avgBody = 0.0;
  found = 0;
}

void CandlestickPane::ComputeAverageCloses(const AnalysisPane& q, int n) {
  const Line& c = q.adjClose;
  for (int j = 0; j <= n - 1 - kAverageHistory; ++j) avg3[j] = (c[j] + c[j + 1] + c[j + 2]) / 3;
}

void CandlestickPane::ScanBars(const AnalysisPane& q, int n, bool newestBarOnly) {
  const int oldest = newestBarOnly ? std::min(0, n - 1 - kHistoryBars) : n - 1 - kHistoryBars;
  for (int i = 0; i <= oldest; ++i) {
    if (!HasPrices(q, i, kWindowBars)) continue;
    RecogniseBar(q, i);
  }
}

void CandlestickPane::RecogniseBar(const AnalysisPane& q, int i) {
  double sum = 0.0;
  for (int b = i; b < i + kWindowBars; ++b) sum += std::fabs(q.adjClose[b] - q.open[b]);
  avgBody = sum / kWindowBars;
  found = 0;
  const Window w{&q.open[i], &q.high[i], &q.low[i], &q.adjClose[i], &avg3[i], avgBody};
  for (const Recogniser& r : kRecognisers) {
    for (const Rule& rule : r.rules) {
      if (!rule.holds(w)) continue;
      patternName[i] = rule.name;
      patternTrend[i] = r.trend;
      patternKind[i] = rule.kind;
      patternReliability[i] = r.reliability;
      found = 1;
      if (r.bullish) {
        bullBar[i] = i;
        bullMark[i] = kMarkValue;
      } else {
        bearBar[i] = i;
        bearMark[i] = kMarkValue;
      }
      return;
    }
  }
}

}  // namespace tarvex
