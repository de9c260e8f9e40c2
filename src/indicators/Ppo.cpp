#include "indicators/Ppo.h"

#include <algorithm>

#include "core/AnalysisPane.h"
#include "indicators/CrossingRule.h"
#include "indicators/Engine.h"
#include "indicators/IndicatorSet.h"
#include "indicators/PaneAccess.h"

namespace tarvex {

namespace {

using pane::BarCount;
using pane::Period;

// The crossings stop once both sides are settled. PPO signals carry no score: a signal today
// only counts for today.
constexpr CrossingSide kPpoSide = {Touch::Newer,
                                   BarsLess({Param::PpoSlow}, 0, BoundClamp::SecondLastSlot),
                                   PriceAt::ReferenceAtBar};
constexpr CrossingRule kPpoCrossing = {kPpoSide, kPpoSide, 0.0, Settle::BothSides,
                                       TrendRule::LineAbove};

void PpoLines(AnalysisPane& q, IndicatorSet& set) {
  set.ppo.ComputeLines(q);
}
void PpoScan(AnalysisPane& q, IndicatorSet& set) {
  set.ppo.signals.Reset();
  set.ppo.Scan(q);
}

}  // namespace

void PpoResult::Reset() {
  for (Line* each : {&line, &signal, &hist}) each->fill(0.0);
  signals.Reset();
  trend = kTrendNone;
}

void PpoResult::Compute(const AnalysisPane& q) {
  Reset();
  ComputeLines(q);
  Scan(q);
}

void PpoResult::ComputeLines(const AnalysisPane& q) {
  const int n = BarCount(q);
  const int fast = Period(q, Param::PpoFast);
  const int slow = Period(q, Param::PpoSlow);
  const int signalPeriod = Period(q, Param::PpoSignal);
  for (Line* each : {&line, &signal, &hist, &fast_, &slow_}) each->fill(0.0);
  // An average over fewer than one bar is meaningless; such periods compute nothing.
  if (fast < 1 || slow < 1 || signalPeriod < 1) return;

  SeededEma(n - 1 - fast, fast, q.adjClose, fast_);
  SeededEma(n - 1 - slow, slow, q.adjClose, slow_);
  PpoLine(n, slow, fast_, slow_, line);
  PpoSignalLine(n, slow, signalPeriod, line, signal, hist);
}

void PpoResult::Scan(const AnalysisPane& q) {
  ScanCrossings(kPpoCrossing, q, line, signal, signals, trend);
}

void PpoLine(int n, int slow, const Line& fastAverage, const Line& slowAverage, Line& ppo) {
  ppo.fill(0.0);
  for (int i = std::min(n - 1 - slow, kMaxBars - 1); i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    // Bars without a slow average are skipped.
    if (slowAverage[b] != 0.0) ppo[b] = (fastAverage[b] - slowAverage[b]) * 100.0 / slowAverage[b];
  }
}

void PpoSignalLine(int n, int slow, int signal, const Line& ppo, Line& ppoSignal, Line& ppoHist) {
  ppoSignal.fill(0.0);
  ppoHist.fill(0.0);
  const int start = n - 3 - slow - signal;
  SeededEma(start, signal, ppo, ppoSignal);
  for (int i = std::min(start, kMaxBars - 1); i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    ppoHist[b] = ppo[b] - ppoSignal[b];
  }
}

// Constant-initialised, so the step and output tables may copy them during static
// initialisation.
constinit const IndicatorSteps kPpoSteps = {
    [](const IndicatorSet& set) -> const SignalList& { return set.ppo.signals; },
    [](const IndicatorSet& set) -> const char* { return set.ppo.trend; }, PpoLines, PpoScan};

constinit const IndicatorOutput kPpoOutputs[2] = {
    {"PPO", [](const IndicatorSet& set) -> const Line& { return set.ppo.line; }},
    {"PPO_MA", [](const IndicatorSet& set) -> const Line& { return set.ppo.signal; }}};

}  // namespace tarvex
