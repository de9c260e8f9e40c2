#pragma once
#include <array>
#include <string>

namespace tarvex {

inline constexpr int kListSlots = 40;    // symbols of a list that are loaded
inline constexpr int kListColumns = 40;  // texts of a raw or display row

// One row of a list slot: raw quote texts (text 0 is the code) or display texts.
using ListRow = std::array<std::string, kListColumns>;
using ListRows = std::array<ListRow, kListSlots>;

}  // namespace tarvex
