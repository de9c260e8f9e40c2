#pragma once
#include <array>
#include <string>

namespace tarvex {

inline constexpr int kListSlots = 40;    // symbols of a list that are loaded
inline constexpr int kListColumns = 40;  // texts of a raw or display row

// One row of a list slot: raw quote texts (text 0 is the code) or display texts.
using ListRow = std::array<std::string, kListColumns>;
using ListRows = std::array<ListRow, kListSlots>;

// The texts of a raw row that the quote readers fill and the quote list shows.
enum RawListColumn : int {
  kRawCode = 0,
  kRawName = 1,
  kRawDate = 3,
  kRawTime = 4,
  kRawLast = 5,
  kRawChange = 6,
  kRawChangePercent = 7,
  kRawPreviousClose = 8,
  kRawVolume = 9,
  kRawOpen = 13,
  kRawLow = 14,
  kRawHigh = 15,
};

}  // namespace tarvex
