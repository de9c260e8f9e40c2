#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/HistoryRows.h"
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

// The rows of a history in memory (a downloaded answer, a file read whole). Every group comes
// oldest first with each date once, whatever the order of the rows: the order is judged from all
// of a group's dates, rows out of order are sorted and of a date given twice the later row of
// the file is kept, and the group's notes say so. An empty `symbol` gives every group (one per
// ticker in the ticker layout, else one); otherwise the one group of `symbol`, or none. With
// `newestRows`, only the newest that many bars of each group are wanted: where a group's dates
// run one way strictly, only the rows from its newest end are read until there are enough, so
// that a long history costs little more than its newest bars.
std::vector<HistoryRows> ReadHistoryBytes(std::string_view bytes, std::string_view symbol,
                                          HistoryLayout* layout = nullptr,
                                          std::size_t newestRows = 0);

struct HistoryFileRead {
  std::string failure;  // why the file could not be read; empty when it could
  HistoryLayout layout = HistoryLayout::kUnknown;
  std::vector<HistoryRows> symbols;  // each oldest first, each date once
};

// Reads a history file as ReadHistoryBytes reads its bytes. `newestRows` 0 reads every row of
// every symbol; otherwise only the newest `newestRows` bars of `symbol` are wanted.
HistoryFileRead ReadHistoryFile(const std::string& path, std::string_view symbol,
                                std::size_t newestRows);

}  // namespace tarvex
