#pragma once
#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"
#include "indicators/IndicatorOutputs.h"
#include "indicators/IndicatorSteps.h"

namespace tarvex {

class AnalysisPane;

// The percentage price oscillator over PpoFast, PpoSlow and PpoSignal: its lines, its crossings
// of the signal line and its trend. The composites' run computes it after ITA and before the BBI
// vote, which reads its signals.
//
// Each step reads its periods from the series' parameters when it is called, so the optimiser
// can write a candidate and call a step again. No step allocates.
struct PpoResult {
  // Zeroes the lines, the signal list and the trend, then computes the lines and scans them.
  void Compute(const AnalysisPane& q);
  // The lines (zeroed first).
  void ComputeLines(const AnalysisPane& q);
  // Appends the crossings of `line` and `signal` to `signals` and sets `trend`.
  void Scan(const AnalysisPane& q);

  Line line{}, signal{}, hist{};
  SignalList signals;
  const char* trend = kTrendNone;

 private:
  void Reset();

  // Work series of the fast and slow averages, kept here so that no step allocates.
  Line fast_{}, slow_{};
};

// The PPO of n bars from the exponential averages of its fast and slow periods: their
// difference in percent of the slow one, on bars n-1-slow..0 (0 where the slow average is 0).
void PpoLine(int n, int slow, const Line& fastAverage, const Line& slowAverage, Line& ppo);
// Its signal line (the average of the PPO over `signal` bars) and the histogram, the PPO less
// its signal.
void PpoSignalLine(int n, int slow, int signal, const Line& ppo, Line& ppoSignal, Line& ppoHist);

// Its steps (lines, then a scan that resets the list) and its exported lines.
extern const IndicatorSteps kPpoSteps;
extern const IndicatorOutput kPpoOutputs[2];

}  // namespace tarvex
