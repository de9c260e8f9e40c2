#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "support/CliRunner.h"
#include "support/HistoryLayouts.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// Offline, historical quotes only: loading a list reaches for no service.
constexpr const char* kOfflineOptions =
    "qBn46PuV,Parameter Set 1,K-Q\\EOD\\,K-Q\\INTRADAY\\,K-Q\\HIST\\,400 Data,Only Hist. "
    "Quotes,Offline,Data Source 1,Data Source 1,Data Source 1,,URL 1,Daily,";

std::size_t Bars(const std::vector<test::DailyRow>& rows) {
  std::size_t bars = 0;
  for (const test::DailyRow& r : rows) bars += r.HasAllPrices() ? 1 : 0;
  return bars;
}

// A folder as a trader has it: the terminal's day files in its market subfolders, CSV files of
// two kinds, a file that is no history and a note that is not looked at. Imported with --list,
// then the batch over that list analyses every imported symbol from HIST.
TEST(ImportCommand, AMixedFolderIsImportedIntoAListThatTheBatchAnalyses) {
  test::TempDataFolder folder;
  struct Source {
    const char* file;
    const char* history;
    test::OwnLayout layout;
  };
  const Source sources[] = {
      {"in/AAPL.csv", "AAPL.csv", test::OwnLayout::kPlain},
      {"in/csv/601318.SS.csv", "601318.SS.csv", test::OwnLayout::kSemicolon},
      {"in/terminal/sh/lday/sh600519.day", "600519.SS.csv", test::OwnLayout::kDayRecords},
      {"in/terminal/sz/lday/sz000858.day", "000858.SZ.csv", test::OwnLayout::kDayRecords},
  };
  std::size_t rows = 0, skipped = 0;
  for (const Source& s : sources) {
    const std::vector<test::DailyRow> history = test::ReadHistory(s.history);
    ASSERT_GT(history.size(), 400u) << s.history;
    const test::LayoutFile file = test::WriteLayout(s.layout, history);
    folder.Write(s.file, file.bytes);
    rows += Bars(file.carried);
    skipped += history.size() - Bars(file.carried);
  }
  folder.Write("in/readme.txt", "These are my quotes.\n");
  folder.Write("in/notes.md", "not looked at\n");

  const test::CliResult imported =
      test::RunCli({"--data-dir", folder.path(), "import", folder.File("in"), "--list", "2"});
  EXPECT_EQ(imported.exitCode, 1) << imported.err;  // one file was refused
  EXPECT_EQ(imported.out, "Import: 5 files read, 4 symbols written, " + std::to_string(rows) +
                              " rows, " + std::to_string(skipped) +
                              (skipped == 1 ? " row" : " rows") +
                              " skipped, 1 file refused: " + folder.File("in/readme.txt") +
                              " (in none of the layouts read); list 2: 4 symbols added.\n");
  for (const char* symbol : {"AAPL", "601318.SS", "600519.SS", "000858.SZ"})
    EXPECT_FALSE(folder.Read(std::string("HIST/") + symbol + ".csv").empty()) << symbol;

  folder.Write("Options450.txt", kOfflineOptions);
  const test::CliResult batch = test::RunCli(
      {"--data-dir", folder.path(), "--today", "2024-07-22", "list-2", "batch-historical-files"});
  EXPECT_EQ(batch.exitCode, 0) << batch.err;
  EXPECT_EQ(batch.err.find("历史股价文件不存在"), std::string::npos) << batch.err;
  const std::string page = GbkToUtf8(folder.Read("TAsummary.html"));
  for (const char* symbol : {"AAPL", "601318.SS", "600519.SS", "000858.SZ"})
    EXPECT_NE(page.find(std::string(">") + symbol + "</td>"), std::string::npos) << symbol;
}

TEST(ImportCommand, ArgumentsAreChecked) {
  test::TempDataFolder folder;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"import"},
                                               {"import", "x", "--list"},
                                               {"import", "x", "--list", "21"},
                                               {"import", "x", "--list", "two"},
                                               {"split", "KO", "2020-01-02"},
                                               {"split", "KO", "2020-01-02", "2:1", "x"}}) {
    std::vector<std::string> full{"--data-dir", folder.path()};
    full.insert(full.end(), args.begin(), args.end());
    const test::CliResult r = test::RunCli(full);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
  }
}

// A script can tell an analysis that had nothing to analyse: a missing or unreadable file, or a
// history too short, fails the run and says why.
TEST(ImportCommand, AnalysesOfHistoricalFilesSayWhenTheyHaveNothingToAnalyse) {
  test::TempDataFolder folder;
  std::vector<test::DailyRow> rows = test::ReadHistory("600036.SS.csv");
  folder.Write("HIST/LONG.csv", test::PlainText(rows));
  rows.resize(3);
  folder.Write("HIST/SHORT.csv", test::PlainText(rows));
  folder.Write("HIST/JUNK.csv", "not a history\n");
  const struct {
    const char* symbol;
    int exitCode;
    const char* says;
  } cases[] = {
      {"LONG", 0, ""},
      {"SHORT", 1, "status: Only 3 quotes came back for SHORT (historical quote file "},
      {"JUNK", 1, "message: The historical quote file "},
      {"NONE", 1, "message: 历史股价文件不存在."},
  };
  for (const auto& c : cases) {
    const test::CliResult r = test::RunCli({"--data-dir", folder.path(),
                                            std::string("type:") + c.symbol,
                                            "analyze-historical-files"});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.symbol << "\n" << r.err;
    if (*c.says) EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(ImportCommand, SplitStoresAnEventBesideAStoredHistory) {
  test::TempDataFolder folder;
  folder.Write("HIST/KO.csv", test::PlainText(test::ReadHistory("600036.SS.csv")));
  test::CliResult r = test::RunCli({"--data-dir", folder.path(), "split", "ko", "2019-03-01", "3:2"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Split: KO 3:2 on 2019-03-01 stored in HIST/KO.events.csv.\n");
  EXPECT_EQ(folder.Read("HIST/KO.events.csv"), "Date,Kind,Value\n2019-03-01,split,3:2\n");
  r = test::RunCli({"--data-dir", folder.path(), "split", "PEP", "2019-03-01", "2:1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "tarvex-cli: HIST holds no history of PEP\n");
  r = test::RunCli({"--data-dir", folder.path(), "split", "KO", "2019-03-01", "two"});
  EXPECT_EQ(r.exitCode, 2);
}

// The README's example of a dialog field set alone works on a new data folder: the dialog's
// other fields start at their start values.
TEST(ImportCommand, ABackTestSettingSetAloneOnAFreshDataFolder) {
  test::TempDataFolder folder;
  const test::CliResult r =
      test::RunCli({"--data-dir", folder.path(), "--set", "price=1", "back-testing"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tarvex
