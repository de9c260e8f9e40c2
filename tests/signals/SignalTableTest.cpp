#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "platform/TextEncoding.h"
#include "signals/ResultsExport.h"
#include "signals/SignalTable.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(SignalTable, SignalRowsTrendRowsAndTheVolumeTest) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.m_symbol = "600519.SS";
  doc.indicators.composites.bullPctText = "  0.62";
  doc.indicators.composites.bearPctText = "  0.38";
  doc.indicators.composites.buyTodayTotal = 3;
  doc.indicators.composites.upCountText = " 9";
  doc.indicators.oscillators.macdSignals.Reset();
  doc.indicators.oscillators.macdSignals.AddBuy(0, 1.0);
  doc.indicators.oscillators.macdSignals.AddSell(0, 1.0);  // a buy wins over a sell on the same bar
  doc.indicators.oscillators.rsiSignals.Reset();
  doc.indicators.oscillators.rsiSignals.AddSell(0, 1.0);
  doc.indicators.oscillators.rocSignals.Reset();
  doc.indicators.oscillators.rocSignals.AddBuy(1, 1.0);  // not today
  doc.indicators.flow.efiSignals.Reset();
  doc.indicators.flow.efiSignals.AddBuy(0, 1.0);
  doc.indicators.flow.efiTrend = kTrendUp;
  doc.indicators.oscillators.macdTrend = kTrendDown;
  doc.quotes.ClearSeries();  // no volume on bars 1, 2 and 8

  SignalTable table;
  table.Build(SignalInputsOf(doc));
  EXPECT_EQ(table.values[0], "600519.SS");
  EXPECT_EQ(table.values[1], "  0.62");
  EXPECT_EQ(table.values[3], " 3");
  EXPECT_EQ(table.values[4], " 0");
  EXPECT_EQ(table.names[5], "趋势:Bullish");
  EXPECT_EQ(table.values[15], "Buy");
  EXPECT_EQ(table.values[17], "Sell");
  EXPECT_EQ(table.values[21], "");
  EXPECT_EQ(table.values[22], "Buy");  // signal rows are filled without volume
  EXPECT_EQ(table.names[39], "EFI Trend");
  EXPECT_EQ(table.values[39], "");  // ... trend rows of volume indicators are not
  EXPECT_EQ(table.values[32], "跌");
  for (int r : {7, 10, 29, 45, 399})
    EXPECT_TRUE(table.names[r].empty() && table.values[r].empty()) << r;

  doc.quotes.volume[8] = 100;
  table.Build(SignalInputsOf(doc));
  EXPECT_EQ(table.values[39], "涨");
}

TEST(ResultsExport, AlwaysHeaderAnd390RowsOf56FieldsInGbk) {
  test::TempDataFolder folder;
  test::TestDocument t;
  t.doc->m_symbol = "X";
  t.doc->indicators.oscillators.macdTrend = kTrendUp;
  ASSERT_FALSE(WriteResults(*t.doc).empty());
  ASSERT_FALSE(WriteResults(*t.doc).empty());  // a second export replaces the first
  const std::string text = GbkToUtf8(folder.Read("results.txt"));
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 55) << "line " << count;
    if (count == 2) EXPECT_EQ(line.rfind("Symbol,X,1,", 0), 0u) << line;
    if (count == 34) EXPECT_EQ(line.rfind("MACD Trend,涨,33,", 0), 0u) << line;
    if (count >= 47) EXPECT_EQ(line.rfind(",,", 0), 0u) << line;
  }
  EXPECT_EQ(count, 391);
  EXPECT_NE(folder.Read("results.txt").find("MACD Trend,\xD5\xC7,"), std::string::npos);
}

}  // namespace
}  // namespace tarvex
