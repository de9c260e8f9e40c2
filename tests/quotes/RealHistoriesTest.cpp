#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/DateRules.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// "2007-05-08" as the loaders date a bar: "08-May-07".
std::string BarDate(const std::string& iso) {
  return iso.substr(8, 2) + MonthText(iso.substr(5, 2)) + iso.substr(2, 2);
}

double Number(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

TEST(RealHistories, CurrencyFilesLoadWithThePredictedBarCounts) {
  ASSERT_FALSE(test::QuoteFiles().empty()) << test::QuotesDir();
  struct Case {
    const char* file;
    const char* lastDate;
    std::size_t rows;
  };
  const Case cases[] = {
      {"000001.SS.csv", "2007-06-29", 500},  // holds days without trading ("null")
      {"002024.SZ.csv", "2024-07-19", 3000}, {"600519.SS.csv", "2016-12-30", 300},
      {"399001.SZ.csv", "2005-12-30", 120},  {"AAPL.csv", "2023-06-30", 380},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    const auto written = test::WriteCurrencyFile(folder, c.file, "FX", c.lastDate, c.rows);
    ASSERT_GE(written.size(), 3u) << c.file;
    // Files above the read limit are read only in part: the windows stay below it.
    ASSERT_LT(folder.Read("Currency/FX.csv").size(), 280000u) << c.file;
    // The newest 380 records are looked at; those with every price kept; the oldest kept bar
    // is not counted.
    int kept = 0;
    const test::DailyRow* newest = nullptr;
    for (std::size_t k = written.size(), looked = 0; k-- > 0 && looked < 380; ++looked)
      if (written[k].HasAllPrices()) {
        if (!newest) newest = &written[k];
        ++kept;
      }
    t.doc->m_entryLabel = "FX";
    t.doc->quotes.ClearSeries();
    LoadCurrencyFile(*t.doc);
    const AnalysisPane& q = t.doc->quotes;
    EXPECT_TRUE(t.ui.messages.empty()) << c.file;
    EXPECT_EQ(q.barCount, kept - 1) << c.file;
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(q.dates[0], BarDate(newest->date)) << c.file;
    EXPECT_DOUBLE_EQ(q.adjClose[0], Number(newest->close)) << c.file;
    EXPECT_DOUBLE_EQ(q.volume[0], Number(newest->volume)) << c.file;
    EXPECT_GT(q.axisMarkBar[0], 0) << c.file;
  }
}

TEST(RealHistories, EndOfDayFilesLoadWithThePredictedBarCounts) {
  ASSERT_FALSE(test::QuoteFiles().empty()) << test::QuotesDir();
  const std::vector<test::DayFileSymbol> symbols = {{"600519.SS", "600519.SS.csv"},
                                                    {"000001.SS", "000001.SS.csv"},
                                                    {"601398.SS", "601398.SS.csv"},
                                                    {"002024.SZ", "002024.SZ.csv"},
                                                    {"000063.SZ", "000063.SZ.csv"}};
  test::TempDataFolder folder;
  // 300 trading days from January 2007 on, laid onto the weekdays up to 3 March 2006.
  const auto written = test::WriteDayFiles(folder, symbols, "2007-01-04", "2006-03-03", 300);
  // From 3 March 2006 the 400-bar walk looks back to 28 March 2005 and stops after 241 files;
  // every weekday has a file, so the newest 241 weekdays are read.
  const auto weekdays = test::WeekdaysEndingAt("2006-03-03", 300);
  const std::vector<std::string> read(weekdays.end() - 241, weekdays.end());
  ASSERT_GE(read.front(), std::string("2005-03-28"));
  for (const auto& s : symbols) {
    test::TestDocument t;
    CZorvanDoc& doc = *t.doc;
    doc.m_eodPathChoice = "0";
    doc.m_barsMode = 1;
    doc.m_entryLabel = s.label;
    int expected = 0;
    std::string newestDay;
    for (auto day = read.rbegin(); day != read.rend(); ++day) {
      const auto row = written.at(s.label).find(*day);
      if (row == written.at(s.label).end() || !row->second.HasHighLowClose()) continue;
      if (newestDay.empty()) newestDay = *day;
      ++expected;
    }
    doc.quotes.ClearSeries();
    LoadEndOfDay(doc);
    const AnalysisPane& q = doc.quotes;
    EXPECT_TRUE(t.ui.messages.empty()) << s.label;
    EXPECT_EQ(q.barCount, expected) << s.label;
    EXPECT_GT(expected, 200) << s.label;
    EXPECT_EQ(q.dates[0], BarDate(newestDay)) << s.label;
    EXPECT_DOUBLE_EQ(q.adjClose[0], Number(written.at(s.label).at(newestDay).close)) << s.label;
  }
}

}  // namespace
}  // namespace tarvex
