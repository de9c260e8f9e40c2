#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextEncoding.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryReader.h"
#include "support/HistoryLayouts.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(HistoryDates, EveryFormReadsAsItsDay) {
  struct Case {
    const char* text;
    SlashOrder order;
    int day;  // 0: not a date
  };
  const Case cases[] = {
      {"2004-06-08", SlashOrder::kMonthFirst, 20040608},
      {"2004-6-8", SlashOrder::kMonthFirst, 20040608},
      {"2004/06/08", SlashOrder::kDayFirst, 20040608},  // year first: the order does not matter
      {"20040608", SlashOrder::kMonthFirst, 20040608},
      {"040608", SlashOrder::kMonthFirst, 20040608},
      {"06/08/2004", SlashOrder::kMonthFirst, 20040608},
      {"06/08/04", SlashOrder::kMonthFirst, 20040608},
      {"06/08/2004", SlashOrder::kDayFirst, 20040806},
      {"08.06.2004", SlashOrder::kMonthFirst, 20040608},  // dots: always the day first
      {"8-Jun-04", SlashOrder::kMonthFirst, 20040608},
      {"08-JUN-1999", SlashOrder::kMonthFirst, 19990608},
      {" 2004-06-08 15:00:00", SlashOrder::kMonthFirst, 20040608},
      {"2004-06-08T15:00", SlashOrder::kMonthFirst, 20040608},
      {"12/31/49", SlashOrder::kMonthFirst, 20491231},
      {"12/31/50", SlashOrder::kMonthFirst, 19501231},
      {"2024-02-29", SlashOrder::kMonthFirst, 20240229},
      {"2023-02-29", SlashOrder::kMonthFirst, 0},
      {"2004-13-01", SlashOrder::kMonthFirst, 0},
      {"13/08/2004", SlashOrder::kMonthFirst, 0},
      {"2004-06", SlashOrder::kMonthFirst, 0},
      {"2004-06-08-01", SlashOrder::kMonthFirst, 0},
      {"200406080", SlashOrder::kMonthFirst, 0},
      {"null", SlashOrder::kMonthFirst, 0},
      {"", SlashOrder::kMonthFirst, 0},
      {"8-Foo-04", SlashOrder::kMonthFirst, 0},
  };
  for (const auto& c : cases) {
    int day = 0;
    EXPECT_EQ(ParseRowDate(c.text, c.order, day), c.day != 0) << c.text;
    if (c.day != 0) {
      EXPECT_EQ(day, c.day) << c.text;
    }
  }
  EXPECT_EQ(SeriesDate(20040608), "08-Jun-04");
  EXPECT_EQ(IsoDate(19991231), "1999-12-31");
}

std::vector<HistoryRows> Read(const std::string& bytes, const std::string& symbol = {},
                              HistoryLayout* layout = nullptr) {
  return ReadHistoryBytes(bytes, symbol, layout);
}

TEST(HistoryLayouts, DelimitedHeaderInAnyOrderCaseAndSeparator) {
  // Columns it does not need, quotes, a mark of UTF-8 and line ends of either kind; newest first
  // in the file, oldest first out; a "null" row and one with a price of 0 skipped and counted.
  const std::string comma =
      "\xEF\xBB\xBF\"Symbol Name\",\"Adj. Close\",\"CLOSE\",\"date\",\"Low\",\"High\",\"open\","
      "\"VOLUME\"\r\n"
      "x,10.5,21,2024-07-19,20,22,20.5,1000\r\n"
      "x,null,null,2024-07-18,null,null,null,null\r\n"
      "x,10,20,2024-07-17,19,21,0,900\n"
      "x,9.5,19,2024-07-16,18,20,19,\n";
  HistoryLayout layout = HistoryLayout::kUnknown;
  std::vector<HistoryRows> got = Read(comma, {}, &layout);
  EXPECT_EQ(layout, HistoryLayout::kDelimited);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].rows.size(), 2u);
  EXPECT_EQ(got[0].skipped(), 2u);
  const HistoryRow& oldest = got[0].rows[0];
  EXPECT_EQ(oldest.date, 20240716);
  EXPECT_DOUBLE_EQ(oldest.adjClose, 9.5);
  EXPECT_DOUBLE_EQ(oldest.close, 19);
  EXPECT_DOUBLE_EQ(oldest.volume, 0);  // an empty volume is 0, the bar is kept
  EXPECT_EQ(got[0].rows[1].date, 20240719);
  EXPECT_DOUBLE_EQ(got[0].rows[1].open, 20.5);

  // Semicolons and tabs with decimal commas; no adjusted close: the close stands in.
  for (const char* text : {"Date;Open;High;Low;Close;Volume\n08/06/2004;1,5;2,25;1;2;1000\n"
                           "13/08/2004;2;3;1,5;2,5;2000\n",
                           "Date\tOpen\tHigh\tLow\tClose\n08.06.2004\t1,5\t2,25\t1\t2\n"
                           "13.08.2004\t2\t3\t1,5\t2,5\n"}) {
    got = Read(text);
    ASSERT_EQ(got.size(), 1u) << text;
    ASSERT_EQ(got[0].rows.size(), 2u) << text;
    // The 13th of a month cannot be a month: every slashed date of the file is day first.
    EXPECT_EQ(got[0].rows[0].date, 20040608) << text;
    EXPECT_DOUBLE_EQ(got[0].rows[0].high, 2.25) << text;
    EXPECT_DOUBLE_EQ(got[0].rows[0].adjClose, 2) << text;
  }
}

TEST(HistoryLayouts, TerminalExportTickerLayoutAndDayRecords) {
  const std::string terminal = Utf8ToGbk(
      "600519 贵州茅台 日线 前复权\r\n      日期\t    开盘\t    最高\t    最低\t    收盘\t"
      "    成交量\t    成交额\r\n2024/07/18\t-\t3\t0.5\t2\t100\t200\r\n"
      "2024/07/19\t2\t4\t1.5\t3\t300\t900\r\n数据来源:行情终端\r\n");
  HistoryLayout layout = HistoryLayout::kUnknown;
  std::vector<HistoryRows> got = Read(terminal, {}, &layout);
  EXPECT_EQ(layout, HistoryLayout::kTerminalText);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].rows.size(), 1u);  // an open of "-" is no price
  EXPECT_EQ(got[0].skipped(), 1u);      // the title and the source line are no rows
  EXPECT_EQ(got[0].rows[0].date, 20240719);

  const std::string ticker =
      "<TICKER>,<PER>,<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n"
      "AAPL.US,D,20240718,000000,1,2,0.5,1.5,10\nMSFT.US,D,20240718,000000,5,6,4,5.5,20\n"
      "AAPL.US,D,20240719,000000,2,3,1.5,2.5,30\n";
  got = Read(ticker, {}, &layout);
  EXPECT_EQ(layout, HistoryLayout::kTicker);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].symbol, "AAPL.US");
  EXPECT_EQ(got[0].rows.size(), 2u);
  EXPECT_EQ(got[1].symbol, "MSFT.US");
  // One symbol's rows, letter case aside; a symbol the file does not hold gets nothing, unless
  // the file holds a single ticker.
  got = Read(ticker, "msft.us");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got[0].rows[0].close, 5.5);
  EXPECT_TRUE(Read(ticker, "AAPL").empty());
  const std::string single =
      ticker.substr(0, ticker.find("MSFT")) + ticker.substr(ticker.rfind("AAPL"));
  got = Read(single, "AAPL");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rows.size(), 2u);

  // Day records: a record without prices is skipped; a file cut off inside a record gives its
  // whole records and says how much was left out.
  const test::LayoutFile records =
      test::WriteLayout(test::OwnLayout::kDayRecords,
                        {{"2024-07-18", "null", "null", "null", "null", "null", "0"},
                         {"2024-07-19", "10.125", "11", "9.994", "10.5", "10.5", "700"}});
  got = Read(records.bytes, {}, &layout);
  EXPECT_EQ(layout, HistoryLayout::kDayRecords);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].rows.size(), 1u);
  EXPECT_EQ(got[0].skipped(), 1u);
  EXPECT_EQ(got[0].rows[0].date, 20240719);
  EXPECT_DOUBLE_EQ(got[0].rows[0].open, 10.13);
  EXPECT_DOUBLE_EQ(got[0].rows[0].low, 9.99);
  EXPECT_DOUBLE_EQ(got[0].rows[0].volume, 700);
  got = Read(records.bytes.substr(0, 40), {}, &layout);
  EXPECT_EQ(layout, HistoryLayout::kDayRecords);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].rows.empty());
  EXPECT_EQ(got[0].skipped(), 1u);
  EXPECT_EQ(got[0].cutOffBytes, 8u);
  Read(records.bytes.substr(0, 31), {}, &layout);
  EXPECT_EQ(layout, HistoryLayout::kUnknown);
}

TEST(HistoryLayouts, TextsWithoutAUsableHeaderAreNoLayout) {
  for (const char* text : {"", "hello\n", "2024-07-19,1,2,0.5,1.5,10\n",  // no header
                           "Date,Open,High,Low\n2024-07-19,1,2,0.5\n",    // no close
                           "Date,Open,High,Low,Close"}) {                 // no whole line
    HistoryLayout layout = HistoryLayout::kDelimited;
    EXPECT_TRUE(Read(text, {}, &layout).empty()) << text;
    EXPECT_EQ(layout, HistoryLayout::kUnknown) << text;
  }
}

// A 30-year history (7,800 weekdays) of real prices in a file of each direction and layout:
// the newest bars come from the end that holds them, without the whole file being read.
TEST(HistoryLayouts, LongFilesAreReadFromTheirNewestEnd) {
  const std::vector<test::DailyRow> rows = test::LongHistory("600519.SS.csv", "2024-07-19", 7800);
  ASSERT_EQ(rows.size(), 7800u);
  std::size_t bars = 0;
  for (const auto& r : rows) bars += r.HasAllPrices() ? 1 : 0;
  struct Case {
    test::OwnLayout layout;
    const char* name;
  };
  const Case cases[] = {{test::OwnLayout::kPlain, "oldest first"},
                        {test::OwnLayout::kSemicolon, "newest first"},
                        {test::OwnLayout::kTicker, "ticker"},
                        {test::OwnLayout::kDayRecords, "day records"}};
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    folder.Write("long", test::WriteLayout(c.layout, rows).bytes);
    const HistoryFileRead read = ReadHistoryFile(folder.File("long"), "OWN", 398);
    ASSERT_EQ(read.symbols.size(), 1u) << c.name;
    const std::vector<HistoryRow>& got = read.symbols[0].rows;
    EXPECT_GE(got.size(), 398u) << c.name;
    EXPECT_LT(got.size(), bars / 2) << c.name;
    EXPECT_EQ(got.back().date, 20240719) << c.name;
    EXPECT_LT(got.front().date, got.back().date) << c.name;
    // Read whole, the same file gives every bar.
    const HistoryFileRead whole = ReadHistoryFile(folder.File("long"), {}, 0);
    ASSERT_FALSE(whole.symbols.empty()) << c.name;
    EXPECT_EQ(whole.symbols[0].rows.size(), bars) << c.name;
  }
}

}  // namespace
}  // namespace tarvex
