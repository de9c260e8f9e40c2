#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/IndicatorTable.h"

namespace tarvex {

struct SignalInputs;

// One row of the summary as its page shows it, before any markup. The same row is written by
// the list's TA summary and by the scan of a whole market.
struct SummaryRow {
  // One indicator cell and gain per indicator of the table's summary order (BBI, MA, ITA, ...).
  static constexpr int kIndicators = kBackTestedIndicators;

  // Symbol, Quote, Date, Advance, Decline, Buy, Sell, Bullish, Bearish, Candle.
  enum Figure {
    kSymbol,
    kQuote,
    kDate,
    kAdvance,
    kDecline,
    kBuy,
    kSell,
    kBullish,
    kBearish,
    kCandle,
    kFigures
  };
  static const std::array<const char*, kFigures> kFigureHeadings;
  std::array<std::string, kFigures> figures;
  // One cell per indicator in the summary order: the buy marker, the trend word and the sell
  // marker run together, framed by the level marks of RSI, CCI, WMS and MFI.
  std::array<std::string, kIndicators> indicators;
  // The parameter-set label and the back-test total gain of each indicator in the summary
  // order.
  std::string parameters;
  std::array<std::string, kIndicators> gains;
};

// The exchange sort of the summary: for every position i and every later position j, the two
// exchange places (keys and rows alike) when key i is lower than key j. The highest key comes
// first; the sort is not stable, and every table ranked like the TA summary is ranked by it.
template <class Keys, class Rows>
void ExchangeSortHighestFirst(Keys& keys, Rows& rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Key i held apart, so the comparisons of a long table need not read it back after every
    // exchange of rows.
    auto held = keys[i];
    for (std::size_t j = i + 1; j < count; ++j)
      if (held < keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(rows[i], rows[j]);
        held = keys[i];
      }
  }
}

// The TA summary of a list: one row per list slot with its quote, date, Advance and Decline,
// signal and trend counts, the candle direction, a signal-and-trend cell per indicator and the
// back-test gains, ranked by Advance (its page: reports/TaSummaryPage). The same grids hold the
// multi-length back-testing of one symbol (a Multi-AIO run), one row per bar count.
//
// The three grids share one layout: the main cell (row r, column c) is element r * 50 + c, the
// extra cell (row r, column k) element 2500 + r * 50 + k. Rows are list slots 0 to 39.
class TASummaryPane {
 public:
  static constexpr int kCells = 5000;
  static constexpr int kColumns = 50;
  static constexpr int kExtraBase = 2500;
  static constexpr int kSlots = 40;
  // The row index of a slot that was not collected.
  static constexpr int kNoRow = 41;
  static constexpr int kKeys = 50;
  static constexpr int kQuoteCounts = 8;

  static int Main(int row, int column) { return row * kColumns + column; }
  static int Extra(int row, int k) { return kExtraBase + row * kColumns + k; }

  // Summary grid (texts as shown), buy-marker grid and sell-marker grid (the sell grid's extra
  // cells 1 to 8 hold the level marks of RSI, CCI, WMS and MFI).
  std::array<std::string, kCells> summary;
  std::array<std::string, kCells> buyMarks;
  std::array<std::string, kCells> sellMarks;
  // Sort keys (the Advance text of each collected slot) and the row each position shows.
  std::array<std::string, kKeys> sortKeys;
  std::array<int, kKeys> rowIndex{};
  // Bar counts of a multi-length page, shown as its row numbers.
  std::array<int, kQuoteCounts> quoteCounts{};

  // Clears the three grids and the sort keys; every row index becomes "no row".
  void Prepare();
  // Clears row `row` of the three grids (main and extra cells), its sort key and row index.
  void ClearRow(int row);
  // Takes the results of the analysis just run into row `row` (a list slot, 0 to 39). Does
  // nothing when no history was loaded for the symbol.
  void CollectRow(const SignalInputs& run, int row);
  // Orders the 40 sort keys and row indices, highest Advance first (an exchange sort on the
  // texts; equal keys are never exchanged with each other directly).
  void Sort();
  // Rows the page shows: the collected rows with a price, or always 8 on a multi-length page.
  int RowCount(bool multiLength) const;
  // Grid row `row` as the page shows it (empty outside the grids).
  SummaryRow Row(int row) const;
};

}  // namespace tarvex
