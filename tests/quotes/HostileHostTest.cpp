// A quote host that turns against the program: it resets the connection mid-answer, sends a
// body without end or larger than any read limit, sends garbage, or never answers. Every
// download ends within the client's time-outs and does what its loader does with such an answer
// (an empty answer leaves the series empty, a long one is read up to the limit), no file is left
// half-written, and the same document then analyses a sound answer as usual.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "document/CZorvanDoc.h"
#include "document/QuoteLoading.h"
#include "platform/CurlHttpClient.h"
#include "quotes/CListHolder.h"
#include "settings/COptionsDlg.h"
#include "support/HostileServer.h"
#include "support/ServedQuotes.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using Behaviour = test::HostileServer::Behaviour;

// Short time-outs, so that a silent host costs a test a second per request.
constexpr CurlHttpClient::Limits kShortLimits{300, 1000, 1024 * 1024};
// Generous beside the time-outs: a run makes at most two requests.
constexpr auto kRunEndsWithin = std::chrono::seconds(15);
// A history line, as the hostile hosts repeat it.
constexpr const char* kLine = "1-Mar-06,10.5,11,10,10.8,123456,10.8\n";

class HostileHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = std::make_unique<CZorvanDoc>(Services{ui_, clock_, http_, dataFolder_});
    doc_->m_entryLabel = doc_->m_entryCode = doc_->m_symbol = "000001.SS";
    doc_->m_quoteSource = 2;
  }

  // Runs a download of the given period from the host; answers how long it took.
  std::chrono::steady_clock::duration Download(const std::string& host, const char* period) {
    doc_->m_quoteHostOverride = host;
    doc_->options.texts[COptionsDlg::kHistSource] = "Data Source 1";
    doc_->options.texts[COptionsDlg::kLatestSource] = "Data Source 2";
    doc_->options.texts[COptionsDlg::kIntradaySource] = "Data Source 1";
    doc_->options.texts[COptionsDlg::kTimeFrame] = period;
    doc_->m_online = 1;
    doc_->m_liveQuoteMode = 1;  // a delayed snapshot first, then the history
    doc_->quotes.ClearSeries();
    const auto start = std::chrono::steady_clock::now();
    LoadWebQuotes(*doc_);
    return std::chrono::steady_clock::now() - start;
  }

  // The list snapshots of three codes from the host.
  ListRows FetchList(const std::string& host) {
    doc_->m_quoteHostOverride = host;
    doc_->options.texts[COptionsDlg::kLatestSource] = "Data Source 2";
    ListRows rows;
    rows[0][0] = "600519.SS";
    rows[1][0] = "000001.SS";
    rows[2][0] = "000001.SZ";
    doc_->listQuotes.FetchList(QuoteRequestOf(*doc_), QuoteServicesOf(*doc_), rows);
    return rows;
  }

  test::TempDataFolder folder_;
  DataFolder dataFolder_ = folder_.data();
  test::ServedQuotes sound_{folder_, {"000001.SS.csv"}, quoted::Date{2006, 3, 3}};
  test::RecordingUserInterface ui_;
  FixedClock clock_{LocalDateTime{2006, 3, 3, 12, 0, 0, 5}};
  CurlHttpClient http_{kShortLimits};
  std::unique_ptr<CZorvanDoc> doc_;
};

TEST_F(HostileHostTest, EveryDownloadEndsInTimeAndTheDocumentStaysAnalysable) {
  const struct {
    Behaviour behaviour;
    const char* name;
    // What arrives: nothing, or the read limit's worth of lines (the history keeps 398 bars).
    bool linesArrive;
  } cases[] = {
      {Behaviour::kResetMidAnswer, "reset mid-answer", false},
      {Behaviour::kEndlessBody, "endless body", true},
      {Behaviour::kOversizedBody, "body beyond the read limits", true},
      {Behaviour::kGarbage, "garbage", false},
      {Behaviour::kNeverAnswers, "never answers", false},
      {Behaviour::kDripFeed, "drip feed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::HostileServer hostile(c.behaviour, kLine);

    EXPECT_LT(Download(hostile.host(), "Daily"), kRunEndsWithin);
    EXPECT_EQ(doc_->quotes.barCount, c.linesArrive ? 398 : 0);
    if (c.linesArrive) EXPECT_DOUBLE_EQ(doc_->quotes.adjClose[397], 10.8);

    // An intraday download is a file download: one that does not arrive whole leaves nothing
    // of itself in the file (which the data-folder rule has created empty).
    EXPECT_LT(Download(hostile.host(), "5 min"), kRunEndsWithin);
    EXPECT_EQ(folder_.Read("test.html"), "");
    EXPECT_EQ(doc_->quotes.barCount, 0);

    const auto start = std::chrono::steady_clock::now();
    const ListRows rows = FetchList(hostile.host());
    EXPECT_LT(std::chrono::steady_clock::now() - start, kRunEndsWithin);
    EXPECT_EQ(rows[1][0], "000001.SS");
    EXPECT_EQ(rows[1][5], c.linesArrive ? "10.5" : "");
    EXPECT_GE(hostile.connections(), 4);

    // No loader of a download shows a message; the same document then analyses as usual.
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();
    Download(sound_.host(), "Daily");
    EXPECT_GT(doc_->quotes.barCount, 300);
    EXPECT_EQ(doc_->quotes.dates[0], "3-Mar-06");
  }
}

}  // namespace
}  // namespace tarvex
