#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tarvex {

// One daily bar of a user's own history, as every reader of a history layout gives it.
struct HistoryRow {
  int date = 0;  // yyyymmdd (see MakeDayNumber)
  double open = 0, high = 0, low = 0, close = 0;
  double adjClose = 0;  // the close itself when the layout has no adjusted close
  double volume = 0;    // 0 when the layout has no volume
};

// The bars of one symbol. The readers give them in the order of the file; the history reader
// puts them oldest first (HistoryReader.h).
struct HistoryRows {
  std::string symbol;  // the ticker the layout names for these rows; empty when it names none
  std::vector<HistoryRow> rows;
  std::size_t skipped = 0;  // rows of the symbol that hold no bar (a "null" or missing price)
};

// The layouts of users' histories that are read; the content decides, never the file name.
enum class HistoryLayout {
  kUnknown,
  kDelimited,     // text with a header naming the columns (comma, semicolon or tab)
  kTerminalText,  // the text export of Chinese trading terminals (Chinese header, GBK)
  kTicker,        // <TICKER>,<PER>,<DTYYYYMMDD>,... text, several tickers in one file
  kDayRecords,    // the binary day files of those terminals, 32-byte records
};

}  // namespace tarvex
