#include "reports/DailyReport.h"

#include <algorithm>

#include "optimize/DailyOptimisation.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"

namespace tarvex {

std::string DailyReportPage(const ParameterOptimiser::DailyTables& t) {
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1252\"><meta name=\"GENERATOR\" content=\"Microsoft FrontPage "
      "4.0\"><meta name=\"ProgId\" "
      "content=\"FrontPage.Editor.Document\"><title>Daily Optimal Parameters of "
      "TXI</title></head><body><div align=\"center\">  <center>  <table border=\"0\" "
      "cellpadding=\"0\" cellspacing=\"0\" width=\"780\" style=\"color: #0000FF\">    <tr>      "
      "<td>Daily Optimal Parameters of TXI for ";
  AppendHtmlEscaped(page, t.header[0]);  // the symbol shows only as text
  page += ";</td>      <td>Daily Optimization for last " +
          Format("%4u", static_cast<unsigned>(t.days)) +
          " days;</td>      <td>Quote Number:" + t.header[1] +
          ";</td>      <td>Buy/Sell Prices:" + t.header[2] + ";</td>      <td>" + t.header[3] +
          "</td>    </tr>  </table>";
  page += "<table border=\"1\" width=\"780\" bgcolor=\"#D8EBEB\" bordercolor=\"#CCE6FF\"><tr>";
  for (const char* head :
       {"Date", "Parameter 1", "Parameter 2", "Parameter 3", "Parameter 4", "Total return %"})
    page += std::string("<td bgcolor=\"#A6D2D2\"><font color=\"#0000FF\">") + head + "</font></td>";
  page += "</tr>";
  for (int d = 0; d < std::clamp(t.days, 0, kMaxDailyDays); ++d) {
    const auto day = static_cast<std::size_t>(d);
    page += "<tr><td>";
    AppendHtmlEscaped(page, t.date[day]);
    page += "</td>";
    for (double p : t.params[day]) page += "<td>" + Format("%6.6g", p) + "</td>";
    page += "<td>" + t.totalReturn[day] + "</td></tr>";
  }
  page += "  </table>  </center></div></body></html>";
  return Utf8ToWindows1252(page);
}

}  // namespace tarvex
