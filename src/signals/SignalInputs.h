#pragma once
#include <string>

#include "optimize/BackTest.h"

namespace tarvex {

class AnalysisPane;
class CandlestickPane;
struct IndicatorSet;

// What the signal table, the results file and the TA summary read of an analysis run: the
// series, the indicators' lines, signals and trends, the candlestick patterns, and what the run
// was of. The caller builds it from the run it holds; it refers to the run's results and lives
// no longer than they do.
struct SignalInputs {
  const AnalysisPane& quotes;
  const IndicatorSet& indicators;
  const CandlestickPane& candles;
  // The symbol analysed (its code) and the label it is listed under.
  const std::string& symbol;
  const std::string& label;
  // Whether the run loaded a history: a TA summary row is only taken from such a run.
  bool historyLoaded;
  // The name of the parameter set the run computed with. A run for one bar count of a
  // Multi-AIO run (`multiLength`) labels its summary row "AIO" instead.
  const std::string& parameterSetName;
  bool multiLength;
  // The back-test summary: per row the indicator's name, total gain, trades and gain per trade.
  const BackTestSummary& backTestSummary;
};

}  // namespace tarvex
