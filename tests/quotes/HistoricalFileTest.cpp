#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "document/QuoteLoading.h"
#include "quotes/AxisMarks.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryFileLoader.h"
#include "support/HistoryLayouts.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// A document that analyses LABEL from its historical file (quote source 6).
struct HistoricalRun {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  void Run(const std::string& label) {
    doc.m_entryLabel = doc.m_entryCode = doc.m_symbol = label;
    doc.m_quoteSource = 6;
    RunAnalysis(doc);
  }
  void Load(const std::string& label, const std::string& choice) {
    doc.m_entryLabel = label;
    doc.m_histPathChoice = choice;
    doc.quotes.ClearSeries();
    LoadHistoricalFile(doc);
  }
};

// The whole analysis of OWN from one file in HIST.
struct Analysis {
  std::string results;  // the results file's text
  int barCount;
  std::vector<std::string> messages;
};
Analysis AnalyseFile(const std::string& name, const std::string& bytes) {
  test::TempDataFolder folder;
  folder.Write("HIST/" + name, bytes);
  HistoricalRun run;
  run.Run("OWN");
  return {FormatResults(run.doc), run.doc.quotes.barCount, run.t.ui.messages};
}

TEST(HistoricalFile, EveryLayoutAnalysesAsItsRowsInThePlainLayout) {
  // 000001.SS holds days without trading ("null"), AAPL adjusted closes unlike its closes.
  for (const char* history : {"600519.SS.csv", "000001.SS.csv", "AAPL.csv"}) {
    const std::vector<test::DailyRow> rows = test::ReadHistory(history);
    ASSERT_GT(rows.size(), 400u) << history;
    for (const test::LayoutCase& layout : test::OtherLayouts()) {
      const test::LayoutFile file = test::WriteLayout(layout.layout, rows);
      const Analysis want = AnalyseFile("OWN.csv", test::PlainText(file.carried));
      const Analysis got = AnalyseFile(std::string("OWN") + layout.extension, file.bytes);
      ASSERT_EQ(want.barCount, 398) << history << ", " << layout.name;
      EXPECT_TRUE(got.messages.empty()) << history << ", " << layout.name;
      EXPECT_EQ(got.results, want.results) << history << ", " << layout.name;
    }
  }
}

// "2021-01-04" as the history parser is given it: "04-Jan-21".
std::string WebDate(const std::string& iso) {
  return iso.substr(8, 2) + MonthText(iso.substr(5, 2)) + iso.substr(2, 2);
}

TEST(HistoricalFile, PlainRowsGiveTheSeriesTheDownloadGivesForTheSameRows) {
  std::vector<test::DailyRow> rows;
  for (const test::DailyRow& r : test::ReadHistory("AAPL.csv"))
    if (r.HasAllPrices()) rows.push_back(r);
  ASSERT_GT(rows.size(), 400u);
  // The service's layout: newest first, volume before the adjusted close.
  std::string web = "Date,Open,High,Low,Close,Volume,Adj Close\n";
  for (auto r = rows.rbegin(); r != rows.rend(); ++r)
    web += WebDate(r->date) + "," + r->open + "," + r->high + "," + r->low + "," + r->close + "," +
           r->volume + "," + r->adjClose + "\n";
  test::TestDocument downloaded;
  AnalysisPane& want = downloaded.doc->quotes;
  want.ClearSeries();
  std::copy(web.begin(), web.end(), want.downloadBuffer.begin());
  downloaded.doc->downloader.ParseHistory(QuoteRequestOf(*downloaded.doc), downloaded.doc->quotes);
  ComputeDailyAxisMarks(want);

  test::TempDataFolder folder;
  folder.Write("HIST/AAPL.csv", test::PlainText(rows));
  HistoricalRun run;
  run.Load("AAPL", "0");
  const AnalysisPane& got = run.doc.quotes;
  ASSERT_EQ(got.barCount, 398);
  EXPECT_EQ(got.barCount, want.barCount);
  EXPECT_EQ(got.dates, want.dates);
  EXPECT_EQ(got.open, want.open);
  EXPECT_EQ(got.high, want.high);
  EXPECT_EQ(got.low, want.low);
  EXPECT_EQ(got.close, want.close);
  EXPECT_EQ(got.adjClose, want.adjClose);
  EXPECT_EQ(got.volume, want.volume);
  EXPECT_EQ(got.axisMarkBar, want.axisMarkBar);
  EXPECT_EQ(got.axisMarkText, want.axisMarkText);
  // The oldest bar kept is scaled by its adjusted close / close.
  const test::DailyRow& oldest = rows[rows.size() - 398];
  const double ratio = std::atof(oldest.adjClose.c_str()) / std::atof(oldest.close.c_str());
  ASSERT_NE(ratio, 1.0);
  EXPECT_DOUBLE_EQ(got.open[397], std::atof(oldest.open.c_str()) * ratio);
  EXPECT_EQ(got.dates[0], WebDate(rows.back().date));
}

// Files of 10, 20 and 30 rows: the bar count tells which one was read.
std::string RowsText(std::size_t count, test::OwnLayout layout = test::OwnLayout::kPlain) {
  std::vector<test::DailyRow> rows = test::ReadHistory("600036.SS.csv");
  rows.resize(count);
  return test::WriteLayout(layout, rows).bytes;
}

TEST(HistoricalFile, FoldersNamesAndTheSpecifiedPath) {
  struct Case {
    const char* choice;
    std::vector<std::pair<std::string, std::size_t>> files;  // file, rows
    int bars;
  };
  const Case cases[] = {
      {"0", {{"HIST/OWN.csv", 10}, {"HIST/OWN.txt", 20}, {"HIST/OWN.day", 30}}, 10},
      {"0", {{"HIST/OWN.txt", 20}, {"HIST/OWN.day", 30}}, 20},
      {"0", {{"HIST/OWN.day", 30}, {"amiP/OWN.csv", 10}}, 30},
      {"1", {{"HIST/OWN.csv", 10}, {"amiP/OWN.txt", 20}}, 20},
      {"2", {{"own/asOWNv.csv", 30}, {"HIST/OWN.csv", 10}}, 30},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    for (const auto& [file, count] : c.files)
      folder.Write(file, RowsText(count, file.ends_with(".day") ? test::OwnLayout::kDayRecords
                                                                : test::OwnLayout::kPlain));
    // The specified path: prefix + label + suffix.
    folder.Write("FilePathHIST.txt", "qBn46PuV," + folder.File("own/as") + ",v.csv,");
    HistoricalRun run;
    run.Load("OWN", c.choice);
    EXPECT_EQ(run.doc.quotes.barCount, c.bars) << c.choice << " " << c.files[0].first;
    EXPECT_TRUE(run.t.ui.messages.empty());
  }
}

TEST(HistoricalFile, MissingFilesAndFilesInNoLayoutAreSaid) {
  struct Case {
    const char* label;
    const char* file;  // written into HIST with "no layout" text
    int batchRun;
    const char* message;  // the start of the one message; nullptr: none
  };
  const Case cases[] = {
      {"OWN", nullptr, -1, "历史股价文件不存在."},
      {"OWN", nullptr, 1, nullptr},  // batch runs keep it to themselves
      {"../HIST/OWN", "OWN.csv", -1, "历史股价文件不存在."},
      {"", nullptr, -1, "历史股价文件不存在."},
      {"OWN", "OWN.csv", -1, "The historical quote file "},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    if (c.file) folder.Write(std::string("HIST/") + c.file, "Datum,Kurs\n19.07.2024,3\n");
    HistoricalRun run;
    run.doc.m_batchRun = c.batchRun;
    run.Load(c.label, "0");
    EXPECT_EQ(run.doc.quotes.barCount, 0) << c.label;
    if (!c.message) {
      EXPECT_TRUE(run.t.ui.messages.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(run.t.ui.messages.size(), 1u) << c.label;
    EXPECT_EQ(run.t.ui.messages[0].rfind(c.message, 0), 0u) << run.t.ui.messages[0];
  }
  // The message of a file in no layout names the file and the layouts that are read.
  test::TempDataFolder folder;
  folder.Write("HIST/OWN.csv", "Datum,Kurs\n19.07.2024,3\n");
  HistoricalRun run;
  run.Load("OWN", "0");
  ASSERT_EQ(run.t.ui.messages.size(), 1u);
  const std::string& text = run.t.ui.messages[0];
  EXPECT_NE(text.find(folder.File("HIST/OWN.csv")), std::string::npos) << text;
  for (const char* layout : {"Date, Open, High, Low and Close", "日期 开盘 最高 最低 收盘",
                             "<TICKER>,<PER>,<DTYYYYMMDD>", "32-byte binary day records"})
    EXPECT_NE(text.find(layout), std::string::npos) << layout;
}

}  // namespace
}  // namespace tarvex
