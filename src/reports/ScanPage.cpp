#include "reports/ScanPage.h"

#include <string_view>
#include <vector>

#include "optimize/BackTest.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "reports/SummaryPage.h"
#include "signals/ScanTable.h"

namespace tarvex {

namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  AppendHtmlEscaped(out, text);
  return out;
}

// A row's texts as the page may show them: every one may come from a table read from a file
// (a symbol is a file name, a reason names a file), so each shows only as text.
ScanEntry EscapedForPage(const ScanEntry& entry) {
  ScanEntry shown = entry;
  for (std::string& figure : shown.row.figures) figure = Escaped(figure);
  for (std::string& cell : shown.row.indicators) cell = Escaped(cell);
  for (std::string& gain : shown.row.gains) gain = Escaped(gain);
  shown.row.parameters = Escaped(shown.row.parameters);
  for (std::string& text : shown.optimisedParameters) text = Escaped(text);
  shown.reason = Escaped(shown.reason);
  return shown;
}

std::string RowNumber(std::size_t m) {
  return Format("%2u", static_cast<unsigned>(m));
}

void AppendOptimisationTables(SummaryPage& page, const ScanTable& table,
                              const std::vector<ScanEntry>& shown) {
  page.StartTable(BackTestHeading(BackTestQuotesText(table.backTest.quotes),
                                  Escaped(table.backTest.price), Escaped(table.backTest.side)),
                  "1400", WithIndicatorHeadings({".", "Symbol", "Parameters"}));
  for (std::size_t m = 1; m <= shown.size(); ++m) {
    const ScanEntry& entry = shown[m - 1];
    std::vector<std::string> cells = {RowNumber(m), entry.Symbol(), entry.row.parameters};
    cells.insert(cells.end(), entry.row.gains.begin(), entry.row.gains.end());
    page.AddRow(cells);
  }
  page.StartTable("Optimised Parameters", "1400", WithIndicatorHeadings({".", "Symbol"}));
  for (std::size_t m = 1; m <= shown.size(); ++m) {
    const ScanEntry& entry = shown[m - 1];
    std::vector<std::string> cells = {RowNumber(m), entry.Symbol()};
    cells.insert(cells.end(), entry.optimisedParameters.begin(), entry.optimisedParameters.end());
    page.AddRow(cells);
  }
}

}  // namespace

std::string ScanTablePage(const ScanTable& table) {
  std::vector<ScanEntry> shown;
  for (const ScanEntry& entry : table.ranked) shown.push_back(EscapedForPage(entry));
  SummaryPage page(Format("TA Summary of %zu symbols", table.SymbolCount()));
  for (std::size_t m = 1; m <= shown.size(); ++m)
    page.AddSummaryRow(RowNumber(m), shown[m - 1].row);
  if (table.optimised) AppendOptimisationTables(page, table, shown);
  if (!table.unread.empty()) {
    page.StartTable("Symbols that cannot be read", "800", {".", "Symbol", "Reason"});
    for (std::size_t k = 1; k <= table.unread.size(); ++k) {
      const ScanEntry shownEntry = EscapedForPage(table.unread[k - 1]);
      page.AddRow({RowNumber(k), shownEntry.Symbol(), shownEntry.reason});
    }
  }
  return page.Finish();
}

}  // namespace tarvex
