#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/HistoryRows.h"
#include "quotes/PriceAdjustment.h"
#include "quotes/HistoryStore.h"

namespace tarvex {

class DataFolder;
class UserInterface;

// The import of users' own histories into the data folder's "HIST" folder (HistoryStore.h):
// each symbol's bars are merged into what is stored, never put over it unasked.

// One file, or one symbol of a file, that an import did not bring in, and why.
struct ImportRefusal {
  std::string file;
  std::string reason;
};

// Something about one file that the user should hear: rows skipped, rows sorted, a record cut
// off.
struct ImportFileNote {
  std::string file;
  SkippedRows skipped;
  bool reordered = false;
  std::size_t cutOffBytes = 0;
};

// A one-day move that looks like a split, and whether the import stored it as one.
struct ImportSplit {
  std::string symbol;
  SuspectedSplit split;
  bool stored = false;
};

struct ImportOptions {
  bool replace = false;       // a symbol's history is replaced whole instead of merged
  bool detectSplits = false;  // moves that look like splits are stored as split events
};

struct ImportSummary {
  std::size_t filesRead = 0;         // files looked at, the refused ones included
  std::vector<std::string> symbols;  // the symbols written, in the order written
  std::size_t rows = 0;              // bars read for the symbols written
  std::size_t rowsSkipped = 0;       // rows of the symbols written that held no bar
  StoreMerge merged;                 // what the merges did, summed over the symbols
  std::size_t datesTwice = 0;        // dates a file gave twice (the later row kept)
  std::size_t eventsStored = 0;      // events added or changed
  std::vector<ImportFileNote> notes;
  std::vector<ImportSplit> splits;
  std::vector<ImportRefusal> refused;
  int list = 0;                  // the list whose empty slots were filled; 0 for none
  std::size_t listAdded = 0;     // symbols put into empty slots
  std::size_t listLeftOut = 0;   // symbols that found no empty slot
  bool listWriteFailed = false;  // the list file could not be written
  std::size_t filesNotRead = 0;  // files a cancel left unread

  // The one line that tells the user what the import did.
  std::string Line() const;
};

// The symbol a file's name or ticker stands for, in capitals: the names Chinese terminals give
// their files (sh600519, SZ000858, SH#600519) as 600519.SS and 000858.SZ; any other name as it
// is ("ko" is KO), so that a symbol is one file whatever the case of the name it came in.
std::string ImportSymbol(std::string_view name);
// Whether a symbol can be a file name in "HIST" and an entry of a symbol list: a safe file
// name component without blanks or brackets, at most 78 characters.
bool IsImportableSymbol(const std::string& symbol);

// One import: the files of the paths it was given (files as named, folders walked recursively
// for their .csv, .txt and .day files, in name order), brought in one at a time.
class HistoryImport {
 public:
  HistoryImport(const DataFolder& folder, const std::vector<std::string>& paths,
                ImportOptions options = {});

  std::size_t FileCount() const { return files_.size(); }
  // Brings in file k: each of its symbols is merged into "HIST" (HistoryStore::Merge) or
  // refused; an events file ("SYMBOL.events.csv", or a file that begins "Date,Kind,Value") adds
  // its events to the symbol's.
  void ImportFile(std::size_t k);
  // Puts the symbols written so far into the empty slots of list n (1 to 20; 40 slots), after
  // its entries and without repeating one.
  void FillList(int n);
  const ImportSummary& Summary() const { return summary_; }
  // The summary of an import cancelled with `unread` files still to come.
  ImportSummary Cancelled(std::size_t unread) const {
    ImportSummary summary = summary_;
    summary.filesNotRead = unread;
    return summary;
  }

 private:
  void ImportRows(const std::string& file, const std::string& name, const HistoryRows& group);
  void ImportEvents(const std::string& file, const std::string& text);
  void NoteSplits(const std::string& symbol, StoredHistory& merged, int from);
  void Refuse(const std::string& file, std::string reason);

  const DataFolder& folder_;
  ImportOptions options_;
  HistoryStore store_;
  std::vector<std::string> files_;
  ImportSummary summary_;
};

// The import into `folder` as the front ends run it: one progress step per file (range = the
// number of files), then the list when `list` is 1 to 20. A cancel stops it before the next file
// (every file before it brought in whole) and leaves the list alone. Returns the summary.
ImportSummary ImportHistories(const DataFolder& folder, const std::vector<std::string>& paths,
                              int list, UserInterface& ui, ImportOptions options = {});

}  // namespace tarvex
