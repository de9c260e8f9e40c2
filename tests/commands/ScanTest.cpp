#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/BatchRun.h"
#include "commands/Scan.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/DocumentSignals.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "reports/ScanPage.h"
#include "settings/COptionsDlg.h"
#include "settings/FilePaths.h"
#include "support/GeneratedMarket.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// A data folder whose HIST holds a generated market of `count` symbols, plus whatever a test
// adds.
struct Market {
  explicit Market(std::size_t count) {
    symbols = market::WriteMarket(test::QuotesDir(), folder.File("HIST"), count);
  }
  void AddFile(const std::string& symbol, const std::string& text) {
    folder.Write("HIST/" + symbol + ".csv", text);
  }
  // The newest `rows` rows of a carried history as the symbol's file.
  void AddShortCopy(const std::string& symbol, const std::string& history, std::size_t rows) {
    const market::History h = market::ReadHistory(test::QuotesDir() + "/" + history);
    std::string text = h.header + "\n";
    for (std::size_t r = h.rows.size() - rows; r < h.rows.size(); ++r) text += h.rows[r] + "\n";
    AddFile(symbol, text);
  }

  test::TempDataFolder folder;
  std::vector<std::string> symbols;
};

ScanTable Scan(ScanRequest request) {
  test::TestDocument t;
  ScanResult result = RunScan(*t.doc, request);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(t.ui.progressUpper, static_cast<int>(result.symbols));
  EXPECT_EQ(t.ui.progressSteps, static_cast<int>(result.symbols));
  return result.table;
}

ScanRequest Request(int threads, bool optimise = false, std::vector<std::string> symbols = {}) {
  ScanRequest request;
  request.threads = threads;
  request.optimise = optimise;
  request.symbols = std::move(symbols);
  return request;
}

// The shards of a scan, each written as CSV and read back, merged.
ScanTable ScanInShards(ScanRequest request, int shards) {
  std::vector<ScanTable> parts;
  for (int shard = 1; shard <= shards; ++shard) {
    request.shard = shard;
    request.shards = shards;
    ScanTable part;
    std::string error;
    EXPECT_TRUE(ReadScanTableCsv(ScanTableCsv(Scan(request)), part, error)) << error;
    parts.push_back(std::move(part));
  }
  ScanTable merged;
  std::string error;
  EXPECT_TRUE(MergeScanTables(parts, merged, error)) << error;
  return merged;
}

// Whether some rows of equal Advance are ranked against their scan order: the exchange sort's
// instability is then part of what the tables must agree on.
bool HasReorderedTies(const ScanTable& table) {
  for (std::size_t i = 0; i + 1 < table.ranked.size(); ++i) {
    const ScanEntry& a = table.ranked[i];
    const ScanEntry& b = table.ranked[i + 1];
    if (a.row.figures[SummaryRow::kAdvance] == b.row.figures[SummaryRow::kAdvance] &&
        a.position > b.position)
      return true;
  }
  return false;
}

TEST(Scan, OneThreadManyThreadsAndMergedShardsGiveTheSameTable) {
  Market m(100);
  m.AddFile("BAD", "no history here\n");
  m.AddShortCopy("SHORT", "600036.SS.csv", 4);
  m.AddShortCopy("YOUNG", "601318.SS.csv", 150);

  const ScanTable one = Scan(Request(1));
  ASSERT_EQ(one.SymbolCount(), 103u);
  EXPECT_EQ(one.ranked.size(), 101u);
  EXPECT_TRUE(HasReorderedTies(one));
  const std::string csv = ScanTableCsv(one);
  const std::string page = ScanTablePage(one);
  for (int threads : {2, 3, 8}) EXPECT_EQ(ScanTableCsv(Scan(Request(threads))), csv) << threads;
  for (int shards : {2, 3, 7}) {
    const ScanTable merged = ScanInShards(Request(2), shards);
    EXPECT_EQ(ScanTableCsv(merged), csv) << shards;
    EXPECT_EQ(ScanTablePage(merged), page) << shards;
  }
}

// The optimisation changes the document the most (parameters, the back-test window cut to a
// short history's bars, the optimal-parameter table): every symbol's row must still be the one
// it gets when scanned alone, whichever symbols its document analysed before.
TEST(Scan, WithTheOptimisationEverySymbolsRowIsTheOneItGetsAlone) {
  Market m(5);
  m.AddShortCopy("YOUNG", "601318.SS.csv", 30);
  m.AddShortCopy("TINY", "600036.SS.csv", 15);  // the back-test window is cut to it
  std::vector<std::string> order = {"YOUNG",      m.symbols[0], "TINY",      m.symbols[1],
                                    m.symbols[2], m.symbols[3], m.symbols[4]};
  const ScanTable one = Scan(Request(1, true, order));
  ASSERT_EQ(one.ranked.size(), 7u);
  EXPECT_EQ(one.backTest.quotes, 20);
  EXPECT_EQ(ScanTableCsv(Scan(Request(3, true, order))), ScanTableCsv(one));
  EXPECT_EQ(ScanTableCsv(ScanInShards(Request(1, true, order), 2)), ScanTableCsv(one));

  for (const ScanEntry& entry : one.ranked) {
    const ScanTable alone = Scan(Request(1, true, {entry.Symbol()}));
    ASSERT_EQ(alone.ranked.size(), 1u) << entry.Symbol();
    const ScanEntry& own = alone.ranked[0];
    EXPECT_EQ(own.row.figures, entry.row.figures) << entry.Symbol();
    EXPECT_EQ(own.row.indicators, entry.row.indicators) << entry.Symbol();
    EXPECT_EQ(own.row.gains, entry.row.gains) << entry.Symbol();
    EXPECT_EQ(own.optimisedParameters, entry.optimisedParameters) << entry.Symbol();
    EXPECT_EQ(entry.row.parameters, "AIO");
  }
  // The optimisation did run: gains and parameters of the default selection (MA is one).
  const ScanEntry& first = one.ranked[0];
  EXPECT_FALSE(first.row.gains[1].empty());
  EXPECT_NE(first.optimisedParameters[1].find('/'), std::string::npos);
  EXPECT_TRUE(first.optimisedParameters[2].empty());  // ITA is not selected by default
}

// The scan's rows and ranking are the TA summary's: a list of the same symbols analysed by the
// batch over historical files gives the same figures and indicator cells in the same order.
// Cancel stops the workers after the symbols in hand, and the desktop's command writes no page;
// the optimising scan is stopped the same way.
TEST(Scan, CancelStopsTheScanAndWritesNoPage) {
  Market m(40);
  for (const bool optimise : {false, true}) {
    test::TestDocument t;
    t.ui.cancelAtStep = 3;
    ScanRequest request = Request(2, optimise);
    const ScanResult result = RunScan(*t.doc, request);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.symbols, 40u);
    EXPECT_EQ(result.done, 3u);
    EXPECT_TRUE(result.table.ranked.empty());

    test::TestDocument desktop;
    desktop.ui.cancelAtStep = 5;
    EXPECT_EQ(ScanImportedSymbolsCommand(*desktop.doc, optimise), "");
    EXPECT_TRUE(desktop.ui.opened.empty());
    EXPECT_FALSE(FileExists(m.folder.File("Scan.html")));
    ASSERT_EQ(desktop.ui.statusLines.size(), 1u);
    EXPECT_EQ(desktop.ui.statusLines[0],
              "The scan was cancelled after 5 of 40 symbols; no page was written.");
  }
  // Not cancelled, the command writes the page and opens it.
  test::TestDocument t;
  const std::string path = ScanImportedSymbolsCommand(*t.doc, false);
  EXPECT_EQ(path, m.folder.File("Scan.html"));
  EXPECT_EQ(t.ui.opened, std::vector<std::string>{path});
  EXPECT_NE(GbkToUtf8(m.folder.Read("Scan.html")).find("TA Summary of 40 symbols"),
            std::string::npos);
}

TEST(Scan, RowsAndRankingAreThoseOfTheListsTaSummary) {
  Market m(12);
  test::TestDocument t;
  ListSlots slots;
  for (std::size_t k = 0; k < m.symbols.size(); ++k) slots[k] = {m.symbols[k], m.symbols[k]};
  constexpr int kHistoricalFiles = 6;
  ASSERT_FALSE(RunBatchAnalysis(*t.doc, kHistoricalFiles, slots).empty());
  const TASummaryPane& summary = t.doc->taSummary;
  ASSERT_EQ(SummaryRowCount(*t.doc), 12);

  const ScanTable scan = Scan(Request(2, false, m.symbols));
  ASSERT_EQ(scan.ranked.size(), 12u);
  for (std::size_t r = 0; r < scan.ranked.size(); ++r) {
    const SummaryRow listRow = summary.Row(summary.rowIndex[r]);
    EXPECT_EQ(scan.ranked[r].row.figures, listRow.figures) << r;
    EXPECT_EQ(scan.ranked[r].row.indicators, listRow.indicators) << r;
  }
}

TEST(Scan, SymbolsThatCannotBeReadAreListedWithTheirReason) {
  Market m(3);
  m.AddFile("BAD", "no history here\n");
  m.AddShortCopy("SHORT", "600036.SS.csv", 4);
  m.AddFile("EMPTY", "Date,Open,High,Low,Close,Adj Close,Volume\n");
  const std::vector<std::string> order = {"MISSING", m.symbols[0], "BAD", "../HIST/BAD",
                                          "SHORT",   "EMPTY",      "BAD", m.symbols[1]};
  const ScanTable table = Scan(Request(2, false, order));
  ASSERT_EQ(table.ranked.size(), 2u);
  const struct {
    int position;
    const char* symbol;
    const char* reason;  // the beginning of it
  } expected[] = {
      {1, "MISSING", "no history file"},           {3, "BAD", "The historical quote file "},
      {4, "../HIST/BAD", "no history file"},       {5, "SHORT", "only 4 bars"},
      {6, "EMPTY", "no bars in its history file"},
  };
  ASSERT_EQ(table.unread.size(), std::size(expected));  // the repeated BAD is scanned once
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    const ScanEntry& entry = table.unread[k];
    EXPECT_EQ(entry.position, expected[k].position);
    EXPECT_EQ(entry.Symbol(), expected[k].symbol);
    EXPECT_EQ(entry.reason.rfind(expected[k].reason, 0), 0u) << entry.reason;
  }
  EXPECT_NE(table.unread[1].reason.find("is in none of the layouts read"), std::string::npos);

  // Both tables list them after the ranked rows.
  const std::string csv = ScanTableCsv(table);
  EXPECT_NE(csv.find("\n,5,SHORT,"), std::string::npos) << csv;
  EXPECT_LT(csv.find(m.symbols[1]), csv.find("MISSING"));
  const std::string page = ScanTablePage(table);
  EXPECT_NE(page.find("Symbols that cannot be read"), std::string::npos);
  EXPECT_NE(page.find(">only 4 bars</td>"), std::string::npos);
}

TEST(Scan, AllSymbolsAreThoseTheHistoricalFolderHoldsEachOnce) {
  test::TempDataFolder folder;
  for (const char* name :
       {"HIST/B.day", "HIST/A.txt", "HIST/A.csv", "HIST/C.CSV", "HIST/notes.md", "HIST/.csv",
        "quotes/pre_X.csv", "quotes/pre_Y.csv", "quotes/pre_Z.txt", "quotes/other.csv"})
    folder.Write(name, "x");
  test::TestDocument t;
  EXPECT_EQ(ScanSymbols(*t.doc, ScanRequest()), (std::vector<std::string>{"A", "B"}));

  // The specified path: prefix + symbol + suffix.
  t.ui.onDialog = [&](DialogModel& model) {
    model.SetValue("hist-path", "Specified File Path");
    model.SetValue("prefix", folder.File("quotes/pre_"));
    model.SetValue("suffix", ".csv");
  };
  ASSERT_TRUE(EditOptions(*t.doc));
  ASSERT_TRUE(EditFilePath(*t.doc, "HIST"));
  EXPECT_EQ(ScanSymbols(*t.doc, ScanRequest()), (std::vector<std::string>{"X", "Y"}));

  // A list of its own is taken as it is, without repeats.
  EXPECT_EQ(ScanSymbols(*t.doc, Request(1, false, {"Q", "P", "Q"})),
            (std::vector<std::string>{"Q", "P"}));
}

ScanEntry Entry(int position, const std::string& symbol, const std::string& advance,
                const std::string& reason = "") {
  ScanEntry entry;
  entry.position = position;
  entry.row.figures[SummaryRow::kSymbol] = symbol;
  entry.row.figures[SummaryRow::kAdvance] = advance;
  entry.reason = reason;
  return entry;
}

// A shard's table: its entries, which shard of how many of a scan of `symbols`, and its
// settings.
struct Shard {
  std::vector<ScanEntry> entries;
  int shard = 1, shards = 2;
  std::size_t symbols = 4;
  std::string parameters = "p1";
  bool optimised = false;
  int quotes = 20;

  ScanTable Table() const {
    ScanTable table = RankScanEntries(entries, optimised, {quotes, "Close", "long & short"});
    table.identity = {shard, shards, symbols, {{"parameter sets", parameters}, {"options", "o1"}}};
    return table;
  }
};

TEST(Scan, ShardTablesThatDoNotBelongTogetherAreNotMerged) {
  const Shard one{{Entry(1, "A", "0.50"), Entry(3, "C", "0.70")}, 1};
  const Shard two{{Entry(2, "B", "0.60"), Entry(4, "D", "", "no history file")}, 2};
  Shard otherSettings = two;
  otherSettings.parameters = "p2";
  Shard otherScan = two;
  otherScan.shards = 3;
  Shard lostRow = two;
  lostRow.entries.pop_back();
  // More shards than symbols: shard 3 of 3 holds no symbol, and is still one of the scan.
  const Shard small1{{Entry(1, "A", "0.50")}, 1, 3, 2};
  const Shard small2{{Entry(2, "B", "0.60")}, 2, 3, 2};
  const Shard small3{{}, 3, 3, 2};
  Shard optimisedTwo = two;
  optimisedTwo.optimised = true;
  Shard optimisedOne = one, otherBackTest = two;
  optimisedOne.optimised = otherBackTest.optimised = true;
  otherBackTest.quotes = 30;
  const struct {
    std::vector<Shard> parts;
    const char* error;  // empty: merged
  } cases[] = {
      {{one, two}, ""},
      {{two, one}, ""},
      {{small1, small3, small2}, ""},
      {{one}, "the table of shard 2 of 2 is missing"},
      {{small1, small2}, "the table of shard 3 of 3 is missing"},
      {{one, two, one}, "the table of shard 1 of 2 is given twice"},
      {{one, otherSettings},
       "table 2 was scanned with other settings than table 1: parameter sets"},
      {{one, otherScan},
       "table 2 is a shard of a scan of 4 symbols in 3 shards, table 1 of 4 symbols in 2"},
      {{one, lostRow}, "the tables hold 3 of the scan's 4 symbols"},
      {{one, optimisedTwo}, "some tables were scanned with the optimisation and some without"},
      {{optimisedOne, otherBackTest}, "the tables were scored with different back-test settings"},
      {{}, "no table to merge"},
  };
  for (const auto& c : cases) {
    std::vector<ScanTable> parts;
    for (const Shard& part : c.parts) parts.push_back(part.Table());
    ScanTable merged;
    std::string error;
    EXPECT_EQ(MergeScanTables(parts, merged, error), std::string(c.error).empty()) << c.error;
    EXPECT_EQ(error, c.error);
    if (!error.empty() || c.parts.size() == 3) continue;
    std::vector<std::string> ranked;
    for (const ScanEntry& entry : merged.ranked) ranked.push_back(entry.Symbol());
    EXPECT_EQ(ranked, (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_EQ(merged.unread.size(), 1u);
    EXPECT_EQ(merged.identity.shard, 1);
    EXPECT_EQ(merged.identity.shards, 1);
  }
}

TEST(Scan, ATableThatIsNotAScanTableIsNotRead) {
  ScanTable shard;
  shard.identity = {2, 3, 7, {{"options", "o1"}, {"price adjustment", "Raw"}}};
  const std::string header = ScanTableCsv(shard);
  ASSERT_EQ(header.rfind("#scan;shard=2/3;symbols=7;options=o1;price adjustment=Raw\nRank,", 0), 0u)
      << header;
  // Rank, position, symbol, 25 empty cells and the reason.
  const std::string row = ",2,B" + std::string(26, ',') + "no history file\n";
  const std::string older =
      "its first line does not say which scan it is a table of (\"#scan;shard=...\"); tables of "
      "older versions cannot be merged: scan again";
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {header + row, ""},
      {"", "it is empty"},
      {header.substr(header.find('\n') + 1) + row, older.c_str()},
      {"#scan;shard=4/3;symbols=7\n" + header.substr(header.find('\n') + 1), older.c_str()},
      {"#scan;shard=1/3\n" + header.substr(header.find('\n') + 1), older.c_str()},
      {"#scan;shard=1/1;symbols=0\nRank,Symbol\n1,A\n",
       "its second line is not the header of a scan table"},
      {header + "1,x,A" + row.substr(4), "line 3 is not a row of a scan table"},
      {header + row.substr(0, 20) + "\n", "line 3 is not a row of a scan table"},
      {header + ",2,\"B" + row.substr(4), "a quoted field is not closed"},
  };
  for (const auto& c : cases) {
    ScanTable table;
    std::string error;
    EXPECT_EQ(ReadScanTableCsv(c.text, table, error), std::string(c.error).empty()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    if (error.empty()) EXPECT_EQ(table.identity, shard.identity);
  }
}

TEST(Scan, PageShowsRanksFallingWordsRedAndSymbolsAsText) {
  ScanEntry a = Entry(1, "A&B", "0.40");
  a.row.indicators[0] = ".跌.1";
  ScanEntry b = Entry(2, "<C>", "0.60");
  b.row.figures[SummaryRow::kCandle] = "跌";
  const ScanTable table = RankScanEntries({a, b, Entry(3, "D", "", "file <D> is odd")}, false, {});
  const std::string page = ScanTablePage(table);
  const std::string red = "<font color=\"#ff0000\">跌</font>";
  EXPECT_EQ(page.rfind("<html> <head> <title>TA Summary of 3 symbols</title>", 0), 0u);
  const std::size_t first = page.find(">&lt;C&gt;</td>");
  const std::size_t second = page.find(">A&amp;B</td>");
  ASSERT_NE(first, std::string::npos) << page;
  EXPECT_LT(first, second);
  EXPECT_NE(page.find(" 1</td>      <td valign=\"middle\" align=\"center\">&lt;C&gt;"),
            std::string::npos);
  EXPECT_NE(page.find(red + "&nbsp;</td>"), std::string::npos);
  EXPECT_NE(page.find(">." + red + ".1</td>"), std::string::npos);
  EXPECT_NE(page.find(">file &lt;D&gt; is odd</td>"), std::string::npos);
  EXPECT_EQ(page.find("Back-testing"), std::string::npos);  // no optimisation, no gains

  // A merged table's texts come from part files: cells, gains and the back-test's texts show
  // only as text.
  ScanEntry c = Entry(1, "E", "0.50");
  c.row.indicators[1] = "<s>.涨.";
  c.row.gains[0] = "<b>9";
  const std::string optimisedPage =
      ScanTablePage(RankScanEntries({c}, true, {20, "<i>Close", "<u>long"}));
  for (const char* markup : {"<s>", "<b>", "<i>", "<u>"})
    EXPECT_EQ(optimisedPage.find(markup), std::string::npos) << markup;
  EXPECT_NE(optimisedPage.find(">&lt;s&gt;.涨.</td>"), std::string::npos);
  EXPECT_NE(optimisedPage.find(">&lt;b&gt;9</td>"), std::string::npos);

  // The file takes the page in GBK, or the table as UTF-8 CSV.
  test::TempDataFolder folder;
  ASSERT_TRUE(WriteScanTable(table, folder.File("scan.html")));
  EXPECT_EQ(folder.Read("scan.html"), Utf8ToGbk(page));
  ASSERT_TRUE(WriteScanTable(table, folder.File("scan.CSV")));
  EXPECT_EQ(folder.Read("scan.CSV"), ScanTableCsv(table));
  EXPECT_FALSE(WriteScanTable(table, folder.File("scan.txt")));
}

}  // namespace
}  // namespace tarvex
