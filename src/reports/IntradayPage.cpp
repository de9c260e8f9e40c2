#include "reports/IntradayPage.h"

#include "platform/TextEncoding.h"

namespace tarvex {

namespace {

std::string HtmlEscape(const std::string& text) {
  std::string out;
  AppendHtmlEscaped(out, text);
  return out;
}

// The service's chart images are 240 x 120 pixels; the indicator kinds it draws.
constexpr const char* kImageSize = " width=\"240\" height=\"120\"";
constexpr const char* kIndicatorKinds[] = {"macd", "rsi", "volume"};

std::string PageStart(const std::string& title) {
  const std::string escaped = HtmlEscape(title);
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
         "<title>" +
         escaped +
         "</title></head><body>\n"
         "<table width=\"100%\" cellpadding=\"4\" bgcolor=\"#000080\"><tr><td>"
         "<font color=\"#ffffff\"><b>" +
         escaped + "</b></font></td></tr></table>\n";
}

std::string ChartUrl(const std::string& chartHost, const std::string& pathAndQuery) {
  return "http://" + chartHost + pathAndQuery;
}

std::string Image(const std::string& url, const std::string& alt) {
  return "<img src=\"" + HtmlEscape(url) + "\"" + kImageSize + " alt=\"" + HtmlEscape(alt) + "\">";
}

}  // namespace

std::string MicroChartsPage(const std::string& chartHost, const MicroChartSlots& slots) {
  std::string page = PageStart("Intraday  MicroCharts");
  page += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
  for (int row = 0; row < kMicroChartRows; ++row) {
    page += "<tr>";
    for (int column = 0; column < kMicroChartColumns; ++column) {
      const ChartedSymbol& slot =
          slots[static_cast<std::size_t>(row * kMicroChartColumns + column)];
      page += "<td>";
      if (!slot.code.empty())
        page += HtmlEscape(slot.label) + "<br>" +
                Image(ChartUrl(chartHost, "/chart/intraday.png?s=" + EncodeQueryValue(slot.code)),
                      slot.code);
      page += "</td>";
    }
    page += "</tr>\n";
  }
  return page + "</table>\n</body></html>\n";
}

std::string IndicatorChartsPage(const std::string& chartHost, const std::string& title,
                                const ChartedSymbol& symbol) {
  std::string page = PageStart(title);
  page += "<p><b>" + HtmlEscape(symbol.label) + "</b> (" + HtmlEscape(symbol.code) + ")</p>\n";
  for (const char* kind : kIndicatorKinds) {
    const std::string url = ChartUrl(
        chartHost, "/chart/indicators.png?s=" + EncodeQueryValue(symbol.code) + "&k=" + kind);
    page += "<p>" + Image(url, symbol.code + " " + kind) + "</p>\n";
  }
  return page + "</body></html>\n";
}

}  // namespace tarvex
