#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTestUtil.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

void RunCommand(CommandContext& context, int id) {
  const Command* command = FindCommand(id);
  ASSERT_NE(command, nullptr) << id;
  command->run(context);
}

// Every choice command whose setting the Options file holds writes its choice into the file in
// the dialog's own terms: the next analysis run reloads the file and keeps it, and the dialog
// shows it. The other fields stay as they were.
TEST(ChoiceCommands, WriteTheirChoiceIntoTheOptionsFile) {
  const struct {
    int id;
    int field;
    const char* text;
    const char* message;  // empty: none
  } cases[] = {
      {32902, 0, "Parameter Set 3", "Use Parameter Set 3."},
      {32918, 1, "Specified File Path 1", "Use end of day quote file path 1."},
      {32920, 1, "Specified File Path 3", "Use end of day quote file path 3."},
      {32974, 2, "K-Q\\metaP\\", "Use K-Q\\metaP\\ intraday quote file path."},
      {32975, 2, "K-Q\\amiP\\", "Use K-Q\\amiP\\ intraday quote file path."},
      {32962, 2, "Specified File Path", "Use specified intraday quote file path."},
      {32976, 3, "K-Q\\HIST\\", "Use K-Q\\HIST\\ historical quote file path."},
      {32977, 3, "K-Q\\amiP\\", "Use K-Q\\amiP\\ historical quote file path."},
      {32960, 3, "Specified File Path", "Use specified historical quote file path."},
      {32825, 4, "200 Data", "Analyze 200 Quote Data."},
      {32965, 5, "Only Hist. Quotes", "Analyze historical Quotes only."},
      {32966, 5, "Hist. and ECN Quotes",
       "Analyze historical and realtime ECN Quotes of U.S. markets. Analyze historical and "
       "delayed Quotes of other markets."},
      {32955, 5, "Hist. and Delayed Quotes", "Analyze historical and delayed Quotes."},
      {32912, 6, "Offline", "Analyze stocks offline."},
      {32992, 6, "Offline", ""},
      {32989, 8, "Data Source 1", ""},
      {32990, 8, "Data Source 2", ""},
      {32991, 8, "Data Source 3", ""},
      {32923, 12, "Weekly", "Analyze weekly Quotes Data."},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    CommandContext context(*t.doc);
    RunCommand(context, c.id);
    std::vector<std::string> expected = test::DefaultOptionTexts();
    expected[static_cast<std::size_t>(c.field)] = c.text;
    EXPECT_EQ(test::RecordFields(folder, "Options450.txt"), expected) << c.id;
    EXPECT_EQ(t.ui.messages,
              c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.id;
    // A new document (a new session) reads the choice back.
    test::TestDocument next;
    LoadOptions(*next.doc);
    EXPECT_EQ(next.doc->options.texts[static_cast<std::size_t>(c.field)], c.text) << c.id;
  }
}

// The toggles flip what the file holds, not what a document happens to remember.
TEST(ChoiceCommands, TogglesFlipTheFilesSetting) {
  const struct {
    int id;
    int field;
    const char* first;
    const char* second;
    const char* secondMessage;
  } cases[] = {
      {32825, 4, "200 Data", "400 Data", "Analyze 400 Quote Data."},
      {32923, 12, "Weekly", "Daily", "Analyze daily Quotes Data."},
      {32912, 6, "Offline", "Online", "Analyze stocks online."},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument first;
    CommandContext one(*first.doc);
    RunCommand(one, c.id);
    ASSERT_EQ(test::RecordFields(folder, "Options450.txt").at(c.field), c.first) << c.id;
    // Another document toggles back from what the file says.
    test::TestDocument second;
    CommandContext two(*second.doc);
    RunCommand(two, c.id);
    EXPECT_EQ(test::RecordFields(folder, "Options450.txt").at(c.field), c.second) << c.id;
    EXPECT_EQ(second.ui.messages, std::vector<std::string>{c.secondMessage}) << c.id;
  }
}

// "Use end of day quote file path 3." is confirmed and the next analysis reads the day files
// of slot 3.
TEST(ChoiceCommands, AChosenEndOfDayPathIsWhereTheNextAnalysisReads) {
  test::TempDataFolder folder;
  const std::string prefix = folder.File("eod3/as");
  folder.Write("FilePath3.txt", EncodeSettingsRecord(std::vector<std::string>{prefix, "v.txt"}));
  const char* days[] = {"060303", "060302", "060301", "060228", "060227"};
  for (const char* day : days)
    folder.Write(std::string("eod3/as") + day + "v.txt", "600519.SS,x,10,11,9,10.5,1000\n");
  test::TestDocument t;
  CommandContext context(*t.doc);
  context.symbolBox = "600519.SS";
  RunCommand(context, 32920);
  RunCommand(context, 32780);
  EXPECT_EQ(t.doc->m_eodPathChoice, "3");
  EXPECT_EQ(t.doc->quotes.barCount, 5);
  EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Use end of day quote file path 3."});
}

}  // namespace
}  // namespace tarvex
