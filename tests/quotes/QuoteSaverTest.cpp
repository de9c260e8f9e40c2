/*
 * Tests CQuoteSaver and the saving path that uses it. FormatDate rewrites normalised "D-Mon-YY"
 * dates into one of five named formats, and QuoteFileText renders a small fixed series in layouts
 * 0, 1 and 2. The save settings go through the dialog into saveQ.txt and back through
 * LoadSaveSettings. SaveQuotes writes the text to a file named from the entry label in the chosen
 * folder, and a final test checks that the saving flag stops RunAnalysis once the quotes are
 * loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/CQuoteSaver.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Each format name carries its example in parentheses and is matched whole; a bare "YYYYMMDD" is
// not recognised and leaves the date unchanged.
constexpr const char* kYmd = "YYYYMMDD(20040608)";
constexpr const char* kYmdShort = "YYMMDD(040608)";
constexpr const char* kDashed = "YYYY-M-D(2004-6-8)";
constexpr const char* kDayFirst = "D/M/YYYY(8/6/2004)";
constexpr const char* kSlashed = "YYYY/MM/DD(2004/06/08)";

TEST(QuoteSaverDates, EveryFormatOfNormalisedDates) {
  struct Case {
    const char* date;
    const char* format;
    const char* expected;
  } cases[] = {
      {"8-Jun-04", kYmd, "20040608"},
      {"8-Jun-04", kYmdShort, "040608"},
      {"8-Jun-04", kDashed, "2004-6-8"},
      {"8-Jun-04", kDayFirst, "8/6/2004"},
      {"8-Jun-04", kSlashed, "2004/06/08"},
      {"08-Jun-2004", kDashed, "2004-6-8"},
      {"30-Nov-2005", kYmd, "20051130"},
      {"25-Dec-99", kSlashed, "1999/12/25"},
      {"1-Jan-50", kYmd, "19500101"},
      {"31-Dec-49", kYmd, "20491231"},
      {"3-Mar-06", kYmdShort, "060303"},
      // Texts that are no normalised date, and unknown formats, stay as they are.
      {"  next", kYmd, "  next"},
      {"8-Foo-04", kYmd, "8-Foo-04"},
      {"8-Jun-04", "", "8-Jun-04"},
      {"8-Jun-04", "YYYYMMDD", "8-Jun-04"},
  };
  // Two-digit years pivot at 50: "1-Jan-50" becomes 1950 and "31-Dec-49" becomes 2049.
  for (const auto& c : cases)
    EXPECT_EQ(CQuoteSaver::FormatDate(c.date, c.format), c.expected) << c.date << " " << c.format;
}

// Four bars, newest first; bar 2 has no adjusted close, bar 3 a short date and its date in the
// second date text.
void FillSmallSeries(AnalysisPane& q) {
  // Bar 2 has a zero adjusted close, and bar 3's date field "x" is no date while its altDates
  // entry holds 28-Feb-06; the volumes 5e9 and 0.4 test integer output.
  q.ClearSeries();
  const char* dates[] = {"3-Mar-06", "2-Mar-06", "1-Mar-06", "x"};
  const char* alt[] = {"15:00", "", "", "28-Feb-06"};
  const double open[] = {10.5, 10.25, 9, 9.125};
  const double high[] = {11, 10.5, 9.5, 9.25};
  const double low[] = {10, 10, 8.5, 9};
  const double close[] = {10.75, 10.4, 9.2, 9.2};
  const double adj[] = {10.75, 10.2, 0, 1234567.8};
  const double volume[] = {12000, 5e9, 300, 0.4};
  for (int i = 0; i < 4; ++i) {
    q.dates[i] = dates[i];
    q.altDates[i] = alt[i];
    q.open[i] = open[i];
    q.high[i] = high[i];
    q.low[i] = low[i];
    q.close[i] = close[i];
    q.adjClose[i] = adj[i];
    q.volume[i] = volume[i];
  }
  q.barCount = 4;
}

// Layouts 0 and 1 drop bar 2 (its adjusted close is 0) and take bar 3's date from its second date
// text. Layout 0 writes the adjusted close as Close (10.2 rather than 10.4); layout 1 adds it as a
// last column. Values print with six significant digits (1234567.8 becomes 1.23457e+06) and volume
// 0.4 prints as 0.
TEST(QuoteSaverLayouts, EachLayoutByteForByte) {
  struct Case {
    int layout;
    const char* format;
    int header;
    const char* expected;
  } cases[] = {
      {0, kDashed, 1,
       "Date,Open,High,Low,Close,Volume\n"
       "2006-3-3,10.5,11,10,10.75,12000\n"
       "2006-3-2,10.25,10.5,10,10.2,5000000000\n"
       "2006-2-28,9.125,9.25,9,1.23457e+06,0\n"},
      {0, kYmd, 0,
       "20060303,10.5,11,10,10.75,12000\n"
       "20060302,10.25,10.5,10,10.2,5000000000\n"
       "20060228,9.125,9.25,9,1.23457e+06,0\n"},
      {1, kDayFirst, 1,
       "Date,Open,High,Low,Close,Volume,Adj.Close\n"
       "3/3/2006,10.5,11,10,10.75,12000,10.75\n"
       "2/3/2006,10.25,10.5,10,10.4,5000000000,10.2\n"
       "28/2/2006,9.125,9.25,9,9.2,0,1.23457e+06\n"},
      // Oldest first, only bars with a full date; the second date text is the time.
      {2, kSlashed, 1,
       "\"Date\",\"Time\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\n"
       "2006/03/02,,10.25,10.5,10,10.2,5000000000\n"
       "2006/03/03,15:00,10.5,11,10,10.75,12000\n"},
      {2, kYmdShort, 0,
       "060302,,10.25,10.5,10,10.2,5000000000\n"
       "060303,15:00,10.5,11,10,10.75,12000\n"},
  };
  test::TestDocument t;
  FillSmallSeries(t.doc->quotes);
  for (const auto& c : cases) {
    // A fresh saver for each case, so no setting carries over from the one before.
    CQuoteSaver saver;
    saver.m_layout = c.layout;
    saver.m_dateFormat = c.format;
    saver.m_headerLine = c.header;
    EXPECT_EQ(saver.QuoteFileText(t.doc->quotes), c.expected) << "layout " << c.layout;
  }
  // The series itself keeps its dates.
  EXPECT_EQ(t.doc->quotes.dates[0], "3-Mar-06");
}

TEST(QuoteSaverSettings, DialogWritesTheFileAndItReadsBack) {
  test::TempDataFolder folder;
  test::TestDocument t;
  const std::string target = folder.File("out");
  t.ui.onDialog = [&](DialogModel& m) {
    EXPECT_EQ(m.Title(), "说明存成哪种格式");
    EXPECT_EQ(m.Value("layout"), "0");  // no file yet: layout 0, no header, empty texts
    EXPECT_EQ(m.Value("header-line"), "0");
    EXPECT_EQ(m.Value("folder"), "");
    m.SetValue("layout", "2");
    m.SetValue("header-line", "1");
    m.SetValue("date-format", kYmdShort);
    m.SetValue("folder", target);
    m.SetValue("extension", "csv");
  };
  // The expected file holds an empty first field, then each setting followed by the same separator
  // text: layout, header flag, date format, folder and extension.
  ASSERT_TRUE(t.doc->saver.PrepareSave(t.doc->ui(), t.doc->dataFolder()));
  EXPECT_EQ(folder.Read("saveQ.txt"), "qBn46PuV,2qBn46PuV,1qBn46PuV,YYMMDD(040608)qBn46PuV," +
                                          target + "qBn46PuV,csvqBn46PuV,");
  CQuoteSaver again;
  again.LoadSaveSettings(folder.data());
  EXPECT_EQ(again.m_layout, 2);
  EXPECT_EQ(again.m_headerLine, 1);
  EXPECT_EQ(again.m_dateFormat, kYmdShort);
  EXPECT_EQ(again.m_folder, target);
  EXPECT_EQ(again.m_extension, "csv");

  // Cancel leaves the file alone; the dialog shows what the file holds.
  t.ui.onDialog = [&](DialogModel& m) {
    EXPECT_EQ(m.Value("layout"), "2");
    EXPECT_EQ(m.Value("date-format"), kYmdShort);
    m.SetValue("extension", "txt");
  };
  // A false dialog answer makes PrepareSave return false and keeps the earlier "csv" extension on
  // disk, although the dialog set "txt".
  t.ui.dialogAnswer = false;
  EXPECT_FALSE(t.doc->saver.PrepareSave(t.doc->ui(), t.doc->dataFolder()));
  EXPECT_NE(folder.Read("saveQ.txt").find("csvqBn46PuV,"), std::string::npos);
}

// Text before the first separator is ignored. An out-of-range layout or a flag other than "1"
// falls back to 0, and missing fields reset to empty, so the preset "stale" extension does not
// survive.
TEST(QuoteSaverSettings, HandWrittenAndDamagedFiles) {
  struct Case {
    const char* text;
    int layout, header;
    const char* format;
    const char* extension;
  } cases[] = {
      {"junk qBn46PuV,1qBn46PuV,1qBn46PuV,D/M/YYYY(8/6/2004)qBn46PuV,dqBn46PuV,prnqBn46PuV,", 1, 1,
       kDayFirst, "prn"},
      {"qBn46PuV,7qBn46PuV,yesqBn46PuV,", 0, 0, "", ""},  // layout out of range, flag not "1"
      {"", 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    test::TempDataFolder folder;
    folder.Write("saveQ.txt", c.text);
    CQuoteSaver saver;
    saver.m_extension = "stale";
    saver.LoadSaveSettings(folder.data());
    EXPECT_EQ(saver.m_layout, c.layout) << c.text;
    EXPECT_EQ(saver.m_headerLine, c.header) << c.text;
    EXPECT_EQ(saver.m_dateFormat, c.format) << c.text;
    EXPECT_EQ(saver.m_extension, c.extension) << c.text;
  }
}

struct SaveFixture {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  SaveFixture() {
    FillSmallSeries(doc.quotes);
    // Source 2 is a marker, so the tests can see whether a save changes m_quoteSource.
    doc.m_quoteSource = 2;
    doc.saver.m_layout = 0;
    doc.saver.m_dateFormat = kYmd;
    doc.saver.m_extension = "txt";
  }
};

// The file name is the label, a dot and the extension, and a trailing slash on the folder makes no
// difference.
TEST(QuoteSaverSave, FolderWithOrWithoutSlashGivesTheSameFile) {
  for (const char* tail : {"", "/"}) {
    SaveFixture f;
    fs::create_directories(f.folder.File("saved"));
    f.doc.saver.m_folder = f.folder.File("saved") + tail;
    f.doc.m_entryLabel = "000001.SS";
    ASSERT_TRUE(SaveQuotes(f.doc)) << tail;
    EXPECT_EQ(f.folder.Read("saved/000001.SS.txt"), f.doc.saver.QuoteFileText(f.doc.quotes));
    EXPECT_TRUE(f.t.ui.messages.empty());
    EXPECT_EQ(f.doc.m_quoteSource, 2);
  }
}

TEST(QuoteSaverSave, ExistingFileIsReplaced) {
  SaveFixture f;
  f.folder.Write("saved/X.txt", std::string(5000, 'z'));
  f.doc.saver.m_folder = f.folder.File("saved");
  f.doc.m_entryLabel = "X";
  ASSERT_TRUE(SaveQuotes(f.doc));
  EXPECT_EQ(f.folder.Read("saved/X.txt"), f.doc.saver.QuoteFileText(f.doc.quotes));
}

// A missing folder is neither created nor written to; the save returns false with one message and
// sets the source to 200.
TEST(QuoteSaverSave, MissingFolderSetsSource200AndWritesNothing) {
  SaveFixture f;
  f.doc.saver.m_folder = f.folder.File("nowhere");
  f.doc.m_entryLabel = "000001.SS";
  EXPECT_FALSE(SaveQuotes(f.doc));
  EXPECT_EQ(f.doc.m_quoteSource, 200);
  EXPECT_EQ(f.t.ui.messages, std::vector<std::string>{"There isn't " + f.folder.File("nowhere") +
                                                      " on the computer."});
  EXPECT_FALSE(fs::exists(f.folder.File("nowhere")));
}

// Labels with a path separator, "..", an empty label or a line feed each give one message, leave
// the source at 2 and write no file.
TEST(QuoteSaverSave, LabelsThatAreNoSingleFileNameAreRefused) {
  for (const char* label : {"../000001.SS", "a/b", "..", "", "x\ny"}) {
    SaveFixture f;
    fs::create_directories(f.folder.File("saved/inner"));
    f.doc.saver.m_folder = f.folder.File("saved/inner");
    f.doc.m_entryLabel = label;
    EXPECT_FALSE(SaveQuotes(f.doc)) << label;
    EXPECT_EQ(f.t.ui.messages.size(), 1u) << label;
    EXPECT_EQ(f.doc.m_quoteSource, 2) << label;
    // Nothing was written anywhere below the data folder but the folders made here.
    for (const auto& entry : fs::recursive_directory_iterator(f.folder.path()))
      EXPECT_TRUE(entry.is_directory()) << label << ": " << entry.path();
  }
}

// Source 9 reads the file written under Currency: ten records give nine bars in both runs. With
// saving set, the run stops after loading, so bar 3's zero volume is not raised to 0.1, nothing is
// redrawn and no scroll is pending, while m_runStamp is the same either way.
TEST(QuoteSaverRun, SavingFlagStopsTheRunAfterLoading) {
  // Ten currency lines with no volume: a full run floors bar 3's volume and redraws.
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  for (int day = 1; day <= 10; ++day)
    text +=
        "02/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/06,1.2,1.3,1.1,1.25,0\n";
  for (int saving : {1, 0}) {
    test::TempDataFolder folder;
    folder.Write("Currency/EURUSD.csv", text);
    test::TestDocument t;
    t.doc->m_entryLabel = t.doc->m_symbol = "EURUSD";
    t.doc->m_quoteSource = 9;
    t.doc->saver.m_saving = saving;
    RunAnalysis(*t.doc);
    EXPECT_EQ(t.doc->quotes.barCount, 9) << saving;
    EXPECT_EQ(t.doc->quotes.volume[3], saving ? 0.0 : 0.1) << saving;
    EXPECT_EQ(t.ui.redraws, saving ? 0 : 1) << saving;
    EXPECT_EQ(t.doc->m_scrollPending, saving ? 0 : 1) << saving;
    EXPECT_EQ(t.doc->m_runStamp, 8);
  }
}

}  // namespace
}  // namespace tarvex
