#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "platform/UserInterface.h"
#include "quotes/CListHolder.h"
#include "settings/COptionsDlg.h"

namespace tarvex {

namespace {

// Raw column 5 of a list row: the last price of a live snapshot, the close of a day file.
constexpr int kListLastPriceColumn = 5;

// Technical analysis of the next symbol of the list: from the list cursor, skips at most 40
// empty slots, analyses the slot's code downloaded from the web, and moves the cursor on.
void AnalyseNextListSymbol(CommandContext& c) {
  CZorvanDoc& doc = c.doc();
  LoadOptions(doc);
  auto wrap = [](int cursor) { return cursor >= kListSlots || cursor < 0 ? 0 : cursor; };
  doc.m_listCursor = wrap(doc.m_listCursor);
  for (int k = 0; k < kListSlots && doc.lists.m_slotRows[doc.m_listCursor][0].empty(); ++k)
    doc.m_listCursor = wrap(doc.m_listCursor + 1);
  const int slot = doc.m_listCursor;
  doc.m_entryLabel = doc.lists.m_slotLabels[slot];
  doc.m_entryCode = doc.lists.m_slotRows[slot][0];
  doc.m_symbol = doc.m_entryCode;
  doc.m_quoteSource = kWebDownloadSource;
  doc.m_displayMode = -1;
  c.EnsureChartView();
  RunAnalysis(doc);
  doc.m_listCursor = wrap(doc.m_listCursor + 1);
}

// Loads list n with its quotes, counting the symbols whose quotes came: the quotes of a whole
// list come in one answer (or from one day file), so the count stands at 0 until they have
// come. Ends with how many of the list's symbols got a quote.
void LoadListCounted(CZorvanDoc& doc, int n) {
  CListHolder& lists = doc.lists;
  lists.ReadListFile(doc.dataFolder(), n);
  int symbols = 0;
  for (int i = 0; i < kListSlots; ++i) symbols += lists.m_entries[i].empty() ? 0 : 1;
  if (symbols > 0) doc.ui().SetProgressRange(symbols);
  const ListQuoteLoad load = LoadList(doc, n);
  if (symbols == 0 || lists.m_listNumber != n) return;
  int quoted = 0;
  for (const ListRow& row : lists.m_slotRows)
    if (!row[0].empty() && !row[kListLastPriceColumn].empty()) ++quoted;
  for (int k = 0; k < quoted; ++k) doc.ui().StepProgress();
  // The count leads; what the load had to say about the others follows it.
  const std::string& note = load.note;
  doc.ui().ShowStatus("List " + std::to_string(n) + ": quotes for " + std::to_string(quoted) +
                      " of " + std::to_string(symbols) + " symbols." +
                      (note.empty() ? std::string() : " " + note));
}

// Loads list n with its quotes, then shows the quote list view, which builds its rows from the
// freshly loaded list when it is created.
void ShowList(CommandContext& c, int n) {
  LoadListCounted(c.doc(), n);
  c.EnsureQuoteListView();
}

}  // namespace

void AddListCommands(std::vector<Command>& t) {
  AddCommand(t, 32812, "technical-analysis-next", "Technical analysis (next symbol of the list)",
             AnalyseNextListSymbol);
  AddCommand(
      t, 32799, "edit-symbol-list", "Create or edit a symbol list",
      [](CommandContext& c) { c.doc().lists.EditLists(c.doc().ui(), c.doc().dataFolder()); }, true);
  for (int n = 1; n <= kListCount; ++n) {
    const int id = n <= 10 ? 32801 + n : 32802 + n;
    AddCommand(t, id, "list-" + std::to_string(n), "List " + std::to_string(n),
               [n](CommandContext& c) { ShowList(c, n); });
  }
  AddCommand(t, 32801, "quotes", "Quotes", [](CommandContext& c) {
    if (!c.doc().InBatchRun()) LoadListCounted(c.doc(), c.doc().lists.m_listNumber);
    c.EnsureQuoteListView();
  });
  AddCommand(t, 32800, "refresh-quotes", "Refresh quotes",
             [](CommandContext& c) { ShowList(c, c.doc().lists.m_listNumber); });
}

}  // namespace tarvex
