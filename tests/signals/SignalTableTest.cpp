#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/IndicatorTable.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "indicators/IndicatorOutputs.h"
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

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The header is the file's format: derived from the indicators' outputs in the order of the
// signal rows, with the volume block after MA, and spelled out here. The numbers stand under
// their heads, and no two columns show the same line.
TEST(ResultsExport, ColumnsKeepTheFilesHeaderAndShowTheirLines) {
  test::TestDocument t;
  IndicatorSet& set = t.doc->indicators;
  t.doc->quotes.volume[0] = 1000;
  set.averages.volMa[3][0] = 7;
  set.averages.ma[6][0] = 6.5;
  set.composites.ita[0] = 3;
  set.oscillators.txi[0] = 1.5;
  set.oscillators.roc[0] = 2.5;
  set.flow.efiForce[0] = -4;
  set.composites.pvtMa[0] = 9;
  const std::string text = FormatResults(*t.doc);
  std::istringstream lines(text);
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  EXPECT_EQ(
      header,
      "Item1,Item2,No.,Date,Open,High,Low,Close,BBI,BBI_MA.a,BBI_MA.b,MA.a,MA.b,MA.c,MA.d,"
      "MA.e,MA.f,MA.g,Volume,Vol_MA.a,Vol_MA.b,Vol_MA.c,Vol_MA.d,ITA,BB.up,BB.low,MA_Env.up,"
      "MA_Env.low,MACD,MACD_EMA,Diverg,Fast_K,Slow_D,RSI,RSI_MA,CCI,CCI_MA,DMI+,DMI-,ADX,TXI,"
      "TXI_MA,ROC,ROC_MA,EFI,EFI_MA,EFI_MA_MA,WMS,PPO,PPO_MA,MFI,MFI_MA,OBV,OBV_MA,PVT,PVT_MA");

  const std::vector<std::string> heads = Fields(header), values = Fields(row);
  ASSERT_EQ(values.size(), heads.size()) << row;
  std::map<std::string, std::string> field;
  for (std::size_t k = 0; k < heads.size(); ++k) field[heads[k]] = values[k];
  const std::map<std::string, std::string> expected = {
      {"Volume", "1000"}, {"Vol_MA.d", "7"}, {"MA.g", "6.5"}, {"ITA", "3"},    {"TXI", "1.5"},
      {"TXI_MA", ""},     {"ROC", "2.5"},    {"EFI", "-4"},   {"PVT_MA", "9"}, {"PVT", "0"}};
  for (const auto& [head, value] : expected) EXPECT_EQ(field[head], value) << head;

  std::set<const Line*> shown;
  for (const IndicatorRow& r : IndicatorRows())
    for (const IndicatorOutput& output : OutputsOf(r.id))
      if (output.line) EXPECT_TRUE(shown.insert(&output.line(set)).second) << output.column;
}

}  // namespace
}  // namespace tarvex
