// The real tarvex-quoted process under many clients at once, slow clients that hold their
// connections open, and hostile requests (paths out of its folder, ".." in symbols, huge URLs
// and headers): it keeps answering the others and never serves anything but its own histories.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// tarvex-quoted serving a folder, on a free port, for the lifetime of the object.
class QuotedProcess {
 public:
  explicit QuotedProcess(const std::string& dataFolder) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execl(TARVEX_QUOTED_PATH, TARVEX_QUOTED_PATH, "--data", dataFolder.c_str(), "--port", "0",
              "--end", "2006-03-03", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // "tarvex-quoted: serving N symbols on 127.0.0.1:PORT"
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && ::read(out[0], &c, 1) == 1) line += c;
    ::close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~QuotedProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  QuotedProcess(const QuotedProcess&) = delete;
  QuotedProcess& operator=(const QuotedProcess&) = delete;

  int port() const { return port_; }
  // Whether the process still runs.
  bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A connection that sends the start of a request and then one more byte each `every`, never
// finishing it, until it is destroyed.
class SlowClient {
 public:
  SlowClient(int port, std::chrono::milliseconds every) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    thread_ = std::thread([this, every] {
      const std::string start = "GET /table.csv?s=000001.SS HTTP/1.1\r\nHost: x\r\nX-Slow: ";
      ::send(fd_, start.data(), start.size(), MSG_NOSIGNAL);
      while (!stop_ && ::send(fd_, "a", 1, MSG_NOSIGNAL) == 1)
        for (auto waited = std::chrono::milliseconds(0); waited < every && !stop_;
             waited += std::chrono::milliseconds(20))
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
  }
  ~SlowClient() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  SlowClient(const SlowClient&) = delete;
  SlowClient& operator=(const SlowClient&) = delete;

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class QuotedUnderAttack : public ::testing::Test {
 protected:
  static constexpr std::chrono::seconds kServedWithin{30};

  void SetUp() override {
    fs::create_directories(folder_.File("quotes"));
    fs::copy_file(fs::path(tarvex::test::QuotesDir()) / "000001.SS.csv",
                  folder_.File("quotes/000001.SS.csv"));
    // A history beside the served folder, which no request may reach; its prices are unique.
    std::ofstream(folder_.File("SECRET.csv"))
        << "Date,Open,High,Low,Close,Adj Close,Volume\n2006-03-01,777.77,777.77,777.77,777.77,"
           "777.77,1\n2006-03-02,777.77,777.77,777.77,777.77,777.77,1\n";
    fs::copy_file(folder_.File("SECRET.csv"), folder_.File("quotes/sub-SECRET.txt"));
    process_ = std::make_unique<QuotedProcess>(folder_.File("quotes"));
    ASSERT_GT(process_->port(), 0);
  }

  // A whole history table, as the program asks for it. The limit only guards against a client
  // that is never served: 64 tables at once take about a second on an idle 2-core machine and
  // several times that beside a parallel test run, so it is generous.
  bool ServesTheTable() {
    httplib::Client client("127.0.0.1", process_->port());
    client.set_connection_timeout(kServedWithin);
    client.set_read_timeout(kServedWithin);
    const auto res =
        client.Get("/table.csv?s=000001.SS&d=03&e=03&f=06&g=d&a=11&b=03&c=02&ignore=.csv");
    return res && res->status == 200 && res->body.find("3-Mar-06,") != std::string::npos;
  }

  tarvex::test::TempDataFolder folder_;
  std::unique_ptr<QuotedProcess> process_;
};

TEST_F(QuotedUnderAttack, SlowClientsDoNotKeepTheOthersWaiting) {
  std::vector<std::unique_ptr<SlowClient>> slow;
  for (int k = 0; k < 24; ++k)
    slow.push_back(std::make_unique<SlowClient>(process_->port(), std::chrono::milliseconds(500)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int k = 0; k < 32; ++k)
    clients.emplace_back([&] {
      if (ServesTheTable()) ++served;
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(served.load(), 32);
  EXPECT_TRUE(process_->Running());
}

TEST_F(QuotedUnderAttack, HostileRequestsNeverReachBeyondTheHistories) {
  httplib::Client client("127.0.0.1", process_->port());
  client.set_connection_timeout(std::chrono::seconds(5));
  client.set_read_timeout(std::chrono::seconds(5));
  const std::string huge(100000, 'A');
  const std::vector<std::string> paths = {
      "/table.csv?s=../SECRET&d=03&e=03&f=06&g=d&a=11&b=03&c=02",
      "/table.csv?s=..%2FSECRET&d=03&e=03&f=06&g=d&a=11&b=03&c=02",
      "/table.csv?s=SUB-SECRET&d=03&e=03&f=06&g=d&a=11&b=03&c=02",
      "/d/quotes.csv?s=../SECRET+%2E%2E%2FSECRET&f=sl1d1t1c1ohgv&e=.csv",
      "/q?s=../../SECRET&d=s",
      "/18467?User=a&Pswd=b&DataType=DATA&Symbol=../SECRET&Interval=5",
      "/n/S/../../SECRET.html",
      "/n/S/..%2F..%2FSECRET.html",
      "/../SECRET.csv",
      "/%2e%2e/SECRET.csv",
      "/quotes/000001.SS.csv",
      "/sub-SECRET.txt",
      "/chart/intraday.png?s=../SECRET",
      "/table.csv?s=" + huge,
      "/" + huge,
  };
  for (const std::string& path : paths) {
    const auto res = client.Get(path.c_str());
    if (res) {
      EXPECT_EQ(res->body.find("777.77"), std::string::npos) << path.substr(0, 80);
      EXPECT_EQ(res->body.find("Date,Open"), std::string::npos) << path.substr(0, 80);
    }
  }
  // Huge and many headers.
  httplib::Headers headers;
  for (int k = 0; k < 200; ++k) headers.emplace("X-H" + std::to_string(k), huge.substr(0, 1000));
  client.Get("/table.csv?s=000001.SS", headers);
  client.Get("/table.csv?s=000001.SS", {{"X-Huge", huge}});

  EXPECT_TRUE(ServesTheTable());
  EXPECT_TRUE(process_->Running());
}

TEST_F(QuotedUnderAttack, ManyClientsAtOnceAreAllServed) {
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int k = 0; k < 64; ++k)
    clients.emplace_back([&] {
      if (ServesTheTable()) ++served;
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(served.load(), 64);
}

}  // namespace
