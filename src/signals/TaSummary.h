#pragma once
#include <array>
#include <string>

namespace tarvex {

class CZorvanDoc;

// The TA summary page of a list: one row per list slot with its quote, date, Advance and
// Decline, signal and trend counts, the candle direction and a signal-and-trend cell per
// indicator, ranked by Advance, and a second table of back-test gains. The same writer makes the
// multi-length back-testing page of one symbol (a Multi-AIO run) when the document's
// `m_multiAioMode` is 1.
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
  // Takes the results of the analysis just run into row `row` (a list slot, 0 to 39). Does
  // nothing when no history was loaded for the symbol.
  void CollectRow(const CZorvanDoc& doc, int row);
  // Orders the 40 sort keys and row indices, highest Advance first (an exchange sort on the
  // texts; equal keys are never exchanged with each other directly).
  void Sort();
  // Rows the page shows: the collected rows with a price, or always 8 on a multi-length page.
  int RowCount(const CZorvanDoc& doc) const;
  // Wraps every falling word of the summary grid in a red font tag (done once before writing).
  void MarkFallingWords();
  // The page text (UTF-8) of the grids as they are.
  std::string PageText(const CZorvanDoc& doc) const;
  // Marks the falling words and writes the page (GBK) as `fileName` in the data folder,
  // replacing it atomically. Returns the full path, or an empty text when it could not be
  // written.
  std::string WritePage(const CZorvanDoc& doc, const std::string& fileName);
};

inline constexpr const char* kTaSummaryPage = "\\TAsummary.html";
inline constexpr const char* kMultiAioPage = "\\MAIO.html";

}  // namespace tarvex
