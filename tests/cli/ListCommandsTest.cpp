#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "SampleData.h"
#include "platform/TextEncoding.h"
#include "support/CliRunner.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Messages(const std::string& err) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while ((pos = err.find("message: ", pos)) != std::string::npos) {
    const std::size_t end = err.find('\n', pos);
    out.push_back(err.substr(pos + 9, end - pos - 9));
    pos = end;
  }
  return out;
}

// The quote service over two real histories on loopback; every request target is recorded.
class ListCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path quotes = fs::path(folder_.path()) / "service";
    fs::create_directories(quotes);
    for (const char* name : {"000001.SS.csv", "600011.SS.csv"})
      fs::copy_file(fs::path(test::QuotesDir()) / name, quotes / name);
    ASSERT_TRUE(quoted::LoadDataFolder(quotes.string(), data_));
    service_ = std::make_unique<quoted::QuoteService>(data_);
    service_->Register(server_.server());
    server_.server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          std::lock_guard<std::mutex> lock(mutex_);
          requests_.push_back(req.target);
          return httplib::Server::HandlerResponse::Unhandled;
        });
    server_.Start();
  }

  test::CliResult Run(const std::vector<std::string>& steps) {
    std::vector<std::string> args = {"--data-dir",   folder_.path(), "--quote-host",
                                     server_.host(), "--today",      "2006-03-03"};
    args.insert(args.end(), steps.begin(), steps.end());
    return test::RunCli(args);
  }
  std::vector<std::string> Requests(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const std::string& r : requests_)
      if (r.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }

  test::TempDataFolder folder_;
  quoted::QuoteData data_;
  std::unique_ptr<quoted::QuoteService> service_;
  test::LoopbackServer server_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

TEST_F(ListCommandsTest, AListLoadsItsQuotesAndIsAnalysedSymbolBySymbol) {
  folder_.Write("List1.csv", "zx7No, 600011.SS Index(000001.SS)");
  const auto r = Run({"list-1", "technical-analysis-next", "32812", "technical-analysis-next"});
  // The service holds no history under the label "Index": that run gets no quotes, says so,
  // and fails the whole run's exit status while the walk goes on.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("status: No quotes came back for Index"), std::string::npos) << r.err;
  EXPECT_TRUE(Messages(r.err).empty()) << r.err;
  EXPECT_EQ(Requests("/q?"), (std::vector<std::string>{"/q?s=+600011.SS+000001.SS&d=s"}));
  const auto tables = Requests("/table.csv");
  ASSERT_EQ(tables.size(), 3u);
  // The cursor walks the list and wraps past the empty slots back to the first symbol.
  EXPECT_EQ(tables[0].rfind("/table.csv?s=600011.SS&", 0), 0u) << tables[0];
  // The history is asked for by the entry label, as for a symbol typed as "label(code)".
  EXPECT_EQ(tables[1].rfind("/table.csv?s=Index&", 0), 0u) << tables[1];
  EXPECT_EQ(tables[2].rfind("/table.csv?s=600011.SS&", 0), 0u) << tables[2];
  EXPECT_EQ(folder_.Read("List/List1Track.csv"),
            Utf8ToGbk("股票代码,股票名称,持股数,购入价,购买日,手续费,股价下限,股价上限,注记\n"
                      "600011.SS,,,,,,,,\n000001.SS,,,,,,,,\n \n \n"));
}

TEST_F(ListCommandsTest, EmptyListsAndQuotesOfTheCurrentList) {
  folder_.Write("List12.csv", "zx7No, 600011.SS");
  const auto r = Run({"list-2", "list-12", "quotes", "refresh-quotes", "32813"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Messages(r.err), (std::vector<std::string>{"请在个股行情表中输入股票代码",
                                                       "请在个股行情表中输入股票代码"}));
  // List 12, then "Quotes" and the refresh reload list 12; 32813 is list 11 (no file).
  EXPECT_EQ(Requests("/q?").size(), 3u);
}

TEST_F(ListCommandsTest, TheEditDialogWritesTheChosenList) {
  // The list field takes the number of the list it edits.
  const auto r = Run({"--set", "list=5", "--set", "codes=600011.SS Bank(000001.SS)", "--set",
                      "name=Banks", "edit-symbol-list", "list-5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Messages(r.err).empty()) << r.err;
  EXPECT_NE(folder_.Read("List5.csv").find("zx7No, 600011.SS Bank(000001.SS)"), std::string::npos);
  EXPECT_NE(folder_.Read("ListName.csv").find("zx7No,Banks"), std::string::npos);
  EXPECT_EQ(Requests("/q?"), (std::vector<std::string>{"/q?s=+600011.SS+000001.SS&d=s"}));
}

// Web data source 2 lasts into the next session and is what the live-quote request follows.
TEST_F(ListCommandsTest, AChosenWebDataSourceIsWhatTheLiveQuotesAsk) {
  folder_.Write("List1.csv", "zx7No, 600011.SS Index(000001.SS)");
  const auto choose = Run({"web-data-source-2"});
  ASSERT_EQ(choose.exitCode, 0) << choose.err;
  const auto list = Run({"list-1"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_TRUE(Requests("/q?").empty());
  EXPECT_EQ(
      Requests("/d/quotes.csv"),
      (std::vector<std::string>{"/d/quotes.csv?s=+600011.SS+000001.SS&f=sl1d1t1c1ohgv&e=.csv"}));
}

}  // namespace
}  // namespace tarvex
