// What the providers need of the HTTP client, on loopback: further headers, the status, the
// Retry-After header, the body of an error answer, a cap that is said, and verified HTTPS.
#include <gtest/gtest.h>

#include "platform/CurlHttpClient.h"
#include "providers/ProviderSession.h"
#include "providers/ProviderTestSupport.h"
#include "support/LoopbackServer.h"
#include "support/TestCertificates.h"

namespace tarvex {
namespace {

class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Authorization") + "|" + req.get_header_value("Referer"),
                      "text/plain");
    });
    server_.server().Get("/limited", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "17");
      res.set_content("{\"error\":\"slow down\"}", "application/json");
    });
    server_.server().Get("/large", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "text/plain");
    });
    server_.Start();
  }

  HttpRequest Request(const std::string& path) {
    HttpRequest request(server_.host(), path, "", 1 << 20);
    return request;
  }

  test::LoopbackServer server_;
  CurlHttpClient http_{CurlHttpClient::Limits{5000, 10000, 1 << 20, true}};
};

TEST_F(Transport, FurtherHeadersGoOutAndHeaderLinesThatCouldSplitARequestDoNot) {
  HttpRequest request = Request("/echo");
  request.headers = {"Authorization: Token abc", "Referer: https://finance.sina.com.cn/"};
  const HttpAnswer answer = http_.Fetch(request);
  EXPECT_TRUE(answer.failure.empty()) << answer.failure;
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "Token abc|https://finance.sina.com.cn/");

  request.headers = {"Referer: x\r\nX-Injected: 1"};
  const HttpAnswer refused = http_.Fetch(request);
  EXPECT_FALSE(refused.failure.empty());
  EXPECT_EQ(refused.status, 0);
}

TEST_F(Transport, AnErrorAnswerKeepsItsStatusRetryAfterAndBodyWhenAsked) {
  HttpRequest request = Request("/limited");
  const HttpAnswer plain = http_.Fetch(request);
  EXPECT_EQ(plain.status, 429);
  EXPECT_EQ(plain.retryAfter, "17");
  EXPECT_TRUE(plain.body.empty());  // as every earlier caller has it
  EXPECT_EQ(http_.Get(request), "");
  request.keepErrorBody = true;
  const HttpAnswer kept = http_.Fetch(request);
  EXPECT_EQ(kept.body, "{\"error\":\"slow down\"}");
  EXPECT_EQ(kept.failure, "the server answered with status 429");
}

TEST_F(Transport, AnAnswerCutAtTheCapSaysSo) {
  HttpRequest request = Request("/large");
  request.maxBytes = 1000;
  const HttpAnswer answer = http_.Fetch(request);
  EXPECT_TRUE(answer.capped);
  EXPECT_EQ(answer.body.size(), 1000u);
  request.maxBytes = 10000;
  EXPECT_FALSE(http_.Fetch(request).capped);
}

// A provider behind HTTPS is reached when its certificate is one the session trusts, and
// refused otherwise; the failure names the certificate.
TEST(ProviderHttps, TheCertificateIsVerified) {
  const test::Identity ca = test::MakeCa("Provider test CA");
  const test::Identity identity = test::MakeServerCertificate(ca, "IP:127.0.0.1");
  test::LoopbackServer server(
      std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get()));
  server.server().Get(
      R"(/v8/finance/chart/([^/]+))", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(test::ProviderFixture("yahoo_chart.json"), "application/json");
      });
  server.Start();
  test::TempDataFolder folder;
  folder.Write("ca.pem", ca.CertPem());
  CurlHttpClient http{CurlHttpClient::Limits{5000, 10000, 1 << 20, true}};
  test::SteppingClock clock;
  RateLimiter limiter(clock);
  SessionSettings settings;
  settings.baseUrls["yahoo"] = "https://" + server.host();
  ProviderSession untrusting(http, limiter, {}, settings);
  const HistoryOutcome refused =
      untrusting.History(test::Row("yahoo"), "BHP.AX", 20210301, 20210305);
  EXPECT_EQ(refused.failure.kind, FailureKind::kTransport);
  EXPECT_NE(refused.failure.Message().find("certificate"), std::string::npos)
      << refused.failure.Message();
  settings.trustedCa = folder.File("ca.pem");
  ProviderSession trusting(http, limiter, {}, settings);
  EXPECT_TRUE(trusting.History(test::Row("yahoo"), "BHP.AX", 20210301, 20210305).ok());
}

}  // namespace
}  // namespace tarvex
