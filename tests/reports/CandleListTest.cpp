#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "candles/CandlestickPane.h"
#include "commands/CommandContext.h"
#include "document/CZorvanDoc.h"
#include "platform/TextEncoding.h"
#include "reports/CandleList.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// The Chinese texts of the page in their GBK bytes.
const std::string kGbkRising = "\xd5\xc7";                // 涨
const std::string kGbkFalling = "\xb5\xf8";               // 跌
const std::string kGbkReversal = "\xb7\xb4\xd7\xaa";      // 反转
const std::string kGbkContinuation = "\xb3\xd6\xd0\xf8";  // 持续
const std::string kGbkHigh = "\xb8\xdf";                  // 高
const std::string kGbkMedium = "\xd6\xd0";                // 中

std::string HeaderCell(const std::string& gbkText) {
  return "      <td align=\"center\" bgcolor=\"#2D9B69\"><font color=\"#FFFFFF\">" + gbkText +
         "</font></td>";
}

std::string Row(const std::string& date, const std::string& name, const std::string& trend,
                const std::string& kind, const std::string& reliability) {
  return "    <tr>      <td>&nbsp;" + date + "</td>      <td>&nbsp;" + name +
         "</td>      <td>&nbsp;" + trend + "</td>      <td>&nbsp;" + kind +
         "</td>      <td>&nbsp;" + reliability + "</td>    </tr>";
}

// The whole page for the symbol and rows given, in GBK bytes.
std::string ExpectedPage(const std::string& symbol, const std::vector<std::string>& rows) {
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
      "<meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\">"
      "<meta name=\"ProgId\" content=\"FrontPage.Editor.Document\"><title>Candle List</title>"
      "<SCRIPT Language=\"Javascript\">  function openwin()  { "
      "}</SCRIPT> </head><body  onload=\"openwin()\" style=\"font-size: .15in\">"
      "<div align=\"center\">  <center> <font color=\"#0000FF\">";
  page += symbol;
  page += "</font>&nbsp;<font color=\"#008000\"> \xb5\xc4K\xcf\xdf\xcd\xbc\xd0\xc5\xba\xc5</font>";
  page +=
      "  <table border=\"1\" width=\"700\" cellpadding=\"0\" cellspacing=\"0\" "
      "bgcolor=\"#DFFDF8\" bordercolorlight=\"#679689\" bordercolordark=\"#679689\">    <tr>";
  page += HeaderCell("\xc8\xd5\xc6\xda");          // 日期
  page += HeaderCell("\xc4\xa3\xca\xbd");          // 模式
  page += HeaderCell("\xc7\xf7\xca\xc6");          // 趋势
  page += HeaderCell("\xb7\xbd\xcf\xf2");          // 方向
  page += HeaderCell("\xbf\xc9\xd0\xc5\xb6\xc8");  // 可信度
  page += "    </tr>";
  for (const std::string& row : rows) page += row;
  page += "  </table>  </center></div></body></html>";
  return page;
}

int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size()))
    ++n;
  return n;
}

class CandleList : public ::testing::Test {
 protected:
  CandlestickPane& pane() { return t.doc->candles; }
  AnalysisPane& quotes() { return t.doc->quotes; }
  // Writes the page of the patterns as they stand, outside a batch run.
  bool WritePage() {
    return t.doc->candleList.Write(t.doc->dataFolder(),
                                   CandleListPage(t.doc->m_symbol, quotes(), pane()), false);
  }
  std::string PathToOpen() const { return t.doc->candleList.PathToOpen(t.doc->dataFolder()); }

  test::TempDataFolder folder;
  test::TestDocument t;
};

TEST_F(CandleList, PageIsWrittenByteForByteInGbk) {
  t.doc->m_symbol = "000001.SS";
  quotes().ClearSeries();
  quotes().barCount = 3;
  quotes().dates[0] = "03-03-2006";
  quotes().dates[1] = "02-03-2006";
  quotes().dates[2] = "01-03-2006";
  // The oldest record a file reader stores lies beyond the bar count; its row shows its date.
  quotes().dates[3] = "28-02-2006";
  CandlestickPane& p = pane();
  p.patternName[0] = "Engulfing";
  p.patternTrend[0] = "涨";
  p.patternKind[0] = "反转";
  p.patternReliability[0] = "中";
  p.patternName[2] = "Falling Three Methods";
  p.patternTrend[2] = "跌";
  p.patternKind[2] = "持续";
  p.patternReliability[2] = "高";

  ASSERT_TRUE(WritePage());

  std::vector<std::string> rows;
  rows.push_back(Row("03-03-2006", "Engulfing", kGbkRising, kGbkReversal, kGbkMedium));
  rows.push_back(Row("02-03-2006", "", "", "", ""));
  rows.push_back(
      Row("01-03-2006", "Falling Three Methods", kGbkFalling, kGbkContinuation, kGbkHigh));
  rows.push_back(Row("28-02-2006", "", "", "", ""));
  for (int b = 4; b < 28; ++b) rows.push_back(Row("", "", "", "", ""));
  EXPECT_EQ(folder.Read("CandleList.html"), ExpectedPage("000001.SS", rows));
  EXPECT_EQ(PathToOpen(), folder.File("CandleList.html"));
}

// A short file of 20 records: the reader counts 19 bars and stores the twentieth, whose date the
// list shows; the eight rows beyond the file stay empty.
TEST_F(CandleList, AShortFileListsEveryRecordsDate) {
  const auto rows = test::WriteCurrencyFile(folder, "600519.SS.csv", "SHORT", "2019-06-19", 20);
  ASSERT_EQ(rows.size(), 20u);
  CommandContext context(*t.doc);
  context.symbolBox = "SHORT";
  context.AnalyseWithSource(9);
  ASSERT_EQ(quotes().barCount, 19);
  const std::string page = GbkToUtf8(folder.Read("CandleList.html"));
  EXPECT_EQ(quotes().dates[19], test::StoredDate(rows.front().date));
  EXPECT_NE(page.find("<td>&nbsp;" + quotes().dates[18] + "</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>&nbsp;" + quotes().dates[19] + "</td>"), std::string::npos);
  EXPECT_EQ(Count(page, "<tr>      <td>&nbsp;</td>"), 8);
}

TEST_F(CandleList, SymbolAndDatesShowAsText) {
  t.doc->m_symbol = "<b>A&B\"";
  quotes().ClearSeries();
  quotes().barCount = 1;
  quotes().dates[0] = "<i>";
  ASSERT_TRUE(WritePage());
  const std::string page = folder.Read("CandleList.html");
  EXPECT_NE(page.find("<font color=\"#0000FF\">&lt;b&gt;A&amp;B&quot;</font>"), std::string::npos);
  EXPECT_NE(page.find("<td>&nbsp;&lt;i&gt;</td>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST_F(CandleList, UnwritablePageIsLeftAsItWas) {
  // A folder in the page's place cannot be replaced by a file.
  std::filesystem::create_directory(folder.File("CandleList.html"));
  quotes().ClearSeries();
  quotes().barCount = 20;
  EXPECT_FALSE(WritePage());
  t.doc->RecogniseCandles();  // the run goes on silently
  EXPECT_TRUE(t.ui.messages.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("CandleList.html")));
}

TEST_F(CandleList, EveryRunRewritesThePage) {
  quotes().ClearSeries();
  quotes().barCount = 20;
  t.doc->m_symbol = "600011.SS";
  t.doc->RecogniseCandles();
  t.doc->m_symbol = "000858.SZ";
  t.doc->RecogniseCandles();
  const std::string page = folder.Read("CandleList.html");
  EXPECT_NE(page.find("000858.SZ"), std::string::npos);
  EXPECT_EQ(page.find("600011.SS"), std::string::npos);
}

TEST_F(CandleList, ShowOpensThePage) {
  // Before any run of the document: the page's fixed place in the data folder.
  t.doc->ShowCandleList();
  ASSERT_EQ(t.ui.opened.size(), 1u);
  EXPECT_EQ(t.ui.opened[0], folder.File("CandleList.html"));

  quotes().ClearSeries();
  quotes().barCount = 20;
  t.doc->RecogniseCandles();
  t.doc->ShowCandleList();
  ASSERT_EQ(t.ui.opened.size(), 2u);
  EXPECT_EQ(t.ui.opened[1], folder.File("CandleList.html"));
}

TEST_F(CandleList, RunWritesAValidGbkPageWithTheBarsPatterns) {
  // Sixteen bars: a bearish Separating Lines pair on bars 1 and 0, quiet bars before it.
  quotes().ClearSeries();
  for (int i = 0; i < 16; ++i) {
    const double o[] = {100.05, 100};
    const double h[] = {100.5, 110.5};
    const double l[] = {94.5, 99.5};
    const double c[] = {95, 110};
    quotes().open[i] = i < 2 ? o[i] : 100;
    quotes().high[i] = i < 2 ? h[i] : 100.3;
    quotes().low[i] = i < 2 ? l[i] : 99.7;
    quotes().adjClose[i] = i < 2 ? c[i] : 100.1;
    quotes().dates[i] = std::to_string(i + 1) + "-03-2006";
  }
  quotes().barCount = 16;
  t.doc->m_symbol = "600011.SS";
  t.doc->RecogniseCandles();

  const std::string bytes = folder.Read("CandleList.html");
  const std::string text = GbkToUtf8(bytes);
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "not valid GBK";
  EXPECT_EQ(Utf8ToGbk(text), bytes);
  EXPECT_NE(text.find("600011.SS</font>&nbsp;<font color=\"#008000\"> 的K线图信号</font>"),
            std::string::npos);
  EXPECT_NE(text.find(Row("1-03-2006", "Separating Lines", "跌", "持续", "低")), std::string::npos);
  EXPECT_NE(text.find(Row("2-03-2006", "", "", "", "")), std::string::npos);
  EXPECT_NE(text.find(Row("16-03-2006", "", "", "", "")), std::string::npos);
  EXPECT_EQ(Count(text, "<tr>"), 29);  // the header row and 28 bar rows
  EXPECT_EQ(PathToOpen(), folder.File("CandleList.html"));
}

// Loads the newest `bars` bars of a real history file ("Date,Open,High,Low,Close,Adj
// Close,Volume", oldest first) into the series, newest first; "null" fields read as 0.
void LoadHistory(AnalysisPane& q, const std::string& path, int bars) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != 'D') lines.push_back(line);
  q.ClearSeries();
  const int n = std::min<int>(bars, static_cast<int>(lines.size()));
  for (int i = 0; i < n; ++i) {
    std::stringstream row(lines[lines.size() - 1 - static_cast<std::size_t>(i)]);
    std::string field[7];
    for (std::string& f : field) std::getline(row, f, ',');
    q.dates[i] = field[0];
    q.open[i] = std::atof(field[1].c_str());
    q.high[i] = std::atof(field[2].c_str());
    q.low[i] = std::atof(field[3].c_str());
    q.close[i] = std::atof(field[4].c_str());
    q.adjClose[i] = std::atof(field[5].c_str());
    q.volume[i] = std::atof(field[6].c_str());
  }
  q.barCount = n;
}

TEST_F(CandleList, RunOnARealHistoryWritesAValidGbkPage) {
  const std::string history = test::QuotesDir() + "/000001.SS.csv";
  ASSERT_TRUE(std::filesystem::exists(history)) << history;
  LoadHistory(quotes(), history, kMaxBars);
  ASSERT_EQ(quotes().barCount, kMaxBars);
  t.doc->m_symbol = "000001.SS";
  t.doc->RecogniseCandles();

  // Every bar's texts agree with its markers.
  const CandlestickPane& p = pane();
  int patterns = 0;
  for (int i = 0; i < kMaxBars; ++i) {
    const bool named = p.patternName[i][0] != '\0';
    patterns += named;
    EXPECT_EQ(p.bullMark[i] + p.bearMark[i], named ? 8.0 : 0.0) << i;
    const char* trend = p.bullMark[i] > 0 ? "涨" : p.bearMark[i] > 0 ? "跌" : "";
    EXPECT_STREQ(p.patternTrend[i], trend) << i;
    EXPECT_EQ(p.bullBar[i] + p.bearBar[i], named ? i : 0) << i;
    EXPECT_TRUE(!named || i <= kMaxBars - 16) << i;  // bars without 15 older bars are untested
  }
  EXPECT_GT(patterns, 20);  // 385 bars of a real index name a good number of patterns

  const std::string bytes = folder.Read("CandleList.html");
  const std::string text = GbkToUtf8(bytes);
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "not valid GBK";
  EXPECT_EQ(Utf8ToGbk(text), bytes);
  EXPECT_EQ(bytes.find("涨"), std::string::npos) << "UTF-8 bytes left in the page";
  EXPECT_NE(text.find("000001.SS</font>&nbsp;<font color=\"#008000\"> 的K线图信号</font>"),
            std::string::npos);
  EXPECT_EQ(Count(text, "<tr>"), 29);  // the header row and 28 bar rows
  for (int b = 0; b < CandlestickPane::kListedBars; ++b) {
    const std::string row = "<td>&nbsp;" + quotes().dates[b] + "</td>      <td>&nbsp;" +
                            p.patternName[b] + "</td>      <td>&nbsp;" + p.patternTrend[b] +
                            "</td>      <td>&nbsp;" + p.patternKind[b] + "</td>      <td>&nbsp;" +
                            p.patternReliability[b] + "</td>";
    EXPECT_NE(text.find(row), std::string::npos) << b;
  }
  EXPECT_EQ(text.substr(text.size() - 41), "  </table>  </center></div></body></html>");
}

}  // namespace
}  // namespace tarvex
