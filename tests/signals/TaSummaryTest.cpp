#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Trend.h"
#include "document/CZorvanDoc.h"
#include "platform/TextEncoding.h"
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
  doc.indicators.composites.ppoTrend = kTrendUp;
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
  s.CollectRow(doc, r);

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
  s.CollectRow(doc, r);
  const char* opposite[] = {"", "", ".b", "ob.", "", "ob.", "", "", ".b"};
  for (int k = 0; k <= 8; ++k) EXPECT_EQ(s.sellMarks[P::Extra(r, k)], opposite[k]) << k;
}

TEST(TaSummary, RowsWithoutHistoryOrPriceGetNoSortKey) {
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  SetNewestBar(doc);
  P& s = doc.taSummary;

  doc.eodReader.m_historyLoaded = 0;  // nothing loaded: the row stays untouched
  s.Prepare();
  s.CollectRow(doc, 0);
  EXPECT_EQ(s.rowIndex[0], P::kNoRow);
  EXPECT_EQ(s.summary[P::Main(0, 1)], "");
  EXPECT_EQ(s.summary[P::Extra(0, 17)], "");

  doc.eodReader.m_historyLoaded = 1;
  doc.quotes.adjClose[0] = 0;  // no price: only the symbol and the gains
  s.CollectRow(doc, 0);
  EXPECT_EQ(s.rowIndex[0], 0);
  EXPECT_EQ(s.summary[P::Main(0, 1)], "Moutai");
  EXPECT_EQ(s.summary[P::Main(0, 4)], "");
  EXPECT_EQ(s.summary[P::Main(0, 16)], "");
  EXPECT_EQ(s.buyMarks[P::Main(0, 16)], "");
  EXPECT_EQ(s.sellMarks[P::Extra(0, 1)], "");
  EXPECT_EQ(s.summary[P::Extra(0, 0)], "12.500");
  EXPECT_EQ(s.sortKeys[0], "");
  EXPECT_EQ(s.RowCount(doc), 0);
}

// ---- the page, byte for byte ----

std::string Head(const std::string& text, const std::string& span = "",
                 const std::string& lastSpan = "") {
  return "      <td valign=\"middle\" align=\"center\" bgcolor=\"#C3D6D1\"" + span +
         " bordercolorlight=\"#679689\" bordercolordark=\"#679689\"" + lastSpan + ">" + text +
         "</td>";
}
std::string RowSpan(const std::string& text) {
  return Head(text, " rowspan=\"2\"");
}

std::string DataRow(const std::vector<std::string>& cells, bool shaded, bool second) {
  const std::string td = shaded ? "<td bgcolor=\"#D8EBEB\" valign=\"middle\" align=\"center\">"
                                : "<td valign=\"middle\" align=\"center\">";
  std::string row = (second && !shaded) ? "    <tr>       " : "    <tr>      ";
  for (std::size_t i = 0; i < cells.size(); ++i) row += (i ? "</td>      " + td : td) + cells[i];
  return row + "</td>    </tr>";
}

TEST(TaSummary, PageIsWrittenByteForByteInGbk) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.btHeader.quotes = "  20";
  doc.btHeader.price = "Close";
  doc.btHeader.side = "long & short";
  P& s = doc.taSummary;
  s.Prepare();
  auto put = [&](int r, int c, const char* text) { s.summary[P::Main(r, c)] = text; };
  auto collect = [&](int r, const char* symbol, const char* advance) {
    put(r, 1, symbol);
    put(r, 4, advance);
    s.sortKeys[r] = advance;
    s.rowIndex[r] = r;
    for (int c = 11; c <= 27; ++c) {
      if (c == 25) continue;
      s.buyMarks[P::Main(r, c)] = ".";
      s.sellMarks[P::Main(r, c)] = ".";
    }
  };
  collect(0, "CCC", "0.40");
  collect(1, "DDD", "");  // collected without a price
  collect(2, "AAA", "0.70");
  put(2, 2, "12.5");
  put(2, 3, "8-Jun-04");
  put(2, 5, "0.30");
  put(2, 6, "1");
  put(2, 7, "0");
  put(2, 8, "9");
  put(2, 10, "5");
  put(2, 25, "涨");
  put(2, 16, "涨");
  s.buyMarks[P::Main(2, 16)] = "1.";
  s.sellMarks[P::Extra(2, 1)] = "t.";
  s.summary[P::Extra(2, 17)] = "Set 1";
  s.summary[P::Extra(2, 0)] = "5.500";
  s.summary[P::Extra(2, 1)] = "EV?";  // the EquiVolume gain is never shown
  s.summary[P::Extra(2, 2)] = "-1.200";
  collect(5, "BBB", "0.55");
  put(5, 25, "跌");
  put(5, 17, "跌");
  s.sellMarks[P::Main(5, 17)] = ".1";
  s.sellMarks[P::Extra(5, 4)] = ".os";
  s.summary[P::Extra(5, 16)] = "7.000";
  s.Sort();
  const std::string path = s.WritePage(doc, kTaSummaryPage);
  ASSERT_EQ(path, folder.File("TAsummary.html"));

  const std::string red = "<font color=\"#ff0000\">跌</font>";
  std::string page =
      "<html> <head> <title>TA Summary</title></head><body><font color=\"#0000FF\">TA "
      "Summary</font><div align=\"center\">  <center>  <table border=\"1\" cellpadding=\"0\" "
      "cellspacing=\"0\" width=\"2589\" bgcolor=\"#F2F9FF\" bordercolorlight=\"#679689\" "
      "bordercolordark=\"#679689\">    <tr>";
  page += RowSpan(".") + RowSpan("Symbol") + RowSpan("&nbsp;Quote&nbsp;") +
          RowSpan("&nbsp;&nbsp;Date&nbsp;&nbsp;") + Head("Probability", " colspan=\"2\"") +
          Head("Signal Number", "", " colspan=\"2\"") + Head("Trend", "", " colspan=\"2\"") +
          RowSpan("Candle") + RowSpan(".");
  const std::vector<std::string> indicators = {"BBI", "MA",  "ITA", "MACD", "&nbsp;SO&nbsp;",
                                               "RSI", "CCI", "DMI", "TXI",  "ROC",
                                               "EFI", "WMS", "PPO", "MFI",  "OBV",
                                               "PVT"};
  for (const auto& name : indicators) page += RowSpan(name);
  page += "    </tr>    <tr>";
  for (const char* name : {"Advance", "Decline", "Buy", "Sell", "Bullish", "Bearish"})
    page += Head(name);
  page += "    </tr>";
  // BBI MA ITA MACD SO RSI CCI DMI TXI ROC EFI WMS PPO MFI OBV PVT
  page +=
      DataRow({" 1",       "AAA", "12.5", "8-Jun-04", "0.70", "0.30", "1",  "0",       "9",  "5",
               "涨&nbsp;", "",    "..",   "..",       "..",   "..",   "..", "t.1.涨.", "..", "..",
               "..",       "..",  "..",   "..",       "..",   "..",   "..", ".."},
              false, false);
  page += DataRow({" 2",
                   "BBB",
                   "",
                   "",
                   "0.55",
                   "",
                   "",
                   "",
                   "",
                   "",
                   red + "&nbsp;",
                   "",
                   "..",
                   "..",
                   "..",
                   "..",
                   "..",
                   "..",
                   "." + red + ".1.os",
                   "..",
                   "..",
                   "..",
                   "..",
                   "..",
                   "..",
                   "..",
                   "..",
                   ".."},
                  true, false);
  page += DataRow(
      {" 3", "CCC", "",   "",   "0.40", "",   "",   "",   "",   "",   "&nbsp;", "",   "..", "..",
       "..", "..",  "..", "..", "..",   "..", "..", "..", "..", "..", "..",     "..", "..", ".."},
      false, false);
  page +=
      "  </table>  </center></div><br><font color=\"#0000FF\">Back-testing: Total Gain % "
      "(Number of Quotes:&nbsp;   20;&nbsp; Buy/Sell Price:&nbsp; Close;&nbsp; long & "
      "short)</font><div align=\"center\">  <center>  <table border=\"1\" cellpadding=\"0\" "
      "cellspacing=\"0\" width=\"1400\" bgcolor=\"#F2F9FF\" bordercolorlight=\"#679689\" "
      "bordercolordark=\"#679689\">    <tr>";
  for (const char* name : {".", "Symbol", "Parameters"}) page += Head(name);
  for (const auto& name : indicators) page += Head(name);
  page += "    </tr>";
  std::vector<std::string> gains(16, "");
  gains[0] = "5.500";
  gains[1] = "-1.200";
  std::vector<std::string> first = {" 1", "AAA", "Set 1"};
  first.insert(first.end(), gains.begin(), gains.end());
  page += DataRow(first, false, true);
  std::vector<std::string> second = {" 2", "BBB", ""};
  second.resize(19);
  second[18] = "7.000";
  page += DataRow(second, true, true);
  std::vector<std::string> third = {" 3", "CCC", ""};
  third.resize(19);
  page += DataRow(third, false, true);
  page += "  </table>  </center></div></body></html>";

  const std::string written = folder.Read("TAsummary.html");
  EXPECT_EQ(GbkToUtf8(written), page);
  EXPECT_EQ(written, Utf8ToGbk(page));
  EXPECT_NE(written.find("\xD5\xC7"), std::string::npos);  // the rising word in GBK
}

}  // namespace
}  // namespace tarvex
