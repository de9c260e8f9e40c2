#pragma once
#include "indicators/AveragesPane.h"
#include "indicators/ChartTypesPane.h"
#include "indicators/CompositesPane.h"
#include "indicators/FlowPane.h"
#include "indicators/OscillatorsPane.h"
#include "indicators/Ppo.h"

namespace tarvex {

class AnalysisPane;

// What a run of the indicators needs to know beyond the series and its parameters.
struct IndicatorRunOptions {
  SeriesLabels labels;  // how the chart-type indicators label their boxes
  // The chart types draw panels only: a market scan and the optimisations leave them out.
  bool chartTypes = true;
};

// The lines, signal lists and trends of every indicator component and of the indicators that
// stand in files of their own, computed from one series and its parameters. The composites read
// the others' signal lists, so everything is computed in a binding order (ComputeIndicators).
struct IndicatorSet {
  AveragesPane averages;
  OscillatorsPane oscillators;
  FlowPane flow;
  CompositesPane composites;
  PpoResult ppo;
  ChartTypesPane chartTypes;
  // Set by the first run of the moving averages: the volume panel and the volume-based
  // indicators take part in the chart, the optimisation and the back-test from then on.
  bool volumeIndicatorsOn = false;
  // While an all-indicator optimisation runs, the BBI vote of the first candidate serves the
  // others (their member signals do not change).
  bool reuseBbiVote = false;
};

// Computes every component from the series in the binding order: the averages, oscillators and
// flow, then the composites (which vote with their signals), then the chart types.
// The parameters are not const: a step repairs a parameter it cannot use (the DMI period).
void ComputeIndicators(AnalysisPane& q, const IndicatorRunOptions& options, IndicatorSet& set);

// The composites' run: OBV, PVT and ITA, then the PPO, then the BBI vote of the others' signals
// and the trend tally.
void ComputeComposites(const AnalysisPane& q, IndicatorSet& set);

}  // namespace tarvex
