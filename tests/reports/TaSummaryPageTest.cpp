#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "platform/TextEncoding.h"
#include "reports/TaSummaryPage.h"
#include "signals/TaSummary.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using P = TASummaryPane;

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
  const std::string path = WriteSummaryPage(doc, kTaSummaryPage);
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
