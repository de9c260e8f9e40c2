#pragma once
#include <array>
#include <string>

namespace tarvex {

class CZorvanDoc;

// The all-indicator parameter optimisation and the table of its optimal parameters.
class ParameterOptimiser {
 public:
  double bestScore = 0.0;
  std::array<int, 100> bestParams{};
  std::array<std::string, 500> resultTable;
  int multiIndex = 0;
  std::string fileLabel;
};

}  // namespace tarvex
