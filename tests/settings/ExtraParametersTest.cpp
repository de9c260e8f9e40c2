#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/ExtraParameterFields.h"
#include "document/DocumentSettings.h"
#include "platform/DialogModel.h"
#include "settings/ParameterSet.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTestUtil.h"

namespace tarvex {
namespace {

// Fields 1 to 23 in file order.
const std::vector<std::string> kDefaults = {"1",     "2",  "5",  "2",  "2",  "3",  "0.618", "8",
                                            "0.618", "3",  "5",  "8",  "10", "12", "15",    "30",
                                            "35",    "40", "45", "50", "60", "3",  "3"};

// The file's fields with some changed; a field's place in the file is its position.
std::vector<std::string> DefaultsWith(const std::vector<std::pair<Extra, std::string>>& changes) {
  std::vector<std::string> fields = kDefaults;
  for (const auto& [field, text] : changes) fields[ExtraSlot(field) - 1] = text;
  return fields;
}

TEST(ExtraParameters, MissingFileGivesDefaultsFromIndexOne) {
  test::TempDataFolder folder;
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  ExtraText(q, Extra::kNone) = "untouched";
  LoadExtraParameters(*t.doc);
  EXPECT_EQ(ExtraText(q, Extra::kNone), "untouched");
  ASSERT_EQ(kExtraFields.size(), kDefaults.size());
  for (std::size_t k = 0; k < kDefaults.size(); ++k) {
    const Extra field = kExtraFields[k].id;
    EXPECT_EQ(ExtraText(q, field), kDefaults[k]) << k;
    EXPECT_DOUBLE_EQ(ExtraValue(q, field), ParseReal(kDefaults[k])) << k;
  }
}

TEST(ExtraParameters, LoadChecksInFieldOrder) {
  struct Case {
    Extra field;
    std::string text;
    std::string expectedText;
    double expectedNumber;
  };
  const Case cases[] = {
      {Extra::EvBarsPerBox, "0", "1", 1},
      {Extra::EvBarsPerBox, "15", "15", 15},
      {Extra::EvAverage1, "0", "2", 2},
      {Extra::EvAverage2, "1", "5", 5},
      {Extra::EvAverage2, "2", "2", 2},
      {Extra::PfBoxPercent, "0.005", "2", 2},
      {Extra::PfBoxPercent, "abc", "2", 2},
      {Extra::PfBoxPercent, "0.01", "0.01", 0.01},
      {Extra::PfBoxPercent, "nan", "2", 2},
      {Extra::PfReversal, "0", "2", 2},
      {Extra::T3Period, "0", "3", 3},
      {Extra::T3VolumeFactor, "0.0001", "0.618", 0.618},
      {Extra::T3VolumeFactor, "0.5", "0.5", 0.5},
      {Extra::T3OfT3Period, "1", "8", 8},
      {Extra::T3OfT3Factor, "-1", "0.618", 0.618},
      {Extra::Gmma1, "250", "250", 250},
      {Extra::Gmma1, "301", "3", 3},
      {Extra::Gmma6, "0", "15", 15},
      {Extra::Gmma7, "300", "300", 300},
      {Extra::Gmma12, "999", "60", 60},
      {Extra::GmmaWidthT3, "101", "3", 3},
      {Extra::GmmaWidthT3, "100", "100", 100},
      {Extra::HeikenAshiT3, "200", "200", 200},
      {Extra::HeikenAshiT3, "201", "3", 3},
      {Extra::HeikenAshiT3, "-5", "3", 3},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("param450.txt", EncodeSettingsRecord(DefaultsWith({{c.field, c.text}})));
    LoadExtraParameters(*t.doc);
    EXPECT_EQ(ExtraText(t.doc->quotes, c.field), c.expectedText) << c.text;
    EXPECT_DOUBLE_EQ(ExtraValue(t.doc->quotes, c.field), c.expectedNumber) << c.text;
  }
}

TEST(ExtraParameters, SpacesAreRemovedAndMissingFieldsKeepMemory) {
  test::TempDataFolder folder;
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  LoadExtraParameters(*t.doc);  // defaults in memory
  ExtraText(q, Extra::EvAverage2) = "7";
  folder.Write("param450.txt", "qBn46PuV, 1,  2,");
  LoadExtraParameters(*t.doc);
  EXPECT_EQ(ExtraText(q, Extra::EvBarsPerBox), "1");
  EXPECT_EQ(ExtraText(q, Extra::EvAverage1), "2");
  EXPECT_EQ(ExtraInt(q, Extra::EvBarsPerBox), 1);
  EXPECT_EQ(ExtraInt(q, Extra::EvAverage1), 2);
  // Spaces inside a field go too: " 1 2" reads as 12.
  folder.Write("param450.txt", "qBn46PuV, 1 2,");
  LoadExtraParameters(*t.doc);
  EXPECT_EQ(ExtraInt(q, Extra::EvBarsPerBox), 12);
  EXPECT_EQ(ExtraInt(q, Extra::EvAverage2), 7);
  EXPECT_EQ(ExtraInt(q, Extra::HeikenAshiT3), 3);
}

TEST(ExtraParameters, DialogHoldsTheEditableFieldsWithTheirRanges) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("param450.txt", EncodeSettingsRecord(DefaultsWith(
                                   {{Extra::EvBarsPerBox, " 3"}, {Extra::PfBoxPercent, "2.5"}})));
  DialogModel seen;
  t.ui.onDialog = [&](DialogModel& m) { seen = m; };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditExtraParameters(*t.doc));
  EXPECT_EQ(seen.Title(), "改变更多参数");
  struct Expect {
    const char* name;
    const char* label;
    FieldKind kind;
    double minimum, maximum;
    const char* value;
  };
  const Expect expected[] = {
      {"ev", "EV", FieldKind::Integer, 1, 15, "3"},
      {"sl1", "SL1", FieldKind::Integer, 1, 10, "2"},
      {"sl2", "SL2", FieldKind::Integer, 2, 20, "5"},
      {"pandf-percent", "PandF (%)", FieldKind::Real, 0.01, 100, "2.5"},
      {"pandf-second-box", "PandF (second box)", FieldKind::Integer, 1, 100, "2"},
      {"gmma-1", "GMMA", FieldKind::Integer, 1, 100, "3"},
      {"gmma-6", "GMMA", FieldKind::Integer, 1, 100, "15"},
      {"gmma-7", "GMMA", FieldKind::Integer, 1, 300, "30"},
      {"gmma-12", "GMMA", FieldKind::Integer, 1, 300, "60"},
      {"stw", "STW", FieldKind::Integer, 1, 100, "3"},
      {"h-a", "H-A", FieldKind::Integer, 1, 200, "3"},
  };
  EXPECT_EQ(seen.Fields().size(), 19u);  // 23 less the four T3 fields
  for (const auto& e : expected) {
    const DialogField* f = seen.Find(e.name);
    ASSERT_NE(f, nullptr) << e.name;
    EXPECT_EQ(f->label, e.label) << e.name;
    EXPECT_EQ(f->kind, e.kind) << e.name;
    EXPECT_TRUE(f->ranged) << e.name;
    EXPECT_EQ(f->minimum, e.minimum) << e.name;
    EXPECT_EQ(f->maximum, e.maximum) << e.name;
    EXPECT_EQ(f->value, e.value) << e.name;
  }
  EXPECT_EQ(seen.Find("gmma-2")->group, "GMMA (first row)");
  EXPECT_EQ(seen.Find("gmma-8")->group, "GMMA (second row)");
}

TEST(ExtraParameters, OkFormatsEveryFieldAndCarriesTheT3FieldsThrough) {
  test::TempDataFolder folder;
  test::TestDocument t;
  folder.Write("param450.txt", EncodeSettingsRecord(DefaultsWith({{Extra::T3Period, "4"},
                                                                  {Extra::T3VolumeFactor, "0.7"},
                                                                  {Extra::T3OfT3Period, "9"},
                                                                  {Extra::T3OfT3Factor, "0.55"}})));
  t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("ev", "4");
    m.SetValue("pandf-percent", "0.5");
    m.SetValue("pandf-second-box", "3");
    m.SetValue("gmma-12", "300");
  };
  EXPECT_TRUE(EditExtraParameters(*t.doc));
  const std::vector<std::string> expected = {
      "  4", "  2", "  5", "0.5", " 3",  "  4", " 0.7", "  9", "0.55", "  3", "  5", "  8",
      " 10", " 12", " 15", " 30", " 35", " 40", " 45",  " 50", "300",  "  3", "  3"};
  EXPECT_EQ(test::RecordFields(folder, "param450.txt"), expected);
  EXPECT_EQ(ExtraText(t.doc->quotes, Extra::EvBarsPerBox), "  4");
  LoadExtraParameters(*t.doc);
  EXPECT_EQ(ExtraInt(t.doc->quotes, Extra::Gmma12), 300);
  EXPECT_DOUBLE_EQ(ExtraReal(t.doc->quotes, Extra::T3VolumeFactor), 0.7);
}

TEST(ExtraParameters, OutOfRangeOrCancelLeavesTheFileAlone) {
  struct Case {
    const char* name;
    std::string record;
    std::function<void(DialogModel&)> edit;
    bool ok;
    std::string message;
  };
  const Case cases[] = {
      {"short GMMA above 100", EncodeSettingsRecord(kDefaults),
       [](DialogModel& m) { m.SetValue("gmma-1", "101"); }, true,
       "Please enter an integer between 1 and 100."},
      // Loads unchanged as a long period, but the dialog will not take it back for a short one.
      {"loaded 250 in a short GMMA box",
       EncodeSettingsRecord(DefaultsWith({{Extra::Gmma1, "250"}})), [](DialogModel&) {}, true,
       "Please enter an integer between 1 and 100."},
      {"EV above 15", EncodeSettingsRecord(kDefaults),
       [](DialogModel& m) { m.SetValue("ev", "16"); }, true,
       "Please enter an integer between 1 and 15."},
      {"box size below 0.01", EncodeSettingsRecord(kDefaults),
       [](DialogModel& m) { m.SetValue("pandf-percent", "0.001"); }, true,
       "Please enter a number between 0.01 and 100."},
      {"not an integer", EncodeSettingsRecord(kDefaults),
       [](DialogModel& m) { m.SetValue("sl2", "2.5"); }, true, "Please enter an integer."},
      {"cancel", EncodeSettingsRecord(kDefaults), [](DialogModel& m) { m.SetValue("ev", "9"); },
       false, ""},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("param450.txt", c.record);
    t.ui.onDialog = c.edit;
    t.ui.dialogAnswer = c.ok;
    EXPECT_FALSE(EditExtraParameters(*t.doc)) << c.name;
    EXPECT_EQ(folder.Read("param450.txt"), c.record) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(t.ui.validationMessages, std::vector<std::string>{c.message}) << c.name;
    }
  }
}

}  // namespace
}  // namespace tarvex
