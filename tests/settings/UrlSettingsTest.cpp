#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "platform/DialogModel.h"
#include "settings/CUrlSettings.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// A file of n fields "f1".."fn", each preceded by the marker.
std::string FieldsText(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) text += "dUz4,f" + std::to_string(k);
  return text;
}

TEST(UrlSettingsFile, FieldsBetweenMarkers) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;  // the first fields; the rest must be empty
  } cases[] = {
      {"empty file", "", {}},
      {"no marker", "http://a/b", {}},
      {"text before the first marker is ignored",
       "junkdUz4,http://h/q?s=dUz4,&x=1",
       {"http://h/q?s=", "&x=1"}},
      {"empty fields", "dUz4,dUz4,dUz4,http://h/t", {"", "", "http://h/t"}},
      {"seventeen of many",
       FieldsText(40),
       {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14",
        "f15", "f16", "f17"}},
  };
  for (const auto& c : cases) {
    const CUrlSettings::Fields fields = CUrlSettings::ParseUrlFile(c.text);
    for (std::size_t k = 0; k < fields.size(); ++k)
      EXPECT_EQ(fields[k], k < c.expected.size() ? c.expected[k] : "") << c.name << " field " << k;
  }
}

TEST(UrlSettingsFile, EncodingReadsBackFieldForField) {
  CUrlSettings::Fields fields;
  for (std::size_t k = 0; k < fields.size(); ++k) fields[k] = "v" + std::to_string(k);
  fields[2] = "http://host/table.csv?s=";
  fields[3] = "";
  fields[9] = "adUz4,b";  // a marker inside a value is left out
  const std::string text = CUrlSettings::EncodeUrlFile(fields);
  EXPECT_EQ(text.rfind("dUz4,v0dUz4,v1dUz4,http://host/table.csv?s=dUz4,dUz4,v4", 0), 0u);
  CUrlSettings::Fields expected = fields;
  expected[9] = "ab";
  EXPECT_EQ(CUrlSettings::ParseUrlFile(text), expected);
}

TEST(UrlSettingsDialog, EditsSixFieldsAndCarriesTheOthers) {
  test::TempDataFolder folder;
  folder.Write("Web-URL.txt", FieldsText(17));
  test::TestDocument t;
  std::vector<std::string> shown;
  t.ui.onDialog = [&](DialogModel& m) {
    for (const auto& f : m.Fields()) shown.push_back(f.name + "=" + f.value);
    m.SetValue("history-url", "http://127.0.0.1:9/table.csv?s=");
    m.SetValue("history-suffix", "&g=d");
  };
  ASSERT_TRUE(EditUrls(*t.doc));
  EXPECT_EQ(t.ui.dialogTitles, std::vector<std::string>{"输入下载股票价格的URL"});
  EXPECT_EQ(shown, (std::vector<std::string>{"live-url=f1", "live-suffix=f2", "history-url=f3",
                                             "history-suffix=f4", "intraday-url=f5",
                                             "intraday-suffix=f6"}));
  std::string expected = "dUz4,f1dUz4,f2dUz4,http://127.0.0.1:9/table.csv?s=dUz4,&g=d";
  for (int k = 5; k <= 17; ++k) expected += "dUz4,f" + std::to_string(k);
  EXPECT_EQ(folder.Read("Web-URL.txt"), expected);
  EXPECT_EQ(t.doc->urlSettings.m_historyUrl, "http://127.0.0.1:9/table.csv?s=");
  EXPECT_EQ(t.doc->urlSettings.m_unused[10], "f17");

  // Cancel keeps the file as it is.
  t.ui.onDialog = [](DialogModel& m) { m.SetValue("live-url", "changed"); };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditUrls(*t.doc));
  EXPECT_EQ(folder.Read("Web-URL.txt"), expected);
}

TEST(UrlSettingsRun, FileIsReadOncePerDocument) {
  test::TempDataFolder folder;
  folder.Write("Web-URL.txt", "dUz4,http://a/dUz4,1dUz4,http://b/");
  test::TestDocument first;
  EXPECT_EQ(first.doc->m_webUrlLoaded, "0");
  RunAnalysis(*first.doc);  // source 0: nothing is loaded but the settings
  EXPECT_EQ(first.doc->m_webUrlLoaded, "1");
  EXPECT_EQ(first.doc->urlSettings.m_historyUrl, "http://b/");

  // A later edit of the file reaches a new document, not the one that has read it.
  folder.Write("Web-URL.txt", "dUz4,dUz4,dUz4,http://c/");
  RunAnalysis(*first.doc);
  EXPECT_EQ(first.doc->urlSettings.m_liveUrl, "http://a/");
  EXPECT_EQ(first.doc->urlSettings.m_historyUrl, "http://b/");
  test::TestDocument second;
  RunAnalysis(*second.doc);
  EXPECT_EQ(second.doc->urlSettings.m_liveUrl, "");
  EXPECT_EQ(second.doc->urlSettings.m_historyUrl, "http://c/");
}

TEST(UrlSettingsRun, SpecifiedHistoryUrlWithoutSchemeAsksForTheUrls) {
  test::TempDataFolder folder;
  folder.Write("Web-URL.txt", "dUz4,dUz4,dUz4,host/table.csv?s=dUz4,x");
  test::TestDocument t;
  t.doc->m_entryLabel = t.doc->m_entryCode = "000001.SS";
  t.doc->m_quoteSource = 2;
  // Only historical quotes, from the specified source.
  folder.Write("Options450.txt",
               "qBn46PuV,Parameter Set 1,K-Q\\EOD\\,K-Q\\INTRADAY\\,K-Q\\HIST\\,400 Data,Only "
               "Hist. Quotes,Online,Specified Data Source,Data Source 1,Data Source 1,,URL "
               "1,Daily,");
  RunAnalysis(*t.doc);
  EXPECT_EQ(t.ui.dialogTitles, std::vector<std::string>{"输入下载股票价格的URL"});
  EXPECT_EQ(t.doc->quotes.barCount, 0);
  EXPECT_EQ(t.doc->urlSettings.m_historySuffix, "x");
}

}  // namespace
}  // namespace tarvex
