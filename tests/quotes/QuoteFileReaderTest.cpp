/*
 * Tests how ReadQuoteFile turns downloaded comma-separated text into the analysis pane's series,
 * newest record first. Each case goes through the Read helper, which clears the pane, places the
 * text in its download buffer and calls the reader with a symbol label; the label picks between
 * the plain layout and the Indian exchange layouts. The cases pin down how many records are
 * counted and kept, which records are dropped, how long a volume may be, when the history counts
 * as loaded, and that malformed, oversized or binary text leaves only sound bars.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/CZorvanDoc.h"
#include "quotes/QuoteFileReader.h"
#include "quotes/QuoteTestHelpers.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// A plain-layout line for day `d` of June 2004: prices around 10 + d.
std::string PlainLine(int d, const std::string& volume = "1000") {
  // For d = 4 the line reads "06/04/04,14.5,14.9,14.1,14.7,1000" plus a line feed; the 128-byte
  // buffer holds the date and prices, and the volume is appended as a string so it can be of any
  // length.
  char text[128];
  std::snprintf(text, sizeof text, "06/%02d/04,%d.5,%d.9,%d.1,%d.7,", d, 10 + d, 10 + d, 10 + d,
                10 + d);
  return text + volume + "\n";
}

std::string PlainFile(int lines) {
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  for (int d = 1; d <= lines; ++d) text += PlainLine(d);
  return text;
}

// Members are initialised in declaration order, so `t` exists before `q` binds to its pane;
// `historyLoaded` keeps the reader's return value for the loaded-history test.
struct Read {
  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  bool historyLoaded = false;
  explicit Read(const std::string& text, const std::string& label = "EURUSD") {
    q.ClearSeries();
    test::SetDownloadText(q, text);
    historyLoaded = ReadQuoteFile(q, label, t.doc->ui());
  }
};

// Four records give three counted bars; the oldest still fills index 3. The file's Close column
// lands in adjClose and close stays zero.
TEST(ReadQuoteFile, PlainLayoutStoresNewestFirstAndLeavesTheOldestUncounted) {
  Read r(PlainFile(4));
  EXPECT_EQ(r.q.barCount, 3);
  EXPECT_EQ(r.q.dates[0], "04-Jun-04");
  EXPECT_EQ(r.q.dates[3], "01-Jun-04");  // kept, not counted
  EXPECT_DOUBLE_EQ(r.q.open[0], 14.5);
  EXPECT_DOUBLE_EQ(r.q.high[0], 14.9);
  EXPECT_DOUBLE_EQ(r.q.low[0], 14.1);
  EXPECT_DOUBLE_EQ(r.q.adjClose[0], 14.7);
  EXPECT_DOUBLE_EQ(r.q.volume[0], 1000);
  EXPECT_EQ(r.q.close[0], 0.0);  // the reader writes no close
  EXPECT_TRUE(r.t.ui.messages.empty());
}

TEST(ReadQuoteFile, RecordCountsAndLimits) {
  struct Case {
    const char* name;
    int lines;
    int barCount;
    const char* newest;
    const char* oldestKept;
  };
  // With two records nothing is stored, so index 2 reads as an empty date; with three, the oldest
  // sits at index 2 behind two counted bars.
  const Case cases[] = {
      {"two records store nothing", 2, 0, "", ""},
      {"three records give two counted bars", 3, 2, "03-Jun-04", "01-Jun-04"},
  };
  for (const auto& c : cases) {
    Read r(PlainFile(c.lines));
    EXPECT_EQ(r.q.barCount, c.barCount) << c.name;
    EXPECT_EQ(r.q.dates[0], c.newest) << c.name;
    EXPECT_EQ(r.q.dates[2], c.oldestKept) << c.name;
  }
  // 500 lines: only the newest 380 records are looked at.
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  // Opens run 1 to 500, so the newest 380 records are 500 down to 121: 379 are counted, 121 is
  // kept at index 379, and index 380 stays zero.
  for (int k = 0; k < 500; ++k) text += "01/02/03," + std::to_string(k + 1) + ",1,1,1,5\n";
  Read big(text);
  EXPECT_EQ(big.q.barCount, 379);
  EXPECT_DOUBLE_EQ(big.q.open[0], 500);
  EXPECT_DOUBLE_EQ(big.q.open[379], 121);
  EXPECT_EQ(big.q.open[380], 0.0);
}

TEST(ReadQuoteFile, RecordsWithoutAPositivePriceAreDropped) {
  std::string text = "Date,Open,High,Low,Close,Volume\n";
  text += PlainLine(1) + PlainLine(2);
  text += "06/03/04,0,1,1,1,5\n";              // open 0
  text += "06/04/04,null,null,null,null,0\n";  // no trading
  text += PlainLine(5) + PlainLine(6);
  // The records with open 0, with null prices and with close -2 all go, leaving June 6, 5, 2 and
  // 1: four stored, three counted.
  text += "06/07/04,1,1,1,-2,5\n";  // negative close: the newest record is dropped too
  Read r(text);
  EXPECT_EQ(r.q.barCount, 3);
  EXPECT_EQ(r.q.dates[0], "06-Jun-04");
  EXPECT_EQ(r.q.dates[1], "05-Jun-04");
  EXPECT_EQ(r.q.dates[2], "02-Jun-04");
  EXPECT_EQ(r.q.dates[3], "01-Jun-04");
  EXPECT_TRUE(r.q.dates[4].empty());  // no leftover of a dropped record
  EXPECT_EQ(r.q.adjClose[4], 0.0);
}

TEST(ReadQuoteFile, VolumeSpanDecidesBetweenVolumeEmptyAndBadFormat) {
  struct Case {
    std::string volume;
    double stored;
    bool rejected;
  };
  // The volume span length decides: up to 13 characters is stored, 14 leaves the volume zero, and
  // 15 or more rejects the whole text with one message.
  const Case cases[] = {
      {"1234567890123", 1234567890123.0, false},  // 13 characters: taken
      {"", 0.0, false},                           // empty span: empty volume
      {"12345678901234", 0.0, false},             // 14: volume left empty
      {"123456789012345", 0.0, true},             // 15: not a quote file
      {std::string(5000, '7'), 0.0, true},        // absurd length
  };
  for (const auto& c : cases) {
    // The volume under test is on the fourth line, which is the newest record and so lands at
    // index 0.
    std::string text = "Date,Open,High,Low,Close,Volume\n" + PlainLine(1) + PlainLine(2);
    text += PlainLine(3) + PlainLine(4, c.volume);
    Read r(text);
    if (c.rejected) {
      EXPECT_EQ(r.q.barCount, 0) << c.volume.size();
      EXPECT_TRUE(r.q.dates[0].empty());
      ASSERT_EQ(r.t.ui.messages.size(), 1u);
      EXPECT_EQ(r.t.ui.messages[0], "The data format is not correct.");
    } else {
      EXPECT_EQ(r.q.barCount, 3) << c.volume.size();
      EXPECT_DOUBLE_EQ(r.q.volume[0], c.stored) << c.volume.size();
      EXPECT_TRUE(r.t.ui.messages.empty());
    }
  }
}

TEST(ReadQuoteFile, IndianExchangeLayoutByLabel) {
  // Symbol, series, date (four-digit year), two skipped fields, then the prices and volume.
  std::string text = "Symbol,Series,Date,Prev,Last,Open,High,Low,Close,Volume\n";
  // The label's ".NS" suffix selects this layout; the third record has an extra field after its
  // volume and still gives 7000.
  text += "INFY,EQ,07-Jun-2004,1,2,100,110,90,105,5000\n";
  text += "INFY,EQ,08-Jun-2004,1,2,101,111,91,106,6000\n";
  text += "INFY,EQ,09-Jun-2004,1,2,102,112,92,107,7000,extra\n";
  text += "INFY,EQ,10-Jun-2004,1,2,103,113,93,108,8000\n";
  Read r(text, "INFY.NS");
  EXPECT_EQ(r.q.barCount, 3);
  EXPECT_EQ(r.q.dates[0], "10-Jun-04");
  EXPECT_EQ(r.q.dates[1], "09-Jun-04");
  EXPECT_DOUBLE_EQ(r.q.open[1], 102);
  EXPECT_DOUBLE_EQ(r.q.high[1], 112);
  EXPECT_DOUBLE_EQ(r.q.low[1], 92);
  EXPECT_DOUBLE_EQ(r.q.adjClose[1], 107);
  EXPECT_DOUBLE_EQ(r.q.volume[1], 7000);  // the volume runs to the line end

  // A page with a "Market" column has its date one field later.
  std::string market = "Market,Symbol,Series,Date,Prev,Last,Open,High,Low,Close,Volume\n";
  for (int d = 1; d <= 4; ++d)
    market += "NSE,SBI,EQ,0" + std::to_string(d) + "-Dec-1999,0,0,5,6,4," + std::to_string(5 + d) +
              ",10\n";
  // The ".BO" label with a Market header column shifts the date one field on; day 4's close is 5 +
  // 4 = 9.
  Read m(market, "SBI.BO");
  EXPECT_EQ(m.q.barCount, 3);
  EXPECT_EQ(m.q.dates[0], "04-Dec-99");
  EXPECT_DOUBLE_EQ(m.q.adjClose[0], 9);

  // Only the century of the year goes: a day or a year that reads "19" or "20" stays.
  std::string recent = "Symbol,Series,Date,Prev,Last,Open,High,Low,Close,Volume\n";
  // Stored order follows the file, not the date value: the last line, 20 Feb 1920, comes out first
  // as "20-Feb-20".
  for (const char* date : {"19-Jun-2019", "20-Dec-2019", "19-Jan-2020", "20-Feb-1920"})
    recent += std::string("INFY,EQ,") + date + ",1,2,100,110,90,105,5000\n";
  Read y(recent, "INFY.NS");
  ASSERT_EQ(y.q.barCount, 3);
  EXPECT_EQ(y.q.dates[0], "20-Feb-20");
  EXPECT_EQ(y.q.dates[1], "19-Jan-20");
  EXPECT_EQ(y.q.dates[2], "20-Dec-19");
  EXPECT_EQ(y.q.dates[3], "19-Jun-19");

  // The download component names the specified Indian source explicitly.
  test::TestDocument t;
  test::SetDownloadText(t.doc->quotes, text);
  // The final true argument asks for the Indian layout although the label "INFY" has no exchange
  // suffix.
  ReadQuoteFile(t.doc->quotes, "INFY", t.doc->ui(), true);
  EXPECT_EQ(t.doc->quotes.barCount, 3);
}

// Five records leave the history unloaded and six mark it loaded.
TEST(ReadQuoteFile, MoreThanFiveBarsMarkTheHistoryLoaded) {
  Read few(PlainFile(5));
  EXPECT_FALSE(few.historyLoaded);
  Read many(PlainFile(6));
  EXPECT_TRUE(many.historyLoaded);
}

TEST(ReadQuoteFile, BadInputNeverCrashesAndStoresOnlyWhatIsSound) {
  struct Case {
    const char* name;
    std::string text;
    int barCount;
  };
  // The tail is a fixed, repeatable byte sequence covering all 256 values, not text.
  std::string binary = "Date,Open\n";
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  // The text outgrows the download buffer by at least 1000 bytes, and the result is capped at 379
  // counted bars, as with the 500-line case.
  std::string huge = "Date,Open,High,Low,Close,Volume\n";
  while (huge.size() < AnalysisPane::kDownloadBufferSize + 1000) huge += PlainLine(9);
  const Case cases[] = {
      {"empty", "", 0},
      {"header only, no line feed", "Date,Open,High,Low,Close,Volume", 0},
      {"no commas at all", "header\nline one\nline two\nline three\nline four\n", 0},
      {"blank lines between records",
       "h\n\n" + PlainLine(1) + "\n\n" + PlainLine(2) + "\n" + PlainLine(3) + "\r\n", 2},
      {"lines with too few commas", "h\n06/01/04,1,2\n06/02/04\n06/03/04,1\n06/04/04,1,1,1\n", 0},
      {"non-numeric prices", "h\n" + std::string(4, 'x') + ",a,b,c,d,e\nq,w,e,r,t,y\n1,2,3\n", 0},
      {"absurd field lengths",
       "h\n" + std::string(20000, '1') + "," + std::string(20000, '2') + ",1,1,1,1\n" +
           PlainLine(2) + PlainLine(3) + PlainLine(4),
       3},
      {"truncated last line", PlainFile(4) + "06/05/04,1", 3},
      {"binary bytes", binary, 0},
      {"zero byte ends the text", PlainFile(4) + std::string(1, '\0') + PlainLine(9), 3},
      {"larger than the buffer", huge, 379},
  };
  for (const auto& c : cases) {
    Read r(c.text);
    EXPECT_EQ(r.q.barCount, c.barCount) << c.name;
    // Guards against a negative count slipping through on any malformed input.
    EXPECT_GE(r.q.barCount, 0) << c.name;
  }
}

}  // namespace
}  // namespace tarvex
