#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Trend.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "indicators/IndicatorOutputs.h"
#include "signals/TaSummary.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using P = TASummaryPane;

TEST(TaSummary, ExchangeSortPutsTheHighestAdvanceFirstAndIsNotStable) {
  const struct {
    std::vector<std::string> keys;  // by slot; an empty key is a slot without a row
    std::vector<int> order;         // the row index of each position afterwards
  } cases[] = {
      {{"0.50", "0.50", "0.60"}, {2, 1, 0}},
      {{"0.50", "0.60", "0.50"}, {1, 0, 2}},
      {{"0.45", "", "0.70", "0.20"}, {2, 0, 3, P::kNoRow}},
      {{"", "", "0.35"}, {2, P::kNoRow, P::kNoRow}},
  };
  for (const auto& c : cases) {
    auto pane = std::make_unique<P>();
    pane->Prepare();
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      if (c.keys[i].empty()) continue;
      pane->sortKeys[i] = c.keys[i];
      pane->rowIndex[i] = static_cast<int>(i);
    }
    pane->Sort();
    for (std::size_t i = 0; i < c.order.size(); ++i)
      EXPECT_EQ(pane->rowIndex[i], c.order[i]) << c.keys[0] << c.keys[1] << " position " << i;
    EXPECT_EQ(pane->rowIndex[39], P::kNoRow);
  }
}

// A document whose newest-bar results are set by hand.
void SetNewestBar(CZorvanDoc& doc) {
  doc.eodReader.m_historyLoaded = 1;
  doc.m_entryLabel = "Moutai";
  doc.m_paramSetName = "Set 2";
  doc.quotes.adjClose[0] = 12.5;
  doc.quotes.dates[0] = "8-Jun-04";
  IntParam(doc.quotes, Param::WmsLower) = -80;  // WMS lower level
  IntParam(doc.quotes, Param::WmsUpper) = -20;  // WMS upper level
  auto& co = doc.indicators.composites;
  co.bullPctText = "  0.65";
  co.bearPctText = "  0.35";
  co.buyTodayTotal = 2;
  co.sellTodayTotal = 0;
  co.upCountText = " 9";
  co.downCountText = " 5";
  doc.candles.patternTrend[0] = kTrendDown;
  doc.indicators.oscillators.rsiSignals.AddBuy(0, 1.0);
  doc.indicators.oscillators.rsiTrend = kTrendUp;
  doc.indicators.oscillators.rsi[0] = 80;  // top
  doc.indicators.flow.cciSignals.AddSell(0, 1.0);
  doc.indicators.flow.cciSignals.AddBuy(3, 1.0);  // not today
  doc.indicators.flow.cciTrend = kTrendDown;
  doc.indicators.flow.cci[0] = -150;        // oversold
  doc.indicators.oscillators.wms[0] = -85;  // below the lower level
  doc.indicators.flow.mfi[0] = 50;          // no mark
  doc.indicators.ppo.trend = kTrendUp;
  doc.m_btSummary[0][1] = "12.500";
  doc.m_btSummary[2][1] = "-3.250";
}

TEST(TaSummary, CollectedRowHoldsUnpaddedFiguresMarkersLevelMarksAndGains) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  SetNewestBar(doc);
  P& s = doc.taSummary;
  s.Prepare();
  const int r = 7;
  s.CollectRow(SignalInputsOf(doc), r);

  const struct {
    int column;
    const char* text;
  } mainCells[] = {{1, "Moutai"}, {2, "12.5"}, {3, "8-Jun-04"}, {4, "0.65"}, {5, "0.35"},
                   {6, "2"},      {7, "0"},    {8, "9"},        {10, "5"},   {16, "涨"},
                   {17, "跌"},    {25, "跌"},  {27, "涨"},      {11, ""},    {9, ""}};
  for (const auto& c : mainCells) EXPECT_EQ(s.summary[P::Main(r, c.column)], c.text) << c.column;
  // Markers: "1." for a buy, "." without; ".1" for a sell.
  EXPECT_EQ(s.buyMarks[P::Main(r, 16)], "1.");
  EXPECT_EQ(s.sellMarks[P::Main(r, 16)], ".");
  EXPECT_EQ(s.buyMarks[P::Main(r, 17)], ".");
  EXPECT_EQ(s.sellMarks[P::Main(r, 17)], ".1");
  EXPECT_EQ(s.buyMarks[P::Main(r, 11)], ".");
  EXPECT_EQ(s.buyMarks[P::Main(r, 25)], "");  // the candle column has no markers
  // Level marks: RSI top, CCI oversold, WMS oversold, MFI none.
  const char* marks[] = {"", "t.", "", "", ".os", "", ".os", "", ""};
  for (int k = 0; k <= 8; ++k) EXPECT_EQ(s.sellMarks[P::Extra(r, k)], marks[k]) << k;
  EXPECT_EQ(s.summary[P::Extra(r, 0)], "12.500");
  EXPECT_EQ(s.summary[P::Extra(r, 2)], "-3.250");
  EXPECT_EQ(s.summary[P::Extra(r, 17)], "Set 2");
  EXPECT_EQ(s.rowIndex[r], r);
  EXPECT_EQ(s.sortKeys[r], "0.65");

  // The opposite levels.
  doc.indicators.oscillators.rsi[0] = 25;
  doc.indicators.flow.cci[0] = 100;
  doc.indicators.oscillators.wms[0] = -20;
  doc.indicators.flow.mfi[0] = 20;
  s.Prepare();
  s.CollectRow(SignalInputsOf(doc), r);
  const char* opposite[] = {"", "", ".b", "ob.", "", "ob.", "", "", ".b"};
  for (int k = 0; k <= 8; ++k) EXPECT_EQ(s.sellMarks[P::Extra(r, k)], opposite[k]) << k;
}

// The WMS marks stand at the parameter set's levels, not at the fixed ones the readout names.
TEST(TaSummary, WmsLevelMarksFollowTheParameterSet) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  SetNewestBar(doc);
  IntParam(doc.quotes, Param::WmsUpper) = -30;
  IntParam(doc.quotes, Param::WmsLower) = -70;
  P& s = doc.taSummary;
  const struct {
    double wms;
    const char* upper;
    const char* lower;
  } cases[] = {
      {-25, "ob.", ""}, {-30, "ob.", ""}, {-50, "", ""}, {-70, "", ".os"}, {-75, "", ".os"}};
  for (const auto& c : cases) {
    doc.indicators.oscillators.wms[0] = c.wms;
    s.Prepare();
    s.CollectRow(SignalInputsOf(doc), 0);
    EXPECT_EQ(s.sellMarks[P::Extra(0, 5)], c.upper) << c.wms;
    EXPECT_EQ(s.sellMarks[P::Extra(0, 6)], c.lower) << c.wms;
  }
}

// The rows with levels, walked in id order, against the page's layout of the marks: RSI, CCI,
// WMS and MFI in the pairs of extra cells from 1, 3, 5 and 7, each read from its main line.
TEST(TaSummary, LevelMarksAreDerivedFromTheRowsInThePagesOrder) {
  const struct {
    IndicatorId id;
    int upperCell;
    std::string line;
  } expected[] = {{IndicatorId::Rsi, 1, "RSI"},
                  {IndicatorId::Cci, 3, "CCI"},
                  {IndicatorId::Wms, 5, "WMS"},
                  {IndicatorId::Mfi, 7, "MFI"}};
  std::size_t k = 0;
  for (const IndicatorRow& row : IndicatorRows()) {
    if (!row.levels) continue;
    ASSERT_LT(k, std::size(expected)) << row.name;
    EXPECT_EQ(row.id, expected[k].id) << k;
    EXPECT_EQ(row.levels->markCell, expected[k].upperCell) << row.name;
    ASSERT_LT(static_cast<std::size_t>(row.levels->output), OutputsOf(row.id).size()) << row.name;
    EXPECT_EQ(OutputsOf(row.id)[static_cast<std::size_t>(row.levels->output)].column,
              expected[k].line);
    ++k;
  }
  EXPECT_EQ(k, std::size(expected));
}

TEST(TaSummary, RowsWithoutHistoryOrPriceGetNoSortKey) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  SetNewestBar(doc);
  P& s = doc.taSummary;

  doc.eodReader.m_historyLoaded = 0;  // nothing loaded: the row stays untouched
  s.Prepare();
  s.CollectRow(SignalInputsOf(doc), 0);
  EXPECT_EQ(s.rowIndex[0], P::kNoRow);
  EXPECT_EQ(s.summary[P::Main(0, 1)], "");
  EXPECT_EQ(s.summary[P::Extra(0, 17)], "");

  doc.eodReader.m_historyLoaded = 1;
  doc.quotes.adjClose[0] = 0;  // no price: only the symbol and the gains
  s.CollectRow(SignalInputsOf(doc), 0);
  EXPECT_EQ(s.rowIndex[0], 0);
  EXPECT_EQ(s.summary[P::Main(0, 1)], "Moutai");
  EXPECT_EQ(s.summary[P::Main(0, 4)], "");
  EXPECT_EQ(s.summary[P::Main(0, 16)], "");
  EXPECT_EQ(s.buyMarks[P::Main(0, 16)], "");
  EXPECT_EQ(s.sellMarks[P::Extra(0, 1)], "");
  EXPECT_EQ(s.summary[P::Extra(0, 0)], "12.500");
  EXPECT_EQ(s.sortKeys[0], "");
  EXPECT_EQ(s.RowCount(false), 0);
}

}  // namespace
}  // namespace tarvex
