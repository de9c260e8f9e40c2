#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "commands/IntradayPageCommands.h"
#include "document/CZorvanDoc.h"
#include "platform/Files.h"
#include "quotes/CListHolder.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void RunIntraday(CommandContext& c, int id) {
  std::vector<Command> table;
  AddIntradayPageCommands(table);
  for (const Command& command : table)
    if (command.id == id) return command.run(c);
  FAIL() << "no command " << id;
}

void SetSlot(CZorvanDoc& doc, int slot, const std::string& label, const std::string& code) {
  doc.lists.m_slotLabels[slot] = label;
  doc.lists.m_slotRows[slot][0] = code;
}

TEST(IntradayPages, CommandsCarryTheirIdsNamesAndTitles) {
  std::vector<Command> table;
  AddIntradayPageCommands(table);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].id, 32824);
  EXPECT_EQ(table[0].name, "intraday-microcharts");
  EXPECT_EQ(table[0].title, "Intraday MicroCharts");
  EXPECT_EQ(table[1].id, 32890);
  EXPECT_EQ(table[1].name, "intraday-ta-indicators");
  EXPECT_EQ(table[2].id, 32868);
  EXPECT_EQ(table[2].name, "intraday-ta-charts");
  EXPECT_EQ(table[2].title, "Intraday  TA Charts");
}

TEST(IntradayPages, MicroChartsPageHasATitleBarAndATenByFourGridOfTheFilledSlots) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.m_quoteHostOverride = "127.0.0.1:9999";
  SetSlot(doc, 0, "浦发银行", "600000.SS");
  SetSlot(doc, 5, "A&B <Corp>", "A&B\"X");
  SetSlot(doc, 39, "LAST", "000001.SZ");

  CommandContext c(doc);
  RunIntraday(c, 32824);
  ASSERT_EQ(t.ui.opened.size(), 1u);
  EXPECT_EQ(t.ui.opened[0], folder.File("toolbar.html"));
  EXPECT_EQ(c.ActiveView(), ViewKind::Browser);
  const std::string page = folder.Read("toolbar.html");

  EXPECT_NE(page.find("<b>Intraday  MicroCharts</b>"), std::string::npos);
  EXPECT_EQ(Occurrences(page, "<tr>"), 11u);  // the title bar, then ten grid rows
  EXPECT_EQ(Occurrences(page, "<td>"), 41u);  // the title cell and forty grid cells
  EXPECT_EQ(Occurrences(page, "<img "), 3u);
  EXPECT_NE(
      page.find("浦发银行<br><img src=\"http://127.0.0.1:9999/chart/intraday.png?s=600000.SS\""),
      std::string::npos);
  // Slot 5 is the second cell of the second grid row; its label and code are escaped, the
  // code also URL-encoded inside the address.
  EXPECT_NE(page.find("A&amp;B &lt;Corp&gt;<br><img src=\"http://127.0.0.1:9999/chart/"
                      "intraday.png?s=A%26B%22X\""),
            std::string::npos);
  EXPECT_EQ(page.find("<Corp>"), std::string::npos);
  EXPECT_NE(page.find("alt=\"A&amp;B&quot;X\""), std::string::npos);
  // Grid row k is the (k + 2)th "<tr>" of the page, after the title bar.
  auto gridRow = [&page](int k) {
    std::size_t at = page.find("<tr>");
    for (int i = 0; i <= k; ++i) at = page.find("<tr>", at + 1);
    return at;
  };
  EXPECT_EQ(page.find("<tr><td>浦发银行"), gridRow(0));
  EXPECT_EQ(page.find("<tr><td></td><td>A&amp;B"), gridRow(1));
  EXPECT_EQ(page.find("<td></td><td></td><td></td><td>LAST<br>"), gridRow(9) + 4);
}

TEST(IntradayPages, AnEmptyListIsLoadedFirstAndAStillEmptyListWritesNothing) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.lists.m_listNumber = 2;
  SetSlot(doc, 3, "LATE", "LATE.SS");  // only the first three slots decide
  CommandContext c(doc);
  RunIntraday(c, 32824);
  EXPECT_TRUE(t.ui.opened.empty());
  EXPECT_FALSE(FileExists(folder.File("toolbar.html")));

  // With a list file, the command loads the current list and charts its codes.
  ASSERT_TRUE(CListHolder::WriteListFile(t.doc->dataFolder(), 2, "600000.SS 000001.SZ"));
  RunIntraday(c, 32824);
  ASSERT_EQ(t.ui.opened.size(), 1u);
  const std::string page = folder.Read("toolbar.html");
  EXPECT_NE(page.find("intraday.png?s=600000.SS"), std::string::npos);
  EXPECT_NE(page.find("intraday.png?s=000001.SZ"), std::string::npos);
  EXPECT_EQ(page.find("LATE.SS"), std::string::npos);
}

TEST(IntradayPages, IndicatorPagesChartTheCursorSlotOrTheTypedSymbol) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.m_quoteHostOverride = "127.0.0.1:9999";
  SetSlot(doc, 7, "招商银行", "600036.SS");
  doc.m_listCursor = 7;
  CommandContext c(doc);
  RunIntraday(c, 32890);
  ASSERT_EQ(t.ui.opened.size(), 1u);
  std::string page = folder.Read("toolbar.html");
  EXPECT_NE(page.find("<b>Intraday TA Indicators</b>"), std::string::npos);
  EXPECT_NE(page.find("<b>招商银行</b> (600036.SS)"), std::string::npos);
  for (const char* kind : {"macd", "rsi", "volume"})
    EXPECT_NE(page.find("http://127.0.0.1:9999/chart/indicators.png?s=600036.SS&amp;k=" +
                        std::string(kind)),
              std::string::npos)
        << kind;

  // A cursor on an empty slot has nothing to chart: the page stays as it was.
  doc.m_listCursor = 8;
  RunIntraday(c, 32890);
  EXPECT_EQ(t.ui.opened.size(), 1u);
  EXPECT_EQ(folder.Read("toolbar.html"), page);

  c.symbolBox = "Bank<1>(600016.SS)";
  RunIntraday(c, 32868);
  ASSERT_EQ(t.ui.opened.size(), 2u);
  page = folder.Read("toolbar.html");
  EXPECT_NE(page.find("<b>Intraday  TA Charts</b>"), std::string::npos);
  EXPECT_NE(page.find("<b>Bank&lt;1&gt;</b> (600016.SS)"), std::string::npos);
  EXPECT_EQ(Occurrences(page, "indicators.png?s=600016.SS&amp;k="), 3u);
}

}  // namespace
}  // namespace tarvex
