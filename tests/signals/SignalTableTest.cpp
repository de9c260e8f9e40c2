#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/IndicatorTable.h"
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

// The signal and trend rows are part of the results file's format: their order, derived from the
// indicator table, is spelled out here, so that a row added in the wrong place shows.
TEST(SignalTable, SignalAndTrendRowsKeepTheFilesOrder) {
  using enum IndicatorId;
  const std::vector<IndicatorId> order = {Bbi, Ma,  Ita, Bollinger, Envelope, Macd, So,  Rsi, Cci,
                                          Dmi, Txi, Roc, Efi,       Wms,      Ppo,  Mfi, Obv, Pvt};
  EXPECT_EQ(std::vector<IndicatorId>(SignalRowOrder().begin(), SignalRowOrder().end()), order);

  // Rows 8 to 45 of the first column.
  // clang-format off
  const std::vector<std::string> names = {
      "Candlestick",
      "BBI Signal", "", "MA.a.b Signal", "ITA Signal", "BB Signal", "MA Env. Signal",
      "MACD Signal", "SO Signal", "RSI Signal", "CCI Signal", "DMI Signal", "TXI Signal",
      "ROC Signal", "EFI Signal", "WMS Signal", "PPO Signal", "MFI Signal", "OBV Signal",
      "PVT Signal",
      "BBI Trend", "", "MA.a.b Trend", "ITA Trend", "MACD Trend", "SO Trend", "RSI Trend",
      "CCI Trend", "DMI Trend", "TXI Trend", "ROC Trend", "EFI Trend", "WMS Trend", "PPO Trend",
      "MFI Trend", "OBV Trend", "PVT Trend", ""};
  // clang-format on
  test::TestDocument t;
  SignalTable table;
  table.Build(SignalInputsOf(*t.doc));
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(table.names[8 + k], names[k]) << 8 + k;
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
