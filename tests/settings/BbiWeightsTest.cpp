#include <gtest/gtest.h>

#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "platform/DialogModel.h"
#include "settings/BbiWeights.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTestUtil.h"

namespace tarvex {
namespace {

TEST(BbiWeights, LoadStartsFromOneAndTakesTheFileOverIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> firstWeights;  // weights 0.. that differ from the rest
  };
  const Case cases[] = {
      {"no file", "", {}},
      {"no marker", "2,3,4,", {}},
      {"only the first field", "qBn46PuV,  2,", {2}},
      {"not a number gives 0", "qBn46PuV,3,x,,4,", {3, 0, 0, 4}},
      {"record cut short", "qBn46PuV,5,6", {5}},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    if (!c.bytes.empty()) folder.Write("bbiweight.txt", c.bytes);
    t.doc->quotes.bbiWeights.fill(-9);
    LoadBbiWeights(*t.doc);
    for (int i = 0; i < 40; ++i) {
      const int expected = i < static_cast<int>(c.firstWeights.size()) ? c.firstWeights[i] : 1;
      EXPECT_EQ(t.doc->quotes.bbiWeights[i], expected) << c.name << " weight " << i;
    }
  }
}

TEST(BbiWeights, AtMostFortyFieldsAreRead) {
  test::TempDataFolder folder;
  test::TestDocument t;
  std::vector<std::string> fields(45, "2");
  folder.Write("bbiweight.txt", EncodeSettingsRecord(fields));
  t.doc->quotes.textParams3[40] = "before";
  LoadBbiWeights(*t.doc);
  EXPECT_EQ(t.doc->quotes.bbiWeights[39], 2);
  EXPECT_EQ(t.doc->quotes.textParams3[40], "before");
  EXPECT_EQ(t.doc->quotes.bbiWeights[40], 0);
}

TEST(BbiWeights, DialogShowsSixteenBoxesTheFirstDisabled) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("bbiweight.txt", test::HandRecord({"  4", "  1", "  3"}));
  DialogModel seen;
  t.ui.onDialog = [&](DialogModel& m) { seen = m; };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditBbiWeights(*t.doc));
  EXPECT_EQ(seen.Title(), "设定BBI的加权");
  const std::vector<std::string> labels = {"",    "EMA", "ITA", "MACD", "SO",  "RSI", "CCI", "DMI",
                                           "TXI", "ROC", "EFI", "WMS",  "PPO", "MFI", "OBV", "PVT"};
  ASSERT_EQ(seen.Fields().size(), 16u);
  for (int i = 0; i < 16; ++i) {
    const DialogField& f = seen.Fields()[i];
    EXPECT_EQ(f.name, "weight-" + std::to_string(i));
    EXPECT_EQ(f.label, labels[i]);
    EXPECT_EQ(f.group, "Weights");
    EXPECT_EQ(f.kind, FieldKind::Integer);
    EXPECT_EQ(f.enabled, i != 0);
  }
  EXPECT_EQ(seen.Value("weight-0"), "4");
  EXPECT_EQ(seen.Value("weight-2"), "3");
}

TEST(BbiWeights, OkAppliesAtOnceAndWritesSixteenFormattedFields) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("bbiweight.txt", test::HandRecord({"  2"}));
  t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("weight-3", "5");
    m.SetValue("weight-12", "0");
    m.SetValue("weight-15", "-2");  // keeps its sign in the file
  };
  EXPECT_TRUE(EditBbiWeights(*t.doc));
  const AnalysisPane& q = t.doc->quotes;
  EXPECT_EQ(q.bbiWeights[3], 5);
  EXPECT_EQ(q.bbiWeights[12], 0);
  EXPECT_EQ(q.bbiWeights[15], -2);
  EXPECT_EQ(q.textParams3[39], "  1");
  std::vector<std::string> expected(16, "  1");
  expected[0] = "  2";
  expected[3] = "  5";
  expected[12] = "  0";
  expected[15] = " -2";
  EXPECT_EQ(test::RecordFields(folder, "bbiweight.txt"), expected);
  LoadBbiWeights(*t.doc);
  EXPECT_EQ(q.bbiWeights[15], -2);
}

TEST(BbiWeights, RefusedOrCancelledDialogChangesNothing) {
  for (const bool ok : {true, false}) {
    test::TempDataFolder folder;
    test::TestDocument t;
    const std::string before = test::HandRecord({"  2", "  3"});
    folder.Write("bbiweight.txt", before);
    t.ui.onDialog = [ok](DialogModel& m) { m.SetValue("weight-1", ok ? "two" : "7"); };
    t.ui.dialogAnswer = ok;
    EXPECT_FALSE(EditBbiWeights(*t.doc));
    EXPECT_EQ(folder.Read("bbiweight.txt"), before);
    EXPECT_EQ(t.doc->quotes.bbiWeights[1], 3);
  }
}

TEST(TrendForecast, OkSwitchesOnWithThePercentageOrOffKeepingIt) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  std::vector<DialogModel> seen;
  std::vector<std::pair<std::string, std::string>> answers = {{"5.5", "0"}, {"9", "1"}};
  std::size_t next = 0;
  t.ui.onDialog = [&](DialogModel& m) {
    seen.push_back(m);
    if (next < answers.size()) {
      m.SetValue("percent", answers[next].first);
      m.SetValue("no-forecast", answers[next].second);
    }
    ++next;
  };
  EXPECT_TRUE(EditTrendForecast(doc));
  EXPECT_EQ(doc.m_forecastOn, 1);
  EXPECT_DOUBLE_EQ(doc.m_forecastPercent, 5.5);
  EXPECT_TRUE(EditTrendForecast(doc));  // check box set: off, percentage kept
  EXPECT_EQ(doc.m_forecastOn, 0);
  EXPECT_DOUBLE_EQ(doc.m_forecastPercent, 5.5);
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditTrendForecast(doc));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Title(), "走势预估");
  EXPECT_EQ(seen[0].Value("percent"), "2");
  EXPECT_EQ(seen[0].Find("percent")->label, "如果股价下次再改变");
  EXPECT_EQ(seen[0].Find("percent")->minimum, -70);
  EXPECT_EQ(seen[0].Find("percent")->maximum, 70);
  EXPECT_EQ(seen[0].Find("no-forecast")->label, "不用走势预估功能");
  EXPECT_EQ(seen[0].Find("no-forecast")->kind, FieldKind::Check);
  // Reopened: the kept percentage, the check box cleared again.
  EXPECT_EQ(seen[2].Value("percent"), "5.5");
  EXPECT_EQ(seen[2].Value("no-forecast"), "0");
}

TEST(TrendForecast, OutOfRangeOrCancelChangesNothing) {
  struct Case {
    const char* percent;
    bool ok;
  };
  for (const Case c :
       {Case{"70.5", true}, Case{"-71", true}, Case{"abc", true}, Case{"10", false}}) {
    test::TempDataFolder folder;
    test::TestDocument t;
    t.ui.onDialog = [&](DialogModel& m) { m.SetValue("percent", c.percent); };
    t.ui.dialogAnswer = c.ok;
    EXPECT_FALSE(EditTrendForecast(*t.doc)) << c.percent;
    EXPECT_EQ(t.doc->m_forecastOn, 0) << c.percent;
    EXPECT_DOUBLE_EQ(t.doc->m_forecastPercent, 2.0) << c.percent;
  }
}

}  // namespace
}  // namespace tarvex
