#pragma once
#include <array>

namespace tarvex {

// Capacity of a quote series: at most 400 bars, index 0 the newest.
inline constexpr int kMaxBars = 400;
// Capacity of the time-axis marks.
inline constexpr int kMaxAxisMarks = 180;
// Capacity of each parameter block.
inline constexpr int kMaxParams = 100;

// An indicator line or price series: one value per bar, newest first; 0.0 where nothing is
// defined. Readers treat indices at or beyond kMaxBars as 0.0 (see `ValueAt`).
using Line = std::array<double, kMaxBars>;

// Reads entry i of a line, or 0.0 beyond either end, as the indicators expect of bars that do
// not exist. The index is wide so that bounds computed from any period can be passed as they
// are.
inline double ValueAt(const Line& line, long long i) {
  return (i >= 0 && i < kMaxBars) ? line[static_cast<std::size_t>(i)] : 0.0;
}

}  // namespace tarvex
