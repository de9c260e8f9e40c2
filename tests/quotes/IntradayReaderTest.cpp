/*
 * Checks how intraday text files become the newest-first series in `doc.quotes`. `IntradayRun`
 * writes a file into a temporary data folder, and its `Load` clears the series and runs
 * `LoadIntradayFile`. Each file starts with four header lines and then one tab-separated line per
 * period. The cases cover the five- and one-minute layouts, bar counts and their 380-bar cap,
 * missing or unsafe file names, a file path taken from a settings record, axis marks, and
 * malformed input. `ParseIntraday` is also called directly on download text, without a file.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "quotes/CIntradayReader.h"
#include "quotes/QuoteTestHelpers.h"
#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// Four lines the reader passes over before the first data line; a file holding only these gives no
// bars.
const std::string kHeader = "h1\nh2\nh3\nh4\n";

// A five-minute line: stamp "MM/DD HH:MM"-like text without "/" ("0303 0935"), then open,
// high, low, close, volume.
std::string FiveMinuteLine(int k, double close) {
  // Minutes after midnight, counted from 9:30 in five-minute steps; k = 5 gives 595, which is
  // stamp "0303 0955".
  const int minutes = 9 * 60 + 30 + 5 * k;
  // The prices hang on the close: with k = 5 and close 25 the open is 24, the high 26, the low 23
  // and the volume 105, the values the first test expects.
  return Format("0303 %02d%02d\t%g\t%g\t%g\t%g\t%d\n", minutes / 60 % 24, minutes % 60, close - 1,
                close + 1, close - 2, close, 100 + k);
}

// `doc` binds to `*t.doc`, so `t` must be declared before it; members are built in declaration
// order.
struct IntradayRun {
  test::TempDataFolder folder;
  test::TestDocument t;
  CZorvanDoc& doc = *t.doc;
  // Path choice "0" makes the label name the file "txt/<label>.txt" in the data folder.
  explicit IntradayRun(const std::string& label = "CSCO-5") {
    doc.m_intradayPathChoice = "0";
    doc.m_entryLabel = label;
  }
  void Load() {
    // The series is cleared first, so the counts seen come only from this load.
    doc.quotes.ClearSeries();
    LoadIntradayFile(doc);
  }
  const AnalysisPane& q() const { return doc.quotes; }
};

// The file lists the six lines oldest first; the series holds them newest first. The bar count
// comes out one below the number of lines, yet `dates[5]` still holds the oldest stamp.
TEST(IntradayReader, FiveMinuteFileNewestFirst) {
  IntradayRun run;
  std::string text = kHeader;
  for (int k = 0; k < 6; ++k) text += FiveMinuteLine(k, 20 + k);
  run.folder.Write("txt/CSCO-5.txt", text);
  run.Load();
  EXPECT_TRUE(run.t.ui.messages.empty());
  EXPECT_EQ(run.q().barCount, 5);
  EXPECT_EQ(run.q().dates[0], "03030955");  // blanks removed
  EXPECT_DOUBLE_EQ(run.q().adjClose[0], 25);
  EXPECT_DOUBLE_EQ(run.q().open[0], 24);
  EXPECT_DOUBLE_EQ(run.q().high[0], 26);
  EXPECT_DOUBLE_EQ(run.q().low[0], 23);
  EXPECT_DOUBLE_EQ(run.q().volume[0], 105);
  EXPECT_EQ(run.q().dates[5], "03030930");
}

// A label ending in "-1" reads each line as stamp, close, an unused field and volume. For the
// newest line (k = 3) that is close 33 and volume 10.
TEST(IntradayReader, OneMinuteLayoutAndPriceFill) {
  IntradayRun run("CSCO-1");
  std::string text = kHeader;
  for (int k = 0; k < 4; ++k) text += Format("stamp%d\t%d\tignored\t%d\n", k, 30 + k, 7 + k);
  run.folder.Write("txt/CSCO-1.txt", text);
  run.Load();
  EXPECT_EQ(run.q().barCount, 3);
  EXPECT_DOUBLE_EQ(run.q().adjClose[0], 33);
  EXPECT_DOUBLE_EQ(run.q().volume[0], 10);
  // A one-minute line has no open, high or low: they take the close.
  EXPECT_DOUBLE_EQ(run.q().open[0], 33);
  EXPECT_DOUBLE_EQ(run.q().high[0], 33);
  EXPECT_DOUBLE_EQ(run.q().low[0], 33);
}

// With data lines `s<k>` and close k, n lines give n - 1 bars. Ten lines whose tenth close is 0
// give 9 bars, and the newest close is 9.
TEST(IntradayReader, LineCountsAndSkippedLines) {
  struct Case {
    const char* name;
    int lines;
    int zeroCloseLine;  // -1: none
    int barCount;
    double newestClose;
  };
  const Case cases[] = {
      {"only the header", 0, -1, 0, 0},
      {"two lines", 2, -1, 1, 0},
      {"three lines", 3, -1, 2, 3},
      {"500 lines: 380 bars from the newest 410", 500, -1, 380, 500},
      {"a zero close is passed over", 10, 9, 9, 9},
  };
  for (const auto& c : cases) {
    IntradayRun run("X-30");
    std::string text = kHeader;
    for (int k = 1; k <= c.lines; ++k)
      text += Format("s%d\t1\t2\t0.5\t%d\t9\n", k, k - 1 == c.zeroCloseLine ? 0 : k);
    run.folder.Write("txt/X-30.txt", text);
    run.Load();
    EXPECT_EQ(run.q().barCount, c.barCount) << c.name;
    // With fewer than two bars the newest close is not checked.
    if (c.barCount >= 2) {
      EXPECT_DOUBLE_EQ(run.q().adjClose[0], c.newestClose) << c.name;
    }
    EXPECT_LE(run.q().barCount, 380) << c.name;
  }
}

TEST(IntradayReader, MissingFileShowsItsPath) {
  // A batch run (1) loads silently. Otherwise exactly one message is shown: the full path of the
  // missing file followed by the fixed text.
  for (int batch : {-1, 1}) {
    IntradayRun run("NONE-5");
    run.doc.m_batchRun = batch;
    run.Load();
    EXPECT_EQ(run.doc.intradayReader.m_readResult, -1);
    EXPECT_EQ(run.q().barCount, 0);
    if (batch == 1) {
      EXPECT_TRUE(run.t.ui.messages.empty());
    } else {
      ASSERT_EQ(run.t.ui.messages.size(), 1u);
      EXPECT_EQ(run.t.ui.messages[0], run.folder.File("txt/NONE-5.txt") + "股价文件不存在!");
    }
  }
}

TEST(IntradayReader, UnsafeLabelIsAFileThatDoesNotExist) {
  // These labels climb out of the folder or name a subfolder. Even though "x-5.txt" exists at the
  // folder root, none of them loads it.
  for (const char* label : {"../x-5", "..", "a/b-5"}) {
    IntradayRun run(label);
    run.folder.Write("x-5.txt", kHeader + FiveMinuteLine(0, 1) + FiveMinuteLine(1, 2) +
                                    FiveMinuteLine(2, 3) + FiveMinuteLine(3, 4));
    run.Load();
    EXPECT_EQ(run.doc.intradayReader.m_readResult, -1) << label;
    EXPECT_EQ(run.q().barCount, 0) << label;
    ASSERT_EQ(run.t.ui.messages.size(), 1u) << label;
  }
}

// Choice "3" takes a prefix and a suffix from "FilePathIntra.txt" and puts the label between them:
// "intra/pre_" + "IBM-60" + ".dat". Five lines give 4 bars.
TEST(IntradayReader, SpecifiedPathSurroundsTheLabel) {
  IntradayRun run("IBM-60");
  run.doc.m_intradayPathChoice = "3";
  std::string text = kHeader;
  for (int k = 0; k < 5; ++k) text += FiveMinuteLine(k, 10 + k);
  run.folder.Write("intra/pre_IBM-60.dat", text);
  const std::array<std::string, 2> slot{run.folder.File("intra/pre_"), ".dat"};
  ASSERT_TRUE(WriteSettingsRecord(ResolveDataPath(run.folder.data(), "\\FilePathIntra.txt"), slot));
  run.Load();
  EXPECT_EQ(run.q().barCount, 4);

  // A slot without its suffix field names no file.
  IntradayRun half("IBM-60");
  half.doc.m_intradayPathChoice = "3";
  // The record's last field is empty, so no path is formed, and the message carries only the fixed
  // text.
  half.folder.Write("FilePathIntra.txt", "qBn46PuV," + half.folder.File("intra/pre_") + ",");
  half.Load();
  EXPECT_EQ(half.doc.intradayReader.m_readResult, -1);
  ASSERT_EQ(half.t.ui.messages.size(), 1u);
  EXPECT_EQ(half.t.ui.messages[0], "股价文件不存在!");
}

// Stamps are listed newest first but written oldest first. For "A-60" the part "04" covers bars 0
// and 1 and "03" covers bars 2 and 3, so the first mark sits on bar 1 with text "04". For "A-1"
// the part differs on every bar, so the mark is on bar 0.
TEST(IntradayReader, AxisMarksWhereTheStampPartChanges) {
  struct Case {
    std::string label;
    std::array<const char*, 4> stamps;  // newest first
    int firstMark;
    const char* text;
  };
  const Case cases[] = {
      {"A-60", {"04 10:00", "04 09:00", "03 15:00", "03 14:00"}, 1, "04"},
      {"A-5", {"10:10:05", "10:10:00", "10:09:55", "10:09:50"}, 1, "10"},
      {"A-1", {"xx10:31", "xx10:30", "xx10:29", "xx10:28"}, 0, "31"},
      {"A-w", {"2006 w2", "2006 w1", "2005 w52", "2005 w51"}, 1, "2006"},
      {"A-30", {"03/03/06 10:00", "03/03/06 09:30", "03/02/05 15:00", "03/02/05 14:30"}, 1, "06"},
  };
  for (const auto& c : cases) {
    test::TestDocument t;
    std::string text = kHeader;
    for (int k = 3; k >= 0; --k) text += Format("%s\t1\t1\t1\t1\t1\n", c.stamps[k]);
    t.doc->quotes.ClearSeries();
    // The text goes straight into the download buffer, and the label passed to `ParseIntraday`
    // picks the stamp layout.
    test::SetDownloadText(t.doc->quotes, text);
    CIntradayReader::ParseIntraday(t.doc->quotes, c.label);
    EXPECT_EQ(t.doc->quotes.axisMarkBar[0], c.firstMark) << c.label;
    EXPECT_EQ(t.doc->quotes.axisMarkText[0], c.text) << c.label;
  }
}

// Each case must only finish with the expected count. Five 39-character stamps are all refused.
// The mixed text adds four lines with an empty stamp, which are skipped, and four with 38
// characters, which are kept: 3 bars. More than 400000 bytes stops at the 380-bar cap.
TEST(IntradayReader, BadInputNeverCrashes) {
  struct Case {
    const char* name;
    std::string text;
    int barCount;
  };
  std::string binary;
  for (int i = 0; i < 50000; ++i) binary += static_cast<char>((i * 73 + 5) % 256);
  std::string longStamps = kHeader;
  for (int k = 0; k < 5; ++k) longStamps += std::string(39, 'S') + "\t1\t1\t1\t1\t1\n";
  std::string mixed = longStamps;
  for (int k = 0; k < 4; ++k)
    mixed += "\t1\t1\t1\t1\t1\n" + std::string(38, 'S') + "\t1\t2\t1\t3\n";
  std::string huge = kHeader;
  while (huge.size() < 400000) huge += "s\t1\t1\t1\t1\t1\n";
  const Case cases[] = {
      {"empty", "", 0},
      {"binary", binary, 0},
      {"stamps longer than 38 characters", longStamps, 0},
      {"empty stamps skipped, 38 characters kept", mixed, 3},
      {"no tabs: four stamps without prices", kHeader + "a\nb\nc\nd\n", 2},
      {"larger than the read limit", huge, 380},
  };
  for (const auto& c : cases) {
    IntradayRun run("B-15");
    run.folder.Write("txt/B-15.txt", c.text);
    run.Load();
    EXPECT_EQ(run.q().barCount, c.barCount) << c.name;
  }
}

}  // namespace
}  // namespace tarvex
