#include <gtest/gtest.h>

#include <string>

#include "platform/TextEncoding.h"
#include "signals/PositionTracking.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(PositionTracking, ProfitTextOfLongAndShortHoldings) {
  const struct {
    double shares, price, commission, current;
    const char* expected;
  } cases[] = {
      {100, 10, 0, 11, "100(10%)"},
      {100, 10, 5, 11, "95(9.5%)"},
      {200, 10, 0, 9, "-200(-10%)"},
      {-100, 10, 0, 9, "100(11.11%)"},  // a short position gains when the price falls
      {-100, 10, 0, 11, "-100(-9.091%)"},
      {0, 10, 0, 11, ""},     // no shares
      {100, 0, 0, 11, ""},    // no purchase price
      {100, 10, -1, 11, ""},  // negative commission
      {100, 10, 0, 0, ""},    // no current price
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProfitText(c.shares, c.price, c.commission, c.current), c.expected)
        << c.shares << " " << c.price << " " << c.commission << " " << c.current;
}

TEST(PositionTracking, AlertTextFiresOnTheUpperLimitFirst) {
  const struct {
    double current;
    const char* lower;
    const char* upper;
    const char* expected;
  } cases[] = {
      {12, "9", "12", "上限12"}, {13, "9", "12", "上限12"}, {9, "9", "12", "下限9"},
      {8, "9", "0", "下限9"},    {100, "9", "0", ""},       {10, "9", "12", ""},
      {0, "9", "12", ""},        {5, "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlertText(c.current, c.lower, c.upper), c.expected) << c.current;
}

ListRows RowsWith(std::initializer_list<std::pair<const char*, const char*>> codesAndPrices) {
  ListRows rows;
  int i = 0;
  for (const auto& [code, price] : codesAndPrices) {
    rows[i][0] = code;
    rows[i][5] = price;
    ++i;
  }
  return rows;
}

TEST(PositionTracking, AMissingFileBecomesATemplateAndIsNeverExtended) {
  test::TempDataFolder folder;
  EXPECT_EQ(TrackFileName(3), "\\List\\List3Track.csv");
  EXPECT_EQ(TrackFileName(12), "\\List\\List12Track.csv");
  ListRows rows = RowsWith({{"600011.SS", "10"}, {"", ""}, {"ibm", "5"}});
  rows[0][1] = "20060302";
  ASSERT_TRUE(TrackPositions(folder.data(), rows, 3));
  const std::string expected =
      "股票代码,股票名称,持股数,购入价,购买日,手续费,股价下限,股价上限,注记\n"
      "600011.SS,,,,,,,,\nibm,,,,,,,,\n \n \n";
  EXPECT_EQ(folder.Read("List/List3Track.csv"), Utf8ToGbk(expected));
  EXPECT_EQ(rows[0][1], "20060302");  // creating the template changes no row

  rows[3][0] = "NEW.SS";
  ASSERT_TRUE(TrackPositions(folder.data(), rows, 3));
  EXPECT_EQ(folder.Read("List/List3Track.csv"), Utf8ToGbk(expected));
  EXPECT_EQ(rows[0][1], "");  // the template's empty name now replaces the date
  EXPECT_TRUE(rows[0][21].empty());
  EXPECT_TRUE(rows[0][22].empty());
}

TEST(PositionTracking, HoldingsGiveNamesProfitsAndAlerts) {
  test::TempDataFolder folder;
  folder.Write("List/List2Track.csv",
               Utf8ToGbk("股票代码,股票名称,持股数,购入价,购买日,手续费,股价下限,股价上限,注记\n"
                         "IBM,国际商业,100,10,2006-1-5,0,9,12,note\n"
                         "10001.HK,Longer,100,40,,0,,,\n"
                         "IB,Other,50,1,,0,,,\n"
                         " \"0001.HK\" ,Shorter,200,0.5,,0,,,\n"
                         "SHORT.SS,空头,-100,10,,0,,,\n"
                         "ODD.SS,Odd,many,10,,0,,8\n"
                         "ALERT.SS,Alert,100,10,,-5,9"));
  ListRows rows = RowsWith({{"IBM", "11"},
                            {"IB", "2"},
                            {"short.ss", "9"},
                            {"ODD.SS", "9"},
                            {"ALERT.SS", "10.5"},
                            {"NONE.SS", "3"},
                            {"0001.HK", "1"}});
  rows[1][22] = "kept";
  rows[4][22] = "kept";
  ASSERT_TRUE(TrackPositions(folder.data(), rows, 2));

  EXPECT_EQ(rows[0][1], "国际商业");
  EXPECT_EQ(rows[0][21], "100(10%)");
  EXPECT_TRUE(rows[0][22].empty());
  // Codes match whole code fields: "IB" is not found inside "IBM", nor "0001.HK" inside
  // "10001.HK" (blanks and double quotes around a code field do not count).
  EXPECT_EQ(rows[1][1], "Other");
  EXPECT_EQ(rows[1][21], "50(100%)");
  EXPECT_EQ(rows[1][22], "kept");
  EXPECT_EQ(rows[6][1], "Shorter");
  EXPECT_EQ(rows[6][21], "100(100%)");
  // A lower-case code finds the upper-case line; the short holding gains as the price fell.
  EXPECT_EQ(rows[2][1], "空头");
  EXPECT_EQ(rows[2][21], "100(11.11%)");
  // Non-numeric shares give no profit; the alert still fires; the short line's last field
  // does not run into the next line.
  EXPECT_EQ(rows[3][1], "Odd");
  EXPECT_TRUE(rows[3][21].empty());
  EXPECT_EQ(rows[3][22], "上限8");
  // A negative commission gives no profit; no alert fires, so the old alert text stays.
  EXPECT_TRUE(rows[4][21].empty());
  EXPECT_EQ(rows[4][22], "kept");
  // A code without a line is left as it was.
  EXPECT_TRUE(rows[5][1].empty());
  EXPECT_TRUE(rows[5][21].empty());

  const auto table = ReadTrackingTable(folder.data(), 2);
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0][1], "国际商业");
  EXPECT_EQ(table[0][8], "note");
  EXPECT_EQ(table[6][6], "9");
  EXPECT_TRUE(table[6][7].empty());
  EXPECT_EQ(TrackingHeadings()[7], "股价上限");
}

}  // namespace
}  // namespace tarvex
