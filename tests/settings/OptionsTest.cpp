#include <gtest/gtest.h>

#include <vector>

#include "document/DocumentSettings.h"
#include "platform/DialogModel.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTestUtil.h"

namespace tarvex {
namespace {

const std::vector<std::string> kDefaults = test::DefaultOptionTexts();

// Document values far from every default, so that a load that sets nothing is caught.
void Scramble(CZorvanDoc& doc) {
  doc.m_paramSet = "4";
  doc.m_eodPathChoice = doc.m_intradayPathChoice = doc.m_histPathChoice = "x";
  doc.m_barsMode = 7;
  doc.m_liveQuoteMode = 7;
  doc.m_online = 7;
}

struct Decoded {
  std::string set, eod, intraday, hist;
  int bars, live, online;
  bool operator==(const Decoded&) const = default;
};

Decoded DecodedOf(const CZorvanDoc& d) {
  return {d.m_paramSet,       d.m_eodPathChoice, d.m_intradayPathChoice,
          d.m_histPathChoice, d.m_barsMode,      d.m_liveQuoteMode,
          d.m_online};
}

void PrintTo(const Decoded& d, std::ostream* os) {
  *os << d.set << "/" << d.eod << "/" << d.intraday << "/" << d.hist << "/" << d.bars << "/"
      << d.live << "/" << d.online;
}

TEST(Options, MissingOrUnmarkedFileGivesDefaults) {
  for (const std::string& bytes : {std::string(), std::string("Parameter Set 3,")}) {
    test::TempDataFolder folder;
    test::TestDocument t;
    if (!bytes.empty()) folder.Write("Options450.txt", bytes);
    Scramble(*t.doc);
    LoadOptions(*t.doc);
    EXPECT_EQ(DecodedOf(*t.doc), (Decoded{"1", "0", "0", "0", 1, 1, 1}));
    for (int i = 0; i < COptionsDlg::kFieldCount; ++i)
      EXPECT_EQ(t.doc->options.texts[i], kDefaults[i]) << i;
  }
}

TEST(Options, DecodingTakesTheLastBranchForAnyOtherText) {
  struct Case {
    const char* name;
    std::vector<std::string> record;
    Decoded expected;
  };
  auto with = [](int index, const std::string& text) {
    std::vector<std::string> r = kDefaults;
    r[index] = text;
    return r;
  };
  const Case cases[] = {
      {"defaults written out", kDefaults, {"1", "0", "0", "0", 1, 1, 1}},
      {"only the parameter set", {"Parameter Set 3"}, {"3", "2", "3", "2", 1, 2, -1}},
      {"unknown set leaves it", with(0, "Parameter Set 5"), {"4", "0", "0", "0", 1, 1, 1}},
      {"specified EOD slot 1", with(1, "Specified File Path 1"), {"1", "1", "0", "0", 1, 1, 1}},
      // The slots 2 to 4 that the end-of-day path commands choose are read as themselves.
      {"specified EOD slot 3", with(1, "Specified File Path 3"), {"1", "3", "0", "0", 1, 1, 1}},
      {"specified EOD slot 4", with(1, "Specified File Path 4"), {"1", "4", "0", "0", 1, 1, 1}},
      {"no EOD slot 5", with(1, "Specified File Path 5"), {"1", "2", "0", "0", 1, 1, 1}},
      {"typed EOD path", with(1, "D:\\quotes\\"), {"1", "2", "0", "0", 1, 1, 1}},
      {"intraday amiP", with(2, "K-Q\\amiP\\"), {"1", "0", "1", "0", 1, 1, 1}},
      {"intraday metaP", with(2, "K-Q\\metaP\\"), {"1", "0", "2", "0", 1, 1, 1}},
      {"intraday specified", with(2, "Specified File Path"), {"1", "0", "3", "0", 1, 1, 1}},
      {"historical amiP", with(3, "K-Q\\amiP\\"), {"1", "0", "0", "1", 1, 1, 1}},
      {"historical specified", with(3, "Specified File Path"), {"1", "0", "0", "2", 1, 1, 1}},
      {"200 bars", with(4, "200 Data"), {"1", "0", "0", "0", -1, 1, 1}},
      {"misspelt bars", with(4, "200 data"), {"1", "0", "0", "0", 1, 1, 1}},
      {"historical only", with(5, "Only Hist. Quotes"), {"1", "0", "0", "0", 1, 0, 1}},
      {"ECN quotes", with(5, "Hist. and ECN Quotes"), {"1", "0", "0", "0", 1, 2, 1}},
      {"offline", with(6, "Offline"), {"1", "0", "0", "0", 1, 1, -1}},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("Options450.txt", EncodeSettingsRecord(c.record));
    Scramble(*t.doc);
    LoadOptions(*t.doc);
    EXPECT_EQ(DecodedOf(*t.doc), c.expected) << c.name;
  }
}

// The price adjustment of stored histories: a file written before it existed (13 fields) reads
// as split-adjusted and the dialog shows that; the two other names choose raw prices and total
// return.
TEST(Options, PriceAdjustmentDefaultsToSplitsForOlderFiles) {
  struct Case {
    std::vector<std::string> record;
    PriceAdjustment expected;
    const char* shown;
  };
  auto with = [](const std::string& text) {
    std::vector<std::string> r = kDefaults;
    r[COptionsDlg::kPriceAdjustment] = text;
    return r;
  };
  std::vector<std::string> older = kDefaults;
  older.pop_back();
  const Case cases[] = {
      {older, PriceAdjustment::kSplits, "Split-adjusted"},
      {with("Raw"), PriceAdjustment::kRaw, "Raw"},
      {with("Total return"), PriceAdjustment::kTotalReturn, "Total return"},
      {with("raw"), PriceAdjustment::kSplits, "raw"},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    test::TestDocument t;
    folder.Write("Options450.txt", EncodeSettingsRecord(c.record));
    t.doc->m_priceAdjustment = PriceAdjustment::kTotalReturn;
    LoadOptions(*t.doc);
    EXPECT_EQ(t.doc->m_priceAdjustment, c.expected) << c.shown;
    EXPECT_EQ(t.doc->options.texts[COptionsDlg::kPriceAdjustment], c.shown);
  }
}

TEST(Options, TextsAreKeptForOtherReaders) {
  test::TempDataFolder folder;
  test::TestDocument t;
  std::vector<std::string> record = kDefaults;
  record[8] = "Real-Time ECN";
  record[10] = "kept";
  record[12] = "Weekly";
  folder.Write("Options450.txt", EncodeSettingsRecord(record));
  LoadOptions(*t.doc);
  EXPECT_EQ(t.doc->options.texts[COptionsDlg::kLatestSource], "Real-Time ECN");
  EXPECT_EQ(t.doc->options.texts[COptionsDlg::kTimeFrame], "Weekly");
}

TEST(Options, DialogOffersTheChoicesInListOrder) {
  test::TempDataFolder folder;
  test::TestDocument t;
  DialogModel seen;
  t.ui.onDialog = [&](DialogModel& m) { seen = m; };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditOptions(*t.doc));
  EXPECT_EQ(seen.Title(), "选项");
  const std::vector<std::string> names = {"parameter-set",   "eod-path",    "intraday-path",
                                          "hist-path",       "bars",        "quotes",
                                          "online",          "hist-source", "latest-source",
                                          "intraday-source", "time-frame",  "price-adjustment"};
  ASSERT_EQ(seen.Fields().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(seen.Fields()[i].name, names[i]);
    EXPECT_EQ(seen.Fields()[i].kind, FieldKind::Choice);
  }
  EXPECT_EQ(seen.Find("intraday-path")->choices,
            (std::vector<std::string>{"K-Q\\INTRADAY\\", "K-Q\\metaP\\", "K-Q\\amiP\\",
                                      "Specified File Path"}));
  EXPECT_EQ(seen.Find("latest-source")->choices,
            (std::vector<std::string>{"Data Source 1", "Data Source 2", "Data Source 3",
                                      "Real-Time ECN", "Specified Data Source"}));
  EXPECT_EQ(seen.Find("time-frame")->choices.back(), "120 min");
  EXPECT_EQ(seen.Find("time-frame")->label, "时间");
  EXPECT_EQ(seen.Find("parameter-set")->label, "指标参数组");
  EXPECT_EQ(seen.Value("bars"), "400 Data");
}

TEST(Options, OkWritesAllFourteenFieldsKeepingFieldTenAndTheUrlChoice) {
  test::TempDataFolder folder;
  test::TestDocument t;
  std::vector<std::string> record = kDefaults;
  record[10] = "kept";
  record[11] = "URL 2";
  folder.Write("Options450.txt", EncodeSettingsRecord(record));
  t.ui.onDialog = [](DialogModel& m) {
    m.SetValue("eod-path", "D:\\quotes\\");  // typed, not from the list
    m.SetValue("time-frame", "Weekly");
    m.SetValue("parameter-set", "Parameter Set 2");
  };
  EXPECT_TRUE(EditOptions(*t.doc));
  std::vector<std::string> expected = record;
  expected[0] = "Parameter Set 2";
  expected[1] = "D:\\quotes\\";
  expected[12] = "Weekly";
  EXPECT_EQ(test::RecordFields(folder, "Options450.txt"), expected);
  // The decoded choices follow at the next load.
  EXPECT_EQ(t.doc->m_eodPathChoice, "0");
  LoadOptions(*t.doc);
  EXPECT_EQ(t.doc->m_eodPathChoice, "2");
  EXPECT_EQ(t.doc->m_paramSet, "2");
}

TEST(Options, CancelChangesNothing) {
  test::TempDataFolder folder;
  test::TestDocument t;
  const std::string before = EncodeSettingsRecord(kDefaults);
  folder.Write("Options450.txt", before);
  t.ui.onDialog = [](DialogModel& m) { m.SetValue("online", "Offline"); };
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(EditOptions(*t.doc));
  EXPECT_EQ(folder.Read("Options450.txt"), before);
  EXPECT_EQ(t.doc->options.texts[COptionsDlg::kOnline], "Online");
}

}  // namespace
}  // namespace tarvex
