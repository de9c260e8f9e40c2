#pragma once
#include <array>
#include <string>

#include "core/Series.h"

namespace tarvex {

struct SignalInputs;

// The newest bar's signals and trends as a two-column table of item names and values; the first
// two columns of the results file.
class SignalTable {
 public:
  static constexpr int kRows = kMaxBars;

  // Clears all rows, then fills the symbol, the summary figures, the candlestick pattern of the
  // newest bar, and a signal and a trend row per indicator.
  void Build(const SignalInputs& run);

  std::array<std::string, kRows> names;
  std::array<std::string, kRows> values;
};

}  // namespace tarvex
