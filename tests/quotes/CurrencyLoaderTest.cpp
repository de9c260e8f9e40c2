#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/AxisMarks.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

std::string CurrencyText(int lines) {
  // Business days from 25 Nov 2005 on, one a line.
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  int month = 11, day = 25, year = 5;
  for (int k = 0; k < lines; ++k) {
    char line[96];
    std::snprintf(line, sizeof line, "%02d/%02d/%02d,1.2%d,1.3,1.1,1.25,%d\n", month, day, year,
                  k % 10, 100 + k);
    text += line;
    if (++day > 28) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  return text;
}

struct CurrencyRun {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  void Load(const std::string& label) {
    doc.m_entryLabel = label;
    doc.quotes.ClearSeries();
    LoadCurrencyFile(doc);
  }
};

TEST(CurrencyLoader, ReadsTheLabelsFileWithItsAxisMarks) {
  CurrencyRun run;
  run.folder.Write("Currency/EURUSD.csv", CurrencyText(60));
  run.Load("EURUSD");
  const AnalysisPane& q = run.doc.quotes;
  EXPECT_TRUE(run.t.ui.messages.empty());
  EXPECT_EQ(q.barCount, 59);
  EXPECT_EQ(q.dates[0], "28-Jan-06");
  EXPECT_DOUBLE_EQ(q.volume[0], 159);
  // Months of 28 days: January starts at bar 27, December at bar 55.
  EXPECT_EQ(q.axisMarkBar[0], 27);
  EXPECT_EQ(q.axisMarkText[0], "06");
  EXPECT_EQ(q.axisMarkBar[1], 55);
  EXPECT_EQ(q.axisMarkText[1], "Dec");
  EXPECT_TRUE(q.axisMarkText[2].empty());
}

TEST(CurrencyLoader, ThreeLinesGiveTwoCountedBars) {
  CurrencyRun run;
  run.folder.Write("Currency/GBPUSD.csv", CurrencyText(3));
  run.Load("GBPUSD");
  EXPECT_EQ(run.doc.quotes.barCount, 2);
}

TEST(CurrencyLoader, MissingOrUnsafeLabelIsAFileThatDoesNotExist) {
  struct Case {
    const char* label;
    int batchRun;
    std::size_t messages;
  };
  const Case cases[] = {
      {"NOFILE", -1, 1}, {"NOFILE", 1, 0}, {"../Currency/EURUSD", -1, 1},
      {"..", -1, 1},     {"", -1, 1},      {"a/b", -1, 1},
  };
  for (const auto& c : cases) {
    CurrencyRun run;
    run.folder.Write("Currency/EURUSD.csv", CurrencyText(30));
    run.folder.Write("EURUSD.csv", CurrencyText(30));
    run.doc.m_batchRun = c.batchRun;
    run.Load(c.label);
    EXPECT_EQ(run.doc.quotes.barCount, 0) << c.label;
    ASSERT_EQ(run.t.ui.messages.size(), c.messages) << c.label;
    if (c.messages) {
      EXPECT_EQ(run.t.ui.messages[0], "历史股价文件不存在.");
    }
  }
}

TEST(CurrencyLoader, ALongFileGivesTheSeriesOfItsNewestRecords) {
  // An oldest-first file far beyond the read limit: its newest records are read, giving the
  // series the short file of those records gives, not one of its oldest part.
  const std::string big = CurrencyText(13000);
  ASSERT_GT(big.size(), 300000u);
  const std::size_t header = big.find('\n') + 1;
  std::size_t cut = big.size() - 1;
  for (int lines = 0; lines < 400; ++lines) cut = big.rfind('\n', cut - 1);
  const std::string small = big.substr(0, header) + big.substr(cut + 1);

  // One data folder at a time: what each run loaded is kept.
  struct Loaded {
    int barCount;
    std::vector<std::string> dates;
    std::vector<double> adjClose, volume;
    std::vector<int> axisMarkBar;
  };
  auto load = [](const std::string& text) {
    CurrencyRun run;
    run.folder.Write("Currency/FX.csv", text);
    run.Load("FX");
    EXPECT_TRUE(run.t.ui.messages.empty());
    const AnalysisPane& q = run.doc.quotes;
    return Loaded{q.barCount,
                  {q.dates.begin(), q.dates.end()},
                  {q.adjClose.begin(), q.adjClose.end()},
                  {q.volume.begin(), q.volume.end()},
                  {q.axisMarkBar.begin(), q.axisMarkBar.end()}};
  };
  const Loaded got = load(big), want = load(small);
  ASSERT_EQ(got.barCount, want.barCount);
  EXPECT_EQ(got.barCount, 379);
  EXPECT_EQ(got.dates[0], "04-Aug-44");  // the file's last line: 12999 days of 28-day months on
  EXPECT_DOUBLE_EQ(got.volume[0], 100 + 12999);
  EXPECT_EQ(got.dates, want.dates);
  EXPECT_EQ(got.adjClose, want.adjClose);
  EXPECT_EQ(got.volume, want.volume);
  EXPECT_EQ(got.axisMarkBar, want.axisMarkBar);
}

TEST(DailyAxisMarks, MonthsYearsAndShortNames) {
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  q.ClearSeries();
  // Weekly bars: marks fewer than six bars apart get one-letter month names.
  const char* weekly[] = {"24-Feb-06", "17-Feb-06", "03-Feb-06", "27-Jan-06", "13-Jan-06",
                          "30-Dec-05", "16-Dec-05", "02-Dec-05", "25-Nov-05"};
  for (int i = 0; i < 9; ++i) q.dates[i] = weekly[i];
  ComputeDailyAxisMarks(q);
  EXPECT_EQ(q.axisMarkBar[0], 2);
  EXPECT_EQ(q.axisMarkText[0], "Feb");
  EXPECT_EQ(q.axisMarkBar[1], 4);
  EXPECT_EQ(q.axisMarkText[1], "06");  // January shows its year
  EXPECT_EQ(q.axisMarkBar[2], 7);
  EXPECT_EQ(q.axisMarkText[2], "D");  // three bars after the previous mark
  EXPECT_TRUE(q.axisMarkText[3].empty());

  // Dates without a leading day number: a mark at every bar in January.
  q.ClearSeries();
  const char* named[] = {"Feb 06", "Jan 06", "Jan 06", "Dec 05", "Nov 05", "Oct 05"};
  for (int i = 0; i < 6; ++i) q.dates[i] = named[i];
  ComputeDailyAxisMarks(q);
  EXPECT_EQ(q.axisMarkBar[0], 1);
  EXPECT_EQ(q.axisMarkBar[1], 2);
  EXPECT_EQ(q.axisMarkText[0], "06");  // the two characters after "Jan" and one separator
  EXPECT_EQ(q.axisMarkBar[2], 0);
}

}  // namespace
}  // namespace tarvex
