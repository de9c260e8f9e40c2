#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "document/QuoteLoading.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/Text.h"
#include "quotes/DateRules.h"
#include "quotes/HistoryFileLoader.h"
#include "quotes/HistoryImport.h"
#include "quotes/HistoryReader.h"
#include "quotes/HistoryStore.h"
#include "quotes/PriceAdjustment.h"
#include "quotes/QuoteTestHelpers.h"
#include "support/HistoryLayouts.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using Rows = std::vector<test::DailyRow>;

// The newest `count` rows of a carried history that hold every price, oldest first.
Rows Bars(const char* history, std::size_t count) {
  Rows rows;
  for (const test::DailyRow& r : test::ReadHistory(history))
    if (r.HasAllPrices()) rows.push_back(r);
  rows.erase(rows.begin(), rows.end() - static_cast<long>(std::min(count, rows.size())));
  return rows;
}

Rows Cat(const Rows& a, const Rows& b) {
  Rows out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

Rows Slice(const Rows& rows, std::size_t from, std::size_t to) {
  return Rows(rows.begin() + static_cast<long>(from), rows.begin() + static_cast<long>(to));
}

std::vector<std::string> Dates(const std::vector<HistoryRow>& rows) {
  std::vector<std::string> dates;
  for (const HistoryRow& r : rows) dates.push_back(IsoDate(r.date));
  return dates;
}

std::vector<std::string> Dates(const Rows& rows) {
  std::vector<std::string> dates;
  for (const test::DailyRow& r : rows) dates.push_back(r.date);
  return dates;
}

HistoryRows ReadOne(const std::string& text, std::size_t newest = 0) {
  const std::vector<HistoryRows> groups =
      ReadHistoryBytes(text, newest ? "X" : "", nullptr, newest);
  return groups.size() == 1 ? groups[0] : HistoryRows();
}

// Rows out of date order, as traders' files come: the reader puts every one in date order with
// each date once and says what it changed; the read of the newest bars agrees with it.
TEST(HistoryOrder, RowsInAnyOrderReadAsTheSortedHistory) {
  const Rows base = Bars("600519.SS.csv", 60);
  ASSERT_EQ(base.size(), 60u);
  Rows shuffled = base;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  Rows withoutRow10 = base;
  withoutRow10.erase(withoutRow10.begin() + 10);
  Rows newestFirst(base.rbegin() + 1, base.rend());
  const struct {
    const char* name;
    Rows rows;
    bool reordered;
    std::size_t twice;
  } cases[] = {
      {"oldest first", base, false, 0},
      {"newest first", Rows(base.rbegin(), base.rend()), false, 0},
      {"an old row appended", Cat(withoutRow10, {base[10]}), true, 0},
      {"newest first, today's row at the bottom", Cat(newestFirst, {base.back()}), true, 0},
      {"two downloads overlapping", Cat(Slice(base, 0, 40), Slice(base, 30, 60)), true, 10},
      {"the newer block first", Cat(Slice(base, 30, 60), Slice(base, 0, 30)), true, 0},
      {"shuffled", shuffled, true, 0},
      {"a row twice in a row", Cat(Slice(base, 0, 21), Slice(base, 20, 60)), false, 1},
  };
  for (const auto& c : cases) {
    const std::string text = test::PlainText(c.rows);
    const HistoryRows read = ReadOne(text);
    EXPECT_EQ(Dates(read.rows), Dates(base)) << c.name;
    EXPECT_EQ(read.reordered, c.reordered) << c.name;
    EXPECT_EQ(read.datesTwice, c.twice) << c.name;
    const HistoryRows newest = ReadOne(text, 15);
    EXPECT_EQ(Dates(newest.rows), Dates(Slice(base, 45, 60))) << c.name;
  }
}

// A date given twice with other prices: the later row of the file is kept, whichever way the
// file runs.
TEST(HistoryOrder, OfADateGivenTwiceTheLaterRowIsKept) {
  const Rows base = Bars("600036.SS.csv", 30);
  test::DailyRow corrected = base[12];
  corrected.close = corrected.adjClose = "99.5";
  corrected.high = "120";
  for (bool newestFirst : {false, true}) {
    Rows rows = newestFirst ? Rows(base.rbegin(), base.rend()) : base;
    rows.insert(rows.begin() + 20, corrected);
    const HistoryRows read = ReadOne(test::PlainText(rows));
    ASSERT_EQ(read.rows.size(), 30u) << newestFirst;
    EXPECT_EQ(read.datesTwice, 1u);
    EXPECT_DOUBLE_EQ(read.rows[12].close, 99.5) << newestFirst;
    // The row before it in the file is the one dropped.
    rows.insert(rows.begin() + 21, base[12]);
    EXPECT_DOUBLE_EQ(ReadOne(test::PlainText(rows)).rows[12].close,
                     std::atof(base[12].close.c_str()))
        << newestFirst;
  }
}

TEST(HistoryOrder, RowsThatAreNoBarsAreCountedByFaultWithTheirLines) {
  const std::string text =
      "Date,Open,High,Low,Close,Volume\n"      // line 1
      "2024-07-01,10,11,9,10.5,100\n"          // 2: a bar
      "2024-07-02,10,11,9,10.5,-5\n"           // 3: negative volume
      "2024-07-03,0,11,9,10.5,100\n"           // 4: a price of 0
      "2024-07-04,10,9,11,10.5,100\n"          // 5: high below low
      "2023-02-29,10,11,9,10.5,100\n"          // 6: no such day
      "2024-07-05,null,null,null,null,null\n"  // 7: no number
      "2024-07,10,11,9,10.5,100\n"             // 8: no date of a form read
      "2024-07-08,10,11,9,-1,100\n"            // 9: a price below 0
      "2024-07-09,10,11,9,10.5,\n";            // 10: no volume is a volume of 0
  const HistoryRows read = ReadOne(text);
  EXPECT_EQ(Dates(read.rows), (std::vector<std::string>{"2024-07-01", "2024-07-09"}));
  EXPECT_EQ(read.skipped(), 7u);
  EXPECT_EQ(read.skippedRows.Describe("line"),
            "a date in none of the forms read: line 8; a date that does not exist: line 6; a "
            "price that is no number: line 7; a price of 0 or below: lines 4, 9; high below "
            "low: line 5; negative volume: line 3");
  // A file of one order that holds them still reads its newest bars from its end.
  EXPECT_EQ(Dates(ReadOne(text, 1).rows), (std::vector<std::string>{"2024-07-09"}));
}

// A price whose adjusted close is 1e300 times its close would load as infinity: no bar, in the
// history reader and in the web download's parser alike.
TEST(HistoryOrder, AdjustedPricesBeyondAnyNumberAreNoBar) {
  const HistoryRows read = ReadOne(
      "Date,Open,High,Low,Close,Adj Close,Volume\n"
      "2024-07-01,1,2,0.5,1e-300,1e300,10\n"
      "2024-07-02,10,11,9,10.5,10.5,100\n");
  EXPECT_EQ(Dates(read.rows), (std::vector<std::string>{"2024-07-02"}));
  EXPECT_EQ(read.skippedRows.count[static_cast<std::size_t>(RowFault::kAdjustedNotFinite)], 1u);

  test::TestDocument t;
  AnalysisPane& q = t.doc->quotes;
  q.ClearSeries();
  test::SetDownloadText(q,
                        "Date,Open,High,Low,Close,Volume,Adj Close\n"
                        "2024-07-03,10,11,9,10.5,100,10.5\n"
                        "2024-07-02,1,2,0.5,1e-300,10,1e300\n"
                        "2024-07-01,10,11,9,10.5,100,10.5\n");
  t.doc->downloader.ParseHistory(QuoteRequestOf(*t.doc), t.doc->quotes);
  ASSERT_EQ(q.barCount, 2);
  EXPECT_EQ(q.dates[1], "01-Jul-2024");
  for (int bar = 0; bar < 2; ++bar) EXPECT_TRUE(std::isfinite(q.open[bar]));
}

// A day-first history whose only telling date (13/01/2000) is its oldest: the newest bars and
// the whole read agree on day first.
TEST(HistoryOrder, TheDayFirstOrderIsDecidedFromTheWholeFile) {
  std::string text = "Date,Open,High,Low,Close,Volume\n13/01/2000,10,11,9,10.5,100\n";
  std::vector<std::string> expected = {"2000-01-13"};
  for (int year = 2001; year <= 2012; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= 12; ++day) {
        text += Format("%d/%d/%d,10,11,9,10.5,100\n", day, month, year);
        expected.push_back(Format("%04d-%02d-%02d", year, month, day));
      }
  EXPECT_EQ(Dates(ReadOne(text).rows), expected);
  test::TempDataFolder folder;
  folder.Write("HIST/X.csv", text);
  const HistoryFileRead newest = ReadHistoryFile(folder.File("HIST/X.csv"), "X", 3);
  ASSERT_EQ(newest.symbols.size(), 1u);
  EXPECT_EQ(Dates(newest.symbols[0].rows),
            (std::vector<std::string>{"2012-12-10", "2012-12-11", "2012-12-12"}));
}

// The bars of HIST/SYMBOL.csv, read whole.
std::vector<HistoryRow> Stored(const test::TempDataFolder& folder, const std::string& symbol) {
  std::vector<HistoryRow> rows;
  std::string error;
  EXPECT_TRUE(HistoryStore(folder.data()).ReadRows(symbol, rows, error)) << error;
  return rows;
}

ImportSummary Import(const test::TempDataFolder& folder, const std::vector<std::string>& paths,
                     ImportOptions options = {}) {
  test::RecordingUserInterface ui;
  return ImportHistories(folder.data(), paths, 0, ui, options);
}

// The usual daily update, one row, adds to a stored history; an older or overlapping file adds
// what is new, corrects what differs and keeps the rest; --replace replaces on purpose.
TEST(HistoryStore, UpdatesAddCorrectAndKeep) {
  test::TempDataFolder folder;
  const Rows rows = Bars("000001.SS.csv", 3137);
  ASSERT_EQ(rows.size(), 3137u);
  folder.Write("in/000001.SS.csv", test::PlainText(Slice(rows, 0, 3136)));
  ASSERT_TRUE(Import(folder, {folder.File("in/000001.SS.csv")}).refused.empty());
  folder.Write("update/000001.SS.csv", test::PlainText({rows.back()}));
  ImportSummary s = Import(folder, {folder.File("update/000001.SS.csv")});
  EXPECT_EQ(s.Line(),
            "Import: 1 file read, 1 symbol written, 1 row, 0 rows skipped, 0 files "
            "refused.");
  EXPECT_EQ(Dates(Stored(folder, "000001.SS")), Dates(rows));

  // An older piece with one day's prices corrected.
  Rows older = Slice(rows, 100, 200);
  older[5].close = "1234.5";
  folder.Write("older/000001.SS.csv", test::PlainText(older));
  s = Import(folder, {folder.File("older/000001.SS.csv")});
  EXPECT_EQ(s.Line(),
            "Import: 1 file read, 1 symbol written, 100 rows (0 new, 1 corrected, 99 "
            "unchanged), 0 rows skipped, 0 files refused.");
  const std::vector<HistoryRow> stored = Stored(folder, "000001.SS");
  EXPECT_EQ(stored.size(), 3137u);
  EXPECT_DOUBLE_EQ(stored[105].close, 1234.5);

  s = Import(folder, {folder.File("older/000001.SS.csv")}, {.replace = true});
  EXPECT_EQ(Dates(Stored(folder, "000001.SS")), Dates(older));
  EXPECT_NE(s.Line().find("histories replaced whole as asked"), std::string::npos) << s.Line();
}

// A history imported in pieces, overlapping and in any order, gives the file (and so the
// analysis) of the whole history imported at once.
TEST(HistoryStore, PiecesInAnyOrderGiveTheWholeHistory) {
  const Rows rows = Bars("600519.SS.csv", 1200);
  test::TempDataFolder whole;
  whole.Write("in/600519.SS.csv", test::PlainText(rows));
  ASSERT_TRUE(Import(whole, {whole.File("in/600519.SS.csv")}).refused.empty());
  const std::string wholeFile = whole.Read("HIST/600519.SS.csv");

  const std::vector<std::vector<std::size_t>> cuts = {{0, 500, 400, 900, 850, 1200},
                                                      {0, 1200, 600, 601, 1, 2}};
  std::mt19937 random(11);
  for (const auto& cut : cuts) {
    std::vector<Rows> pieces;
    for (std::size_t k = 0; k + 1 < cut.size(); k += 2)
      pieces.push_back(Slice(rows, cut[k], cut[k + 1]));
    for (int order = 0; order < 3; ++order) {
      std::shuffle(pieces.begin(), pieces.end(), random);
      test::TempDataFolder folder;
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string file = "p" + std::to_string(k) + "/600519.SS.csv";
        folder.Write(file, test::PlainText(pieces[k]));
        const ImportSummary s = Import(folder, {folder.File(file)});
        ASSERT_TRUE(s.refused.empty()) << s.Line();
      }
      EXPECT_EQ(folder.Read("HIST/600519.SS.csv"), wholeFile);
    }
  }
}

TEST(HistoryStore, EventsFileReadsBackAndRefusesWhatIsNoEvent) {
  HistoryEvent split;
  split.date = 20200831;
  split.newShares = 4;
  HistoryEvent dividend;
  dividend.date = 20200807;
  dividend.kind = HistoryEventKind::kDividend;
  dividend.dividend = 0.82;
  const std::string text = EventsCsv({dividend, split});
  EXPECT_EQ(text, "Date,Kind,Value\n2020-08-07,dividend,0.82\n2020-08-31,split,4:1\n");
  std::vector<HistoryEvent> events;
  std::string error;
  ASSERT_TRUE(ParseEventsCsv(text, events, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].SplitFactor(), 4.0);
  EXPECT_DOUBLE_EQ(events[0].dividend, 0.82);
  for (const char* bad : {"2020-08-31,split,4", "2020-08-31,split,0:1", "2020-08-31,merger,1",
                          "2020-02-30,split,2:1", "2020-08-31,dividend,-1"}) {
    EXPECT_FALSE(ParseEventsCsv(std::string("Date,Kind,Value\n") + bad + "\n", events, error))
        << bad;
    EXPECT_EQ(error.rfind("line 2 is not a split", 0), 0u) << error;
  }
}

// A copy of a real history with a 2:1 split on `splitDay`: the prices before it doubled and the
// volumes halved, as the stock traded before it split.
Rows Unsplit(const Rows& rows, std::size_t splitDay) {
  Rows out = rows;
  for (std::size_t k = 0; k < splitDay; ++k) {
    for (std::string* price : {&out[k].open, &out[k].high, &out[k].low, &out[k].close})
      *price = Format("%.17g", std::atof(price->c_str()) * 2);
    out[k].adjClose = out[k].close;
    out[k].volume = Format("%.17g", std::atof(out[k].volume.c_str()) / 2);
  }
  return out;
}

// The analysis of OWN from HIST as the results file holds it.
std::string Analysed(const test::TempDataFolder& folder, std::string* status = nullptr) {
  test::RecordingUserInterface ui;
  FixedClock clock(LocalDateTime{2024, 7, 22, 12, 0, 0, 1});
  OfflineHttpClient http;
  const DataFolder data(folder.path());
  auto doc = std::make_unique<CZorvanDoc>(Services{ui, clock, http, data});
  doc->m_entryLabel = doc->m_entryCode = doc->m_symbol = "OWN";
  doc->m_quoteSource = kHistoricalFileSource;
  RunAnalysis(*doc);
  if (status) *status = ui.statusLines.empty() ? "" : ui.statusLines.back();
  return FormatResults(*doc);
}

// Raw bars with a split stored as an event analyse as the same history without the split;
// without the event the import and the analysis say that the move looks like a split, and
// --detect-splits stores it.
TEST(HistoryStore, ASplitStoredAsAnEventGivesTheAnalysisOfTheAdjustedHistory) {
  Rows rows;
  for (const test::DailyRow& r : Bars("600036.SS.csv", 420)) {
    test::DailyRow plain = r;
    plain.adjClose = plain.close;  // a history without adjustments of its own
    rows.push_back(plain);
  }
  test::TempDataFolder adjusted;
  adjusted.Write("HIST/OWN.csv", test::PlainText(rows));
  const std::string want = Analysed(adjusted);

  // A quiet day, so that the move is the split's alone.
  std::size_t splitDay = 300;
  while (std::fabs(std::atof(rows[splitDay - 1].close.c_str()) /
                       std::atof(rows[splitDay].close.c_str()) -
                   1) > 0.005)
    ++splitDay;
  const std::string splitDate = rows[splitDay].date;
  test::TempDataFolder folder;
  folder.Write("in/own.csv", test::PlainText(Unsplit(rows, splitDay)));
  ImportSummary s = Import(folder, {folder.File("in/own.csv")});
  EXPECT_NE(s.Line().find("; OWN: the move on " + splitDate +
                          " looks like a 2:1 split and no split is stored (--detect-splits "
                          "stores it)."),
            std::string::npos)
      << s.Line();
  std::string status;
  EXPECT_NE(Analysed(folder, &status), want);
  EXPECT_NE(status.find("the move on " + splitDate + " looks like a 2:1 split"), std::string::npos)
      << status;

  s = Import(folder, {folder.File("in/own.csv")}, {.detectSplits = true});
  EXPECT_NE(s.Line().find("1 event stored"), std::string::npos) << s.Line();
  EXPECT_NE(s.Line().find("; OWN: a 2:1 split stored on " + splitDate), std::string::npos);
  EXPECT_EQ(folder.Read("HIST/OWN.events.csv"), "Date,Kind,Value\n" + splitDate + ",split,2:1\n");
  EXPECT_EQ(Analysed(folder, &status), want);
  EXPECT_EQ(status, "");
  // A provider's history of the same days: the prices as traded with an adjusted close.
  Rows provider = Unsplit(rows, splitDay);
  for (std::size_t k = 0; k < splitDay; ++k) provider[k].adjClose = rows[k].close;
  test::TempDataFolder adjustedClose;
  adjustedClose.Write("HIST/OWN.csv", test::PlainText(provider));
  EXPECT_EQ(Analysed(adjustedClose), want);
  // The bars stay raw in HIST.
  EXPECT_DOUBLE_EQ(Stored(folder, "OWN")[0].close,
                   std::atof(Unsplit(rows, splitDay)[0].close.c_str()));
}

TEST(PriceAdjustment, SplitsAndDividendsAsTheOptionsChoose) {
  auto row = [](int date, double close, double volume) {
    HistoryRow r;
    r.date = date;
    r.open = r.high = r.low = r.close = r.adjClose = close;
    r.volume = volume;
    return r;
  };
  const std::vector<HistoryRow> raw = {row(20240101, 100, 10), row(20240102, 100, 10),
                                       row(20240103, 50, 20), row(20240104, 49, 20)};
  HistoryEvent split;
  split.date = 20240103;
  split.newShares = 2;
  HistoryEvent dividend;
  dividend.date = 20240104;
  dividend.kind = HistoryEventKind::kDividend;
  dividend.dividend = 1;  // off a close of 50: prices before it count 49/50
  const struct {
    PriceAdjustment mode;
    std::vector<double> adjClose;
  } cases[] = {
      {PriceAdjustment::kRaw, {100, 100, 50, 49}},
      {PriceAdjustment::kSplits, {50, 50, 50, 49}},
      {PriceAdjustment::kTotalReturn, {49, 49, 49, 49}},
  };
  for (const auto& c : cases) {
    std::vector<HistoryRow> rows = raw;
    EXPECT_EQ(AdjustForEvents(rows, {split, dividend}, c.mode), 0u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_DOUBLE_EQ(rows[k].adjClose, c.adjClose[k]) << k;
      EXPECT_DOUBLE_EQ(rows[k].close, raw[k].close) << k;
      // The series divides the volume by adjusted close / close: only the split remains.
      EXPECT_DOUBLE_EQ(rows[k].volume / (rows[k].adjClose / rows[k].close),
                       raw[k].volume * (k < 2 && c.mode != PriceAdjustment::kRaw ? 2 : 1))
          << k;
    }
  }
  // Moves that look like splits: one a day after the other, not across a gap of months, not
  // where a split is stored.
  std::vector<HistoryRow> moves = {row(20240102, 100, 1), row(20240103, 50.5, 1),
                                   row(20240104, 152, 1), row(20240301, 76, 1),
                                   row(20240304, 7.6, 1)};
  const std::vector<SuspectedSplit> found = FindSuspectedSplits(moves, {});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].date, 20240103);
  EXPECT_EQ(found[0].Ratio(), "2:1");
  EXPECT_EQ(found[1].Ratio(), "1:3");
  EXPECT_EQ(found[2].Ratio(), "10:1");
  split.date = 20240304;
  split.newShares = 10;
  EXPECT_EQ(FindSuspectedSplits(moves, {split}).size(), 2u);
  EXPECT_EQ(FindSuspectedSplits(moves, {}, 20240104).size(), 2u);

  // A dividend as large as the close it comes off cannot be applied, and is counted.
  dividend.dividend = 50;
  std::vector<HistoryRow> rows = raw;
  EXPECT_EQ(AdjustForEvents(rows, {dividend}, PriceAdjustment::kTotalReturn), 1u);
  EXPECT_DOUBLE_EQ(rows[0].adjClose, 100);
}

TEST(HistoryStore, SymbolsAreOneFileInCapitalsWhateverTheCaseOfTheName) {
  test::TempDataFolder folder;
  const Rows rows = Bars("600036.SS.csv", 40);
  // A history of an older import under the name as it came.
  folder.Write("HIST/ko.csv", test::PlainText(Slice(rows, 0, 30)));
  test::TestDocument t;
  t.doc->m_entryLabel = "KO";
  t.doc->m_histPathChoice = "0";
  EXPECT_EQ(HistoricalFilePath(*t.doc), folder.File("HIST/ko.csv"));

  folder.Write("in/ko.csv", test::PlainText(Slice(rows, 25, 40)));
  const ImportSummary s = Import(folder, {folder.File("in/ko.csv")});
  EXPECT_EQ(s.symbols, std::vector<std::string>{"KO"});
  EXPECT_NE(s.Line().find("HIST/ko.csv folded into the file of its symbol in capitals"),
            std::string::npos)
      << s.Line();
  EXPECT_FALSE(std::filesystem::exists(folder.File("HIST/ko.csv")));
  EXPECT_EQ(Dates(Stored(folder, "KO")), Dates(rows));
  t.doc->m_entryLabel = "ko";
  EXPECT_EQ(HistoricalFilePath(*t.doc), folder.File("HIST/KO.csv"));
  // The events file beside a history is no symbol of the folder.
  folder.Write("HIST/KO.events.csv", "Date,Kind,Value\n");
  EXPECT_EQ(HistoricalFolderSymbols(*t.doc), std::vector<std::string>{"KO"});
}

TEST(HistoryStore, ADayFileCutInsideItsLastRecordImportsItsWholeRecords) {
  const Rows rows = Bars("600519.SS.csv", 50);
  const test::LayoutFile day = test::WriteLayout(test::OwnLayout::kDayRecords, rows);
  test::TempDataFolder folder;
  folder.Write("in/sh600519.day", day.bytes.substr(0, day.bytes.size() - 20));
  const ImportSummary s = Import(folder, {folder.File("in/sh600519.day")});
  EXPECT_EQ(s.Line(), "Import: 1 file read, 1 symbol written, 49 rows, 0 rows skipped, " +
                          folder.File("in/sh600519.day") +
                          " ends in an incomplete record (12 bytes left out), 0 files refused.");
  EXPECT_EQ(Dates(Stored(folder, "600519.SS")), Dates(Slice(day.carried, 0, 49)));
}

}  // namespace
}  // namespace tarvex
