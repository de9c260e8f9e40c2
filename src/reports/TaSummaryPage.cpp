#include "reports/TaSummaryPage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "optimize/BackTest.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "reports/SummaryPage.h"
#include "signals/TaSummary.h"

namespace tarvex {

namespace {

constexpr std::size_t At(int i) {
  return static_cast<std::size_t>(i);
}

// The symbol and the date come from lists, files and answers: they show only as text.
SummaryRow ShownAsText(SummaryRow row) {
  for (SummaryRow::Figure figure : {SummaryRow::kSymbol, SummaryRow::kDate}) {
    std::string text;
    AppendHtmlEscaped(text, row.figures[figure]);
    row.figures[figure] = std::move(text);
  }
  return row;
}

}  // namespace

std::string TaSummaryPage(const TASummaryPane& summary, bool multiLength,
                          const BackTestHeader& header) {
  const int n = std::min(summary.RowCount(multiLength), TASummaryPane::kSlots);
  // Row `m` (from 1) shows the grid row its position holds after the sort; its number is m, or
  // the bar count of its run on a multi-length page.
  auto number = [&](int m) {
    return Format("%2u", static_cast<unsigned>(multiLength ? summary.quoteCounts[At(m - 1)] : m));
  };
  std::vector<SummaryRow> rows;
  for (int m = 1; m <= n; ++m)
    rows.push_back(ShownAsText(summary.Row(summary.rowIndex[At(m - 1)])));

  SummaryPage page("TA Summary");
  for (int m = 1; m <= n; ++m) page.AddSummaryRow(number(m), rows[At(m - 1)]);

  std::string quotesText;
  if (multiLength) {
    for (int count : summary.quoteCounts)
      quotesText += Format("%2u", static_cast<unsigned>(count)) + "&nbsp;,";
  } else {
    quotesText = header.quotes;
  }
  page.StartTable(BackTestHeading(quotesText, header.price, header.side), "1400",
                  WithIndicatorHeadings({".", "Symbol", "Parameters"}));
  for (int m = 1; m <= n; ++m) {
    const SummaryRow& row = rows[At(m - 1)];
    std::vector<std::string> cells = {number(m), row.figures[SummaryRow::kSymbol], row.parameters};
    cells.insert(cells.end(), row.gains.begin(), row.gains.end());
    page.AddRow(cells);
  }
  return page.Finish();
}

}  // namespace tarvex
