#include <gtest/gtest.h>

#include <array>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/CEodReader.h"
#include "settings/SettingsFile.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct EodRun {
  test::TempDataFolder folder;
  test::TestDocument t;  // today is 3 March 2006
  CZorvanDoc& doc = *t.doc;
  EodRun() {
    doc.m_eodPathChoice = "0";
    doc.m_barsMode = 1;
    doc.m_entryLabel = "YHOO";
  }
  void Load() {
    doc.quotes.ClearSeries();
    LoadEndOfDay(doc);
  }
  const AnalysisPane& q() const { return doc.quotes; }
};

std::string Line(const std::string& symbol, double close) {
  return symbol + ",20000101,10,12,8," + Format("%g", close) + ",5000\n";
}

TEST(EodReader, WalksBackDayByDayWithMonthsOf31Days) {
  EodRun run;
  // The walk looks at 3, 2, 1 March, then 31, 30, 29 February (a day that does not exist is
  // only a name without a file), 28 February and so on.
  for (const char* key : {"20060303", "20060301", "20060230", "20060228", "20060227"})
    run.folder.Write(std::string(key) + ".txt", "MSFT,x,1,1,1,1,1\n" + Line("YHOO", 20));
  run.Load();
  EXPECT_TRUE(run.t.ui.messages.empty());
  ASSERT_EQ(run.q().barCount, 5);
  const char* expected[] = {"03-Mar-06", "01-Mar-06", "30-Feb-06", "28-Feb-06", "27-Feb-06"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(run.q().dates[i], expected[i]) << i;
  EXPECT_DOUBLE_EQ(run.q().open[0], 10);
  EXPECT_DOUBLE_EQ(run.q().high[0], 12);
  EXPECT_DOUBLE_EQ(run.q().low[0], 8);
  EXPECT_DOUBLE_EQ(run.q().adjClose[0], 20);
  EXPECT_DOUBLE_EQ(run.q().volume[0], 5000);
  EXPECT_EQ(run.q().close[0], 0.0);
  EXPECT_EQ(run.doc.eodReader.m_historyLoaded, 1);
  EXPECT_EQ(run.q().axisMarkBar[0], 1);  // February begins at bar 1
  EXPECT_EQ(run.q().axisMarkText[0], "Mar");
}

TEST(EodReader, SymbolLineMatching) {
  struct Case {
    const char* name;
    std::string text;
    std::string label;
    double close;  // 0: no bar
  };
  std::string manyOthers, tooManyOthers;
  for (int i = 0; i < 29; ++i) manyOthers += Line("Z" + std::to_string(i % 10) + "YHOO", 1);
  tooManyOthers = manyOthers + Line("QYHOO", 1);
  const Case cases[] = {
      {"tail of another symbol is rejected", Line("XYHOO", 3) + Line("YHOO", 7), "YHOO", 7},
      {"case and blanks ignored", Line(" yhoo ", 6), "YHOO", 6},
      {"longer symbol rejected", Line("YHOO.X", 2) + Line("YHOO", 5), "YHOO", 5},
      {"another symbol at the file start", Line("XYHOO", 3), "YHOO", 0},
      {"symbol missing", Line("MSFT", 3), "YHOO", 0},
      {"too few commas", "YHOO,20060303,1,2\n" + Line("MSFT", 1), "YHOO", 0},
      {"close of 0", Line("YHOO", 0), "YHOO", 0},
      {"non-numeric close", "YHOO,d,1,2,1,abc,5\n", "YHOO", 0},
      {"label shorter than two characters", Line("Y", 4), "Y", 0},
      {"CR LF line ends", "A,1,1,1,1,1,1\r\nYHOO,d,1,2,1,4,9\r\n", "YHOO", 4},
      {"29 other occurrences first", manyOthers + Line("YHOO", 8), "YHOO", 8},
      {"30 other occurrences first", tooManyOthers + Line("YHOO", 8), "YHOO", 0},
      {"absurd field lengths",
       "YHOO," + std::string(100000, ' ') + ",1,2,1," + std::string(70000, '9') + ",3\n", "YHOO",
       1e64},  // only the first 64 digits are read
  };
  for (const auto& c : cases) {
    EodRun run;
    run.doc.m_entryLabel = c.label;
    run.folder.Write("20060303.txt", c.text);
    run.Load();
    if (c.close == 0) {
      EXPECT_EQ(run.q().barCount, 0) << c.name;
    } else {
      ASSERT_EQ(run.q().barCount, 1) << c.name;
      EXPECT_NEAR(run.q().adjClose[0], c.close, c.close * 1e-9) << c.name;
    }
    EXPECT_TRUE(run.t.ui.messages.empty()) << c.name;  // a file was read
  }
}

TEST(EodReader, ABarWithoutCloseGivesItsIndexToTheNextOlderFile) {
  EodRun run;
  run.folder.Write("20060303.txt", Line("YHOO", 0));
  run.folder.Write("20060302.txt", Line("YHOO", 11));
  run.Load();
  ASSERT_EQ(run.q().barCount, 1);
  EXPECT_EQ(run.q().dates[0], "02-Mar-06");
  EXPECT_DOUBLE_EQ(run.q().adjClose[0], 11);
}

TEST(EodReader, LimitsOfEachMode) {
  struct Case {
    const char* name;
    int barsMode;
    int batchRun;
    const char* firstWalkedDay;  // oldest day the walk reaches from 3 March 2006
    std::size_t filesWanted;     // one more than the bars wanted
  };
  const Case cases[] = {
      {"400 bars: 348 days, 240 bars", 1, -1, "2005-03-28", 241},
      {"200 bars: 128 days, 88 bars", -1, -1, "2005-10-31", 89},
      {"batch run: 88 days, 60 bars", 1, 1, "2005-12-09", 61},
      {"batch run in 200-bar mode", -1, 1, "2005-12-09", 61},
  };
  const auto weekdays = test::WeekdaysEndingAt("2006-03-03", 300);
  for (const auto& c : cases) {
    EodRun run;
    run.doc.m_barsMode = c.barsMode;
    run.doc.m_batchRun = c.batchRun;
    for (const auto& day : weekdays)
      run.folder.Write(day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) + ".txt",
                       Line("YHOO", 1 + static_cast<double>(day.size())));
    std::size_t inWindow = 0;
    for (const auto& day : weekdays)
      if (day >= c.firstWalkedDay) ++inWindow;
    const std::size_t expected = std::min(inWindow, c.filesWanted);
    run.Load();
    EXPECT_EQ(run.q().barCount, static_cast<int>(expected)) << c.name;
    const std::string oldest = weekdays[weekdays.size() - expected];
    EXPECT_EQ(run.q().dates[expected - 1].substr(0, 2), oldest.substr(8, 2)) << c.name;
  }
}

TEST(EodReader, NoFileInTheWalk) {
  for (int batch : {-1, 1}) {
    EodRun run;
    run.doc.m_batchRun = batch;
    run.folder.Write("20050327.txt", Line("YHOO", 3));  // one day before the walk reaches
    run.Load();
    EXPECT_EQ(run.q().barCount, 0);
    if (batch == 1) {
      EXPECT_TRUE(run.t.ui.messages.empty());
    } else {
      ASSERT_EQ(run.t.ui.messages.size(), 1u);
      EXPECT_EQ(run.t.ui.messages[0], "每日股价文件不存在.");
    }
  }
}

TEST(EodReader, OtherHistoricalFolderChoicesReadTheSameDayFiles) {
  for (int choice : {1, 2}) {
    EodRun run;
    run.doc.m_histFolderChoice = choice;
    run.folder.Write("20060302.txt", Line("YHOO", 3));
    run.Load();
    EXPECT_EQ(run.q().barCount, 1) << choice;
    EXPECT_EQ(run.doc.eodReader.m_fileKey, "20050328") << choice;  // last day of the walk
  }
}

TEST(EodReader, SpecifiedPathSlot) {
  EodRun run;
  run.doc.m_eodPathChoice = "2";
  const std::array<std::string, 2> slot{run.folder.File("mine/as"), "v.txt"};
  ASSERT_TRUE(WriteSettingsRecord(ResolveDataPath(run.folder.data(), "\\FilePath2.txt"), slot));
  run.folder.Write("mine/as060303v.txt", Line("YHOO", 4));
  run.folder.Write("mine/as060227v.txt", Line("YHOO", 5));
  run.folder.Write("20060302.txt", Line("YHOO", 6));  // the default place is not looked at
  run.Load();
  EXPECT_TRUE(run.t.ui.messages.empty());
  ASSERT_EQ(run.q().barCount, 2);
  EXPECT_EQ(run.q().dates[1], "27-Feb-06");
  EXPECT_EQ(run.doc.eodReader.m_specifiedPath, run.folder.File("mine/as050328v.txt"));
}

TEST(EodReader, SpecifiedPathWithoutTextsAsksForThePath) {
  for (int batch : {-1, 1}) {
    EodRun run;
    run.doc.m_batchRun = batch;
    run.doc.m_eodPathChoice = "3";
    run.folder.Write("20060303.txt", Line("YHOO", 4));
    run.Load();
    EXPECT_EQ(run.q().barCount, 0);
    if (batch == 1) {
      EXPECT_TRUE(run.t.ui.messages.empty());
    } else {
      // The walk stops at once, and after it no file has been read.
      ASSERT_EQ(run.t.ui.messages.size(), 2u);
      EXPECT_EQ(run.t.ui.messages[0],
                "Please choose menu item 'Stock>Set end of day quotes file path' to enter file "
                "path.");
      EXPECT_EQ(run.t.ui.messages[1], "每日股价文件不存在.");
    }
  }
}

TEST(EodReader, BadDayFilesNeverCrash) {
  struct Case {
    const char* name;
    std::string text;
    int barCount;
  };
  std::string binary;
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
  const std::string filler(1100000, 'x');
  const Case cases[] = {
      {"empty file", "", 0},
      {"binary", binary, 0},
      {"symbol after the read limit", filler + "\n" + Line("YHOO", 3), 0},
      {"symbol before the read limit", Line("YHOO", 3) + filler, 1},
      {"symbol at the very end without line feed", "YHOO,d,1,2,1,3,", 1},
      {"only the symbol", "YHOO", 0},
      {"symbol and comma at the end", "YHOO,", 0},
  };
  for (const auto& c : cases) {
    EodRun run;
    run.folder.Write("20060303.txt", c.text);
    run.Load();
    EXPECT_EQ(run.q().barCount, c.barCount) << c.name;
  }
}

TEST(EodDayFileOfAList, NewestFileAndRawColumns) {
  EodRun run;
  run.folder.Write("20060224.txt", "600000.SS,20060224,1,2,3,4,5\n");
  run.folder.Write("20060227.txt",
                   "600519.SS , 2006 02 27 ,50.1,52.3,49.8,51.0,123 456\r\n"
                   "X600000.SS,20060227,9,9,9,9,9\n");
  std::string text;
  ASSERT_TRUE(ReadNewestDayFile(QuoteRequestOf(run.doc), QuoteServicesOf(run.doc), text));
  EodLineFields fields;
  ASSERT_TRUE(TakeListLine(text, "600519.SS", fields));
  EXPECT_FALSE(TakeListLine(text, "600000.SS", fields));  // only in an older file
  ASSERT_TRUE(TakeListLine(text, "600519.ss", fields));
  std::array<std::string, 40> row;
  WriteListRawColumns(fields, row);
  EXPECT_EQ(row[1], "20060227");
  EXPECT_EQ(row[13], "50.1");
  EXPECT_EQ(row[15], "52.3");
  EXPECT_EQ(row[14], "49.8");
  EXPECT_EQ(row[5], "51.0");
  EXPECT_EQ(row[9], "123456");
  EXPECT_TRUE(row[0].empty());
}

TEST(EodDayFileOfAList, NoFileWithin398Days) {
  EodRun run;
  // From 3 March 2006, 398 walk days reach back to 9 February 2005.
  run.folder.Write("20050208.txt", "600519.SS,1,1,1,1,1,1\n");
  std::string text;
  EXPECT_FALSE(ReadNewestDayFile(QuoteRequestOf(run.doc), QuoteServicesOf(run.doc), text));
  run.folder.Write("20050209.txt", "600519.SS,1,1,1,1,1,1\n");
  EXPECT_TRUE(ReadNewestDayFile(QuoteRequestOf(run.doc), QuoteServicesOf(run.doc), text));
  EXPECT_TRUE(run.t.ui.messages.empty());
}

}  // namespace
}  // namespace tarvex
