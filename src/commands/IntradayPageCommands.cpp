#include "commands/IntradayPageCommands.h"

#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "platform/Files.h"
#include "quotes/CListHolder.h"
#include "reports/IntradayPage.h"
#include "settings/QuoteHosts.h"

namespace tarvex {

namespace {

std::string ChartHost(const CZorvanDoc& doc) {
  return QuoteHostFor(doc, QuoteHostRole::kChart);
}

// The list's slots as the micro-chart grid shows them: label and code of each.
MicroChartSlots ListedSymbols(const CZorvanDoc& doc) {
  MicroChartSlots slots;
  for (std::size_t i = 0; i < slots.size(); ++i)
    slots[i] = {doc.lists.m_slotLabels[i], doc.lists.m_slotRows[i][0]};
  return slots;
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
  WriteAndShow(c, MicroChartsPage(ChartHost(doc), ListedSymbols(doc)));
}

// The label and code of the list slot at the cursor. A cursor on an empty slot has no symbol
// to chart, so the command then writes nothing.
void ShowListSymbolIndicators(CommandContext& c) {
  CZorvanDoc& doc = c.doc();
  c.EnsureBrowserView();
  const int slot = doc.m_listCursor >= 0 && doc.m_listCursor < kListSlots ? doc.m_listCursor : 0;
  const std::string& code = doc.lists.m_slotRows[slot][0];
  if (code.empty()) return;
  WriteAndShow(c, IndicatorChartsPage(ChartHost(doc), "Intraday TA Indicators",
                                      {doc.lists.m_slotLabels[slot], code}));
}

void ShowTypedSymbolIndicators(CommandContext& c) {
  c.ReadSymbol();
  CZorvanDoc& doc = c.doc();
  WriteAndShow(c, IndicatorChartsPage(ChartHost(doc), "Intraday  TA Charts",
                                      {doc.m_entryLabel, doc.m_entryCode}));
}

}  // namespace

void AddIntradayPageCommands(std::vector<Command>& t) {
  AddCommand(t, 32824, "intraday-microcharts", "Intraday MicroCharts", ShowMicroCharts);
  AddCommand(t, 32890, "intraday-ta-indicators", "Intraday TA Indicators",
             ShowListSymbolIndicators);
  AddCommand(t, 32868, "intraday-ta-charts", "Intraday  TA Charts", ShowTypedSymbolIndicators);
}

}  // namespace tarvex
