#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quotes/CListHolder.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryImport.h"
#include "quotes/HistoryReader.h"
#include "support/HistoryLayouts.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(HistoryImport, SymbolsOfFileNamesAndTickers) {
  struct Case {
    const char* name;
    const char* symbol;
    bool importable;
  };
  const Case cases[] = {
      {"sh600519", "600519.SS", true},
      {"SZ000858", "000858.SZ", true},
      {"SH#600519", "600519.SS", true},
      {"sz#000001", "000001.SZ", true},
      {"sh60051", "SH60051", true},
      {"sh6005199", "SH6005199", true},
      {"shanghai", "SHANGHAI", true},
      {"ko", "KO", true},
      {"brk-b.us", "BRK-B.US", true},
      {"AAPL.US", "AAPL.US", true},
      {"600519.SS", "600519.SS", true},
      {"two words", "TWO WORDS", false},
      {"a(b)", "A(B)", false},
      {"..", "..", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImportSymbol(c.name), c.symbol) << c.name;
    EXPECT_EQ(IsImportableSymbol(ImportSymbol(c.name)), c.importable) << c.name;
  }
  EXPECT_FALSE(IsImportableSymbol(std::string(79, 'A')));
}

// The rows a history file gives, read whole.
std::vector<HistoryRow> RowsOf(const std::string& path) {
  const HistoryFileRead read = ReadHistoryFile(path, {}, 0);
  return read.symbols.empty() ? std::vector<HistoryRow>() : read.symbols[0].rows;
}

bool SameRows(const std::vector<HistoryRow>& a, const std::vector<HistoryRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].date != b[k].date || a[k].open != b[k].open || a[k].high != b[k].high ||
        a[k].low != b[k].low || a[k].close != b[k].close || a[k].adjClose != b[k].adjClose ||
        a[k].volume != b[k].volume)
      return false;
  return true;
}

std::string NewestBar(const std::vector<test::DailyRow>& rows) {
  for (auto r = rows.rbegin(); r != rows.rend(); ++r)
    if (r->HasAllPrices()) return r->date;
  return {};
}

TEST(HistoryImport, WritesThePlainLayoutAndMergesAnOlderHistoryIntoANewerOne) {
  test::TempDataFolder folder;
  // Days without trading ("null") and newest first in the file: oldest first in HIST, the
  // null rows counted as skipped and named by their lines.
  const std::vector<test::DailyRow> rows = test::ReadHistory("000001.SS.csv");
  std::size_t nulls = 0;
  for (const auto& r : rows) nulls += r.HasAllPrices() ? 0 : 1;
  ASSERT_GT(nulls, 3u);
  folder.Write("in/000001.SS.csv", test::WriteLayout(test::OwnLayout::kSemicolon, rows).bytes);
  test::RecordingUserInterface ui;
  ImportSummary s = ImportHistories(folder.data(), {folder.File("in/000001.SS.csv")}, 0, ui);
  EXPECT_EQ(ui.progressUpper, 1);
  EXPECT_EQ(ui.progressSteps, 1);
  ASSERT_TRUE(s.refused.empty()) << s.Line();
  const std::string skipped = " rows skipped (" + folder.File("in/000001.SS.csv") +
                              ": a price that is no number: lines ";
  EXPECT_EQ(s.Line().substr(0, s.Line().find(skipped) + skipped.size()),
            "Import: 1 file read, 1 symbol written, " + std::to_string(rows.size() - nulls) +
                " rows, " + std::to_string(nulls) + skipped);
  EXPECT_NE(s.Line().find(" and " + std::to_string(nulls - 3) + " more), 0 files refused."),
            std::string::npos)
      << s.Line();
  const std::string written = folder.Read("HIST/000001.SS.csv");
  EXPECT_EQ(written.substr(0, written.find('\n')), "Date,Open,High,Low,Close,Adj Close,Volume");
  const std::vector<HistoryRow> imported = RowsOf(folder.File("HIST/000001.SS.csv"));
  EXPECT_TRUE(SameRows(imported, RowsOf(folder.File("in/000001.SS.csv"))));
  ASSERT_FALSE(imported.empty());
  EXPECT_EQ(IsoDate(imported.back().date), NewestBar(rows));

  // An older history of the symbol adds nothing new: its rows are the stored ones, and HIST
  // keeps its newer bars.
  std::vector<test::DailyRow> older(rows.begin(), rows.end() - 50);
  folder.Write("old/sh000001.txt", test::WriteLayout(test::OwnLayout::kPlain, older).bytes);
  s = ImportHistories(folder.data(), {folder.File("old")}, 0, ui);
  const std::size_t olderBars = RowsOf(folder.File("old/sh000001.txt")).size();
  EXPECT_EQ(s.Line().substr(0, s.Line().find(" skipped")),
            "Import: 1 file read, 1 symbol written, " + std::to_string(olderBars) + " rows (0 new, 0 "
            "corrected, " + std::to_string(olderBars) + " unchanged), " +
                std::to_string(older.size() - olderBars) + " rows");
  EXPECT_EQ(folder.Read("HIST/000001.SS.csv"), written);
}

TEST(HistoryImport, EverySymbolOfATickerFileAndTheEmptySlotsOfAList) {
  test::TempDataFolder folder;
  const std::vector<test::DailyRow> rows = test::ReadHistory("600036.SS.csv");
  // OWN and OTHER in one file; three more symbols in files of their own.
  folder.Write("in/both.txt", test::WriteLayout(test::OwnLayout::kTicker, rows).bytes);
  for (const char* name : {"in/A.csv", "in/B.csv", "in/C.csv"})
    folder.Write(name, test::PlainText(rows));
  // List 2 holds 37 entries, one of them OTHER under a label: 3 empty slots for 4 new symbols.
  std::string codes;
  for (int k = 1; k <= 36; ++k) codes += "S" + std::to_string(k) + " ";
  ASSERT_TRUE(CListHolder::WriteListFile(folder.data(), 2, codes + "Other(OTHER)"));

  test::RecordingUserInterface ui;
  const ImportSummary s = ImportHistories(folder.data(), {folder.File("in")}, 2, ui);
  EXPECT_EQ(s.symbols, (std::vector<std::string>{"A", "B", "C", "OWN", "OTHER"}));
  EXPECT_EQ(s.listAdded, 3u);
  EXPECT_EQ(s.listLeftOut, 1u);
  EXPECT_NE(s.Line().find("; list 2: 3 symbols added, 1 found no empty slot."), std::string::npos)
      << s.Line();
  CListHolder lists;
  lists.ReadListFile(folder.data(), 2);
  EXPECT_EQ(lists.m_entries[36], "Other(OTHER)");
  EXPECT_EQ(lists.m_entries[37], "A");
  EXPECT_EQ(lists.m_entries[39], "C");
  EXPECT_TRUE(lists.m_entries[40].empty());
  EXPECT_EQ(RowsOf(folder.File("HIST/OTHER.csv")).size(), rows.size());
  EXPECT_TRUE(SameRows(RowsOf(folder.File("HIST/OWN.csv")), RowsOf(folder.File("HIST/A.csv"))));
}

// A cancel stops the import before the next file: the files before it are brought in whole,
// the rest are not read, the list is left as it was and the summary says so.
TEST(HistoryImport, CancelStopsBeforeTheNextFileAndLeavesTheList) {
  test::TempDataFolder folder;
  const std::vector<test::DailyRow> rows = test::ReadHistory("600036.SS.csv");
  for (const char* name : {"in/A.csv", "in/B.csv", "in/C.csv"})
    folder.Write(name, test::PlainText(rows));
  ASSERT_TRUE(CListHolder::WriteListFile(folder.data(), 2, "S1 S2"));
  const std::string list = folder.Read("List2.csv");
  test::RecordingUserInterface ui;
  ui.cancelAtStep = 1;

  const ImportSummary s = ImportHistories(folder.data(), {folder.File("in")}, 2, ui);
  EXPECT_EQ(s.symbols, std::vector<std::string>{"A"});
  EXPECT_EQ(RowsOf(folder.File("HIST/A.csv")).size(), rows.size());
  EXPECT_FALSE(std::filesystem::exists(folder.File("HIST/B.csv")));
  EXPECT_EQ(folder.Read("List2.csv"), list);
  EXPECT_EQ(s.Line(), "Import: 1 file read, 1 symbol written, " + std::to_string(rows.size()) +
                          " rows, 0 rows skipped, 0 files refused; cancelled, 2 files not read.");
}

TEST(HistoryImport, PathsThatGiveNoHistoryAreRefusedWithTheirReason) {
  test::TempDataFolder folder;
  folder.Write("in/junk.csv", "not a history\n");
  folder.Write("in/empty.txt", "Date,Open,High,Low,Close\n");
  folder.Write("in/bad name(1).csv", test::PlainText(test::ReadHistory("600036.SS.csv")));
  test::RecordingUserInterface ui;
  const ImportSummary s =
      ImportHistories(folder.data(), {folder.File("in"), folder.File("nothing-here")}, 0, ui);
  EXPECT_EQ(s.filesRead, 3u);
  EXPECT_TRUE(s.symbols.empty());
  EXPECT_EQ(s.Line(),
            "Import: 3 files read, 0 symbols written, 0 rows, 0 rows skipped, 4 files refused: " +
                folder.File("nothing-here") + " (no such file or folder); " +
                folder.File("in/bad name(1).csv") +
                " (\"BAD NAME(1)\" cannot be a symbol's file name); " +
                folder.File("in/empty.txt") + " (no bar in it); " + folder.File("in/junk.csv") +
                " (in none of the layouts read).");
  EXPECT_FALSE(std::filesystem::exists(folder.File("HIST")));
}

}  // namespace
}  // namespace tarvex
