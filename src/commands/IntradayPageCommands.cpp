#include "commands/IntradayPageCommands.h"

#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "quotes/CListHolder.h"
#include "settings/QuoteHosts.h"

namespace tarvex {

namespace {

std::string HtmlEscape(const std::string& text) {
  std::string out;
  AppendHtmlEscaped(out, text);
  return out;
}

constexpr int kGridColumns = 4;
constexpr int kGridRows = 10;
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

std::string ChartUrl(const CZorvanDoc& doc, const std::string& pathAndQuery) {
  return "http://" + QuoteHostFor(doc, QuoteHostRole::kChart) + pathAndQuery;
}

std::string Image(const std::string& url, const std::string& alt) {
  return "<img src=\"" + HtmlEscape(url) + "\"" + kImageSize + " alt=\"" + HtmlEscape(alt) + "\">";
}

bool FirstThreeSlotsEmpty(const CZorvanDoc& doc) {
  for (int i = 0; i < 3; ++i)
    if (!doc.lists.m_slotRows[i][0].empty()) return false;
  return true;
}

void WriteAndShow(CommandContext& c, const std::string& page) {
  const std::string path = c.doc().dataFolder().File(kIntradayPageFile);
  if (!WriteReportFile(path, page)) {
    c.ui().Message("Cannot write " + path);
    return;
  }
  c.ui().OpenDocument(path);
}

void ShowMicroCharts(CommandContext& c) {
  CZorvanDoc& doc = c.doc();
  c.EnsureBrowserView();
  if (FirstThreeSlotsEmpty(doc)) LoadList(doc, doc.lists.m_listNumber);
  if (FirstThreeSlotsEmpty(doc)) return;
  WriteAndShow(c, MicroChartsPage(doc));
}

// The label and code of the list slot at the cursor. A cursor on an empty slot has no symbol
// to chart, so the command then writes nothing.
void ShowListSymbolIndicators(CommandContext& c) {
  CZorvanDoc& doc = c.doc();
  c.EnsureBrowserView();
  const int slot = doc.m_listCursor >= 0 && doc.m_listCursor < kListSlots ? doc.m_listCursor : 0;
  const std::string& code = doc.lists.m_slotRows[slot][0];
  if (code.empty()) return;
  WriteAndShow(
      c, IndicatorChartsPage(doc, "Intraday TA Indicators", doc.lists.m_slotLabels[slot], code));
}

void ShowTypedSymbolIndicators(CommandContext& c) {
  c.ReadSymbol();
  CZorvanDoc& doc = c.doc();
  WriteAndShow(c,
               IndicatorChartsPage(doc, "Intraday  TA Charts", doc.m_entryLabel, doc.m_entryCode));
}

}  // namespace

std::string MicroChartsPage(const CZorvanDoc& doc) {
  std::string page = PageStart("Intraday  MicroCharts");
  page += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
  for (int row = 0; row < kGridRows; ++row) {
    page += "<tr>";
    for (int column = 0; column < kGridColumns; ++column) {
      const int slot = row * kGridColumns + column;
      const std::string& code = doc.lists.m_slotRows[slot][0];
      page += "<td>";
      if (!code.empty())
        page += HtmlEscape(doc.lists.m_slotLabels[slot]) + "<br>" +
                Image(ChartUrl(doc, "/chart/intraday.png?s=" + EncodeQueryValue(code)), code);
      page += "</td>";
    }
    page += "</tr>\n";
  }
  return page + "</table>\n</body></html>\n";
}

std::string IndicatorChartsPage(const CZorvanDoc& doc, const std::string& title,
                                const std::string& label, const std::string& code) {
  std::string page = PageStart(title);
  page += "<p><b>" + HtmlEscape(label) + "</b> (" + HtmlEscape(code) + ")</p>\n";
  for (const char* kind : kIndicatorKinds) {
    const std::string url =
        ChartUrl(doc, "/chart/indicators.png?s=" + EncodeQueryValue(code) + "&k=" + kind);
    page += "<p>" + Image(url, code + " " + kind) + "</p>\n";
  }
  return page + "</body></html>\n";
}

void AddIntradayPageCommands(std::vector<Command>& t) {
  AddCommand(t, 32824, "intraday-microcharts", "Intraday MicroCharts", ShowMicroCharts);
  AddCommand(t, 32890, "intraday-ta-indicators", "Intraday TA Indicators",
             ShowListSymbolIndicators);
  AddCommand(t, 32868, "intraday-ta-charts", "Intraday  TA Charts", ShowTypedSymbolIndicators);
}

}  // namespace tarvex
