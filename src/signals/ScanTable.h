#pragma once
#include <array>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "signals/TaSummary.h"

namespace tarvex {

// One symbol of a market scan: its TA summary row, or why it has none.
struct ScanEntry {
  // The symbol's place (from 1) in the order of the whole scan, shards included: the ranking
  // depends on it, so a shard's table carries it for the merge.
  int position = 0;
  // figures[kSymbol] is the symbol; the rest is empty when the symbol has no row.
  SummaryRow row;
  // With the optimisation: each indicator's optimised parameters in the page's order, joined
  // by "/" (empty for an indicator that was not optimised).
  std::array<std::string, SummaryRow::kIndicators> optimisedParameters;
  // Why the symbol has no row; empty when it has one.
  std::string reason;

  const std::string& Symbol() const { return row.figures[SummaryRow::kSymbol]; }
};

// The back-test the optimisation scored with, as the gains table's heading names it.
struct ScanBackTest {
  int quotes = 0;     // the number of quotes N
  std::string price;  // the buy/sell price text
  std::string side;   // the sides text
};

// What a table was scanned from: which slice of how many symbols, and a fingerprint of every
// setting that changes a row (each a named part: a hash of the settings files, or the setting's
// text), so that tables of shards are only merged when they belong to one scan.
struct ScanIdentity {
  int shard = 1;
  int shards = 1;
  std::size_t symbols = 0;  // of the whole scan, every shard's included
  std::vector<std::pair<std::string, std::string>> settings;  // name, fingerprint

  bool operator==(const ScanIdentity&) const = default;
};

// The ranked table of a scan (or of one shard of it): the symbols with a row ranked by their
// Advance with the TA summary's exchange sort, then the symbols that could not be read.
struct ScanTable {
  ScanIdentity identity;
  std::string source;  // where the table was read from, for messages; empty for a scan's own
  bool optimised = false;
  ScanBackTest backTest;          // with the optimisation only
  std::vector<ScanEntry> ranked;  // in rank order
  std::vector<ScanEntry> unread;  // by position

  std::size_t SymbolCount() const { return ranked.size() + unread.size(); }
};

// Ranks the entries of a scan, given in any order: those with a row are put in position order
// and exchange-sorted by Advance, the others follow by position.
ScanTable RankScanEntries(std::vector<ScanEntry> entries, bool optimised, ScanBackTest backTest);

// The table as CSV (UTF-8): a first line "#scan;shard=I/N;symbols=M;NAME=VALUE;..." with its
// identity, a header line, the ranked rows with their rank, then the symbols that could not be
// read with their reason. Every row carries its position.
std::string ScanTableCsv(const ScanTable& table);
// Reads a table written by ScanTableCsv. False, with `error` saying why, when the text is not
// such a table.
bool ReadScanTableCsv(std::string_view text, ScanTable& table, std::string& error);

// Merges the tables of the shards of one scan into the table the whole scan gives. False, with
// `error`, when they do not belong together: settings that differ (named), a shard missing or
// given twice, a position twice or missing, different optimisation settings.
bool MergeScanTables(const std::vector<ScanTable>& parts, ScanTable& merged, std::string& error);

}  // namespace tarvex
