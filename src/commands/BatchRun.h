#pragma once
#include <array>
#include <string>

namespace tarvex {

class CZorvanDoc;

// One slot of a symbol list: the label shown and the code analysed.
struct ListSlot {
  std::string label;
  std::string code;
};
inline constexpr int kListSlotCount = 40;
using ListSlots = std::array<ListSlot, kListSlotCount>;

// The 40 slots of the list the document displays (the symbol list holder's labels and codes).
ListSlots DisplayedListSlots(const CZorvanDoc& doc);

// True when the first three slots hold no symbol: there is no list to run over.
bool FirstSlotsEmpty(const ListSlots& slots);

// The batch analysis of a list: analyses every slot with quote source `source`, collects its TA
// summary row and steps the progress bar (range 40), then sorts the rows, writes
// "\TAsummary.html" and opens it. Views are not redrawn while it runs. Without a symbol in the
// first three slots it says "Please choose a List, ..." and does nothing else. A cancel stops the
// walk before the next slot; the page is then left as it was and the status line says how far
// the batch came. Returns the page's path, or an empty text when the batch did not run to its
// end or the page could not be written.
std::string RunBatchAnalysis(CZorvanDoc& doc, int source, const ListSlots& slots);

}  // namespace tarvex
