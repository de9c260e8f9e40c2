#include "reports/BestParameters.h"

#include "optimize/BackTest.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/TextEncoding.h"

namespace tarvex {

std::string BestParametersPage(const OptimalResults& results) {
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1252\"><meta name=\"GENERATOR\" content=\"Microsoft FrontPage "
      "4.0\"><meta name=\"ProgId\" "
      "content=\"FrontPage.Editor.Document\"><title>Optimal Parameters</title></head><body><div "
      "align=\"center\">  <center>  <table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
      "width=\"780\" style=\"color: #0000FF\">    <tr>      <td>Optimal Indicator Parameters "
      "for ";
  AppendHtmlEscaped(page, results.symbol);  // the symbol shows only as text
  page += ";</td>      <td>Quote Number:" + results.quotes +
          ";</td>      <td>Buy/Sell Prices:" + results.prices + ";</td>      <td>" + results.side;
  page += "</td>    </tr>  </table>";
  page += "<table border=\"1\" width=\"780\" bgcolor=\"#F2F9FF\" bordercolor=\"#CCE6FF\"><tr>";
  for (const char* head : {"No.", "Indicator", "Total Gain %", "Number of Trades", "Parameter 1",
                           "Parameter 2", "Parameter 3", "Parameter 4", "Parameter 5"})
    page += std::string("<td bgcolor=\"#A6D2D2\"><font color=\"#0000FF\">") + head + "</font></td>";
  page += "</tr>";
  int number = 0;
  for (int row = 0; row < kSummaryRowsUsed; ++row) {
    if (row == kEquiVolumeRow) continue;
    const OptimalResults::Row& cells = results.rows[static_cast<std::size_t>(row)];
    page += "<tr><td>" + std::to_string(++number) + "</td><td>" + cells.indicator + "</td>";
    page += "<td bgcolor=\"#D8EBEB\">&nbsp;" + cells.totalGain +
            "</td><td bgcolor=\"#D8EBEB\">&nbsp;" + cells.trades + "</td>";
    for (const std::string& parameter : cells.parameters)
      page += "<td>&nbsp;" + parameter + "</td>";
    page += "</tr>";
  }
  page += "  </table>  </center></div></body></html>";
  return Utf8ToWindows1252(page);
}

}  // namespace tarvex
