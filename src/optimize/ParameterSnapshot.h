#pragma once
#include <array>

#include "core/AnalysisPane.h"

namespace tarvex {

// The numeric parameter arrays an optimisation writes its candidates into, as they stood before
// the run, so that a cancelled run can leave the parameters as it found them. The parameter
// texts follow from these numbers when the run publishes its table.
class ParameterSnapshot {
 public:
  explicit ParameterSnapshot(const AnalysisPane& q)
      : intParams_(q.intParams), realParams_(q.realParams) {}

  void Restore(AnalysisPane& q) const {
    q.intParams = intParams_;
    q.realParams = realParams_;
  }

 private:
  std::array<int, kMaxParams> intParams_;
  std::array<double, kMaxParams> realParams_;
};

}  // namespace tarvex
