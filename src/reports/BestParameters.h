#pragma once
#include <string>

namespace tarvex {

struct OptimalResults;

// The page of an optimisation's optimal parameters ("\\BestParameters.html"): the run's symbol,
// quote count, price and side, then per back-tested indicator its total gain, trade count and
// optimised parameters (windows-1252 bytes).
std::string BestParametersPage(const OptimalResults& results);

}  // namespace tarvex
