#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/CurlHttpClient.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;

// How long "/slow" keeps the client waiting before it answers.
constexpr auto kSlowAnswer = 2s;

// A client with short limits, so that the failure cases end quickly.
CurlHttpClient ShortClient() {
  CurlHttpClient::Limits limits;
  limits.connectTimeoutMs = 1000;
  limits.totalTimeoutMs = 400;
  limits.maxDownloadBytes = 64 * 1024;
  return CurlHttpClient(limits);
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests_;
      res.set_content(
          "header=" + req.get_header_value("Content-Type") + ";s=" + req.get_param_value("s"),
          "text/plain");
    });
    s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      std::string body;
      for (int i = 0; body.size() < 200000; ++i) body += std::to_string(i) + "\n";
      res.set_content(body, "text/plain");
    });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      std::this_thread::sleep_for(kSlowAnswer);
      res.set_content("late", "text/plain");
    });
    s.Get("/cut", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      // Announces 1000 bytes, sends 100 and closes the connection.
      res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write(std::string(100, 'x').data(), 100);
        return false;
      });
    });
    s.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    s.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_redirect("http://127.0.0.2:9/elsewhere");
    });
    server_.Start();
  }

  std::string Get(const std::string& path, std::size_t maxBytes = 100000) {
    return client_.Get(HttpRequest{server_.host(), path, kHeader, maxBytes});
  }

  static constexpr const char* kHeader = "Content-Type: application/x-www-form-urlencoded";
  test::LoopbackServer server_;
  CurlHttpClient client_ = ShortClient();
  std::atomic<int> requests_{0};
};

TEST_F(CurlHttpClientTest, NormalAnswerCarriesTheHeaderAndTheEncodedQuery) {
  EXPECT_EQ(Get("/hello?s=600000.SS%2B000001.SZ"),
            "header=application/x-www-form-urlencoded;s=600000.SS+000001.SZ");
}

TEST_F(CurlHttpClientTest, AnswerIsCutAtTheCap) {
  const std::string full = Get("/big", 1000000);
  ASSERT_GT(full.size(), 150000u);
  const std::string capped = Get("/big", 4096);
  EXPECT_EQ(capped, full.substr(0, 4096));
}

TEST_F(CurlHttpClientTest, FailuresGiveAnEmptyAnswer) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/slow"), "");
  // The whole-request time-out (400 ms) ended the call before the server answered.
  EXPECT_LT(std::chrono::steady_clock::now() - started, kSlowAnswer);
  EXPECT_EQ(Get("/cut"), "");
  EXPECT_EQ(Get("/missing"), "");
  EXPECT_EQ(Get("/moved"), "");  // redirects are not followed
  EXPECT_EQ(client_.Get(HttpRequest{"127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()),
                                    "/hello", kHeader, 1000}),
            "");
}

TEST_F(CurlHttpClientTest, HostsPathsAndHeadersThatCouldRedirectARequestAreRefused) {
  const std::string port = std::to_string(server_.port());
  const struct {
    std::string host, path, header;
  } refused[] = {
      {"127.0.0.1:" + port + "/x", "/hello", kHeader},
      {"user@127.0.0.1:" + port, "/hello", kHeader},
      {"127.0.0.1:" + port + "?", "/hello", kHeader},
      {"127.0.0.1 :" + port, "/hello", kHeader},
      {"127.0.0.1:" + port, "hello", kHeader},
      {"127.0.0.1:" + port, "/hello?s=a b", kHeader},
      {"127.0.0.1:" + port, "/hello\r\nX: y", kHeader},
      {"127.0.0.1:" + port, "/hello", "A: b\r\nHost: elsewhere"},
  };
  for (const auto& r : refused)
    EXPECT_EQ(client_.Get(HttpRequest{r.host, r.path, r.header, 1000}), "") << r.host << r.path;
  EXPECT_EQ(requests_.load(), 0);
  // A header given with its line end is sent as the one header it is.
  EXPECT_NE(client_.Get(HttpRequest{server_.host(), "/hello", std::string(kHeader) + "\r\n", 1000}),
            "");
}

TEST(PlainHostPort, AcceptsOnlyHostAndPort) {
  for (const char* good : {"127.0.0.1", "127.0.0.1:8765", "quotes.example", "a-b.example:80",
                           "[::1]:8765", "localhost:65535"})
    EXPECT_TRUE(IsPlainHostPort(good)) << good;
  for (const char* bad :
       {"", ":80", "host:", "host:0", "host:65536", "host:123456", "host/x", "host:80/x", "u@host",
        "host?x", "host#x", "ho st", "host\n", "-host", "[::1", "[x]:80", "http://host"})
    EXPECT_FALSE(IsPlainHostPort(bad)) << bad;
}

TEST_F(CurlHttpClientTest, DownloadReplacesTheFileOnlyWhenTheWholeAnswerArrived) {
  test::TempDataFolder folder;
  const std::string target = folder.File("test.html");
  const std::string base = "http://" + server_.host();
  folder.Write("test.html", "previous");

  for (const char* failing : {"/slow", "/cut", "/missing", "/moved", "/big"}) {
    EXPECT_FALSE(client_.DownloadToFile(base + failing, target)) << failing;  // /big: over limit
    EXPECT_EQ(folder.Read("test.html"), "previous") << failing;
  }
  for (const std::string& url :
       std::vector<std::string>{"ftp://127.0.0.1/x", "file:///x",
                                "http://u@127.0.0.1:" + std::to_string(server_.port()) + "/hello",
                                "https://" + server_.host() + "/hello"})
    EXPECT_FALSE(client_.DownloadToFile(url, target)) << url;

  ASSERT_TRUE(client_.DownloadToFile(base + "/hello?s=A", target));
  EXPECT_EQ(folder.Read("test.html"), "header=;s=A");
  // No temporary file is left beside the target.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  EXPECT_EQ(files, 1);
}

// A cancel aborts a transfer that waits for a silent host long before any time-out, and the
// download it cuts short leaves the file as it was.
TEST_F(CurlHttpClientTest, CancelAbortsATransferThatWaitsForTheHost) {
  test::SilentLoopbackListener silent;
  CurlHttpClient client;  // 5 s to connect, 30 s in all
  std::atomic<bool> cancel{false};
  client.SetCancelCheck([&cancel] { return cancel.load(); });
  test::TempDataFolder folder;
  folder.Write("test.html", "previous");
  for (bool download : {false, true}) {
    cancel = false;
    std::thread user([&cancel] {
      std::this_thread::sleep_for(300ms);
      cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    if (download)
      EXPECT_FALSE(
          client.DownloadToFile("http://" + silent.host() + "/x", folder.File("test.html")));
    else
      EXPECT_EQ(client.Get(HttpRequest{silent.host(), "/x", kHeader, 1000}), "");
    user.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << download;
  }
  EXPECT_EQ(folder.Read("test.html"), "previous");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  EXPECT_EQ(files, 1);
  // While the cancel stands, a new request fails before it reaches the host.
  EXPECT_EQ(client.Get(HttpRequest{server_.host(), "/hello", kHeader, 1000}), "");
  EXPECT_EQ(requests_.load(), 0);
}

}  // namespace
}  // namespace tarvex
