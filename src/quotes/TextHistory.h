#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "quotes/HistoryRows.h"

namespace tarvex {

// Text histories with a header that names their columns: the common delimited files (any column
// order, any letter case, comma, semicolon or tab), the GBK text export of Chinese trading
// terminals (a title line, a header of Chinese names, a closing source line) and the
// <TICKER>,<PER>,<DTYYYYMMDD>,... layout. One reader serves all three: only their headers differ.

enum class TextColumn { kDate, kOpen, kHigh, kLow, kClose, kAdjClose, kVolume, kTicker, kCount };

// How the lines of a text history are read, as its header says.
struct TextHistoryPlan {
  HistoryLayout layout = HistoryLayout::kUnknown;
  char separator = ',';
  std::size_t bodyStart = 0;  // offset of the first line after the header
  // The field of each column in a line; -1 where the header has no such column.
  std::array<int, static_cast<std::size_t>(TextColumn::kCount)> field{};

  int FieldOf(TextColumn column) const { return field[static_cast<std::size_t>(column)]; }
  bool Has(TextColumn column) const { return FieldOf(column) >= 0; }
  // Numbers with a decimal comma are read where the comma does not separate the fields.
  bool DecimalComma() const { return separator != ','; }
};

// Looks for the header among the first lines of a text: the first line that names a date,
// open, high, low and close column under one of the separators (GBK headers are decoded).
// False when there is none.
bool FindTextHeader(std::string_view head, TextHistoryPlan& plan);

// Reads the rows of whole lines of a text history (the text after its header, or any run of
// whole lines of it), in the order of the text. Lines that are no row (blank, titles, the
// closing source line) are passed over; a row whose date or prices cannot be a bar (a "null",
// a text, a price of 0 or below) is counted as skipped. With a ticker column the rows of each
// ticker form their own group, in the order the tickers first appear; a non-empty `ticker`
// keeps only the rows of that ticker (letter case aside).
std::vector<HistoryRows> ReadTextRows(std::string_view lines, const TextHistoryPlan& plan,
                                      std::string_view ticker);

}  // namespace tarvex
