#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "document/DocumentSettings.h"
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

std::vector<std::string> DefaultsWith(const std::vector<std::pair<Param, std::string>>& changes) {
  std::vector<std::string> fields = kDefaults;
  for (const auto& [field, text] : changes)
    fields[static_cast<std::size_t>(FieldIndex(field))] = text;
  return fields;
}

TEST(ParameterSet, MissingFileGivesDefaultsInTheirSlotsAndStaysUnwritten) {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  doc.m_paramSetName = "AIO";
  LoadParameterSet(doc);
  const AnalysisPane& q = doc.quotes;
  // Every numeric field holds its default, so no two fields share a slot of their block.
  std::set<std::pair<ParamStorage, int>> slots;
  for (int f = 0; f < kParameterSetFields; ++f) {
    const Param p = static_cast<Param>(f);
    EXPECT_EQ(ParamText(q, p), kDefaults[f]) << f;
    if (FieldOf(p).storage == ParamStorage::Text) continue;
    EXPECT_EQ(ParamValue(q, p), ParseReal(kDefaults[f])) << f;
    EXPECT_TRUE(slots.insert({FieldOf(p).storage, FieldOf(p).slot}).second) << f;
  }
  EXPECT_EQ(doc.m_paramSetName, "Set 1");
  EXPECT_TRUE(FileExists(folder.File("param4321.txt")));
  EXPECT_EQ(folder.Read("param4321.txt"), "");
}

TEST(ParameterSet, LoadChecksReplaceFailingValuesInTextAndNumber) {
  struct Expect {
    Param field;
    std::string text;
    double number;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<Param, std::string>> changes;
    std::vector<Expect> expected;
  };
  const Case cases[] = {
      {"first MA below 1", {{Param::Ma1, "0"}}, {{Param::Ma1, "5", 5}}},
      {"equal MA cross periods", {{Param::Ma1, "5"}, {Param::Ma2, "5"}}, {{Param::Ma2, "  6", 6}}},
      {"MA cross checked after field 0 is repaired",
       {{Param::Ma1, "-3"}, {Param::Ma2, "3"}},
       {{Param::Ma1, "5", 5}, {Param::Ma2, "  6", 6}}},
      {"slow MA above fast stays", {{Param::Ma1, "7"}, {Param::Ma2, "8"}}, {{Param::Ma2, "8", 8}}},
      {"periods below 2",
       {{Param::Ma3, "1"}, {Param::BollMiddle, "1"}, {Param::DmiPeriod, "-4"}},
       {{Param::Ma3, "20", 20}, {Param::BollMiddle, "20", 20}, {Param::DmiPeriod, "14", 14}}},
      {"stochastic smoothing admits 1",
       {{Param::SoKSmoothing, "1"}, {Param::SoDSmoothing, "1"}},
       {{Param::SoKSmoothing, "1", 1}, {Param::SoDSmoothing, "1", 1}}},
      {"stochastic smoothing below 1",
       {{Param::SoKSmoothing, "0"}, {Param::SoDSmoothing, "0"}},
       {{Param::SoKSmoothing, "5", 5}, {Param::SoDSmoothing, "5", 5}}},
      {"positive WMS thresholds",
       {{Param::WmsLower, "80"}, {Param::WmsUpper, "20"}},
       {{Param::WmsLower, "-80", -80}, {Param::WmsUpper, "-20", -20}}},
      {"WMS threshold zero", {{Param::WmsUpper, "0"}}, {{Param::WmsUpper, "-20", -20}}},
      {"negative WMS threshold stays", {{Param::WmsLower, "-90"}}, {{Param::WmsLower, "-90", -90}}},
      {"ITA reals not positive",
       {{Param::ItaT3Period, "0"}, {Param::ItaConfirmWindow, "-1"}},
       {{Param::ItaT3Period, "2", 2}, {Param::ItaConfirmWindow, "22", 22}}},
      {"ITA fraction stays", {{Param::ItaT3Period, "0.5"}}, {{Param::ItaT3Period, "0.5", 0.5}}},
      // "%2.2g" pads to two characters.
      {"equal BBI periods",
       {{Param::BbiShort, "4"}, {Param::BbiLong, "4"}},
       {{Param::BbiLong, " 6", 6}}},
      {"BBI relation after the real checks",
       {{Param::BbiShort, "0"}, {Param::BbiLong, "2"}},
       {{Param::BbiShort, "3", 3}, {Param::BbiLong, " 5", 5}}},
      {"BBI relation rounds the text, not the number",
       {{Param::BbiShort, "123"}, {Param::BbiLong, "50"}},
       {{Param::BbiLong, "1.2e+02", 125}}},
      {"BBI relation keeps the fraction",
       {{Param::BbiShort, "7.5"}, {Param::BbiLong, "7"}},
       {{Param::BbiLong, "9.5", 9.5}}},
      {"second BBI not positive", {{Param::BbiLong, "0"}}, {{Param::BbiLong, "5", 5}}},
      {"volume and PPO fields",
       {{Param::VolMa1, "0"},
        {Param::VolMa2, "1"},
        {Param::PpoFast, "0"},
        {Param::PpoSlow, "1"},
        {Param::PpoSignal, "0"}},
       {{Param::VolMa1, "5", 5},
        {Param::VolMa2, "10", 10},
        {Param::PpoFast, "3", 3},
        {Param::PpoSlow, "12", 12},
        {Param::PpoSignal, "6", 6}}},
      {"text that is not a number", {{Param::RsiPeriod, "abc"}}, {{Param::RsiPeriod, "14", 14}}},
      {"TXI fields have no check",
       {{Param::TxiAlpha, "abc"},
        {Param::TxiBeta, "-5"},
        {Param::TxiGamma, "0"},
        {Param::TxiInputPeriod, "x"}},
       {{Param::TxiAlpha, "abc", 0},
        {Param::TxiBeta, "-5", -5},
        {Param::TxiGamma, "0", 0},
        {Param::TxiInputPeriod, "x", 0}}},
      {"fraction truncated, text kept",
       {{Param::MacdFast, "12.9"}, {Param::SoWindow, "  7"}},
       {{Param::MacdFast, "12.9", 12}, {Param::SoWindow, "  7", 7}}},
      {"infinite real", {{Param::ItaSmoothWindow, "1e999"}}, {{Param::ItaSmoothWindow, "24", 24}}},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("param4321.txt", EncodeSettingsRecord(DefaultsWith(c.changes)));
    LoadParameterSet(*t.doc);
    const AnalysisPane& q = t.doc->quotes;
    for (const auto& e : c.expected) {
      const int f = FieldIndex(e.field);
      EXPECT_EQ(ParamText(q, e.field), e.text) << c.name << " field " << f;
      EXPECT_EQ(ParamValue(q, e.field), e.number) << c.name << " field " << f;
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
  EXPECT_EQ(IntParam(q, Param::Ma1), 7);
  EXPECT_EQ(IntParam(q, Param::Ma2), 20);
  EXPECT_EQ(ParamText(q, Param::Ma3), "20");
  EXPECT_EQ(ParamText(q, Param::TxiAlpha), "");  // no check: stays empty and 0
  EXPECT_EQ(IntParam(q, Param::TxiAlpha), 0);
  // After a full load, a shorter file keeps the fields it does not hold.
  folder.Write(
      "param4321.txt",
      EncodeSettingsRecord(DefaultsWith({{Param::TxiAlpha, "1234"}, {Param::MfiAverage, "17"}})));
  LoadParameterSet(*t.doc);
  folder.Write("param4321.txt", test::HandRecord({"8", "21"}));
  LoadParameterSet(*t.doc);
  EXPECT_EQ(IntParam(q, Param::Ma1), 8);
  EXPECT_EQ(IntParam(q, Param::TxiAlpha), 1234);
  EXPECT_EQ(IntParam(q, Param::MfiAverage), 17);
}

TEST(ParameterSet, ActiveSetChoosesTheFileAndTheLabel) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("param4323.txt",
               EncodeSettingsRecord(DefaultsWith({{Param::Ma1, "9"}, {Param::Ma2, "33"}})));
  t.doc->m_paramSet = "3";
  LoadParameterSet(*t.doc);
  EXPECT_EQ(IntParam(t.doc->quotes, Param::Ma1), 9);
  EXPECT_EQ(IntParam(t.doc->quotes, Param::Ma2), 33);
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
    EXPECT_EQ(IntParam(t.doc->quotes, Param::Ma1), c.field0) << c.name;
    EXPECT_EQ(IntParam(t.doc->quotes, Param::Ma2), c.field1) << c.name;
  }
}

TEST(ParameterSet, DialogShowsEveryFieldOnceInLabelledRows) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("param4322.txt", EncodeSettingsRecord(DefaultsWith(
                                    {{Param::Ma1, "5"}, {Param::Ma2, "5"}, {Param::MaKind, "1"}})));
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
  std::vector<std::string> expected = DefaultsWith({{Param::Ma1, " 8"},
                                                    {Param::BollMiddle, "abc"},
                                                    {Param::PpoFast, "123"},
                                                    {Param::TxiInputPeriod, "3"}});
  expected[47] = "1";
  EXPECT_EQ(test::RecordFields(folder, "param4324.txt"), expected);
  AnalysisPane& q = t.doc->quotes;
  EXPECT_EQ(ParamText(q, Param::MaKind), "1");
  EXPECT_EQ(ParamText(q, Param::Ma1), "5");  // refreshed only by the next load
  LoadParameterSet(*t.doc);
  EXPECT_EQ(IntParam(q, Param::Ma1), 8);
  EXPECT_EQ(IntParam(q, Param::BollMiddle), 20);
  EXPECT_EQ(IntParam(q, Param::PpoFast), 123);
  EXPECT_EQ(RealParam(q, Param::TxiInputPeriod), 3);
}

TEST(ParameterSet, CancelChangesNothing) {
  test::TempDataFolder folder;
  test::TestDocument t;
  const std::string before = EncodeSettingsRecord(DefaultsWith({{Param::MaKind, "0"}}));
  folder.Write("param4321.txt", before);
  t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("ma-1", "9");
    m.SetValue("ma-kind", "1");
  };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditParameterSet(*t.doc, 1));
  EXPECT_EQ(folder.Read("param4321.txt"), before);
  EXPECT_EQ(ParamText(t.doc->quotes, Param::MaKind), "0");
}

TEST(ParameterSet, UseMakesTheSetActiveAndSaysSo) {
  test::TempDataFolder folder;
  test::TestDocument t;
  UseParameterSet(*t.doc, 3);
  EXPECT_EQ(t.doc->m_paramSet, "3");
  EXPECT_EQ(t.ui.messages, (std::vector<std::string>{"Use Parameter Set 3."}));
  folder.Write("param4323.txt", EncodeSettingsRecord(DefaultsWith({{Param::RsiPeriod, "21"}})));
  LoadParameterSet(*t.doc);
  EXPECT_EQ(IntParam(t.doc->quotes, Param::RsiPeriod), 21);
}

}  // namespace
}  // namespace tarvex
