#pragma once
#include <array>
#include <cstddef>
#include <span>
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

// Why a row of a history holds no bar. The summary of an import and the status line of a read
// name them with the first lines they were found on.
enum class RowFault {
  kNoDate,             // a date in none of the forms read ("2004-06")
  kNoSuchDay,          // a date of the shape of one that names no day (2019-02-30)
  kNoPrice,            // a price that is no number ("null", a text, empty)
  kPriceNotPositive,   // a price of 0 or below
  kHighBelowLow,       // a high below the low
  kNegativeVolume,     // a volume below 0
  kAdjustedNotFinite,  // prices that the adjusted close turns into no number
  kUnreadable,         // a row of an answer that could not be read at all
  kCount
};

// What a fault is called in messages ("negative volume").
const char* RowFaultText(RowFault fault);

// Whether a row read from a history is a bar: every price a number above 0, the high not below
// the low, a volume that is a number not below 0, and prices that stay numbers when the adjusted
// close scales them. False,
// with the reason, when it is not.
bool CheckBar(const HistoryRow& row, RowFault& fault);

// The rows of a history that held no bar: how many for each fault, and where the first were.
struct SkippedRows {
  static constexpr std::size_t kLinesKept = 3;
  std::array<std::size_t, static_cast<std::size_t>(RowFault::kCount)> count{};
  // The first lines (from 1; records for binary layouts) of each fault.
  std::array<std::vector<std::size_t>, static_cast<std::size_t>(RowFault::kCount)> lines;

  void Add(RowFault fault, std::size_t line);
  void Add(const SkippedRows& other);
  std::size_t Total() const;
  // "negative volume: line 5; a price of 0 or below: lines 7, 9, 12 and 2 more", with `unit`
  // "line" or "record"; empty when no row was skipped.
  std::string Describe(const char* unit) const;
};

// The bars of one symbol. The readers give them in the order of the file; the history reader
// puts them in date order, each date once (HistoryReader.h), and says what that changed.
struct HistoryRows {
  std::string symbol;  // the ticker the layout names for these rows; empty when it names none
  std::vector<HistoryRow> rows;
  SkippedRows skippedRows;
  bool reordered = false;      // the rows were in no date order and were sorted
  std::size_t datesTwice = 0;  // dates given more than once; the later row of the file kept
  std::size_t cutOffBytes = 0;  // bytes of an incomplete last record that were left out

  std::size_t skipped() const { return skippedRows.Total(); }
};

// The order of a run of days, judged from every one of them (0, a row without a date, passed
// over).
enum class DateOrder { kStrictlyAscending, kStrictlyDescending, kOther };
DateOrder OrderOfDates(std::span<const int> dates);

// Puts the rows of a group oldest first with each date once, however they came: rows in one
// order are turned round at most; any others are sorted, the later row winning where a date
// comes twice. `reordered` and `datesTwice` say what that changed.
void PutInDateOrder(HistoryRows& group);

// A corporate action that changes how older prices compare with newer ones. Stored bars stay as
// they were traded; the reader adjusts them for these events as the user chooses.
enum class HistoryEventKind { kSplit, kDividend };

struct HistoryEvent {
  int date = 0;  // yyyymmdd: the first day traded on the new basis (the ex-date)
  HistoryEventKind kind = HistoryEventKind::kSplit;
  // A split of `newShares` for `oldShares` ("2:1" doubles the shares and halves the price).
  double newShares = 1, oldShares = 1;
  double dividend = 0;  // cash per share as paid, in the currency of the prices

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
