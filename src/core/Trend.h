#pragma once

namespace tarvex {

// The trend words of every indicator: rising or falling, empty before the indicator has run.
// Held as UTF-8 literals so that a trend text is a pointer and comparing two is cheap.
inline constexpr const char* kTrendUp = "涨";
inline constexpr const char* kTrendDown = "跌";
inline constexpr const char* kTrendNone = "";

// The trend word of a rising (true) or falling (false) indicator.
inline const char* TrendOf(bool rising) {
  return rising ? kTrendUp : kTrendDown;
}

}  // namespace tarvex
