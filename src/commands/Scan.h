#pragma once
#include <string>
#include <vector>

#include "signals/ScanTable.h"

namespace tarvex {

class CZorvanDoc;

// What a scan of a market analyses and how.
struct ScanRequest {
  // The symbols in the order they are scanned; empty: every symbol of the historical folder
  // (quote source 6), in byte order.
  std::vector<std::string> symbols;
  // Each symbol is first optimised as the all-indicator optimisation does, over the indicators
  // "\AIObool.txt" selects.
  bool optimise = false;
  // The scan covers slice `shard` (from 1) of `shards`: the symbols at positions shard,
  // shard + shards, shard + 2 * shards, ...
  int shard = 1;
  int shards = 1;
  // Worker threads, each with a document of its own.
  int threads = 1;
};

// How a scan ended.
struct ScanResult {
  ScanTable table;          // empty when cancelled
  std::size_t symbols = 0;  // symbols of the slice
  std::size_t done = 0;     // of them shown done by the progress (all unless cancelled)
  bool cancelled = false;   // the user stopped it
};

// Reads a list of symbols: separated by line breaks, blanks, tabs, commas or semicolons. False
// when the file cannot be read.
bool ReadSymbolList(const std::string& path, std::vector<std::string>& symbols);

// The symbols a request names, in scan order: its own list without repeats, or every symbol of
// the historical folder that `origin`'s Options choose.
std::vector<std::string> ScanSymbols(CZorvanDoc& origin, const ScanRequest& request);

// Scans the request's slice of its symbols: each symbol is read from the historical folder,
// analysed (and optimised) in a document of a worker thread and its TA summary row collected;
// the rows are ranked as the TA summary ranks them. A symbol that cannot be read gets its
// reason instead and never stops the scan. The table is the same whatever the number of
// threads. `origin` lends the data folder and the clock, and its user interface shows the
// progress (one step a symbol) and may cancel the scan: the workers then stop after the symbols
// they are analysing (an optimisation at its next indicator) and no table is made.
ScanResult RunScan(CZorvanDoc& origin, const ScanRequest& request);

// How a table is written to a file, by the file name's extension.
enum class ScanTableFormat { kNone, kCsv, kPage };
ScanTableFormat ScanTableFormatOf(const std::string& path);
// Writes the table to `path` (CSV as UTF-8, the page as GBK like every report), replacing the
// file atomically. False when the name has neither extension or the file cannot be written.
bool WriteScanTable(const ScanTable& table, const std::string& path);

// The commands "Scan all imported symbols" (analysis) and its optimising variant.
inline constexpr int kScanCommand = 33100;
inline constexpr int kScanOptimisedCommand = 33101;

// The file a scan of the desktop writes in the data folder.
inline constexpr const char* kScanPage = "\\Scan.html";

// Command "Scan all imported symbols" (with `optimise`, its optimising variant): scans every
// symbol of the historical folder on all cores, writes "\Scan.html" and opens it. Returns the
// page's path, or an empty text when it was not written. A cancelled scan writes no page and
// says so in the status line.
std::string ScanImportedSymbolsCommand(CZorvanDoc& doc, bool optimise);

}  // namespace tarvex
