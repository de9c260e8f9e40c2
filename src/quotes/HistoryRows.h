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

// A corporate action that changes how older prices compare with newer ones. Stored bars stay as
// they were traded; the reader adjusts them for these events as the user chooses.
enum class HistoryEventKind { kSplit, kDividend };

struct HistoryEvent {
  int date = 0;  // yyyymmdd: the first day traded on the new basis (the ex-date)
  HistoryEventKind kind = HistoryEventKind::kSplit;
  // A split of `newShares` for `oldShares` ("2:1" doubles the shares and halves the price).
  double newShares = 1, oldShares = 1;
  double dividend = 0;  // cash per share, in the currency of the prices

  // How much a price before the split is divided by to compare with prices after it.
  double SplitFactor() const { return newShares / oldShares; }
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
