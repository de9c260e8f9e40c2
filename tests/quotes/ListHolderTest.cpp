#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "platform/TextEncoding.h"
#include "quotes/CListHolder.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

std::vector<std::string> Entries(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& e : CListHolder::ParseEntries(text))
    if (!e.empty()) out.push_back(e);
  return out;
}

TEST(ListHolder, EntriesAreTheTextsBetweenBlanksAfterTheMarker) {
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"zx7No, IBM YHOO Name(0001.HK)", {"IBM", "YHOO", "Name(0001.HK)"}},
      // a length prefix before the marker, doubled blanks and line ends
      {"\x1Fzx7No, IBM  YHOO\r\nName(0001.HK) ", {"IBM", "YHOO", "Name(0001.HK)"}},
      // the text from the marker to its first blank is not an entry
      {"zx7No,IBM YHOO", {"YHOO"}},
      {"IBM YHOO", {}},  // no marker, no list
      {"zx7No, ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Entries(c.text), c.expected) << c.text;
}

TEST(ListHolder, AListFileKeepsAtMost99Entries) {
  std::string text = "zx7No,";
  for (int k = 0; k < 105; ++k) text += " S" + std::to_string(k);
  const auto entries = CListHolder::ParseEntries(text);
  EXPECT_EQ(entries[98], "S98");
  EXPECT_TRUE(entries[99].empty());
}

TEST(ListHolder, AWrittenListReadsBackWholeWhateverItsLength) {
  // Texts of 129 to 254 bytes have a length byte that GBK takes for the first half of a
  // character; it must not swallow the marker after it.
  test::TempDataFolder folder;
  std::vector<std::string> codes;
  for (int k = 0; k < 40; ++k) {
    codes.push_back(Format("%06d.SS", 600000 + k));
    std::string text;
    for (const std::string& code : codes) text += (text.empty() ? "" : " ") + code;
    ASSERT_TRUE(CListHolder::WriteListFile(folder.data(), 3, text));
    CListHolder lists;
    lists.ReadListFile(folder.data(), 3);
    EXPECT_EQ(std::vector<std::string>(lists.m_entries.begin(), lists.m_entries.begin() + k + 1),
              codes)
        << text.size() << " bytes";
  }
}

TEST(ListHolder, SplitEntryTakesLabelAndCodeFromBrackets) {
  const struct {
    const char* text;
    const char* label;
    const char* code;
  } cases[] = {
      {"IBM", "IBM", "IBM"},
      {"Name(0001.HK)", "Name", "0001.HK"},
      {"Name()", "Name", "Name"},        // brackets without a code: the code is the label
      {"Name(X)", "Name", "Name"},       // a one-character code is no code
      {"(0001.HK)", "old", "0001.HK"},   // no label before the bracket keeps the old one
      {"Name(0001.HK", "old", "older"},  // no closing bracket: both stay as they were
  };
  for (const auto& c : cases) {
    std::string label = "old", code = "older";
    CListHolder::SplitEntry(c.text, label, code);
    EXPECT_EQ(label, c.label) << c.text;
    EXPECT_EQ(code, c.code) << c.text;
  }
}

TEST(ListHolder, ListFilesAreNamedByTheirNumber) {
  EXPECT_EQ(ListFileName(3), "\\List3.csv");
  EXPECT_EQ(ListFileName(10), "\\List10.csv");
  EXPECT_EQ(ListFileName(20), "\\List20.csv");
  test::TempDataFolder folder;
  ASSERT_TRUE(CListHolder::WriteListFile(folder.data(), 10, "IBM 600011.SS"));
  const std::string bytes = folder.Read("List10.csv");
  EXPECT_NE(bytes.find("zx7No, IBM 600011.SS"), std::string::npos);
  CListHolder lists;
  lists.ReadListFile(folder.data(), 10);
  EXPECT_EQ(lists.m_entries[0], "IBM");
  EXPECT_EQ(lists.m_entries[1], "600011.SS");
}

// A list or a names file of 129 to 254 bytes has a one-byte length prefix that is a GBK lead
// byte; the prefix must not be read as part of the text.
TEST(ListHolder, ListsAndNamesOfEverySizeReadBackAsWritten) {
  test::TempDataFolder folder;
  for (int count : {1, 12, 13, 20, 24, 25, 60}) {
    std::string codes;
    for (int k = 0; k < count; ++k) codes += (k ? " " : "") + std::to_string(600000 + k) + ".SS";
    ASSERT_TRUE(CListHolder::WriteListFile(folder.data(), 4, codes));
    CListHolder lists;
    lists.ReadListFile(folder.data(), 4);
    EXPECT_EQ(lists.m_entries[0], "600000.SS") << count << " codes";
    EXPECT_EQ(lists.m_entries[static_cast<std::size_t>(count - 1)],
              std::to_string(600000 + count - 1) + ".SS")
        << count << " codes";
  }
  for (const std::string& name : {std::string("L"), std::string("银行"), std::string(9, 'N')}) {
    CListHolder lists;
    for (int k = 0; k < kListCount; ++k) lists.m_listNames[k] = name + std::to_string(k + 1);
    ASSERT_TRUE(lists.WriteListNames(folder.data()));
    CListHolder fresh;
    fresh.LoadListNames(folder.data());
    EXPECT_EQ(fresh.m_listNames, lists.m_listNames) << name;
  }
}

// Writes "\Options450.txt" with every default but the online choice and the live source.
void WriteOptions(const test::TempDataFolder& folder, const std::string& online,
                  const std::string& liveSource) {
  std::array<std::string, 13> f = {"Parameter Set 1",
                                   "K-Q\\EOD\\",
                                   "K-Q\\INTRADAY\\",
                                   "K-Q\\HIST\\",
                                   "400 Data",
                                   "Hist. and Delayed Quotes",
                                   online,
                                   "Data Source 1",
                                   liveSource,
                                   "Data Source 1",
                                   "",
                                   "URL 1",
                                   "Daily"};
  ASSERT_TRUE(WriteSettingsRecord(ResolveDataPath(folder.data(), kOptionsFile), f));
}

class ListLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteOptions(folder_, "Offline", "Data Source 2"); }
  CZorvanDoc& doc() { return *td_.doc; }
  test::TempDataFolder folder_;
  test::TestDocument td_;
};

TEST_F(ListLoadTest, AnEmptyListShowsItsMessageAndLoadsNothing) {
  LoadList(doc(), 4);  // no file at all
  CListHolder::WriteListFile(folder_.data(), 5, "   ");
  LoadList(doc(), 5);
  EXPECT_EQ(td_.ui.messages, (std::vector<std::string>{"请在个股行情表中输入股票代码",
                                                       "请在个股行情表中输入股票代码"}));
  EXPECT_TRUE(doc().lists.m_slotRows[0][0].empty());
}

TEST_F(ListLoadTest, OfflineListTakesTheNewestDayFileAndOnlyFortySlots) {
  const auto written =
      test::WriteDayFiles(folder_, {{"600011.SS", "600011.SS.csv"}, {"000001.SS", "000001.SS.csv"}},
                          "2010-01-04", "2006-03-02", 20);
  // 45 entries: the two real symbols, a bracketed name, then filler codes.
  std::string codes = "600011.SS Bank(000001.SS) Broken(600000.SS";
  for (int k = 3; k < 45; ++k) codes += " X" + std::to_string(k) + ".SS";
  ASSERT_TRUE(CListHolder::WriteListFile(folder_.data(), 7, codes));
  LoadList(doc(), 7);
  EXPECT_TRUE(td_.ui.messages.empty());

  const CListHolder& l = doc().lists;
  EXPECT_EQ(l.m_entries[44], "X44.SS");  // read, but beyond the 40 slots
  EXPECT_EQ(l.m_slotRows[39][0], "X39.SS");
  EXPECT_EQ(l.m_slotLabels[1], "Bank");
  EXPECT_EQ(l.m_slotRows[1][0], "000001.SS");
  EXPECT_TRUE(l.m_slotRows[2][0].empty());  // no closing bracket: no symbol
  EXPECT_TRUE(l.m_displayRows[2][0].empty());

  // The newest day file is 2 March 2006 (the clock says 3 March and there is no file for it).
  for (int slot : {0, 1}) {
    const std::string label = slot == 0 ? "600011.SS" : "000001.SS";
    const test::DailyRow& bar = written.at(label).at("2006-03-02");
    const ListRow& r = l.m_slotRows[slot];
    EXPECT_EQ(r[1], "20060302") << label;
    EXPECT_EQ(ParseReal(r[13]), ParseReal(bar.open)) << label;
    EXPECT_EQ(ParseReal(r[15]), ParseReal(bar.high)) << label;
    EXPECT_EQ(ParseReal(r[14]), ParseReal(bar.low)) << label;
    EXPECT_EQ(ParseReal(r[5]), ParseReal(bar.close)) << label;
    EXPECT_EQ(ParseReal(r[9]), ParseReal(bar.volume)) << label;
    // Offline display: date twice, then open, high, low, close, volume.
    const ListRow& d = l.m_displayRows[slot];
    const ListRow expected = {r[0], r[1], r[1], r[13], r[15], r[14], r[5], r[9]};
    EXPECT_EQ(d, expected) << label;
  }
  // A code without a line keeps empty quotes; the tracking template was created for the list.
  EXPECT_TRUE(l.m_slotRows[5][5].empty());
  EXPECT_NE(folder_.Read("List/List7Track.csv").find("X39.SS,,,,,,,,"), std::string::npos);
  EXPECT_EQ(folder_.Read("List/List7Track.csv").find("X40.SS"), std::string::npos);
}

TEST_F(ListLoadTest, OnlineDisplayRowsArrangeTheRawColumns) {
  CListHolder l;
  ListRow& r = l.m_slotRows[0];
  for (int k = 0; k < kListColumns; ++k) r[k] = "r" + std::to_string(k);
  r[4] = "3:00pm SGT";
  r[5] = "12.5CNY";
  l.m_slotRows[1][0] = "B.SS";  // a slot without quotes
  l.m_slotRows[1][14] = "1";    // a low without a high gives no range
  l.FillDisplayRows(true);
  const ListRow& d = l.m_displayRows[0];
  const std::vector<std::string> expected = {
      "r0", "r1",      "3:00pm ", "12.5", "r6(r7)", "r11", "r12", "r9",  "r10", "News", "r13",
      "r8", "r14~r15", "r16~r17", "r21",  "r22",    "r18", "r28", "r27", "r26", "r32"};
  EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 21), expected);
  EXPECT_TRUE(d[21].empty());
  EXPECT_EQ(l.m_displayRows[1][4], "()");
  EXPECT_TRUE(l.m_displayRows[1][12].empty());
  EXPECT_TRUE(l.m_displayRows[2][9].empty());  // empty slots stay empty
}

TEST_F(ListLoadTest, EditingAListRewritesItsFileAndAllTwentyNames) {
  CListHolder::WriteListFile(folder_.data(), 2, "KEEP.SS");
  CListHolder::WriteListFile(folder_.data(), 3, "IBM YHOO");
  const std::string list2 = folder_.Read("List2.csv");
  std::vector<std::string> shown;
  td_.ui.onDialog = [&shown](DialogModel& m) {
    if (DialogField* list = m.Find("list")) {
      // The list is picked by the number its label shows; 0 and 21 are no list.
      for (const char* none : {"0", "21"}) {
        m.SetValue("list", none);
        EXPECT_FALSE(m.Validate().empty()) << none;
      }
      m.SetValue("list", "3");
    } else {
      shown = {m.Value("codes"), m.Value("name")};
      m.SetValue("codes", "600011.SS 银行(000001.SS)");
      m.SetValue("name", "我的表");
    }
  };
  ASSERT_TRUE(doc().lists.EditLists(doc().ui(), doc().dataFolder()));
  EXPECT_EQ(shown, (std::vector<std::string>{"IBM YHOO", ""}));
  EXPECT_EQ(td_.ui.dialogTitles,
            (std::vector<std::string>{"选择一个表  ", "输入或修改股票代码表  "}));
  EXPECT_EQ(folder_.Read("List2.csv"), list2);
  const std::string list3 = folder_.Read("List3.csv");
  EXPECT_NE(list3.find(Utf8ToGbk("zx7No, 600011.SS 银行(000001.SS)")), std::string::npos);

  const std::string names = GbkToUtf8(folder_.Read("ListName.csv"));
  std::size_t markers = 0;
  for (std::size_t at = names.find("zx7No,"); at != std::string::npos;
       at = names.find("zx7No,", at + 1))
    ++markers;
  EXPECT_EQ(markers, 20u);
  EXPECT_NE(names.find("zx7No,zx7No,我的表zx7No,"), std::string::npos);
  EXPECT_EQ(doc().lists.m_menuTexts[2], "List 3: 我的表");
  EXPECT_EQ(doc().lists.m_menuTexts[3], "List 4");

  // The list reads back with the bracketed label.
  doc().lists.ReadListFile(folder_.data(), 3);
  EXPECT_EQ(doc().lists.m_entries[1], "银行(000001.SS)");
  CListHolder fresh;
  fresh.LoadListNames(folder_.data());
  EXPECT_EQ(fresh.m_listNames[2], "我的表");
}

TEST_F(ListLoadTest, CancellingEitherDialogWritesNothing) {
  td_.ui.dialogAnswer = false;
  EXPECT_FALSE(doc().lists.EditLists(doc().ui(), doc().dataFolder()));
  EXPECT_EQ(td_.ui.dialogTitles.size(), 1u);
  td_.ui.dialogAnswer = true;
  td_.ui.onDialog = [this](DialogModel& m) {
    if (!m.Find("list")) td_.ui.dialogAnswer = false;
  };
  EXPECT_FALSE(doc().lists.EditLists(doc().ui(), doc().dataFolder()));
  EXPECT_EQ(folder_.Read("List1.csv").find("zx7No"), std::string::npos);
  EXPECT_EQ(folder_.Read("ListName.csv").find("zx7No"), std::string::npos);
}

}  // namespace
}  // namespace tarvex
