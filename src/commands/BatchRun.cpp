#include "commands/BatchRun.h"

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "platform/UserInterface.h"
#include "reports/TaSummaryPage.h"
#include "signals/TaSummary.h"

namespace tarvex {

namespace {

constexpr const char* kNoListMessage = "Please choose a List, for example, 'Portfolios/List 1'";

bool SlotEmpty(const ListSlot& slot) {
  return slot.label.empty() && slot.code.empty();
}

// Loads and analyses one slot; the run leaves the views alone because the batch flag is set.
void AnalyseSlot(CZorvanDoc& doc, int source, const ListSlot& slot) {
  doc.m_entryLabel = slot.label;
  doc.m_entryCode = slot.code;
  doc.m_symbol = slot.code;
  doc.m_quoteSource = source;
  RunAnalysis(doc);
}

std::string WriteAndOpenPage(CZorvanDoc& doc) {
  doc.taSummary.Sort();
  const std::string path = WriteSummaryPage(doc, kTaSummaryPage);
  if (path.empty()) {
    // The data folder is not writable: say so rather than open an old page.
    doc.ui().Message("The TA summary page could not be written.");
    return {};
  }
  doc.ui().OpenDocument(path);
  return path;
}

// Analyses the slots in order and collects their rows; answers how many slots were done. A
// cancel ends the walk before the next slot, and the slot whose loading it cut short gives no
// row.
int AnalyseSlots(CZorvanDoc& doc, int source, const ListSlots& slots) {
  UserInterface& ui = doc.ui();
  for (int r = 0; r < kListSlotCount; ++r) {
    if (ui.Cancelled()) return r;
    AnalyseSlot(doc, source, slots[static_cast<std::size_t>(r)]);
    if (ui.Cancelled()) return r;
    CollectSummaryRow(doc, r);
    ui.StepProgress();
  }
  return kListSlotCount;
}

}  // namespace

ListSlots DisplayedListSlots(const CZorvanDoc& doc) {
  // The 40 slots of the list loaded into the document: the label and the code column.
  ListSlots slots;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots[i].label = doc.lists.m_slotLabels[i];
    slots[i].code = doc.lists.m_slotRows[i][0];
  }
  return slots;
}

bool FirstSlotsEmpty(const ListSlots& slots) {
  return SlotEmpty(slots[0]) && SlotEmpty(slots[1]) && SlotEmpty(slots[2]);
}

std::string RunBatchAnalysis(CZorvanDoc& doc, int source, const ListSlots& slots) {
  if (FirstSlotsEmpty(slots)) {
    doc.ui().Message(kNoListMessage);
    return {};
  }
  doc.m_batchRun = 1;
  doc.m_displayMode = -1;
  doc.taSummary.Prepare();
  doc.ui().SetProgressRange(kListSlotCount);
  const int done = AnalyseSlots(doc, source, slots);
  std::string path;
  if (done == kListSlotCount)
    path = WriteAndOpenPage(doc);
  else
    doc.ui().ShowStatus("The batch analysis was cancelled after " + std::to_string(done) + " of " +
                        std::to_string(kListSlotCount) +
                        " symbols; the TA summary page was left as it was.");
  doc.m_batchRun = -1;
  doc.candleList.Flush();
  return path;
}

}  // namespace tarvex
