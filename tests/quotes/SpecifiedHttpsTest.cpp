#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/QuoteLoading.h"
#include "platform/CurlHttpClient.h"
#include "quotes/DateRules.h"
#include "settings/QuoteHosts.h"
#include "support/HistoryLayouts.h"
#include "support/LoopbackServer.h"
#include "support/SilentListener.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// The specified history source of a Shanghai symbol, over HTTPS from servers on loopback whose
// certificates the test makes; the client's time-outs leave a loaded machine (a sanitizer build
// on two busy cores) time for the handshake, and a silent server costs three seconds.
class SpecifiedHttps : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_ = test::ReadHistory("600519.SS.csv");
    ASSERT_GT(rows_.size(), 400u);
    answer_ = test::WriteLayout(test::OwnLayout::kSemicolon, rows_).bytes;
    folder_.Write("ca.pem", ca_.CertPem());
    doc_ = std::make_unique<CZorvanDoc>(Services{ui_, clock_, http_, data_});
    doc_->m_entryLabel = doc_->m_entryCode = "600519.SS";
    doc_->m_liveQuoteMode = 0;
    doc_->options.texts[7] = "Specified Data Source";
    doc_->options.texts[12] = "Daily";
  }

  std::unique_ptr<test::LoopbackServer> Serve(const test::Identity& identity) {
    auto server = std::make_unique<test::LoopbackServer>(
        std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get()));
    server->server().Get(R"(/hist/600519\.SS\.csv)",
                         [this](const httplib::Request&, httplib::Response& res) {
                           res.set_content(answer_, "text/csv");
                         });
    server->Start();
    return server;
  }

  // Loads the history from prefix URL + label + ".csv", trusting `trustedCa` (a CA file or
  // folder; empty: the system's CAs).
  const AnalysisPane& Load(const std::string& url, const std::string& trustedCa) {
    QuoteHostSettings hosts = DefaultQuoteHosts();
    hosts.trustedCa = trustedCa;
    EXPECT_TRUE(SaveQuoteHosts(data_, hosts));
    folder_.Write("Web-URL.txt", "dUz4,dUz4,dUz4," + url + "dUz4,.csvdUz4,dUz4,");
    LoadUrls(*doc_);
    doc_->quotes.ClearSeries();
    ui_.messages.clear();
    LoadWebQuotes(*doc_);
    return doc_->quotes;
  }

  std::string Host(const test::LoopbackServer& server) const {
    return "https://127.0.0.1:" + std::to_string(server.port()) + "/hist/";
  }

  test::TempDataFolder folder_;
  DataFolder data_ = folder_.data();
  test::RecordingUserInterface ui_;
  FixedClock clock_{LocalDateTime{2024, 7, 22, 12, 0, 0, 1}};
  CurlHttpClient http_{CurlHttpClient::Limits{5000, 3000, 1 << 20}};
  std::unique_ptr<CZorvanDoc> doc_;
  test::Identity ca_ = test::MakeCa("Tarvex test CA");
  std::vector<test::DailyRow> rows_;
  std::string answer_;
};

TEST_F(SpecifiedHttps, ACertificateOfTheTrustedCaLoadsTheHistoryInItsLayout) {
  const auto server = Serve(test::MakeServerCertificate(ca_, "IP:127.0.0.1"));
  // The CA as a file, and as a folder of CAs under their hash names.
  folder_.Write("cas/" + test::CaFolderName(ca_), ca_.CertPem());
  for (const std::string& trusted : {folder_.File("ca.pem"), folder_.File("cas")}) {
    const AnalysisPane& q = Load(Host(*server), trusted);
    EXPECT_TRUE(ui_.messages.empty()) << trusted << ": " << ui_.messages.front();
    // Newest first in the answer, read as the file of the same layout would be.
    ASSERT_EQ(q.barCount, 398) << trusted;
    int newest = 0;
    ASSERT_TRUE(MakeDayNumber(std::stoi(rows_.back().date.substr(0, 4)),
                              std::stoi(rows_.back().date.substr(5, 2)),
                              std::stoi(rows_.back().date.substr(8, 2)), newest));
    EXPECT_EQ(q.dates[0], SeriesDate(newest));
    EXPECT_DOUBLE_EQ(q.adjClose[0], std::stod(rows_.back().adjClose));
    EXPECT_GT(q.axisMarkBar[0], 0);
  }
}

TEST_F(SpecifiedHttps, AnyOtherCertificateIsRefusedWithAClearMessage) {
  const test::Identity stranger = test::MakeCa("Someone else's CA");
  struct Case {
    const char* name;
    test::Identity identity;
    bool trustOurCa;
    const char* why;
  };
  Case cases[] = {
      {"another CA's certificate", test::MakeServerCertificate(stranger, "IP:127.0.0.1"), true,
       "the server's certificate was refused (SSL certificate problem"},
      {"a certificate of another host", test::MakeServerCertificate(ca_, "DNS:other.example"), true,
       "the server's certificate was refused ("},
      {"our CA unknown to the system", test::MakeServerCertificate(ca_, "IP:127.0.0.1"), false,
       "the server's certificate was refused (SSL certificate problem"},
  };
  for (const Case& c : cases) {
    const auto server = Serve(c.identity);
    const AnalysisPane& q = Load(Host(*server), c.trustOurCa ? folder_.File("ca.pem") : "");
    EXPECT_EQ(q.barCount, 0) << c.name;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    const std::string expected =
        "The history could not be downloaded from 127.0.0.1:" + std::to_string(server->port()) +
        ": " + c.why;
    EXPECT_EQ(ui_.messages[0].rfind(expected, 0), 0u) << c.name << ": " << ui_.messages[0];
  }
  // In a batch run the failure stays quiet, as every loader's does.
  const auto server = Serve(cases[0].identity);
  doc_->m_batchRun = 1;
  EXPECT_EQ(Load(Host(*server), folder_.File("ca.pem")).barCount, 0);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(SpecifiedHttps, ASilentServerTimesOut) {
  const test::SilentLoopbackListener silent;
  const AnalysisPane& q = Load("https://" + silent.host() + "/hist/", folder_.File("ca.pem"));
  EXPECT_EQ(q.barCount, 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].find(": the server did not answer in time ("), std::string::npos)
      << ui_.messages[0];
}

TEST_F(SpecifiedHttps, AnAnswerInNoLayoutOfFilesGoesToTheHistoryParser) {
  // Plain HTTP, the service's own layout without a header: newest first, volume before the
  // adjusted close.
  test::LoopbackServer plain;
  plain.server().Get(R"(/hist/600519\.SS\.csv)",
                     [](const httplib::Request&, httplib::Response& res) {
                       res.set_content(
                           "19-Jul-24,10,11,9,10.5,700,10.5\n18-Jul-24,9,10,8,9.5,600,9.5\n"
                           "17-Jul-24,8,9,7,8.5,500,8.5\n",
                           "text/csv");
                     });
  plain.Start();
  const AnalysisPane& q = Load("http://" + plain.host() + "/hist/", "");
  EXPECT_TRUE(ui_.messages.empty());
  ASSERT_EQ(q.barCount, 3);
  EXPECT_EQ(q.dates[0], "19-Jul-24");
  EXPECT_DOUBLE_EQ(q.volume[2], 500);
}

}  // namespace
}  // namespace tarvex
