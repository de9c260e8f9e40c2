#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/HistoryRows.h"

namespace tarvex {

class DataFolder;

// The data folder's store of users' histories, "HIST": one "SYMBOL.csv" per symbol in the plain
// layout (Date,Open,High,Low,Close,Adj Close,Volume; ISO dates), always oldest first with each
// date once, and beside it "SYMBOL.events.csv" with the symbol's splits and dividends
// (Date,Kind,Value). The bars stay as they were traded; readers adjust them (PriceAdjustment.h).
// Whatever brings quotes in (the import, a fetch) merges through here, so that nothing stored
// is lost unless the user asks for it.

inline constexpr const char* kHistFolder = "\\HIST";
inline constexpr const char* kEventsSuffix = ".events.csv";

// The plain layout's text of rows (oldest first): the numbers in their shortest exact form.
std::string PlainHistoryCsv(const std::vector<HistoryRow>& rows);

// The events file's text, oldest first (splits as "2:1", dividends as the cash per share).
std::string EventsCsv(const std::vector<HistoryEvent>& events);
// Reads an events file's text. False, with `error` naming the line, when a line is not an event:
// events change every price before them, so a file read in part would mislead.
bool ParseEventsCsv(std::string_view text, std::vector<HistoryEvent>& events, std::string& error);
// Whether a text begins with the events file's header (so that an import takes it as events).
bool LooksLikeEventsCsv(std::string_view text);
// A split ratio "2:1" (or "2/1") of at most 1,000,000 shares a side and at most 10,000:1 either
// way; false for anything else.
bool ParseSplitRatio(std::string_view text, double& newShares, double& oldShares);

// The events file beside a history file: its name without extension + ".events.csv".
std::string EventsFileBeside(const std::string& historyPath);
// Whether a file name is an events file, not a history.
bool IsEventsFileName(std::string_view name);

// What a merge did to the stored history of a symbol.
struct StoreMerge {
  std::size_t added = 0;      // dates the store did not hold
  std::size_t corrected = 0;  // dates it held with other prices, now the incoming ones
  std::size_t unchanged = 0;  // dates it held with the same prices
  std::size_t kept = 0;       // stored dates the incoming rows do not hold, kept as they were
  std::size_t eventsAdded = 0;
  std::size_t eventsChanged = 0;
  bool replaced = false;              // the history was replaced whole, as asked
  std::vector<std::string> foldedIn;  // files of the symbol in another letter case, folded in

  // Adds what another merge did (of another symbol), for a summary of many.
  void Add(const StoreMerge& other);
};

// A symbol's history as the store holds it, or will once written.
struct StoredHistory {
  std::vector<HistoryRow> rows;  // oldest first, each date once
  std::vector<HistoryEvent> events;
  std::string foundFile;  // the file it was read from; empty for a new symbol
};

// Adds events to a history by date and kind, the added ones winning; counted in `merge`.
void AddEvents(StoredHistory& history, const std::vector<HistoryEvent>& events, StoreMerge& merge);

class HistoryStore {
 public:
  explicit HistoryStore(const DataFolder& folder);

  // The history file of a symbol as readers find it: SYMBOL.csv, .txt or .day in that order,
  // else the same names in another letter case; empty when there is none.
  std::string FileOf(const std::string& symbol) const;
  // The stored rows of a symbol (none when it has no file). False, with `error`, when its file
  // cannot be read.
  bool ReadRows(const std::string& symbol, std::vector<HistoryRow>& rows, std::string& error) const;
  bool ReadEvents(const std::string& symbol, std::vector<HistoryEvent>& events,
                  std::string& error) const;

  // Merges `rows` (oldest first, each date once) and `events` into the symbol's history: new
  // dates are added, dates present in both take the incoming row, stored dates that the rows do
  // not hold stay; with `replace` the rows replace the history whole. Events merge by date and
  // kind, the incoming ones winning. Both files are replaced atomically; a symbol's file in
  // another letter case is folded into SYMBOL.csv and removed. False, with `error`, when nothing
  // was written. PrepareMerge and Write are its two steps, for callers that look at the merged
  // history before it is written.
  bool Merge(const std::string& symbol, const std::vector<HistoryRow>& rows,
             const std::vector<HistoryEvent>& events, bool replace, StoreMerge& merge,
             std::string& error) const;
  bool PrepareMerge(const std::string& symbol, const std::vector<HistoryRow>& rows,
                    const std::vector<HistoryEvent>& events, bool replace, StoredHistory& merged,
                    StoreMerge& merge, std::string& error) const;
  bool Write(const std::string& symbol, const StoredHistory& merged, StoreMerge& merge,
             std::string& error) const;

 private:
  std::string Folder() const;

  const DataFolder& folder_;
};

// The file of `label` in a folder of histories: LABEL.csv, LABEL.txt or LABEL.day in that
// order, else the same names in another letter case; empty when there is none.
std::string FindHistoryFile(const std::string& folder, const std::string& label);

}  // namespace tarvex
