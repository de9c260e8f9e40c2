#include "indicators/IndicatorSet.h"

namespace tarvex {

void ComputeIndicators(AnalysisPane& q, const IndicatorRunOptions& options, IndicatorSet& set) {
  set.averages.Compute(q);
  set.volumeIndicatorsOn = true;
  set.oscillators.Compute(q);
  set.flow.Compute(q);
  set.composites.Compute(q, set);
  if (options.chartTypes) set.chartTypes.Compute(q, options.labels);
}

}  // namespace tarvex
