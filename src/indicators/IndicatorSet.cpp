#include "indicators/IndicatorSet.h"

namespace tarvex {

void ComputeIndicators(AnalysisPane& q, const IndicatorRunOptions& options, IndicatorSet& set) {
  set.averages.Compute(q);
  set.volumeIndicatorsOn = true;
  set.oscillators.Compute(q);
  set.flow.Compute(q);
  ComputeComposites(q, set);
  if (options.chartTypes) set.chartTypes.Compute(q, options.labels);
}

void ComputeComposites(const AnalysisPane& q, IndicatorSet& set) {
  set.composites.ComputeVolumeAndIta(q);
  set.ppo.Compute(q);
  set.composites.ComputeVote(q, set);
}

}  // namespace tarvex
