#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/BatchRun.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "signals/TaSummary.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

constexpr const char* kNoList = "Please choose a List, for example, 'Portfolios/List 1'";

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BatchRun, WithoutASymbolInTheFirstThreeSlotsItOnlySaysSo) {
  const struct {
    std::vector<int> filled;  // slots that hold a symbol
    bool runs;
  } cases[] = {
      {{}, false},
      {{3, 4, 39}, false},
      {{2}, true},
      {{0}, true},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    ListSlots slots;
    for (int s : c.filled) slots[static_cast<std::size_t>(s)] = {"NOFILE", "NOFILE"};
    const std::string path = RunBatchAnalysis(*t.doc, kCurrencySource, slots);
    if (c.runs) {
      EXPECT_TRUE(t.ui.messages.empty()) << c.filled[0];
      EXPECT_EQ(t.ui.opened.size(), 1u);
      EXPECT_EQ(t.ui.progressSteps, 40);
    } else {
      EXPECT_EQ(t.ui.messages, std::vector<std::string>{kNoList});
      EXPECT_TRUE(path.empty());
      EXPECT_TRUE(t.ui.opened.empty());
      EXPECT_EQ(t.ui.progressUpper, 0);
      EXPECT_EQ(t.ui.progressSteps, 0);
      EXPECT_FALSE(FileExists(folder.File("TAsummary.html")));
    }
    EXPECT_EQ(t.doc->m_batchRun, -1);
  }
}

TEST(BatchRun, AnalysesEverySlotWithoutRedrawsAndWritesTheRankedPage) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  // Three local histories in slots 1, 3 and 4; slot 0 and the rest are empty, slot 6 names a
  // file that does not exist.
  const struct {
    int slot;
    const char* label;
    const char* history;
  } symbols[] = {
      {1, "MOUTAI", "600519.SS.csv"}, {3, "PINGAN", "601318.SS.csv"}, {4, "CMB", "600036.SS.csv"}};
  ListSlots slots;
  for (const auto& s : symbols) {
    ASSERT_GT(test::WriteCurrencyFile(folder, s.history, s.label, "2024-06-28", 300).size(), 250u);
    slots[static_cast<std::size_t>(s.slot)] = {s.label, std::string(s.history, 9)};
  }
  slots[6] = {"MISSING", "MISSING"};

  const std::string path = RunBatchAnalysis(doc, kCurrencySource, slots);
  EXPECT_EQ(path, folder.File("TAsummary.html"));
  EXPECT_EQ(t.ui.opened, std::vector<std::string>{path});
  EXPECT_EQ(t.ui.progressUpper, 40);
  EXPECT_EQ(t.ui.progressSteps, 40);
  EXPECT_EQ(t.ui.redraws, 0);
  EXPECT_TRUE(t.ui.messages.empty());  // the missing file stays quiet during the batch
  EXPECT_EQ(doc.m_batchRun, -1);
  EXPECT_EQ(doc.m_displayMode, -1);

  const TASummaryPane& s = doc.taSummary;
  EXPECT_EQ(SummaryRowCount(doc), 3);
  std::vector<int> shown(s.rowIndex.begin(), s.rowIndex.begin() + 3);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<int>{1, 3, 4}));
  for (int m = 0; m + 1 < 3; ++m) EXPECT_GE(s.sortKeys[m], s.sortKeys[m + 1]);
  for (const auto& sym : symbols) {
    EXPECT_EQ(s.summary[TASummaryPane::Main(sym.slot, 1)], sym.label);
    EXPECT_FALSE(s.summary[TASummaryPane::Main(sym.slot, 2)].empty());
  }
  EXPECT_EQ(s.rowIndex[3], TASummaryPane::kNoRow);

  // Three numbered rows in each table, every label once per table.
  const std::string page = GbkToUtf8(folder.Read("TAsummary.html"));
  for (const auto& sym : symbols)
    EXPECT_EQ(Occurrences(page, std::string(">") + sym.label + "</td>"), 2u) << sym.label;
  EXPECT_EQ(Occurrences(page, "<tr>      <td valign=\"middle\" align=\"center\"> 1</td>"), 1u);
  EXPECT_EQ(Occurrences(page, "<td bgcolor=\"#D8EBEB\" valign=\"middle\" align=\"center\"> 2</td>"),
            2u);
  EXPECT_EQ(Occurrences(page, "align=\"center\"> 4</td>"), 0u);
  EXPECT_EQ(Occurrences(page, "<tr>       <td valign=\"middle\" align=\"center\"> 3"), 1u);

  // An ordinary run redraws: the batch is what kept the views still. It also writes the candle
  // list of CMB, the last symbol the batch analysed, which the batch left behind.
  const std::string candlesAfterBatch = folder.Read("CandleList.html");
  doc.m_entryLabel = "CMB";
  doc.m_symbol = "600036.SS";
  doc.m_quoteSource = kCurrencySource;
  RunAnalysis(doc);
  EXPECT_EQ(t.ui.redraws, 1);
  EXPECT_FALSE(candlesAfterBatch.empty());
  EXPECT_EQ(folder.Read("CandleList.html"), candlesAfterBatch);
}

// A cancel stops the walk before the next slot: the rows so far stay in memory, the page on
// disk is the one from before, the status line says how far the batch came and the batch flag
// is down again.
TEST(BatchRun, CancelStopsBeforeTheNextSlotAndLeavesThePageAsItWas) {
  const struct {
    int cancelAtStep;
    int analysed;
  } cases[] = {{0, 0}, {2, 2}, {39, 39}};
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    ListSlots slots;
    for (int s = 0; s < kListSlotCount; ++s) {
      const std::string label = "S" + std::to_string(s);
      ASSERT_FALSE(
          test::WriteCurrencyFile(folder, "600519.SS.csv", label, "2024-06-28", 60).empty());
      slots[static_cast<std::size_t>(s)] = {label, label};
    }
    folder.Write("TAsummary.html", "the page of an earlier batch");
    t.ui.cancelAtStep = c.cancelAtStep;

    EXPECT_TRUE(RunBatchAnalysis(*t.doc, kCurrencySource, slots).empty());
    EXPECT_EQ(t.ui.progressSteps, c.analysed);
    EXPECT_EQ(SummaryRowCount(*t.doc), c.analysed);
    EXPECT_EQ(folder.Read("TAsummary.html"), "the page of an earlier batch");
    EXPECT_TRUE(t.ui.opened.empty());
    EXPECT_TRUE(t.ui.messages.empty());
    EXPECT_EQ(t.ui.statusLines,
              std::vector<std::string>{"The batch analysis was cancelled after " +
                                       std::to_string(c.analysed) +
                                       " of 40 symbols; the TA summary page was left as it was."});
    EXPECT_EQ(t.doc->m_batchRun, -1);
    // The candle list of the last symbol analysed is written whole, as after a finished batch.
    if (c.analysed > 0)
      EXPECT_NE(folder.Read("CandleList.html").find("</html>"), std::string::npos);
  }
}

TEST(BatchRun, CommandsShowTheQuoteListAndNeedAList) {
  for (int id : {32982, 32981, 32983, 32893}) {
    test::TempDataFolder folder;
    test::TestDocument t;
    const Command* command = FindCommand(id);
    ASSERT_NE(command, nullptr) << id;
    EXPECT_FALSE(command->opensDialog);
    CommandContext context(*t.doc);
    command->run(context);
    EXPECT_EQ(context.ActiveView(), ViewKind::QuoteList) << id;
    EXPECT_EQ(t.ui.messages, std::vector<std::string>{kNoList}) << id;
  }
  EXPECT_EQ(FindCommand("batch-web"), FindCommand(32893));
}

}  // namespace
}  // namespace tarvex
