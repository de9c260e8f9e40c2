/*
 * Checks how `CListQuoteLoader` asks for and reads the quotes of a list's codes. The fixture runs
 * a `quoted::QuoteService`, loaded from three real histories, on a loopback server and records
 * every request target it receives. `LoadOnline` writes the options and list 1, then runs
 * `LoadList`; the tests compare each slot row with the served bars. The first test checks only the
 * request path each live source builds. The `ListQuoteParsers` tests feed fixed CSV, ECN and
 * quote-page texts to the parsers with no server.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "SampleData.h"
#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "platform/CurlHttpClient.h"
#include "quotes/CListHolder.h"
#include "quotes/CListQuoteLoader.h"
#include "settings/COptionsDlg.h"
#include "settings/SettingsFile.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

std::string Short(double v) {
  std::string out;
  for (char c : Format("%10.4g", v))
    if (c != ' ') out += c;
  return out;
}

// Puts each code in column 0 of the next slot; an empty string leaves that slot without a code.
ListRows RowsOf(const std::vector<std::string>& codes) {
  ListRows rows;
  for (std::size_t i = 0; i < codes.size(); ++i) rows[i][0] = codes[i];
  return rows;
}

// Writes the thirteen-field options record. Field 6 is the online choice and field 8 the
// live-quote source; the rest keep fixed texts.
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

// A document whose requests go to the quote service over real histories on loopback.
class ListQuoteLoaderTest : public ::testing::Test {
 protected:
  // The histories are copied and loaded before the service is registered. The recording handler is
  // set before `Start`, so no request goes unrecorded. The document's host override points every
  // request at this server.
  void SetUp() override {
    const fs::path quotes = fs::path(folder_.path()) / "quotes";
    fs::create_directories(quotes);
    for (const char* name : {"000001.SS.csv", "399001.SZ.csv", "600011.SS.csv"})
      fs::copy_file(fs::path(test::QuotesDir()) / name, quotes / name);
    ASSERT_TRUE(quoted::LoadDataFolder(quotes.string(), data_));
    service_ = std::make_unique<quoted::QuoteService>(data_);
    service_->Register(server_.server());
    server_.server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          // `Requests` reads the same vector from the test thread, so both sides take the mutex.
          std::lock_guard<std::mutex> lock(mutex_);
          requests_.push_back(req.target);
          return httplib::Server::HandlerResponse::Unhandled;
        });
    server_.Start();
    doc_ = std::make_unique<CZorvanDoc>(Services{ui_, clock_, http_, dataFolder_});
    doc_->m_quoteHostOverride = server_.host();
  }

  // Returns a copy taken under the lock, so the caller holds no reference into the shared vector.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // Bar `back` places before the newest; `back` = 1 is the previous day, which the change columns
  // are measured against.
  const quoted::DailyBar& Last(const std::string& code, int back = 0) {
    const auto& bars = data_.at(code);
    return bars[bars.size() - 1 - back];
  }
  // Loads list 1 holding the codes, with the given live-quote source.
  const CListHolder& LoadOnline(const std::string& source) {
    WriteOptions(folder_, "Online", source);
    // Slot 1 gets label "Index" and code 000001.SS. NOPE.SS is not among the served histories, and
    // slot 4 has no code.
    CListHolder::WriteListFile(folder_.data(), 1, "600011.SS Index(000001.SS) NOPE.SS 399001.SZ");
    LoadList(*doc_, 1);
    return doc_->lists;
  }

  test::TempDataFolder folder_;
  // Declared after `folder_`, so the path exists when it is read. `doc_` comes last: it is built
  // from references to the members above and is destroyed before them.
  DataFolder dataFolder_{folder_.path()};
  quoted::QuoteData data_;
  std::unique_ptr<quoted::QuoteService> service_;
  test::LoopbackServer server_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  test::RecordingUserInterface ui_;
  FixedClock clock_{LocalDateTime{2006, 3, 3, 12, 0, 0, 5}};
  CurlHttpClient http_;
  std::unique_ptr<CZorvanDoc> doc_;
};

TEST_F(ListQuoteLoaderTest, RequestPathsByDataSource) {
  // The record the "Specified Data Source" reads. The expected case shows the derived host
  // "quotes.example" and the codes placed after "s=".
  folder_.Write("Web-URL.txt", "dUz4,http://quotes.example/csv?x=1&s=dUz4,&f=sl1dUz4,");
  const ListRows rows = RowsOf({"A.SS", "B.SS", "", "C.SZ"});
  // Empty slots are skipped, and each code is prefixed with "+".
  EXPECT_EQ(CListQuoteLoader::CodesText(rows), "+A.SS+B.SS+C.SZ");
  const struct {
    const char* source;
    const char* path;
  } cases[] = {
      {"Data Source 2", "/d/quotes.csv?s=+A.SS+B.SS+C.SZ&f=sl1d1t1c1ohgv&e=.csv"},
      {"Data Source 3", "/d/quotes.csv?s=+A.SS+B.SS+C.SZ&f=sl1d1t1c1ohgv&e=.csv"},
      {"Real-Time ECN", "/d/quotes.csv?s=+A.SS+B.SS+C.SZ&f=st5l9c6p4b1a3&e=.csv"},
      {"Data Source 1", "/q?s=+A.SS+B.SS+C.SZ&d=s"},
      {"Specified Data Source", "/csv?x=1&s=+A.SS+B.SS+C.SZ&f=sl1"},
  };
  // Only the live-source text changes between cases. Sources 2 and 3 build the same path, while
  // the ECN source asks for other field letters.
  for (const auto& c : cases) {
    doc_->options.texts[COptionsDlg::kLatestSource] = c.source;
    std::string path;
    CListQuoteLoader loader;
    std::string entryCode;
    ASSERT_TRUE(
        loader.BuildRequest(QuoteRequestOf(*doc_), QuoteServicesOf(*doc_), rows, path, entryCode))
        << c.source;
    EXPECT_EQ(path, c.path) << c.source;
    EXPECT_EQ(loader.m_host,
              c.source == std::string("Specified Data Source") ? "quotes.example" : server_.host());
    EXPECT_EQ(entryCode, "A.SS");
  }
  // A list entry stays inside its query value.
  EXPECT_EQ(CListQuoteLoader::CodesText(RowsOf({"A.SS&f=x", "B C"})), "+A.SS%26f%3Dx+B%20C");
  // Without a Shanghai/Shenzhen code nothing is requested.
  std::string path, entryCode;
  CListQuoteLoader loader;
  const QuoteRequest request = QuoteRequestOf(*doc_);
  const QuoteServices services = QuoteServicesOf(*doc_);
  // With no code ending in ".SS" or ".SZ" no request is built. The entry code still changes, to
  // "0001.HK" here and to "YHOO" for a list of only "IBM".
  EXPECT_FALSE(loader.BuildRequest(request, services, RowsOf({"IBM", "0001.HK"}), path, entryCode));
  EXPECT_EQ(entryCode, "0001.HK");
  EXPECT_FALSE(loader.BuildRequest(request, services, RowsOf({"IBM"}), path, entryCode));
  EXPECT_EQ(entryCode, "YHOO");
}

// One request carries all four codes, the unknown one included. Column 7 is the change over the
// previous close, which is found as last minus change. For example, +0.50 on a last of 10.50 is
// 0.50 / 10.00 × 100, giving "5%".
TEST_F(ListQuoteLoaderTest, DelayedSnapshotsOfAListOnline) {
  const CListHolder& l = LoadOnline("Data Source 2");
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{
                "/d/quotes.csv?s=+600011.SS+000001.SS+NOPE.SS+399001.SZ&f=sl1d1t1c1ohgv&e=.csv"}));
  for (int slot : {0, 1, 3}) {
    const std::string code = l.m_slotRows[slot][0];
    const auto& bar = Last(code);
    const double change = bar.close - Last(code, 1).close;
    const ListRow& r = l.m_slotRows[slot];
    EXPECT_EQ(r[5], Format("%.2f", bar.close)) << code;
    EXPECT_EQ(r[3], Format("%d/%d/%d", bar.date.month, bar.date.day, bar.date.year)) << code;
    EXPECT_EQ(r[4], "3:00pm");
    EXPECT_EQ(r[6], Format("%+.2f", change)) << code;
    EXPECT_EQ(r[13], Format("%.2f", bar.open)) << code;
    EXPECT_EQ(r[15], Format("%.2f", bar.high)) << code;
    EXPECT_EQ(r[14], Format("%.2f", bar.low)) << code;
    EXPECT_EQ(r[9], Format("%.0f", bar.volume)) << code;
    const double last = ParseReal(r[5]), ch = ParseReal(r[6]);
    EXPECT_EQ(r[7], Short(ch / (last - ch) * 100) + "%") << code;
    // The display row shows the last price, then "change(percent)", then "low~high".
    EXPECT_EQ(l.m_displayRows[slot][3], r[5]);
    EXPECT_EQ(l.m_displayRows[slot][4], r[6] + "(" + r[7] + ")");
    EXPECT_EQ(l.m_displayRows[slot][12], r[14] + "~" + r[15]);
  }
  EXPECT_EQ(l.m_slotLabels[1], "Index");
  // The unknown symbol's line has no previous close: no percent change.
  EXPECT_EQ(l.m_slotRows[2][5], "0.00");
  EXPECT_TRUE(l.m_slotRows[2][7].empty());
  EXPECT_TRUE(l.m_slotRows[4][5].empty());
}

// The served bid and ask sit one cent either side of the close. Column 8 is the previous close,
// worked back as last minus change; the percent divides the change by it.
TEST_F(ListQuoteLoaderTest, RealTimeSnapshotsOfAListOnline) {
  const CListHolder& l = LoadOnline("Real-Time ECN");
  for (int slot : {0, 1, 3}) {
    const std::string code = l.m_slotRows[slot][0];
    const double change = Last(code).close - Last(code, 1).close;
    const ListRow& r = l.m_slotRows[slot];
    EXPECT_EQ(r[4], "3:00pm");
    EXPECT_EQ(r[5], Format("%.2f", Last(code).close)) << code;
    EXPECT_EQ(r[6], Format("%+.2f", change)) << code;
    EXPECT_EQ(r[11], Format("%.2f", Last(code).close - 0.01)) << code;
    EXPECT_EQ(r[12], Format("%.2f", Last(code).close + 0.01)) << code;
    const double previous = ParseReal(r[5]) - ParseReal(r[6]);
    EXPECT_EQ(r[8], Short(previous)) << code;
    EXPECT_EQ(r[7], Short(ParseReal(r[6]) / previous * 100) + "%") << code;
  }
  EXPECT_TRUE(l.m_slotRows[2][8].empty());  // no price, no previous close
}

// Page values pass through `Short`, so 10.50 is stored as "10.5". Column 7 keeps two decimals and
// a "%" sign.
TEST_F(ListQuoteLoaderTest, QuotePageOfAListOnline) {
  const CListHolder& l = LoadOnline("Data Source 1");
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{"/q?s=+600011.SS+000001.SS+NOPE.SS+399001.SZ&d=s"}));
  for (int slot : {0, 1, 3}) {
    const std::string code = l.m_slotRows[slot][0];
    const auto& bar = Last(code);
    const auto& before = Last(code, 1);
    const ListRow& r = l.m_slotRows[slot];
    EXPECT_EQ(r[5], Short(ParseReal(Format("%.2f", bar.close)))) << code;
    EXPECT_EQ(r[4], "3:00pm");
    const double change = bar.close - before.close;
    EXPECT_EQ(r[7], Format("%+.2f%%", change / before.close * 100)) << code;
    EXPECT_EQ(r[8], Short(ParseReal(Format("%.2f", before.close)))) << code;
    EXPECT_EQ(r[13], Short(ParseReal(Format("%.2f", bar.open)))) << code;
    EXPECT_EQ(r[14], Short(ParseReal(Format("%.2f", bar.low)))) << code;
    EXPECT_EQ(r[15], Short(ParseReal(Format("%.2f", bar.high)))) << code;
    EXPECT_EQ(r[9], Format("%.0f", bar.volume)) << code;
    EXPECT_FALSE(r[10].empty());
    EXPECT_FALSE(r[16].empty());
    EXPECT_FALSE(r[17].empty());
    EXPECT_EQ(r[18], "N/A");
    EXPECT_EQ(r[26], "N/A");
    EXPECT_EQ(r[28].back(), 'B');
  }
  // The unknown symbol has no quote block; it takes nothing from its neighbour's.
  for (int k = 1; k < kListColumns; ++k) EXPECT_TRUE(l.m_slotRows[2][k].empty()) << k;
  EXPECT_NE(l.m_slotRows[3][5], l.m_slotRows[0][5]);
}

// Lines go in order to the slots that have a code, so slot 1 is skipped and the second line lands
// in slot 2. -1.00 on 20.00 is -1 / 21 × 100, which is "-4.762%". The 30-character price is
// dropped, but the rest of its line is still read.
TEST(ListQuoteParsers, CsvLinesGoToTheRowsWithCodes) {
  ListRows rows = RowsOf({"A.SS", "", "B.SS", "C.SS", "D.SS"});
  CListQuoteLoader::ParseCsv(
      "\"A.SS\",10.50,\"3/2/2006\",\"3:00pm\",+0.50,10.1,10.8,10.0,12345\r\n"
      "\"B.SS\",20.00,\"3/2/2006\",\"3:00pm\",-1.00,20.5,21,19.5,1\n"
      "\"C.SS\",123456789012345678901234567890,\"3/2/2006\",\"3:00pm\",+1,1,1,1,1\n",
      rows);
  EXPECT_EQ(rows[0][5], "10.50");
  EXPECT_EQ(rows[0][3], "3/2/2006");
  EXPECT_EQ(rows[0][4], "3:00pm");
  EXPECT_EQ(rows[0][6], "+0.50");
  EXPECT_EQ(rows[0][7], "5%");
  EXPECT_EQ(rows[0][13], "10.1");
  EXPECT_EQ(rows[0][15], "10.8");
  EXPECT_EQ(rows[0][14], "10.0");
  EXPECT_EQ(rows[0][9], "12345");
  EXPECT_TRUE(rows[1][5].empty());  // the empty slot took no line
  EXPECT_EQ(rows[2][5], "20.00");
  EXPECT_EQ(rows[2][7], "-4.762%");
  EXPECT_TRUE(rows[3][5].empty());  // a 30-character field is not copied
  EXPECT_EQ(rows[3][6], "+1");
  EXPECT_TRUE(rows[4][5].empty());  // fewer lines than rows
}

// A line is matched to a slot by the whole code. "IB" takes the IB line and not the IBM line, and
// "ibm" is matched after upper-casing. The previous close is last minus change: 5.00 - 1.00 = 4
// and 80.00 + 2.00 = 82.
TEST(ListQuoteParsers, EcnLinesAreFoundByWholeCodes) {
  ListRows rows = RowsOf({"IB", "ibm", "X"});
  CListQuoteLoader::ParseEcn(
      "\"IBM\",\"3:59pm\",80.00,-2.00,\"-2.44%\",79.99,80.01\n"
      "\"IB\",\"4:00pm\",5.00,+1.00,\"+25%\",4.99,5.01\n",
      rows);
  EXPECT_EQ(rows[0][4], "4:00pm");
  EXPECT_EQ(rows[0][5], "5.00");
  EXPECT_EQ(rows[0][8], "4");
  EXPECT_EQ(rows[0][7], "25%");
  EXPECT_EQ(rows[0][11], "4.99");
  EXPECT_EQ(rows[0][12], "5.01");
  EXPECT_EQ(rows[1][5], "80.00");  // found upper-cased
  EXPECT_EQ(rows[1][8], "82");
  EXPECT_EQ(rows[1][7], "-2.439%");
  for (int k = 1; k < kListColumns; ++k) EXPECT_TRUE(rows[2][k].empty());
}

// Markup is stripped from each cell, and the numeric character reference becomes its UTF-8 bytes.
// That price is not a plain number, so it stays as text. The day's range is split into low and
// high. The 60-character cell is refused.
TEST(ListQuoteParsers, QuotePageCellsLoseTheirMarkup) {
  ListRows rows = RowsOf({"EU.DE"});
  CListQuoteLoader::ReadQuotePage(
      "<h2>EU.DE</h2><p>View: Summary</p><table>"
      "<tr><th>Last Trade:</th><td><big><b>&#8364;12.3456</b></big></td></tr>"
      "<tr><th>Day's Range:</th><td>12.10 - 12.50</td></tr>"
      "<tr><th>Market Cap:</th><td>" +
          std::string(60, 'x') + "</td></tr></table>",
      rows);
  EXPECT_EQ(rows[0][5],
            "\xE2\x82\xAC"
            "12.3456");  // not a plain number: kept as text
  EXPECT_EQ(rows[0][14], "12.1");
  EXPECT_EQ(rows[0][15], "12.5");
  EXPECT_TRUE(rows[0][28].empty());  // a cell of 59 characters or more is not taken
}

}  // namespace
}  // namespace tarvex
