#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "settings/ParameterSet.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTestUtil.h"

namespace tarvex {
namespace {

const std::vector<std::string> kDefaults = {
    "5",  "10", "20", "30",   "50",  "100", "200", "20", "20", "50",   "12",   "26",
    "9",  "10", "14", "10",   "20",  "5",   "15",  "7",  "14", "1100", "1200", "10",
    "8",  "10", "10", "-80",  "-20", "14",  "10",  "5",  "12", "12",   "2",    "24",
    "22", "3",  "5",  "1500", "5",   "10",  "3",   "12", "6",  "2",    "5",    "0"};

std::vector<std::string> DefaultsWith(const std::vector<std::pair<int, std::string>>& changes) {
  std::vector<std::string> fields = kDefaults;
  for (const auto& [index, text] : changes) fields[index] = text;
  return fields;
}

TEST(ParameterSet, MissingFileGivesDefaultsInTheirSlotsAndStaysUnwritten) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.m_paramSetName = "AIO";
  LoadParameterSet(doc);
  const AnalysisPane& q = doc.quotes;
  for (int f = 0; f < kParameterSetFields; ++f) EXPECT_EQ(q.textParams1[f], kDefaults[f]) << f;
  // Integers: fields 0-33 in place, 40-44 at 35-39, 46 at 40.
  const std::vector<int> ints = {5,   10, 20, 30, 50, 100, 200, 20,   20,   50, 12, 26, 9,  10,
                                 14,  10, 20, 5,  15, 7,   14,  1100, 1200, 10, 8,  10, 10, -80,
                                 -20, 14, 10, 5,  12, 12,  0,   5,    10,   3,  12, 6,  5};
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(q.intParams[i], ints[i]) << i;
  // Reals: fields 34-39 at 0-5, 45 at 6.
  const std::vector<double> reals = {2, 24, 22, 3, 5, 1500, 2};
  for (std::size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(q.realParams[i], reals[i]) << i;
  EXPECT_EQ(doc.m_paramSetName, "Set 1");
  EXPECT_TRUE(FileExists(folder.File("param4321.txt")));
  EXPECT_EQ(folder.Read("param4321.txt"), "");
}

TEST(ParameterSet, LoadChecksReplaceFailingValuesInTextAndNumber) {
  struct Expect {
    int field;
    std::string text;
    double number;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> changes;
    std::vector<Expect> expected;
  };
  const Case cases[] = {
      {"first MA below 1", {{0, "0"}}, {{0, "5", 5}}},
      {"equal MA cross periods", {{0, "5"}, {1, "5"}}, {{1, "  6", 6}}},
      {"MA cross checked after field 0 is repaired",
       {{0, "-3"}, {1, "3"}},
       {{0, "5", 5}, {1, "  6", 6}}},
      {"slow MA above fast stays", {{0, "7"}, {1, "8"}}, {{1, "8", 8}}},
      {"periods below 2",
       {{2, "1"}, {16, "1"}, {20, "-4"}},
       {{2, "20", 20}, {16, "20", 20}, {20, "14", 14}}},
      {"stochastic smoothing admits 1", {{17, "1"}, {46, "1"}}, {{17, "1", 1}, {46, "1", 1}}},
      {"stochastic smoothing below 1", {{17, "0"}, {46, "0"}}, {{17, "5", 5}, {46, "5", 5}}},
      {"positive WMS thresholds", {{27, "80"}, {28, "20"}}, {{27, "-80", -80}, {28, "-20", -20}}},
      {"WMS threshold zero", {{28, "0"}}, {{28, "-20", -20}}},
      {"negative WMS threshold stays", {{27, "-90"}}, {{27, "-90", -90}}},
      {"ITA reals not positive", {{34, "0"}, {36, "-1"}}, {{34, "2", 2}, {36, "22", 22}}},
      {"ITA fraction stays", {{34, "0.5"}}, {{34, "0.5", 0.5}}},
      // "%2.2g" pads to two characters.
      {"equal BBI periods", {{37, "4"}, {38, "4"}}, {{38, " 6", 6}}},
      {"BBI relation after the real checks", {{37, "0"}, {38, "2"}}, {{37, "3", 3}, {38, " 5", 5}}},
      {"BBI relation rounds the text, not the number",
       {{37, "123"}, {38, "50"}},
       {{38, "1.2e+02", 125}}},
      {"BBI relation keeps the fraction", {{37, "7.5"}, {38, "7"}}, {{38, "9.5", 9.5}}},
      {"second BBI not positive", {{38, "0"}}, {{38, "5", 5}}},
      {"volume and PPO fields",
       {{40, "0"}, {41, "1"}, {42, "0"}, {43, "1"}, {44, "0"}},
       {{40, "5", 5}, {41, "10", 10}, {42, "3", 3}, {43, "12", 12}, {44, "6", 6}}},
      {"text that is not a number", {{14, "abc"}}, {{14, "14", 14}}},
      {"TXI fields have no check",
       {{21, "abc"}, {22, "-5"}, {39, "0"}, {45, "x"}},
       {{21, "abc", 0}, {22, "-5", -5}, {39, "0", 0}, {45, "x", 0}}},
      {"fraction truncated, text kept",
       {{10, "12.9"}, {13, "  7"}},
       {{10, "12.9", 12}, {13, "  7", 7}}},
      {"infinite real", {{35, "1e999"}}, {{35, "24", 24}}},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("param4321.txt", EncodeSettingsRecord(DefaultsWith(c.changes)));
    LoadParameterSet(*t.doc);
    const AnalysisPane& q = t.doc->quotes;
    for (const auto& e : c.expected) {
      EXPECT_EQ(q.textParams1[e.field], e.text) << c.name << " field " << e.field;
      const int f = e.field;
      const double number = f <= 33   ? q.intParams[f]
                            : f <= 39 ? (f >= 34 ? q.realParams[f - 34] : 0)
                            : f == 45 ? q.realParams[6]
                            : f == 46 ? q.intParams[40]
                                      : q.intParams[f - 5];
      EXPECT_EQ(number, e.number) << c.name << " field " << e.field;
    }
  }
}

TEST(ParameterSet, MissingFieldsKeepTheirValuesInMemory) {
  test::TempDataFolder folder;
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  // At start-up the missing fields are empty: they parse as 0 and fall to their check.
  folder.Write("param4321.txt", test::HandRecord({"7", "20"}));
  LoadParameterSet(*t.doc);
  EXPECT_EQ(q.intParams[0], 7);
  EXPECT_EQ(q.intParams[1], 20);
  EXPECT_EQ(q.textParams1[2], "20");
  EXPECT_EQ(q.textParams1[21], "");  // no check: stays empty and 0
  EXPECT_EQ(q.intParams[21], 0);
  // After a full load, a shorter file keeps the fields it does not hold.
  folder.Write("param4321.txt", EncodeSettingsRecord(DefaultsWith({{21, "1234"}, {30, "17"}})));
  LoadParameterSet(*t.doc);
  folder.Write("param4321.txt", test::HandRecord({"8", "21"}));
  LoadParameterSet(*t.doc);
  EXPECT_EQ(q.intParams[0], 8);
  EXPECT_EQ(q.intParams[21], 1234);
  EXPECT_EQ(q.intParams[30], 17);
}

TEST(ParameterSet, ActiveSetChoosesTheFileAndTheLabel) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("param4323.txt", EncodeSettingsRecord(DefaultsWith({{0, "9"}, {1, "33"}})));
  t.doc->m_paramSet = "3";
  LoadParameterSet(*t.doc);
  EXPECT_EQ(t.doc->quotes.intParams[0], 9);
  EXPECT_EQ(t.doc->quotes.intParams[1], 33);
  EXPECT_EQ(t.doc->m_paramSetName, "Set 3");
}

TEST(ParameterSet, BadFilesLoadWithoutHarm) {
  struct Case {
    const char* name;
    std::string bytes;
    int field0;
    int field1;
  };
  const Case cases[] = {
      {"binary without marker", std::string("\x01\xff\x00\x9c qBn46PuV", 13), 5, 10},
      {"record cut inside a field", "\x10qBn46PuV,7,3", 7, 8},
      {"marker after a zero byte", std::string("\xff\x00\x01qBn46PuV,6,9,", 16), 6, 9},
      {"absurdly long first field", "qBn46PuV," + std::string(3000, '9') + ",10,", 5, 10},
      {"huge first MA saturates the cross", "qBn46PuV,1e20,10,", 2147483647, 2147483647},
      {"field beyond the read limit", "qBn46PuV," + std::string(5000, '1') + ",10,", 5, 6},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("param4321.txt", c.bytes);
    LoadParameterSet(*t.doc);
    EXPECT_EQ(t.doc->quotes.intParams[0], c.field0) << c.name;
    EXPECT_EQ(t.doc->quotes.intParams[1], c.field1) << c.name;
  }
}

TEST(ParameterSet, DialogShowsEveryFieldOnceInLabelledRows) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("param4322.txt",
               EncodeSettingsRecord(DefaultsWith({{0, "5"}, {1, "5"}, {47, "1"}})));
  DialogModel seen;
  t.ui.onDialog = [&](DialogModel& m) { seen = m; };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditParameterSet(*t.doc, 2));
  EXPECT_EQ(t.doc->m_paramSet, "2");
  EXPECT_EQ(seen.Title(), "改变第二组参数");
  ASSERT_EQ(seen.Fields().size(), 48u);
  std::set<std::string> names;
  for (const auto& f : seen.Fields()) {
    names.insert(f.name);
    EXPECT_FALSE(f.label.empty()) << f.name;
    EXPECT_FALSE(f.group.empty()) << f.name;
    const bool ppo = f.name.rfind("ppo-", 0) == 0;
    EXPECT_EQ(f.maxChars, ppo ? 3 : 0) << f.name;
  }
  EXPECT_EQ(names.size(), 48u);
  EXPECT_EQ(seen.Value("ma-2"), "  6");  // filled from the checked text fields
  EXPECT_EQ(seen.Value("txi-3"), "1500");
  const DialogField* kind = seen.Find("ma-kind");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->kind, FieldKind::Radio);
  EXPECT_EQ(kind->choices, (std::vector<std::string>{"SMA", "EMA"}));
  EXPECT_EQ(kind->value, "1");
  EXPECT_EQ(seen.Find("bb-1")->label, "BB (1)");
  EXPECT_EQ(seen.Find("vol-ma-4")->group, "Vol. MA");
}

TEST(ParameterSet, OkWritesTheTypedTextsAndTheMaKind) {
  test::TempDataFolder folder;
  test::TestDocument t;
  t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("ma-1", " 8");
    m.SetValue("bb-1", "abc");  // written as typed; the next load repairs it
    m.SetValue("ppo-1", "1234");
    m.SetValue("txi-4", "3");
    m.SetValue("ma-kind", "1");
  };
  EXPECT_TRUE(EditParameterSet(*t.doc, 4));
  std::vector<std::string> expected =
      DefaultsWith({{0, " 8"}, {16, "abc"}, {42, "123"}, {45, "3"}});
  expected[47] = "1";
  EXPECT_EQ(test::RecordFields(folder, "param4324.txt"), expected);
  AnalysisPane& q = t.doc->quotes;
  EXPECT_EQ(q.textParams1[47], "1");
  EXPECT_EQ(q.textParams1[0], "5");  // refreshed only by the next load
  LoadParameterSet(*t.doc);
  EXPECT_EQ(q.intParams[0], 8);
  EXPECT_EQ(q.intParams[16], 20);
  EXPECT_EQ(q.intParams[37], 123);
  EXPECT_EQ(q.realParams[6], 3);
}

TEST(ParameterSet, CancelChangesNothing) {
  test::TempDataFolder folder;
  test::TestDocument t;
  const std::string before = EncodeSettingsRecord(DefaultsWith({{47, "0"}}));
  folder.Write("param4321.txt", before);
  t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("ma-1", "9");
    m.SetValue("ma-kind", "1");
  };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditParameterSet(*t.doc, 1));
  EXPECT_EQ(folder.Read("param4321.txt"), before);
  EXPECT_EQ(t.doc->quotes.textParams1[47], "0");
}

TEST(ParameterSet, UseMakesTheSetActiveAndSaysSo) {
  test::TempDataFolder folder;
  test::TestDocument t;
  UseParameterSet(*t.doc, 3);
  EXPECT_EQ(t.doc->m_paramSet, "3");
  EXPECT_EQ(t.ui.messages, (std::vector<std::string>{"Use Parameter Set 3."}));
  folder.Write("param4323.txt", EncodeSettingsRecord(DefaultsWith({{14, "21"}})));
  LoadParameterSet(*t.doc);
  EXPECT_EQ(t.doc->quotes.intParams[14], 21);
}

}  // namespace
}  // namespace tarvex
