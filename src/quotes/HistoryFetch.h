#pragma once
// The fetch that keeps "HIST" current from the quote providers: each symbol's daily history is
// downloaded from its history providers (the first that gives it) and merged into the store
// with its splits and dividends (HistoryStore::Merge): new dates added, shared dates corrected,
// stored dates kept, both files replaced whole or not at all. A symbol already stored asks only
// from its newest stored day on; several symbols of one provider are asked a few at once, as
// the provider allows, over kept connections; the stored symbols of a market whose provider
// gives a whole market's last day in one answer (EODHD) take that day from it when it is all
// they lack.
#include <cstddef>
#include <string>
#include <vector>

#include "quotes/HistoryStore.h"
#include "quotes/PriceAdjustment.h"

namespace tarvex {

class DataFolder;
class ProviderAccess;
class UserInterface;

// How far back a symbol HIST does not hold yet is fetched, without --since.
inline constexpr int kNewSymbolYears = 10;

struct FetchRequest {
  std::vector<std::string> symbols;  // as the user writes them; upper-cased on the way
  std::string provider;              // only this provider; empty: those of the settings
  int since = 0;  // yyyymmdd: every symbol from this day on; 0: stored symbols from their newest
                  // day, new ones kNewSymbolYears back
  int today = 0;  // yyyymmdd: the last day asked for
};

// A symbol that was not brought in, and why (the provider, the symbol and the reason).
struct FetchFailure {
  std::string symbol;
  std::string reason;
};

// Something a provider's answers held that the user should hear (rows that were no bar, what
// the parser changed), with the symbols whose answers held it.
struct FetchNote {
  std::string provider;
  std::string text;
  std::vector<std::string> symbols;
};

// A move in what was fetched that looks like a split where none is stored.
struct FetchSplit {
  std::string symbol;
  SuspectedSplit split;
};

struct FetchSummary {
  std::size_t symbols = 0;           // symbols asked for
  std::vector<std::string> updated;  // symbols whose stored history changed
  std::size_t upToDate = 0;          // symbols the providers had nothing new for
  StoreMerge merged;                 // what the merges did, summed
  std::vector<FetchNote> notes;
  std::vector<FetchSplit> splits;
  std::vector<FetchFailure> failures;
  std::size_t notFetched = 0;  // symbols a cancel left unasked

  // The one line that says what the fetch did.
  std::string Line() const;
};

// Every symbol with a history in the data folder's "HIST", in capitals, each once.
std::vector<std::string> StoredSymbols(const DataFolder& folder);

// The codes of the entries of list n (1 to 20), in list order.
std::vector<std::string> ListSymbols(const DataFolder& folder, int n);

// The fetch, with one progress step per symbol (range = the number of symbols); a cancel stops
// it within a transfer, every symbol before brought in whole and the rest left as they were.
FetchSummary FetchHistories(const DataFolder& folder, ProviderAccess& access,
                            const FetchRequest& request, UserInterface& ui);

}  // namespace tarvex
