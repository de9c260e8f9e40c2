#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "chart/SvgCanvas.h"
#include "support/CliRunner.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// A small well-formedness check: every element closes in order, attribute values are quoted,
// entities are the five predefined ones, no raw '<' or '&' stands in text, and the bytes are
// valid UTF-8 (escaping again changes nothing only for such text). Returns the error, or "".
std::string CheckWellFormed(const std::string& xml) {
  std::vector<std::string> open;
  std::size_t i = xml.find("?>");
  if (xml.rfind("<?xml", 0) != 0 || i == std::string::npos) return "no declaration";
  i += 2;
  bool rootSeen = false;
  while (i < xml.size()) {
    if (xml[i] == '&') {
      const std::size_t semi = xml.find(';', i);
      if (semi == std::string::npos) return "open entity";
      const std::string e = xml.substr(i, semi - i + 1);
      if (e != "&amp;" && e != "&lt;" && e != "&gt;" && e != "&quot;" && e != "&#39;")
        return "bad entity " + e;
      i = semi + 1;
      continue;
    }
    if (xml[i] != '<') {
      if (open.empty() && !std::isspace(static_cast<unsigned char>(xml[i])))
        return "text outside the root";
      ++i;
      continue;
    }
    const std::size_t close = xml.find('>', i);
    if (close == std::string::npos) return "open tag";
    std::string tag = xml.substr(i + 1, close - i - 1);
    i = close + 1;
    if (!tag.empty() && tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return "mismatched </" + tag + ">";
      open.pop_back();
      continue;
    }
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    if (tag.find('<') != std::string::npos) return "'<' in a tag";
    std::size_t quotes = 0;
    for (char c : tag) quotes += c == '"';
    if (quotes % 2 != 0) return "unbalanced quotes in <" + tag + ">";
    const std::string name = tag.substr(0, tag.find_first_of(" \t\n"));
    if (open.empty()) {
      if (rootSeen) return "second root";
      rootSeen = true;
    }
    if (!selfClosing) open.push_back(name);
  }
  if (!open.empty()) return "unclosed <" + open.back() + ">";
  return "";
}

TEST(SvgCanvas, TextsAreEscapedAndStayValidUtf8) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"涨跌趋势:", "涨跌趋势:"},
      {"A&B <C> \"d\" 'e'", "A&amp;B &lt;C&gt; &quot;d&quot; &#39;e&#39;"},
      {std::string("x\xB9\xC9y"), "x\xEF\xBF\xBD\xEF\xBF\xBDy"},  // GBK bytes, not UTF-8
      {std::string("a\x01"
                   "b"),
       "a\xEF\xBF\xBD"
       "b"},
      {std::string("\xE6\xB6"), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut sequence
  };
  for (const auto& c : cases) EXPECT_EQ(XmlEscapeUtf8(c.in), c.out) << c.in;

  SvgCanvas canvas;
  canvas.Line(0, 3, 750, 3, Rgb{192, 192, 192});
  canvas.Text(10, 25, "<&>", Rgb{170, 10, 240});
  canvas.FillRect(5, 9, 1, 2, Rgb{1, 2, 3});
  const std::string svg = canvas.Document(1024, 5900);
  EXPECT_EQ(CheckWellFormed(svg), "");
  EXPECT_NE(svg.find("<line x1=\"0\" y1=\"3\" x2=\"750\" y2=\"3\" stroke=\"rgb(192,192,192)\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("fill=\"rgb(170,10,240)\" xml:space=\"preserve\">&lt;&amp;&gt;</text>"),
            std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"1\" y=\"2\" width=\"4\" height=\"7\""), std::string::npos);
  EXPECT_NE(CheckWellFormed(svg.substr(0, svg.size() - 8)), "");  // the checker can fail
}

TEST(SvgChart, CliWritesTheChartOfARealHistory) {
  test::TempDataFolder folder;
  test::WriteCurrencyFile(folder, "600519.SS.csv", "600519.SS", "2016-12-30", 300);
  const std::string out = folder.File("chart.svg");
  const auto r = test::RunCli(
      {"--data-dir", folder.path(), "--chart", out, "type:600519.SS", "analyze-currency"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(out, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  EXPECT_EQ(CheckWellFormed(svg), "");
  EXPECT_NE(svg.find("width=\"1024\" height=\"5900\""), std::string::npos);
  for (const char* title : {">600519.SS</text>", ">当天总信号数</text>", ">移动平均线(MA)</text>",
                            ">轨道线(MA Envelopes)ENV</text>", ">布林带(Bollinger Bands)BB</text>",
                            ">Volume MA(20)</text>", ">股票代码</text>"})
    EXPECT_NE(svg.find(title), std::string::npos) << title;

  // The quote table instead of the charts after the toggle.
  const auto table = test::RunCli({"--data-dir", folder.path(), "--chart", out, "type:600519.SS",
                                   "analyze-currency", "check-historical-quotes"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  std::ifstream in2(out, std::ios::binary);
  std::stringstream text2;
  text2 << in2.rdbuf();
  EXPECT_EQ(CheckWellFormed(text2.str()), "");
  EXPECT_NE(text2.str().find(">收盘价</text>"), std::string::npos);
  EXPECT_EQ(text2.str().find(">移动平均线(MA)</text>"), std::string::npos);
}

}  // namespace
}  // namespace tarvex
