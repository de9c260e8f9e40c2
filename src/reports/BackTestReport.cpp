#include "reports/BackTestReport.h"

#include "platform/TextEncoding.h"

namespace tarvex {

namespace {

void AppendTradeRow(std::string& page, const CBackTestDlg& settings, int r, int number,
                    bool shaded) {
  const auto& texts = settings.tradeTable[static_cast<std::size_t>(r)];
  const std::string open = shaded ? "<td bgcolor=\"#D8EBEB\">" : "<td>";
  page += "<tr>" + open + std::to_string(number) + "</td>";
  // The dates are the texts of the quote files and answers; they show only as text.
  for (const auto& text : texts) {
    page += open;
    AppendHtmlEscaped(page, text);
    page += "</td>";
  }
  page += "</tr>";
}

}  // namespace

std::string BackTestPage(const std::string& symbol, const BackTestHeader& header, int sideMode,
                         const CBackTestDlg& settings, const BackTestSummary& summary) {
  const std::string sep = "<font color=\"#0000FF\"> | </font>";
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1252\"><meta name=\"GENERATOR\" content=\"Microsoft FrontPage "
      "4.0\"><meta name=\"ProgId\" "
      "content=\"FrontPage.Editor.Document\"><title>Back-testing</title></head><body><div "
      "align=\"center\">  <center>";
  AppendHtmlEscaped(page, symbol);  // as typed or listed: shown only as text
  page += sep + header.indicator + sep + "Number of Quotes:" + header.quotes + sep +
          "Buy/Sell Prices:" + header.price + sep + header.side + sep + "Gain:" + header.gain + "%";
  page += "<table border=\"1\" width=\"800\" bgcolor=\"#F2F9FF\" bordercolor=\"#CCE6FF\"><tr>";
  for (const char* head : {"No.", "Trading", "Entry Date", "Entry Price", "Exit Date", "Exit Price",
                           "Gain %", "Total Gain %"})
    page += std::string("<td bgcolor=\"#A6D2D2\"><font color=\"#0000FF\">") + head + "</font></td>";
  page += "</tr>";
  const int side = sideMode;
  const char* shownSide = side == 1 ? "Long" : side == 2 ? "Short" : nullptr;
  for (int k = 0; k < settings.tradeRows / 2; ++k) {
    for (int r : {2 * k + 1, 2 * k + 2}) {
      const auto& texts = settings.tradeTable[static_cast<std::size_t>(r - 1)];
      if (texts[3].empty()) continue;
      if (shownSide && texts[0] != shownSide) continue;
      AppendTradeRow(page, settings, r - 1, shownSide ? k + 1 : r, r == 2 * k + 2);
    }
  }
  page +=
      "  </table><font color=\"#008080\">Today is not maybe an exit. It is marked as an exit "
      "for the purpose to calculate the Gain %.<br>Number of Signals on the charts indicates "
      "today's new buy / sell signals.</font>  </center></div>";
  page += "<table border=\"1\" width=\"800\" bgcolor=\"#D8EBEB\"><tr>";
  for (const char* head :
       {"Indicator", "Total Gain%", "Number of Trades", "Gain%&nbsp;/&nbsp;Trade"})
    page += std::string("<td>") + head + "</td>";
  page += "</tr>";
  for (int r = 0; r < kSummaryRowsUsed; ++r) {
    if (r == kEquiVolumeRow) continue;
    const auto& row = summary[static_cast<std::size_t>(r)];
    page += "<tr><td>" + row[0] + "&nbsp;</td><td>" + row[1] + "</td><td>" + row[2] + "</td><td>" +
            row[3] + "</td></tr>";
  }
  page += "  </table>  </center></div></body></html>";
  return Utf8ToWindows1252(page);
}

}  // namespace tarvex
