#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/HistoryRows.h"
#include "quotes/TextHistory.h"

namespace tarvex {

// What the first bytes of a history say about it: its layout and, for the text layouts, how
// its lines are read.
struct HistoryFormat {
  HistoryLayout layout = HistoryLayout::kUnknown;
  TextHistoryPlan text;
};

// The sniffer: recognises the layout of a history from its first bytes (`head`) and its size,
// never from its name.
HistoryFormat SniffHistory(std::string_view head, std::uint64_t totalSize);

// The layouts that are read, for messages about a file that is in none of them.
const char* HistoryLayoutsRead();

// The rows of a whole history in memory (a downloaded answer, a file read whole), each symbol's
// oldest first. An empty `symbol` gives every group (one per ticker in the ticker layout, else
// one); otherwise the one group of `symbol` (see SelectSymbol), or none.
std::vector<HistoryRows> ReadHistoryBytes(std::string_view bytes, std::string_view symbol,
                                          HistoryLayout* layout = nullptr);

struct HistoryFileRead {
  std::string failure;  // why the file could not be read; empty when it could
  HistoryLayout layout = HistoryLayout::kUnknown;
  std::vector<HistoryRows> symbols;  // each oldest first
};

// Reads a history file. `newestRows` 0 reads every row of every symbol. Otherwise only the rows
// of `symbol` are wanted, and of them only the newest `newestRows` (or all the file has): the
// file is then read from whichever end holds the newest dates, in windows that grow until they
// hold enough rows, so a long history is never parsed whole to use its newest bars.
HistoryFileRead ReadHistoryFile(const std::string& path, std::string_view symbol,
                                std::size_t newestRows);

}  // namespace tarvex
