#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptimiseFixture.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "commands/MultiAio.h"
#include "document/CZorvanDoc.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"
#include "signals/TaSummary.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using P = TASummaryPane;

// Answers the counts dialog with these eight counts.
void AnswerCounts(test::TestDocument& t, std::vector<std::string> counts) {
  t.ui.onDialog = [counts](DialogModel& model) {
    for (std::size_t i = 0; i < counts.size(); ++i)
      model.SetValue("count-" + std::to_string(i + 1), counts[i]);
  };
}

// A document holding an analysed real history, as after an analysis command.
void Analysed(CZorvanDoc& doc) {
  test::LoadRealHistory(doc, "600519.SS.csv", 120);
  doc.m_symbol = "600519.SS";
  doc.m_entryLabel = "Moutai";
  doc.eodReader.m_historyLoaded = 1;
  doc.m_btChoices.quoteCount = 20;
  doc.m_optimiseFlags.fill(0);  // a Multi-AIO run ignores the selection
}

TEST(MultiAio, SkipsCountsZeroAndOneAndWritesEightRows) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  Analysed(doc);
  AnswerCounts(t, {"0", "1", "30", "0", "1", "15", "0", "1"});

  const std::string path = MultiAioCommand(doc);
  EXPECT_EQ(path, folder.File("MAIO.html"));
  EXPECT_EQ(t.ui.opened, std::vector<std::string>{path});
  EXPECT_EQ(t.ui.dialogTitles, std::vector<std::string>{"Multi-AIO"});

  // Rows only for the counts 30 and 15, the last optimisation over 15 bars, every indicator
  // optimised although none was selected.
  const P& s = doc.taSummary;
  const int expected[8] = {P::kNoRow, P::kNoRow, 2, P::kNoRow, P::kNoRow, 5, P::kNoRow, P::kNoRow};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.rowIndex[i], expected[i]) << i;
  EXPECT_EQ(doc.optimiser.multiIndex, 5);
  EXPECT_EQ(ParseInt(doc.btHeader.quotes), 15);
  EXPECT_TRUE(doc.optimiser.optimised[Number(IndicatorId::Ma)] &&
              doc.optimiser.optimised[Number(IndicatorId::Ita)] &&
              doc.optimiser.optimised[Number(IndicatorId::Bbi)]);
  for (int row : {2, 5}) {
    EXPECT_EQ(s.summary[P::Main(row, 1)], "Moutai");
    EXPECT_EQ(s.summary[P::Extra(row, 17)], "AIO");
    EXPECT_FALSE(s.sortKeys[static_cast<std::size_t>(row)].empty());
  }
  // Flags cleared, the back-test window as before.
  EXPECT_FALSE(doc.indicators.reuseBbiVote);
  EXPECT_EQ(doc.m_multiAioMode, 0);
  EXPECT_EQ(doc.m_btChoices.quoteCount, 20);
  EXPECT_EQ(doc.m_paramSetName, "AIO");

  // Unsorted, eight rows numbered by their counts, the counts in the heading.
  const std::string page = GbkToUtf8(folder.Read("MAIO.html"));
  EXPECT_NE(page.find("(Number of Quotes:&nbsp;  0&nbsp;, 1&nbsp;,30&nbsp;, 0&nbsp;, "
                      "1&nbsp;,15&nbsp;, 0&nbsp;, 1&nbsp;,;&nbsp; Buy/Sell Price:&nbsp; "),
            std::string::npos);
  const std::string third =
      "<tr>      <td valign=\"middle\" align=\"center\">30</td>      <td "
      "valign=\"middle\" align=\"center\">Moutai</td>";
  EXPECT_NE(page.find(third), std::string::npos);
  const std::string eighth =
      "<tr>      <td bgcolor=\"#D8EBEB\" valign=\"middle\" align=\"center\"> 1</td>      <td "
      "bgcolor=\"#D8EBEB\" valign=\"middle\" align=\"center\"></td>";
  std::size_t rows = 0;
  for (auto at = page.find(eighth); at != std::string::npos; at = page.find(eighth, at + 1)) ++rows;
  EXPECT_EQ(rows, 4u);  // rows 2 and 8 (count 1, shaded, empty) of each table
}

TEST(MultiAio, CancelOrNoSymbolOptimisesNothing) {
  for (bool cancel : {true, false}) {
    test::TempDataFolder folder;
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    Analysed(doc);
    if (!cancel) doc.m_symbol.clear();
    t.ui.dialogAnswer = !cancel;
    AnswerCounts(t, {"10", "20", "0", "0", "0", "0", "0", "0"});

    const std::string path = MultiAioCommand(doc);
    EXPECT_EQ(doc.optimiser.optimised[Number(IndicatorId::Ma)], false) << cancel;
    EXPECT_EQ(doc.m_optimisationDone, 0);
    EXPECT_FALSE(doc.indicators.reuseBbiVote);
    EXPECT_EQ(doc.m_multiAioMode, 0);
    EXPECT_EQ(doc.m_btChoices.quoteCount, 20);
    if (cancel) {
      EXPECT_TRUE(path.empty());
      EXPECT_TRUE(t.ui.opened.empty());
    } else {
      // Without a symbol the page still lists the eight counts, with empty rows.
      EXPECT_EQ(t.ui.opened, std::vector<std::string>{path});
      EXPECT_EQ(doc.taSummary.rowIndex[0], P::kNoRow);
      EXPECT_NE(GbkToUtf8(folder.Read("MAIO.html")).find(">10</td>"), std::string::npos);
    }
  }
}

// A cancel during the run stops it before the next count: it ends as the dialog's Cancel does,
// with the run's flags down and the back-test window as before, and the page stays as it was.
TEST(MultiAio, CancelDuringTheRunLeavesThePageAndRestoresTheRunsSettings) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  Analysed(doc);
  AnswerCounts(t, {"10", "20", "30", "0", "0", "0", "0", "0"});
  folder.Write("MAIO.html", "the page of an earlier run");
  // The first count's optimisation makes 20 steps and the count one more: the cancel comes
  // within the second count's optimisation.
  t.ui.cancelAtStep = 24;

  EXPECT_TRUE(MultiAioCommand(doc).empty());
  EXPECT_EQ(folder.Read("MAIO.html"), "the page of an earlier run");
  EXPECT_TRUE(t.ui.opened.empty());
  EXPECT_EQ(doc.taSummary.rowIndex[0], 0);
  EXPECT_EQ(doc.taSummary.rowIndex[1], P::kNoRow);
  EXPECT_FALSE(doc.indicators.reuseBbiVote);
  EXPECT_EQ(doc.m_multiAioMode, 0);
  EXPECT_EQ(doc.m_btChoices.quoteCount, 20);
  ASSERT_FALSE(t.ui.statusLines.empty());
  EXPECT_EQ(t.ui.statusLines.back(),
            "Multi-AIO was cancelled after 1 of 8 bar counts; the Multi-AIO page was left as it "
            "was.");
}

TEST(MultiAio, CommandIsADialogCommand) {
  const Command* command = FindCommand("multi-aio");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->id, 32996);
  EXPECT_TRUE(command->opensDialog);
}

}  // namespace
}  // namespace tarvex
