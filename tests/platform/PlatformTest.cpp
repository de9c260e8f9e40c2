#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

TEST(TextEncoding, ChineseRoundTripsThroughGbk) {
  const std::string utf8 = "涨跌 股票代码";
  const std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk, "\xD5\xC7\xB5\xF8 \xB9\xC9\xC6\xB1\xB4\xFA\xC2\xEB");
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  // Damaged input never stops the conversion.
  EXPECT_EQ(GbkToUtf8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(Utf8ToGbk("x\xE2\x82\xACy"), "x\x80y");  // the euro sign exists in GBK as 0x80
  EXPECT_EQ(Utf8ToGbk("\xF0\x9F\x98\x80!"), "?!");
}

TEST(Files, DataPathsAndSafeComponents) {
  EXPECT_EQ(JoinDataPath("/d", "\\param450.txt"), "/d/param450.txt");
  EXPECT_EQ(JoinDataPath("/d/", "\\Currency\\X.csv"), "/d/Currency/X.csv");
  for (const char* bad : {"", "..", "../etc", "a/b", "a\\b", "x\ny"})
    EXPECT_FALSE(IsSafeFileComponent(bad)) << bad;
  for (const char* good : {"600519.SS", "EURUSD=X", "^GSPC", "浦发银行"})
    EXPECT_TRUE(IsSafeFileComponent(good)) << good;
}

TEST(Files, AtomicWriteReplacesAndChunkedReadStopsAtItsLimits) {
  test::TempDataFolder folder;
  const std::string path = folder.File("a.txt");
  ASSERT_TRUE(WriteFileAtomic(path, "first"));
  ASSERT_TRUE(WriteFileAtomic(path, "second"));
  EXPECT_EQ(folder.Read("a.txt"), "second");
  folder.Write("big.txt", std::string(20000, 'z'));
  char buffer[12000];
  EXPECT_EQ(ReadFileChunked(folder.File("big.txt"), buffer, sizeof buffer, 5000, 10001), 12000 - 1);
  EXPECT_EQ(buffer[11999], '\0');
  EXPECT_EQ(ReadFileChunked(folder.File("big.txt"), buffer, sizeof buffer, 5000, 4000), 5000);
  EXPECT_EQ(ReadFileChunked(folder.File("missing.txt"), buffer, sizeof buffer, 5000, 4000), -1);
}

TEST(Text, CaseSplittingAndFormatting) {
  // Letter case is ASCII only: GBK bytes pass through unchanged and compare as they are.
  EXPECT_EQ(ToUpper("600519.ss \xD5\xC7x"), "600519.SS \xD5\xC7X");
  EXPECT_TRUE(EqualsIgnoringCase("ibm.De", "IBM.dE"));
  EXPECT_FALSE(EqualsIgnoringCase("\xD5\xC7", "\xF5\xC7"));
  EXPECT_FALSE(EqualsIgnoringCase("IB", "IBM"));
  // A trailing separator leaves an empty last field; the line end stays with the last field.
  const auto fields = SplitFields("a,,b,\r\n", ',');
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1], "");
  EXPECT_EQ(fields[3], "\r\n");
  EXPECT_EQ(WithoutLineEnd(fields[3]), "");
  EXPECT_EQ(RemoveChar("\"1,234\"", '"'), "1,234");
  EXPECT_TRUE(Takeable("x", 1));
  EXPECT_FALSE(Takeable("", 29));
  EXPECT_FALSE(Takeable(std::string(30, '9'), 29));
  // Longer than the formatter's first buffer.
  EXPECT_EQ(Format("%s|%3u", std::string(600, 'z').c_str(), 7u), std::string(600, 'z') + "|  7");
}

TEST(Text, CsvFieldsRoundTripAndBrokenQuotesAreRefused) {
  using Records = std::vector<std::vector<std::string>>;
  std::string text;
  for (const std::vector<std::string>& record :
       Records{{"plain", "with, comma", "say \"hi\"", ""}, {"two\nlines", "\r", "x"}}) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) text += ',';
      AppendCsvField(text, record[i]);
    }
    text += '\n';
  }
  EXPECT_EQ(text, "plain,\"with, comma\",\"say \"\"hi\"\"\",\n\"two\nlines\",\"\r\",x\n");
  Records records;
  ASSERT_TRUE(ParseCsvRecords(text, records));
  EXPECT_EQ(records,
            (Records{{"plain", "with, comma", "say \"hi\"", ""}, {"two\nlines", "\r", "x"}}));

  const struct {
    const char* text;
    bool ok;
    Records records;
  } cases[] = {
      {"a,b\r\nc,\r\n", true, {{"a", "b"}, {"c", ""}}},
      {"a,\"b\"\r\n\n,", true, {{"a", "b"}, {""}, {"", ""}}},
      {"last without end", true, {{"last without end"}}},
      {"\"open", false, {}},
      {"\"closed\"then", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCsvRecords(c.text, records), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(records, c.records) << c.text;
    }
  }
}

TEST(Clock, IsoDates) {
  LocalDateTime d;
  ASSERT_TRUE(ParseIsoDate("2006-03-03", d));
  EXPECT_EQ(d.year, 2006);
  EXPECT_EQ(d.weekday, 5);  // a Friday
  for (const char* bad : {"2006-02-30", "06-03-03", "2006-3-3", "yesterday", "2006-03-03x"})
    EXPECT_FALSE(ParseIsoDate(bad, d)) << bad;
}

TEST(DialogModel, RangesKindsAndLimits) {
  DialogModel m("t");
  m.AddInteger("ev", "EV", "", 1, 15).value = "15";
  m.AddReal("pf", "PandF (%)", "", 0.01, 100).value = "0.01";
  m.AddText("ppo", "PPO", "").maxChars = 3;
  EXPECT_EQ(m.Validate(), "");
  m.SetValue("ev", "16");
  EXPECT_EQ(m.Validate(), "Please enter an integer between 1 and 15.");
  m.SetValue("ev", "x");
  EXPECT_EQ(m.Validate(), "Please enter an integer.");
  m.SetValue("ev", " 3 ");
  m.SetValue("pf", "0.001");
  EXPECT_EQ(m.Validate(), "Please enter a number between 0.01 and 100.");
  m.SetValue("pf", "2");
  EXPECT_TRUE(m.SetValue("ppo", "12345"));
  EXPECT_EQ(m.Value("ppo"), "123");
  EXPECT_FALSE(m.SetValue("nope", "1"));
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

TEST(TextEncoding, QueryValuesAndHtmlTextCannotBreakOut) {
  EXPECT_EQ(EncodeQueryValue("600519.SS"), "600519.SS");
  EXPECT_EQ(EncodeQueryValue("A&s=B/../x y"), "A%26s%3DB%2F..%2Fx%20y");
  EXPECT_EQ(EncodeQueryValue("\xD5\xC7"), "%D5%C7");
  std::string page;
  AppendHtmlEscaped(page, "<a href=\"x\" title='y'>&</a>");
  EXPECT_EQ(page, "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
}

}  // namespace
}  // namespace tarvex
