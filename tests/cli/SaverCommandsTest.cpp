#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QuoteService.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "commands/SaverCommands.h"
#include "document/CZorvanDoc.h"
#include "platform/CurlHttpClient.h"
#include "support/CliRunner.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// Only historical quotes (no snapshot in front of the history), daily, from data source 1.
constexpr const char* kHistoryOnlyOptions =
    "qBn46PuV,Parameter Set 1,K-Q\\EOD\\,K-Q\\INTRADAY\\,K-Q\\HIST\\,400 Data,Only Hist. "
    "Quotes,Online,Data Source 1,Data Source 1,Data Source 1,,URL 1,Daily,";

// Four days of 000001.SS; a dividend before 2 March halves the adjusted close of the older
// days, so adjusted and delivered prices differ there.
quoted::QuoteData SmallData() {
  using quoted::DailyBar;
  std::vector<DailyBar> bars = {
      {{2006, 2, 28}, 9.0, 9.5, 8.5, 9.2, 4.6, 1000},
      {{2006, 3, 1}, 9.2, 9.8, 9.0, 9.6, 4.8, 2000},
      {{2006, 3, 2}, 9.6, 10.2, 9.5, 10.0, 10.0, 3000},
      {{2006, 3, 3}, 10.0, 10.5, 9.9, 10.4, 10.4, 4000},
  };
  return quoted::QuoteData{{"000001.SS", bars}};
}

// The quote service over the small data on a loopback port, counting history requests.
class SmallService {
 public:
  SmallService() : service_(SmallData()) {
    service_.Register(server_.server());
    server_.server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          if (req.path != "/table.csv") return httplib::Server::HandlerResponse::Unhandled;
          {
            std::lock_guard<std::mutex> lock(mutex_);
            historyRequests_.push_back(req.get_param_value("s"));
          }
          if (onHistory) onHistory(req.get_param_value("s"));
          return httplib::Server::HandlerResponse::Unhandled;
        });
    server_.Start();
  }
  std::string host() const { return server_.host(); }
  // Called on the server's thread for every history request, before it is answered.
  std::function<void(const std::string& symbol)> onHistory;
  std::vector<std::string> HistoryRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return historyRequests_;
  }

 private:
  quoted::QuoteService service_;
  test::LoopbackServer server_;
  std::mutex mutex_;
  std::vector<std::string> historyRequests_;
};

// A document that downloads from the small service, with the save settings of `saveQ`.
struct SaveRun {
  SmallService service;
  test::TempDataFolder folder;
  DataFolder dataFolder{folder.path()};
  test::RecordingUserInterface ui;
  FixedClock clock{LocalDateTime{2006, 3, 3, 12, 0, 0, 5}};
  CurlHttpClient http{CurlHttpClient::Limits{}};
  std::unique_ptr<CZorvanDoc> doc;

  SaveRun(int layout, const std::string& target) {
    folder.Write("Options450.txt", kHistoryOnlyOptions);
    folder.Write("saveQ.txt", "qBn46PuV," + std::to_string(layout) +
                                  "qBn46PuV,1qBn46PuV,YYYY-M-D(2004-6-8)qBn46PuV," + target +
                                  "qBn46PuV,csvqBn46PuV,");
    doc = std::make_unique<CZorvanDoc>(Services{ui, clock, http, dataFolder});
    doc->m_quoteHostOverride = service.host();
  }

  void SaveList(const std::vector<SaveSlot>& slots) {
    std::vector<Command> table;
    AddSaverCommands(table, [slots](CZorvanDoc&) { return slots; });
    ASSERT_EQ(table.size(), 2u);
    ASSERT_EQ(table[1].id, 33003);
    EXPECT_EQ(table[1].name, "save-list-quotes");
    CommandContext context(*doc);
    table[1].run(context);
  }
};

TEST(SaverCommands, ListSaveDownloadsEachSlotAndWritesItsFile) {
  struct Case {
    int layout;
    const char* expected;
  } cases[] = {
      {0,
       "Date,Open,High,Low,Close,Volume\n"
       "2006-3-3,10,10.5,9.9,10.4,4000\n"
       "2006-3-2,9.6,10.2,9.5,10,3000\n"
       "2006-3-1,4.6,4.9,4.5,4.8,4000\n"
       "2006-2-28,4.5,4.75,4.25,4.6,2000\n"},
      // Both close columns: the prices stay as delivered.
      {1,
       "Date,Open,High,Low,Close,Volume,Adj.Close\n"
       "2006-3-3,10,10.5,9.9,10.4,4000,10.4\n"
       "2006-3-2,9.6,10.2,9.5,10,3000,10\n"
       "2006-3-1,9.2,9.8,9,9.6,2000,4.8\n"
       "2006-2-28,9,9.5,8.5,9.2,1000,4.6\n"},
  };
  for (const auto& c : cases) {
    test::TempDataFolder targetParent;
    const std::string target = targetParent.File("saved");
    fs::create_directories(target);
    SaveRun run(c.layout, target);
    run.SaveList({{"000001.SS", "000001.SS"},
                  {"", ""},
                  {"../escape", "000001.SS"},
                  {"600000.SS", "600000.SS"}});
    EXPECT_EQ(run.ui.dialogTitles, std::vector<std::string>{"说明存成哪种格式"});
    EXPECT_EQ(targetParent.Read("saved/000001.SS.csv"), c.expected) << c.layout;
    // A symbol the service does not know leaves an empty series: only the header is written.
    EXPECT_EQ(targetParent.Read("saved/600000.SS.csv"),
              std::string(c.expected).substr(0, std::string(c.expected).find('\n') + 1));
    EXPECT_FALSE(fs::exists(targetParent.File("escape.csv")));
    EXPECT_EQ(run.ui.messages,
              (std::vector<std::string>{"The symbol ../escape cannot be used as a file name.",
                                        "Stock quotes were saved in folder " + target}));
    // Histories are asked for by label; the refused label is only kept out of the file system.
    EXPECT_EQ(run.service.HistoryRequests(),
              (std::vector<std::string>{"000001.SS", "../escape", "600000.SS"}));
    // The runs stopped after loading, and the flags are down again.
    EXPECT_EQ(run.ui.redraws, 0);
    EXPECT_EQ(run.doc->m_scrollPending, 0);
    EXPECT_EQ(run.doc->saver.m_saving, 0);
    EXPECT_EQ(run.doc->downloader.m_keepDeliveredPrices, 0);
    EXPECT_EQ(run.doc->m_quoteSource, 2);
  }
}

TEST(SaverCommands, MissingFolderStopsTheLaterDownloads) {
  test::TempDataFolder targetParent;
  const std::string target = targetParent.File("absent");
  SaveRun run(0, target);
  run.SaveList({{"000001.SS", "000001.SS"}, {"000001.SS", "000001.SS"}});
  const std::string missing = "There isn't " + target + " on the computer.";
  EXPECT_EQ(run.ui.messages, (std::vector<std::string>{
                                 missing, missing, "Stock quotes were saved in folder " + target}));
  // After the first save failed the quote source is 200: the second run loads nothing.
  EXPECT_EQ(run.service.HistoryRequests(), std::vector<std::string>{"000001.SS"});
  EXPECT_EQ(run.doc->m_quoteSource, 200);
  EXPECT_FALSE(fs::exists(target));
}

// A cancel that comes while a symbol downloads aborts the download and ends the walk: that
// symbol's file keeps what it held instead of the little that arrived, the files saved before
// are complete, and no later symbol is asked for.
TEST(SaverCommands, CancelDuringADownloadKeepsThatSymbolsFile) {
  test::TempDataFolder targetParent;
  const std::string target = targetParent.File("saved");
  fs::create_directories(target);
  targetParent.Write("saved/600000.SS.csv", "the file of an earlier save\n");
  SaveRun run(0, target);
  run.http.SetCancelCheck([&run] { return run.ui.Cancelled(); });
  // The service takes its time over 600000.SS; the user cancels meanwhile.
  run.service.onHistory = [&run](const std::string& symbol) {
    if (symbol != "600000.SS") return;
    run.ui.cancelNow = true;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  };
  run.SaveList({{"000001.SS", "000001.SS"}, {"600000.SS", "600000.SS"}, {"000002.SS", "x"}});
  EXPECT_EQ(targetParent.Read("saved/600000.SS.csv"), "the file of an earlier save\n");
  EXPECT_NE(targetParent.Read("saved/000001.SS.csv").find("2006-2-28,"), std::string::npos);
  EXPECT_EQ(run.service.HistoryRequests(), (std::vector<std::string>{"000001.SS", "600000.SS"}));
  EXPECT_TRUE(run.ui.messages.empty());
  EXPECT_EQ(run.ui.statusLines,
            std::vector<std::string>{"Saving was cancelled after 1 of 3 list slots; the files "
                                     "saved so far are complete in folder " +
                                     target});
  EXPECT_EQ(run.doc->saver.m_saving, 0);
  EXPECT_EQ(run.doc->downloader.m_keepDeliveredPrices, 0);
}

TEST(SaverCommands, ListSaveIsOfferedOnlyWithTheListSlots) {
  std::vector<Command> table;
  AddSaverCommands(table);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].id, 32999);
  EXPECT_EQ(table[0].name, "set-download-url");
  EXPECT_TRUE(table[0].opensDialog);
}

// The real command-line program: the download URL is set through its dialog and the specified
// history source then downloads from the service through it.
TEST(SaverCommands, CliSetsTheDownloadUrlAndDownloadsThroughIt) {
  if (!FindCommand("set-download-url"))
    GTEST_SKIP() << "set-download-url is not part of this build's command set";
  SmallService service;
  test::TempDataFolder folder;
  folder.Write("Options450.txt", kHistoryOnlyOptions);
  const std::string url = "http://" + service.host() + "/table.csv?s=";
  const std::string suffix = "&d=03&e=03&f=06&g=d&a=02&b=01&c=06";
  // Every quote-service role points at a closed port: only the specified URL reaches the
  // service.
  const std::string closed = "127.0.0.1:" + std::to_string(test::ClosedLoopbackPort());
  const test::CliResult r = test::RunCli(
      {"--data-dir", folder.path(), "--today", "2006-03-03", "--quote-host", closed, "--set",
       "hist-source=Specified Data Source", "--set", "history-url=" + url, "--set",
       "history-suffix=" + suffix, "options", "set-download-url", "type:000001.SS", "32781"});
  // The four bars the URL's dates ask for are too few to analyse: said, and the exit says so.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("status: Only 4 quotes came back for 000001.SS"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("message: "), std::string::npos) << r.err;
  std::string unshown;
  for (int k = 0; k < 11; ++k) unshown += "dUz4,";
  EXPECT_EQ(folder.Read("Web-URL.txt"),
            "dUz4,dUz4,dUz4," + url + "dUz4," + suffix + "dUz4,dUz4," + unshown);
  EXPECT_EQ(service.HistoryRequests(), std::vector<std::string>{"000001.SS"});
}

}  // namespace
}  // namespace tarvex
