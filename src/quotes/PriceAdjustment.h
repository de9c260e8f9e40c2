#pragma once
#include <string>
#include <vector>

#include "core/HistoryRows.h"

namespace tarvex {

// How a stored history's raw bars are adjusted for its splits and dividends before they are
// analysed (the Options' price adjustment).
enum class PriceAdjustment {
  kSplits,       // prices before a split scaled to the shares after it, volumes the other way
  kRaw,          // the prices as traded
  kTotalReturn,  // splits as above, and prices before a dividend scaled as if it was reinvested
};

// Sets the adjusted close of each row (oldest first, each date once) as `mode` asks, so that the
// series scales open, high and low by adjusted close / close and divides the volume by it as it
// does for any adjusted history:
// - raw: the adjusted close is the close, whatever the file held;
// - no events: the rows stay as read (a file's own adjusted close applies);
// - otherwise each row's adjusted close is its close times the factors of the events after it:
//   1 / split factor for each split, and with total return (1 - dividend / the last close before
//   the dividend) for each dividend; the volume is scaled by the split factors only.
// Events on or before the oldest row change nothing. Returns the number of dividends that could
// not be applied (a dividend as large as the close before it).
std::size_t AdjustForEvents(std::vector<HistoryRow>& rows, const std::vector<HistoryEvent>& events,
                            PriceAdjustment mode);

// AdjustForEvents, and what the user should hear about it: the moves that look like splits
// where no split is stored (read as they stand they would be crashes of the price; not said
// for raw prices), and the dividends that could not be applied. One sentence each.
std::vector<std::string> AdjustAndNote(std::vector<HistoryRow>& rows,
                                       const std::vector<HistoryEvent>& events,
                                       PriceAdjustment mode);

// A one-day move of the adjusted close that looks like a split: the close before divided by the
// close on `date` is within 2 % of a usual split ratio (2:1, 3:1, 3:2, 4:1, 5:1, 10:1 or the
// reverse of one), and the bar before is at most ten days older (a move across a gap in the
// history is no one-day move).
struct SuspectedSplit {
  int date = 0;
  double newShares = 1, oldShares = 1;

  std::string Ratio() const;  // "2:1"
};

// The suspected splits among the moves into rows whose date is at least `from` (0: every row),
// leaving out the dates where `events` hold a split.
std::vector<SuspectedSplit> FindSuspectedSplits(const std::vector<HistoryRow>& rows,
                                                const std::vector<HistoryEvent>& events,
                                                int from = 0);

}  // namespace tarvex
