#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/HistoryRows.h"

namespace tarvex {

// The binary day files of Chinese trading terminals: one 32-byte little-endian record per day,
// oldest first: date (yyyymmdd), open, high, low and close (each times 100), all unsigned 32-bit;
// turnover (32-bit float); volume and a reserved word (unsigned 32-bit).
inline constexpr std::size_t kDayRecordSize = 32;

// Whether a file of `fileSize` bytes that begins with `head` holds day records: at least one
// whole record, and a first record with a real date and a high not below its low.
bool LooksLikeDayRecords(std::string_view head, std::uint64_t fileSize);

// The bars of whole records, in file order; a record without a real date or that is no bar
// (CheckBar) is counted as skipped, by its number from 1. Bytes after the last whole record are
// left out and counted in `cutOffBytes`.
HistoryRows ReadDayRecords(std::string_view bytes);

}  // namespace tarvex
