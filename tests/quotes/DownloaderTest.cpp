/*
 * Tests CQuoteDownloader through a CZorvanDoc whose HTTP requests go to two loopback servers. One
 * runs the real quote service over two copied histories; the other returns whatever a test puts in
 * cannedTable_ or cannedSnapshot_, and its /cut route ends its answer partway through. Both
 * servers record each request's path and parameters under a mutex, so a test can check exactly
 * what was asked. The fixed clock pins the request dates to 3 March 2006. Load clears the series
 * and the snapshot before every download, so one test can load many times and switch hosts in
 * between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "SampleData.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "platform/CurlHttpClient.h"
#include "quotes/CQuoteDownloader.h"
#include "settings/QuoteHosts.h"
#include "settings/SettingsFile.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Volume comes before Adj Close, the column order the parser is fed throughout.
constexpr const char* kHeader = "Date,Open,High,Low,Close,Volume,Adj Close\n";

// Builds the expected date text of the service's newest bar, which is written with a month name.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A price as the service writes it, with two decimals.
double Round2(double v) {
  // Prints and reparses, e.g. 10.456 becomes "10.46" and then 10.46, the value the downloader
  // reads from the service's text.
  return std::stod(Format("%.2f", v));
}

// A document on a fixed clock whose requests go to loopback servers: the quote service over a
// few real histories, and a server of canned answers for the parser's edge cases.
class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path quotes = fs::path(folder_.path()) / "quotes";
    fs::create_directories(quotes);
    for (const char* name : {"000001.SS.csv", "399001.SZ.csv"})
      fs::copy_file(fs::path(test::QuotesDir()) / name, quotes / name);
    // Fails the test in SetUp if the histories cannot be read, before any server starts.
    ASSERT_TRUE(quoted::LoadDataFolder(quotes.string(), data_));
    service_ = std::make_unique<quoted::QuoteService>(data_);
    service_->Register(serviceServer_.server());
    // Recorded before the answer goes out, so a test sees every request it made.
    serviceServer_.server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          Record(req);
          // Unhandled lets routing continue to the service's own handlers after recording.
          return httplib::Server::HandlerResponse::Unhandled;
        });
    serviceServer_.Start();

    canned_.server().Get("/table.csv", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      res.set_content(cannedTable_, "text/csv");
    });
    canned_.server().Get("/d/quotes.csv",
                         [this](const httplib::Request& req, httplib::Response& res) {
                           Record(req);
                           res.set_content(cannedSnapshot_, "text/csv");
                         });
    canned_.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Declares 5000 bytes but writes one full line and part of another, then returns false, so
      // the connection closes short of the declared length.
      res.set_content_provider(5000, "text/csv", [](size_t, size_t, httplib::DataSink& sink) {
        const std::string part = std::string(kHeader) + "3-Mar-06,1,2,0.5,1.5,100,1.5\n4-Ma";
        sink.write(part.data(), part.size());
        return false;
      });
    });
    canned_.Start();

    doc_ = std::make_unique<CZorvanDoc>(Services{ui_, clock_, http_, dataFolder_});
    // The label and the code are both set because tests read and change them separately.
    doc_->m_entryLabel = doc_->m_entryCode = "000001.SS";
    doc_->m_liveQuoteMode = 0;
    doc_->options.texts[7] = doc_->options.texts[8] = doc_->options.texts[9] = "Data Source 1";
    // Slot 12 picks the bar interval; tests switch it to "Weekly" or "5 min".
    doc_->options.texts[12] = "Daily";
    UseServiceHost();
  }

  void UseServiceHost() { doc_->m_quoteHostOverride = serviceServer_.host(); }
  void UseCannedHost() { doc_->m_quoteHostOverride = canned_.host(); }

  void Record(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string query;
    // httplib keeps the parameters in a map ordered by key, so the recorded query lists keys
    // alphabetically whatever the URL order, e.g. "a=11;b=03;...;s=399001.SZ;".
    for (const auto& [key, value] : req.params) query += key + "=" + value + ";";
    requests_.push_back(req.path + "?" + query);
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy under the lock, because server threads may still append.
    return requests_;
  }

  // A fresh analysis of the document's symbol through quote source 2.
  AnalysisPane& Load() {
    doc_->quotes.ClearSeries();
    doc_->downloader.ResetSnapshot();
    LoadWebQuotes(*doc_);
    return doc_->quotes;
  }

  test::TempDataFolder folder_;
  // Declared after folder_, so it is built from a path that already exists.
  DataFolder dataFolder_{folder_.path()};
  quoted::QuoteData data_;
  std::unique_ptr<quoted::QuoteService> service_;
  test::LoopbackServer serviceServer_;
  test::LoopbackServer canned_;
  std::string cannedTable_, cannedSnapshot_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  test::RecordingUserInterface ui_;
  FixedClock clock_{LocalDateTime{2006, 3, 3, 12, 0, 0, 5}};
  CurlHttpClient http_;
  // Declared after every member passed to it in Services, so those are destroyed after it.
  std::unique_ptr<CZorvanDoc> doc_;
};

TEST(QuoteDownloader, RequestDatesCountMonthsBackAndKeepTwoDigitYears) {
  const struct {
    LocalDateTime now;
    bool daily;
    const char* expected;  // end month, day, year; start month, day, year
  } cases[] = {
      {{2006, 3, 3}, true, "03 03 06 11 03 02"},    // 3 - 40 = -37, raised four times
      {{2006, 3, 3}, false, "03 03 06 03 03 96"},   // ten raises, year -4 becomes 96
      {{2006, 4, 17}, true, "04 17 06 11 17 02"},   // start month 12 becomes 11
      {{2006, 12, 15}, true, "01 15 07 08 15 03"},  // end month 12 becomes January next year
      {{2000, 1, 5}, true, "01 05 2000 09 05 1996"},
  };
  for (const auto& c : cases) {
    CQuoteDownloader d;
    d.ComputeRequestDates(c.now, c.daily);
    // "%2.2u" pads to two digits but leaves four-digit years whole, as in the 2000 case.
    EXPECT_EQ(Format("%2.2u %2.2u %2.2u %2.2u %2.2u %2.2u", d.m_endMonth, d.m_endDay, d.m_endYear,
                     d.m_startMonth, d.m_startDay, d.m_startYear),
              c.expected);
  }
  CQuoteDownloader d;
  d.ComputeRequestDates({2006, 3, 3}, true);
  EXPECT_EQ(d.HistoryPath("600000.SS", true),
            "/table.csv?s=600000.SS&d=03&e=03&f=06&g=d&a=11&b=03&c=02&ignore=.csv");
}

TEST(QuoteDownloader, MarketAndUrlSplit) {
  for (const char* code : {"600000.SS", "000001.sz", "x.Ss"})
    EXPECT_EQ(CQuoteDownloader::ClassifyMarket(code), 7) << code;
  for (const char* code : {".SS", "AAPL", "", "600000.SH"})
    EXPECT_EQ(CQuoteDownloader::ClassifyMarket(code), -100) << code;

  std::string host, prefix;
  EXPECT_TRUE(CQuoteDownloader::SplitUrl("http://quotes.test:81/q/hist?s=", host, prefix));
  EXPECT_EQ(host, "quotes.test:81");
  EXPECT_EQ(prefix, "/q/hist?s=");
  // The host is what lies between "//" and the next "/", and the prefix is the rest.
  EXPECT_FALSE(CQuoteDownloader::SplitUrl("quotes.test/q", host, prefix));  // no "//"
  EXPECT_FALSE(CQuoteDownloader::SplitUrl("http://a/q", host, prefix));     // "/" too close
  // A host of 79 characters is also refused.
  EXPECT_FALSE(CQuoteDownloader::SplitUrl("http://" + std::string(79, 'h') + "/q", host, prefix));
}

TEST_F(DownloaderTest, DailyHistoryOfMarch2006ComesNewestFirstAsTheServiceHoldsIt) {
  for (const char* symbol : {"000001.SS", "399001.SZ"}) {
    doc_->m_entryLabel = doc_->m_entryCode = symbol;
    const AnalysisPane& q = Load();
    // The service's bars from 3 Nov 2002 to 3 Mar 2006, newest first.
    std::vector<quoted::DailyBar> expected;
    for (const quoted::DailyBar& bar : data_.at(symbol)) {
      const long day = quoted::DaysFromCivil(bar.date);
      if (day >= quoted::DaysFromCivil({2002, 11, 3}) && day <= quoted::DaysFromCivil({2006, 3, 3}))
        expected.insert(expected.begin(), bar);
    }
    ASSERT_GT(expected.size(), 398u);
    ASSERT_EQ(q.barCount, 398) << symbol;
    EXPECT_EQ(q.dates[0], "3-Mar-06");
    EXPECT_EQ(q.dates[1], "2-Mar-06");
    for (int n = 0; n < q.barCount; ++n) {
      const quoted::DailyBar& e = expected[n];
      const double ratio = Round2(e.adjClose) / Round2(e.close);
      ASSERT_NEAR(q.close[n], Round2(e.close), 1e-9) << symbol << " bar " << n;
      ASSERT_NEAR(q.adjClose[n], Round2(e.adjClose), 1e-9);
      // Open and low are scaled by adjusted close over close, with both rounded to two decimals
      // first, as the service writes them.
      ASSERT_NEAR(q.open[n], Round2(e.open) * ratio, 1e-9);
      ASSERT_NEAR(q.low[n], Round2(e.low) * ratio, 1e-9);
      // Volume is divided by the same ratio after rounding to a whole number.
      ASSERT_NEAR(q.volume[n], std::stod(Format("%.0f", e.volume)) / ratio, 1e-6);
    }
    // The series is capped at 398 bars, so slot 398 stays empty.
    EXPECT_EQ(q.dates[398], "");
    EXPECT_GT(doc_->eodReader.m_historyLoaded, 0);
    EXPECT_FALSE(q.axisMarkText[0].empty());  // the months of the axis are marked
  }
  const std::vector<std::string> requests = Requests();
  ASSERT_FALSE(requests.empty());
  // The last request is the second symbol's history, with its keys in map order.
  EXPECT_EQ(requests.back(),
            "/table.csv?a=11;b=03;c=02;d=03;e=03;f=06;g=d;ignore=.csv;s=399001.SZ;");
}

TEST_F(DownloaderTest, WeeklyHistoryAsksTenYearsOfWeeks) {
  doc_->options.texts[12] = "Weekly";
  const AnalysisPane& q = Load();
  EXPECT_GT(q.barCount, 300);
  EXPECT_EQ(q.dates[0], "27-Feb-06");  // the Monday that starts the week of 3 March
  EXPECT_NE(Requests().back().find("g=w"), std::string::npos);
  // "c=96" is the two-digit start year, ten years before 2006.
  EXPECT_NE(Requests().back().find("c=96"), std::string::npos);
}

TEST_F(DownloaderTest, HistoryParseEdgeCases) {
  std::string fiveHundred = kHeader;
  for (int k = 0; k < 500; ++k)
    fiveHundred += Format("%d-Jan-05,10,12,8,%d,1000,%d\n", k % 28 + 1, 20 + k, 10 + k);
  const struct {
    const char* name;
    std::string body;
    int bars;
  } cases[] = {
      {"empty answer", "", 0},
      {"HTML page", "<html><body>\n<p>No table for you, 42 times.</p>\n</body></html>\n", 0},
      {"header only", kHeader, 0},
      {"cut mid-line", std::string(kHeader) + "3-Mar-06,1,2,0.5,1.5,100,1.5\n2-Mar-06,1,2,0.5", 1},
      {"CRLF lines", "Date,Open\r\n3-Mar-06,1,2,0.5,1.5,100,1.5\r\n2-Mar-06,1,2,0.5,1.4,90,1.4\r\n",
       2},
      {"more than 398 lines", fiveHundred, 398},
  };
  UseCannedHost();
  for (const auto& c : cases) {
    cannedTable_ = c.body;
    EXPECT_EQ(Load().barCount, c.bars) << c.name;
  }
  // The newest 398 of 500 lines, each scaled by adjusted close / close.
  cannedTable_ = fiveHundred;
  const AnalysisPane& q = Load();
  EXPECT_EQ(q.dates[397], "6-Jan-05");  // line 398: k = 397, day 397 % 28 + 1
  EXPECT_DOUBLE_EQ(q.close[0], 20.0);
  EXPECT_DOUBLE_EQ(q.adjClose[0], 10.0);
  // 10 × 0.5; high 12 × 0.5 gives 6, and volume 1000 / 0.5 gives 2000.
  EXPECT_DOUBLE_EQ(q.open[0], 5.0);
  EXPECT_DOUBLE_EQ(q.high[0], 6.0);
  EXPECT_DOUBLE_EQ(q.volume[0], 2000.0);
  EXPECT_DOUBLE_EQ(q.adjClose[397], 407.0);
  EXPECT_DOUBLE_EQ(q.open[397], 10.0 * 407.0 / 417.0);

  // A server that closes the connection mid-answer delivers nothing.
  doc_->options.texts[7] = "Specified Data Source";
  // The URL file points the history at the /cut route.
  folder_.Write("Web-URL.txt", "dUz4,dUz4,dUz4,http://" + canned_.host() + "/cutdUz4,dUz4,dUz4,");
  LoadUrls(*doc_);  // as the analysis run does once per document
  // Unlike the "cut mid-line" case, a transfer that breaks off yields no bars, not even its
  // complete first line.
  EXPECT_EQ(Load().barCount, 0);
}

TEST_F(DownloaderTest, FieldLengthsNullsAndColumnCounts) {
  const std::string thirty(30, '1');
  UseCannedHost();
  cannedTable_ = std::string(kHeader) +
                 "3-Mar-06,10,11,9,10.5\n"                   // five fields: no volume
                 "2-Mar-06,null,null,null,null,null,null\n"  // nothing but the date
                 + thirty + ",10," + thirty +
                 ",9,10,500\n"                     // six fields, two too long
                 "28-Feb-06,0,11,9,10,400,9.5\n";  // open 0, adjusted 9.5/10
  const AnalysisPane& q = Load();
  ASSERT_EQ(q.barCount, 4);
  EXPECT_DOUBLE_EQ(q.close[0], 10.5);
  EXPECT_DOUBLE_EQ(q.adjClose[0], 10.5);
  // With five fields there is no volume, and the adjusted close falls back to the close, 10.5.
  EXPECT_DOUBLE_EQ(q.volume[0], 0.0);
  // "null" reads as 0: the adjusted close comes from the newer bar, prices from it.
  EXPECT_EQ(q.dates[1], "2-Mar-06");
  EXPECT_DOUBLE_EQ(q.close[1], 0.0);
  EXPECT_DOUBLE_EQ(q.adjClose[1], 10.5);
  EXPECT_DOUBLE_EQ(q.open[1], 10.5);
  EXPECT_DOUBLE_EQ(q.low[1], 10.5);
  // A field of 30 characters is ignored, never cut: the date stays the previous one.
  EXPECT_EQ(q.dates[2], "2-Mar-06");
  // The overlong date and high are skipped, so open 10, low 9, close 10 and volume 500 fill the
  // bar, and adjusted close equals close.
  EXPECT_DOUBLE_EQ(q.open[2], 10.0);
  EXPECT_DOUBLE_EQ(q.high[2], 10.0);  // missing high takes the adjusted close
  EXPECT_DOUBLE_EQ(q.adjClose[2], 10.0);
  EXPECT_DOUBLE_EQ(q.volume[2], 500.0);
  // Open 0 takes the adjusted close after the scaling of the other prices.
  EXPECT_DOUBLE_EQ(q.open[3], 9.5);
  EXPECT_DOUBLE_EQ(q.high[3], 11.0 * 0.95);
  // Ratio 9.5/10 = 0.95: high 11 becomes 10.45, and volume 400 becomes 400/0.95.
  EXPECT_DOUBLE_EQ(q.volume[3], 400.0 / 0.95);

  // Kept as delivered while the quote saver writes both close columns.
  doc_->downloader.m_keepDeliveredPrices = 1;
  // With the flag set the scaling is skipped, so high stays 11.
  EXPECT_DOUBLE_EQ(Load().high[3], 11.0);
}

TEST_F(DownloaderTest, DelayedSnapshotOfANewDayGoesInFrontOfTheHistory) {
  doc_->m_liveQuoteMode = 1;
  // The service's newest 000001.SS quote is of a later day than 3 March 2006.
  const quoted::DailyBar& last = data_.at("000001.SS").back();
  const AnalysisPane& q = Load();
  // The merged snapshot is counted within the same 398-bar cap.
  ASSERT_EQ(q.barCount, 398);
  EXPECT_EQ(doc_->downloader.m_snapMerged, 1);
  EXPECT_EQ(q.dates[0], Format("%d-%s-%02d", last.date.day, kMonths[last.date.month - 1],
                               last.date.year % 100));
  // The snapshot fills both close columns with its last price, so no scaling applies to it.
  EXPECT_DOUBLE_EQ(q.adjClose[0], Round2(last.close));
  EXPECT_DOUBLE_EQ(q.close[0], Round2(last.close));
  EXPECT_DOUBLE_EQ(q.high[0], Round2(last.high));
  EXPECT_DOUBLE_EQ(q.volume[0], std::stod(Format("%.0f", last.volume)));
  EXPECT_EQ(q.dates[1], "3-Mar-06");
  // The snapshot's time text is kept apart from the bar dates.
  EXPECT_EQ(doc_->downloader.m_snapLabel, "3:00pm");
  bool asked = false;
  for (const std::string& r : Requests())
    asked = asked || r == "/d/quotes.csv?e=.csv;f=sl1d1t1c1ohgv;s=000001.SS 000001.SS;";
  EXPECT_TRUE(asked);

  // A snapshot of the same day number as the newest line adds nothing.
  UseCannedHost();
  cannedTable_ =
      std::string(kHeader) + "3-Mar-06,1,2,0.5,1.5,100,1.5\n2-Mar-06,1,2,0.5,1.4,9,1.4\n";
  cannedSnapshot_ = "\"000001.SS\",1.6,\"3/3/2006\",\"3:00pm\",+0.1,1.5,1.7,N/A,1234\n";
  // The snapshot's 3/3/2006 matches the newest line's day, so only the two history bars remain.
  EXPECT_EQ(Load().barCount, 2);
  EXPECT_EQ(doc_->downloader.m_snapMerged, 0);
  EXPECT_DOUBLE_EQ(doc_->downloader.m_snapLow, 1.6);  // "N/A" low takes the last price
  // The next day's snapshot is merged, with its volume.
  cannedSnapshot_ = "\"000001.SS\",1.6,\"3/6/2006\",\"3:00pm\",+0.1,1.5,1.7,1.45,1234\n";
  EXPECT_EQ(Load().barCount, 3);
  // q still refers to doc_->quotes, so it shows this newest load.
  EXPECT_EQ(q.dates[0], "6-Mar-06");
  EXPECT_DOUBLE_EQ(q.low[0], 1.45);
  EXPECT_DOUBLE_EQ(q.volume[0], 1234.0);
  // The history bars behind the merged snapshot keep their own volumes.
  EXPECT_DOUBLE_EQ(q.volume[1], 100.0);
}

TEST_F(DownloaderTest, EcnSnapshotIsMergedWithoutTheDateTest) {
  doc_->m_liveQuoteMode = 2;
  doc_->m_entryCode = "000001.ss";  // found upper-cased in the answer
  UseCannedHost();
  cannedTable_ = std::string(kHeader) + "3-Mar-06,1,2,0.5,1.5,100,1.5\n";
  cannedSnapshot_ = "\"000001.SS\",\"3:00pm\",1.62,+0.12,\"+8.00%\",1.61,1.63\n";
  const AnalysisPane& q = Load();
  ASSERT_EQ(q.barCount, 2);
  // Without the date test the snapshot goes in front, with its time as the date text.
  EXPECT_EQ(q.dates[0], "3:00pm");
  EXPECT_DOUBLE_EQ(q.adjClose[0], 1.62);
  EXPECT_DOUBLE_EQ(q.open[0], 1.62);
  // This answer carries no volume field, so the merged bar's volume is 0.
  EXPECT_DOUBLE_EQ(q.volume[0], 0.0);
  EXPECT_EQ(q.dates[1], "3-Mar-06");
  // The snapshot is asked for first, with its own field list.
  EXPECT_NE(Requests().front().find("f=st5l9c6p4b1a3"), std::string::npos);
}

TEST_F(DownloaderTest, ForecastBarLeadsTheSeries) {
  doc_->m_forecastOn = 1;
  doc_->m_forecastPercent = 2.0;
  UseCannedHost();
  cannedTable_ =
      std::string(kHeader) + "3-Mar-06,1,2,0.5,1.5,100,1.5\n2-Mar-06,1,2,0.5,1.4,90,1.4\n";
  const AnalysisPane& q = Load();
  ASSERT_EQ(q.barCount, 3);
  EXPECT_EQ(q.dates[0], "  next");
  for (double price : {q.open[0], q.high[0], q.low[0], q.adjClose[0], q.close[0]})
    EXPECT_DOUBLE_EQ(price, 1.02 * 1.5);
  EXPECT_EQ(q.dates[1], "3-Mar-06");
  EXPECT_EQ(q.dates[2], "2-Mar-06");
  // The percentage is written into the change text with padding before "%".
  EXPECT_EQ(doc_->downloader.m_snapChange, "2    %");
  EXPECT_EQ(doc_->downloader.m_snapMerged, 1);

  // After a merged snapshot the forecast builds on the snapshot's price.
  doc_->m_liveQuoteMode = 1;
  cannedSnapshot_ = "\"000001.SS\",1.6,\"3/6/2006\",\"3:00pm\",+0.1,1.5,1.7,1.45,1234\n";
  Load();
  ASSERT_EQ(q.barCount, 4);
  EXPECT_EQ(q.dates[1], "6-Mar-06");
  EXPECT_DOUBLE_EQ(q.adjClose[0], 1.02 * 1.6);
  // With the snapshot at index 1, slot 2 is the 3 March line, whose volume is 100.
  EXPECT_DOUBLE_EQ(q.volume[0], 100.0);  // the volume of the bar two places back
}

TEST_F(DownloaderTest, IntradayDownloadsRotateThroughTheSixVariants) {
  doc_->options.texts[12] = "5 min";
  doc_->m_entryLabel = "000001.SS-5";
  // Seven loads go once through the six request paths and back to the first.
  for (int k = 0; k < 7; ++k) {
    Load();
    EXPECT_GT(doc_->quotes.barCount, 300) << k;
  }
  std::vector<std::string> paths;
  for (const std::string& r : Requests()) paths.push_back(r.substr(0, r.find('?')));
  EXPECT_EQ(paths, (std::vector<std::string>{"/18467", "/1109048763116", "/1109048770117",
                                             "/1109048772109", "/1109048776100", "/1109048778119",
                                             "/18467"}));
  const QuoteHostSettings account = DefaultQuoteHosts();
  EXPECT_EQ(Requests()[0], "/18467?DataType=DATA;Interval=5:255;Pswd=" + account.chartDataPassword +
                               ";Symbol=000001.SS-5;User=" + account.chartDataUser + ";");
  EXPECT_EQ(Requests()[1].find(":255"), std::string::npos);
  EXPECT_EQ(doc_->downloader.m_intradayVariant, 2);
}

TEST_F(DownloaderTest, TypedSymbolsStayInsideTheirQueryValue) {
  UseCannedHost();
  cannedTable_ = kHeader;
  cannedSnapshot_ = "";
  doc_->m_liveQuoteMode = 1;
  // The symbol holds "&", "/..", "?", a space, "#" and a CRLF header line, each of which could end
  // or split a query value if sent raw.
  const std::string typed = "600000.SS&g=w/../../x?y z#\r\nHost: evil.test";
  doc_->m_entryLabel = doc_->m_entryCode = typed;
  Load();
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);  // both reached the configured host
  // The recorded value is the whole typed text, so it stayed inside one "s" parameter and added no
  // parameters of its own.
  EXPECT_EQ(requests[0], "/d/quotes.csv?e=.csv;f=sl1d1t1c1ohgv;s=" + typed + " " + typed + ";");
  EXPECT_EQ(requests[1].substr(0, 11), "/table.csv?");
  // The interval stays "d", so the "&g=w" inside the symbol did not become a parameter.
  EXPECT_NE(requests[1].find(";g=d;"), std::string::npos);
  EXPECT_NE(requests[1].find(";s=" + typed + ";"), std::string::npos);

  // A symbol outside the Shanghai/Shenzhen market asks nothing.
  doc_->m_entryCode = "AAPL";
  EXPECT_EQ(Load().barCount, 0);
  // Since ClassifyMarket rejects "AAPL", no request is sent and the count stays at two.
  EXPECT_EQ(Requests().size(), 2u);
}

}  // namespace
}  // namespace tarvex
