#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/DateRules.h"
#include "core/HistoryRows.h"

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

// One row of a text history's body as the first look at it sees it: the line, where it is and
// the day its date field names. Only the date is read; the prices wait until the row is wanted.
struct TextRowRef {
  std::string_view line;
  std::size_t number = 0;  // the line's number in the file, from 1
  int date = 0;            // yyyymmdd; 0 when the line's date field names no day
};

// The rows of one ticker (the only group of a layout without a ticker column).
struct TextRowGroup {
  std::string ticker;
  std::vector<TextRowRef> rows;
};

// The order of the dates with slashes and the year last, decided once from every date of the
// body: day first when any first number cannot be a month, month first otherwise.
SlashOrder DecideSlashOrder(std::string_view body, const TextHistoryPlan& plan);

// The rows of whole lines of a body (the text after its header), in the order of the text;
// `firstLine` is the number of the body's first line in the file. Lines that are no row (blank,
// titles, a repeated header, the closing source line) are passed over. With a ticker column the
// rows of each ticker form their own group, in the order the tickers first appear; a non-empty
// `ticker` keeps only the rows of that ticker (letter case aside).
std::vector<TextRowGroup> IndexTextRows(std::string_view body, std::size_t firstLine,
                                        const TextHistoryPlan& plan, std::string_view ticker,
                                        SlashOrder order);

// Reads the bar of one row into `into`: appended to its rows, or counted as skipped with the
// reason it is none.
void AddTextRow(const TextRowRef& ref, const TextHistoryPlan& plan, HistoryRows& into);

// Every row of a body read at once, in the order of the text (IndexTextRows, then AddTextRow on
// each row).
std::vector<HistoryRows> ReadTextRows(std::string_view body, const TextHistoryPlan& plan,
                                      std::string_view ticker);

}  // namespace tarvex
