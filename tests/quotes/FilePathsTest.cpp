#include <gtest/gtest.h>

#include <array>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "platform/DialogModel.h"
#include "settings/FilePaths.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

struct Settings {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
};

TEST(FilePaths, LoadTakesPrefixAndCompleteSuffix) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string prefix, suffix;
    bool both;
  };
  const Case cases[] = {
      {"two fields", "\x15qBn46PuV,/eod/as,v.txt,", "/eod/as", "v.txt", true},
      {"only a prefix", "qBn46PuV,/eod/as,", "/eod/as", "", false},
      {"suffix without its comma", "qBn46PuV,/eod/as,v.txt", "/eod/as", "", false},
      {"no marker", "/eod/as,v.txt,", "", "", false},
      {"empty file", "", "", "", false},
      {"empty fields are fields", "qBn46PuV,,,", "", "", true},
      {"field cut to 240 characters", "qBn46PuV," + std::string(300, 'p') + ",s,",
       std::string(240, 'p'), "s", true},
  };
  for (const auto& c : cases) {
    Settings s;
    s.doc.m_eodPathVariant = "0";
    s.folder.Write("FilePath3.txt", c.bytes);
    std::string prefix = "old", suffix = "old";
    EXPECT_EQ(LoadFilePath(s.doc, "3", prefix, suffix), c.both) << c.name;
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(suffix, c.suffix) << c.name;
    EXPECT_EQ(s.doc.m_eodPathVariant, c.both ? "1" : "0") << c.name;
    EXPECT_EQ(s.doc.m_pathPrefix, c.prefix) << c.name;
  }
}

TEST(FilePaths, EditDialogPerKey) {
  struct Case {
    const char* key;
    const char* title;
    const char* example;
    const char* middle;
  };
  const Case cases[] = {
      {"1", "设定每日股价文件路径",
       "Example:  file path of Aug. 28 2001 is C:\\eodfolder\\as20010828v.txt", "yymmdd"},
      {"4", "设定每日股价文件路径",
       "Example:  file path of Aug. 28 2001 is C:\\eodfolder\\as20010828v.txt", "yymmdd"},
      {"Intra", "设定分时股价文件路径", "Example:  file path of CSCO is C:\\intrafolder\\CSCO.txt",
       "CSCO"},
      {"HIST", "设定历史股价文件路径",
       "Example:  historical YHOO quotes file path is C:\\histfolder\\asYHOOv.txt", "symbol"},
  };
  for (const auto& c : cases) {
    Settings s;
    const std::array<std::string, 2> old{"/old/", ".old"};
    ASSERT_TRUE(WriteSettingsRecord(s.folder.File(std::string("FilePath") + c.key + ".txt"), old));
    s.doc.m_eodPathVariant = "1";
    std::vector<std::string> seen;
    s.t.ui.onDialog = [&](DialogModel& m) {
      ASSERT_EQ(m.Notes().size(), 2u);
      EXPECT_EQ(m.Notes()[0], c.example);
      EXPECT_EQ(m.Notes()[1], c.middle);
      seen = {m.Value("prefix"), m.Value("suffix")};
      m.SetValue("prefix", "/home/me/quotes/as");
      m.SetValue("suffix", "v.txt");
    };
    ASSERT_TRUE(EditFilePath(s.doc, c.key));
    ASSERT_EQ(s.t.ui.dialogTitles.size(), 1u);
    EXPECT_EQ(s.t.ui.dialogTitles[0], c.title);
    EXPECT_EQ(seen, (std::vector<std::string>{"/old/", ".old"})) << c.key;
    EXPECT_EQ(s.doc.m_eodPathVariant, "0");
    std::string prefix, suffix;
    EXPECT_TRUE(LoadFilePath(s.doc, c.key, prefix, suffix));
    EXPECT_EQ(prefix + "YYMMDD" + suffix, "/home/me/quotes/asYYMMDDv.txt");
  }
}

TEST(FilePaths, CancelWritesNothing) {
  Settings s;
  s.folder.Write("FilePath1.txt", "qBn46PuV,a,b,");
  s.doc.m_eodPathVariant = "1";
  s.t.ui.onDialog = [](DialogModel& m) { m.SetValue("prefix", "changed"); };
  s.t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditFilePath(s.doc, "1"));
  EXPECT_EQ(s.folder.Read("FilePath1.txt"), "qBn46PuV,a,b,");
  EXPECT_EQ(s.doc.m_eodPathVariant, "1");
}

TEST(OptimisedIndicators, CheckBoxesFromFileOrDefaults) {
  struct Case {
    const char* name;
    std::string bytes;
    std::array<int, 16> boxes;
  };
  const Case cases[] = {
      {"no record: defaults", "", {1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"two zeros: the others count as 1",
       "qBn46PuV,0,0,",
       {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"only exactly 1 sets a box",
       "qBn46PuV,1, 1,2,x,,1,",
       {1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  const char* names[16] = {"bbi", "ma",  "ita", "macd", "so",  "rsi", "cci", "dmi",
                           "txi", "roc", "efi", "wms",  "ppo", "mfi", "obv", "pvt"};
  for (const auto& c : cases) {
    Settings s;
    s.folder.Write("AIObool.txt", c.bytes);
    std::array<int, 16> shown{};
    s.t.ui.onDialog = [&](DialogModel& m) {
      EXPECT_EQ(m.Title(), "Indicator Optimization");
      ASSERT_EQ(m.Fields().size(), 16u);
      for (int i = 0; i < 16; ++i) shown[i] = m.Value(names[i]) == "1" ? 1 : 0;
    };
    s.t.ui.dialogAnswer = false;
    EXPECT_FALSE(SelectOptimisedIndicators(s.doc));
    EXPECT_EQ(shown, c.boxes) << c.name;
  }
}

TEST(OptimisedIndicators, OkStoresFlagsAndFile) {
  Settings s;
  s.t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("bbi", "0");
    m.SetValue("pvt", "1");
  };
  ASSERT_TRUE(SelectOptimisedIndicators(s.doc));
  const std::array<int, 16> expected{0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(s.doc.m_optimiseFlags, expected);
  const std::string bytes = s.folder.Read("AIObool.txt");
  EXPECT_EQ(bytes.substr(1), "qBn46PuV,0,1,0,1,1,1,1,0,1,1,0,0,0,0,0,1,");
}

TEST(MultiAioCounts, LoadRestoresTheStandardCountsWhenNoneIsUsable) {
  struct Case {
    const char* name;
    std::string bytes;
    std::array<int, 8> counts;
  };
  const Case cases[] = {
      {"no file record", "", {10, 20, 30, 60, 90, 120, 0, 0}},
      {"only the eighth count set", "qBn46PuV,0,0,0,0,0,0,0,50,", {10, 20, 30, 60, 90, 120, 0, 50}},
      {"ones are not usable", "qBn46PuV,1,1,1,1,1,1,1,7,", {10, 20, 30, 60, 90, 120, 1, 7}},
      {"one usable count keeps the file",
       "qBn46PuV,  0,  0, 45,  0,  0,  0,  0,  0,",
       {0, 0, 45, 0, 0, 0, 0, 0}},
      {"text is 0", "qBn46PuV,abc,200,", {0, 200, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Settings s;
    s.folder.Write("MAIO.txt", c.bytes);
    LoadMultiAioCounts(s.doc);
    std::array<int, 8> got{};
    for (int i = 0; i < 8; ++i) got[i] = s.doc.m_multiAioCounts[i];
    EXPECT_EQ(got, c.counts) << c.name;
  }
}

TEST(MultiAioCounts, EditWritesEightCountsFormatted) {
  Settings s;
  s.t.ui.onDialog = [](DialogModel& m) {
    EXPECT_EQ(m.Title(), "Multi-AIO");
    EXPECT_EQ(m.Value("count-1"), "10");
    EXPECT_EQ(m.Value("count-6"), "120");
    m.SetValue("count-2", "250");
    m.SetValue("count-8", "1");
  };
  ASSERT_TRUE(EditMultiAioCounts(s.doc));
  EXPECT_EQ(s.doc.m_multiAioCounts[1], 250);
  EXPECT_EQ(s.folder.Read("MAIO.txt").substr(1), "qBn46PuV, 10,250, 30, 60, 90,120,  0,  1,");
  // Cancel leaves the file alone.
  s.t.ui.onDialog = [](DialogModel& m) { m.SetValue("count-1", "99"); };
  s.t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditMultiAioCounts(s.doc));
  EXPECT_EQ(s.folder.Read("MAIO.txt").substr(1), "qBn46PuV, 10,250, 30, 60, 90,120,  0,  1,");
}

}  // namespace
}  // namespace tarvex
