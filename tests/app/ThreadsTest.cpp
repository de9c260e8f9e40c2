// The window while commands run on the documents' workers, against loopback hosts that keep the
// user waiting: a quote service that answers every request 3 s late, and a host that takes the
// connection and never answers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AppSupport.h"
#include "ModalDriver.h"
#include "QuoteService.h"
#include "SampleData.h"
#include "app/CChildFrame.h"
#include "app/CHtmView.h"
#include "app/CMainFrame.h"
#include "app/CZVViewWidget.h"
#include "app/ModelDialog.h"
#include "commands/BatchRun.h"
#include "document/CZorvanDoc.h"
#include "platform/CurlHttpClient.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Historical quotes only, daily: one request per analysis.
constexpr const char* kHistoryOnlyOptions =
    "qBn46PuV,Parameter Set 1,K-Q\\EOD\\,K-Q\\INTRADAY\\,K-Q\\HIST\\,400 Data,Only Hist. "
    "Quotes,Online,Data Source 1,Data Source 1,Data Source 1,,URL 1,Daily,";

constexpr int kDownload = 32781;
constexpr int kWebBatch = 32893;
constexpr int kSignalForecast = 32958;
constexpr int kBarsToggle = 32825;
constexpr int kDisplayToggle = 32785;
constexpr int kMicroCharts = 32824;

long Milliseconds(Clock::duration d) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// A timer on the user-interface thread, as any widget of the window has: keeps the longest time
// between two of its ticks, and counts the ticks that come while `during` holds.
class TickRecorder {
 public:
  explicit TickRecorder(std::function<bool()> during = [] { return true; })
      : during_(std::move(during)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      if (ticks_ > 0) longestGap_ = std::max(longestGap_, now - last_);
      last_ = now;
      ++ticks_;
      if (during_()) ++ticksDuring_;
    });
    timer_.start();
  }
  int ticksDuring() const { return ticksDuring_; }
  long longestGapMs() const { return Milliseconds(longestGap_); }

 private:
  std::function<bool()> during_;
  QTimer timer_;
  int ticks_ = 0;
  int ticksDuring_ = 0;
  Clock::time_point last_;
  Clock::duration longestGap_{};
};

// Every file of a folder (relative path and bytes).
std::map<std::string, std::string> FolderFiles(const test::TempDataFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
    if (entry.is_regular_file()) {
      const std::string relative = fs::relative(entry.path(), folder.path()).string();
      files[relative] = folder.Read(relative);
    }
  return files;
}

class AppThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::Served000001AsOf20060303(folder_, data_));
    service_ = std::make_unique<quoted::QuoteService>(data_);
    service_->Register(slow_.server());
    slow_.server().set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      // The delay ends early only when the test is over, so that the server stops at once.
      std::unique_lock<std::mutex> lock(stopMutex_);
      ++held_;
      stopped_.wait_for(lock, std::chrono::milliseconds(delayMs_.load()), [this] { return stop_; });
      --held_;
      ++answered_;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    slow_.Start();
    folder_.Write("Options450.txt", kHistoryOnlyOptions);
  }

  void TearDown() override {
    frame_.reset();
    {
      std::lock_guard<std::mutex> lock(stopMutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    slow_.Stop();
  }

  void OpenWindow(const std::string& quoteHost) {
    AppOptions options;
    options.quoteHostOverride = quoteHost;
    options.today = LocalDateTime{2006, 3, 3, 12, 0, 0, 5};
    options.dataFolder = folder_.data();
    frame_ = std::make_unique<CMainFrame>(options);
    frame_->show();
    child_ = frame_->NewDocument();
  }

  void TypeSymbolAndEnter(const QString& symbol) {
    frame_->SymbolEdit()->setText(symbol);
    QTest::keyClick(frame_->SymbolEdit(), Qt::Key_Return);
  }

  // The toolbar's "Download and analyse" for a typed symbol.
  void Download(const QString& symbol) {
    frame_->SymbolEdit()->setText(symbol);
    frame_->RunCommand(kDownload);
  }

  // The first `count` slots of the document's list hold the symbol the service knows.
  void FillList(CChildFrame& frame, int count = kListSlotCount) {
    for (int i = 0; i < count; ++i) {
      frame.doc().lists.m_slotLabels[i] = "000001.SS";
      frame.doc().lists.m_slotRows[i][0] = "000001.SS";
    }
  }

  std::string RunState() const { return frame_->RunStateLabel()->text().toStdString(); }

  test::TempDataFolder folder_;
  quoted::QuoteData data_;
  std::unique_ptr<quoted::QuoteService> service_;
  std::atomic<int> delayMs_{3000};
  // Requests the slow host is holding back, and those it has let through to their answers.
  std::atomic<int> held_{0};
  std::atomic<int> answered_{0};
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  test::LoopbackServer slow_;
  test::SilentLoopbackListener silent_;
  test::ModalDriver modals_;
  std::unique_ptr<CMainFrame> frame_;
  CChildFrame* child_ = nullptr;
};

// While a download waits 3 s for its answer the window's timer keeps ticking, and the chart view
// paints from its picture of the page instead of reading what the worker writes.
TEST_F(AppThreads, TheWindowLivesWhileADownloadWaitsForItsAnswer) {
  OpenWindow(slow_.host());
  TickRecorder ticks([this] { return held_ > 0; });
  Download("000001.SS");
  ASSERT_TRUE(child_->Busy());
  EXPECT_EQ(RunState(), "Stock1: Download and analyse historical quotes ...");
  EXPECT_TRUE(frame_->CancelButton()->isEnabled());

  // The host holds the answer back for 3 s: meanwhile the timer ticks on. A window that waited
  // for the answer itself would see no tick before the host let the answer go.
  QTest::qWait(1500);
  ASSERT_TRUE(child_->Busy());
  EXPECT_EQ(answered_, 0);
  EXPECT_GT(ticks.ticksDuring(), 1);
  const long waitingGap = ticks.longestGapMs();

  // The command showed the chart view first; until the quotes arrive, every paint of it shows
  // the same picture: the page of the last chart input it was handed (the empty document's).
  CZVViewWidget* chart = child_->chartView();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Shown().quotes.barCount, 0);
  const QImage during = chart->grab().toImage();
  int paintsDuring = 0;
  for (int k = 0; k < 3 && answered_ == 0; ++k) {
    QTest::qWait(100);
    if (!child_->Busy()) break;
    EXPECT_EQ(chart->grab().toImage(), during);
    ++paintsDuring;
  }
  EXPECT_GE(paintsDuring, 1);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(answered_, 1);  // the analysis is the one the host held back
  std::printf(
      "[ measured ] longest gap between two timer ticks while a download waits: %ld ms, "
      "with the analysis shown: %ld ms\n",
      waitingGap, ticks.longestGapMs());

  EXPECT_GT(child_->doc().quotes.barCount, 100);
  EXPECT_EQ(chart->Shown().quotes.barCount, child_->doc().quotes.barCount);
  EXPECT_NE(chart->grab().toImage(), during);  // the analysis shows once the command is done
  EXPECT_EQ(RunState(), "Ready");
  EXPECT_FALSE(frame_->CancelButton()->isEnabled());
}

// A batch over 40 slots against the slow host: the timer keeps ticking; Cancel stops it during
// the next answer's wait, and every file is as it was or whole.
TEST_F(AppThreads, CancelStopsABatchWithinTheAnswerItWaitsForAndLeavesTheFiles) {
  OpenWindow(slow_.host());
  FillList(*child_);
  // The settings files of an analysis exist already (an offline run creates them), and so do a
  // list file and a summary page of an earlier batch.
  child_->doc().m_quoteSource = 9;
  RunAnalysis(child_->doc());
  folder_.Write("List1.csv", "a list file");
  folder_.Write("TAsummary.html", "the page of an earlier batch");
  const std::map<std::string, std::string> before = FolderFiles(folder_);

  TickRecorder ticks([this] { return held_ > 0; });
  frame_->RunCommand(kWebBatch);
  ASSERT_TRUE(child_->Busy());
  // The first answer comes after 3 s; the cancel comes while the second slot waits for its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return child_->ProgressSteps() == 1; }, 10000));
  QTest::qWait(500);
  ASSERT_TRUE(child_->Busy());
  EXPECT_NE(RunState().find("(1 of 40)"), std::string::npos) << RunState();
  EXPECT_GT(ticks.ticksDuring(), 1);
  std::printf("[ measured ] longest gap between two timer ticks during a batch: %ld ms\n",
              ticks.longestGapMs());

  const auto cancelled = Clock::now();
  QTest::mouseClick(frame_->CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  std::printf("[ measured ] from Cancel to the end of the batch: %ld ms\n",
              Milliseconds(Clock::now() - cancelled));
  // The batch ended while the host still held the second answer back: the transfer was
  // aborted, not waited out.
  EXPECT_EQ(answered_, 1);

  EXPECT_EQ(RunState(),
            "Stock1: The batch analysis was cancelled after 1 of 40 symbols; the TA summary page "
            "was left as it was.");
  EXPECT_EQ(child_->doc().m_batchRun, -1);
  const std::map<std::string, std::string> after = FolderFiles(folder_);
  for (const auto& [name, bytes] : after) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    const auto old = before.find(name);
    if (name == "CandleList.html") {
      EXPECT_NE(bytes.find("</html>"), std::string::npos);  // the first symbol's, whole
    } else if (old != before.end()) {
      EXPECT_EQ(bytes, old->second) << name;
    }
  }
}

// While a list's quotes are on their way, the status bar counts the list's symbols.
TEST_F(AppThreads, AListLoadCountsItsSymbolsWhileTheirQuotesAreOnTheirWay) {
  OpenWindow(slow_.host());
  folder_.Write("List2.csv", "zx7No, 000001.SS 600000.SS");
  frame_->RunCommand(32803);  // List 2
  ASSERT_TRUE(child_->Busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return held_ > 0; }, 10000));
  // The window shows what the worker handed over before its request went out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunState() == "Stock1: List 2 (0 of 2) ..."; }, 2000))
      << RunState();
  EXPECT_GT(held_, 0);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(RunState(), "Stock1: List 2: quotes for 1 of 2 symbols.");
}

// The worker's dialog and message box appear on the user-interface thread while the worker waits
// for their answers, and the answers reach the document.
TEST_F(AppThreads, DialogsAndMessagesOfTheWorkerAreAnsweredOnTheUserInterfaceThread) {
  OpenWindow(slow_.host());
  bool onUiThread = false, busyMeanwhile = false;
  modals_.handle = [&](QWidget* modal) {
    auto* dialog = dynamic_cast<ModelDialog*>(modal);
    if (!dialog) return false;
    onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    busyMeanwhile = child_->Busy();
    dynamic_cast<QLineEdit*>(dialog->FieldWidget("percent"))->setText("5");
    dialog->accept();
    return true;
  };
  frame_->RunCommand(kSignalForecast);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_TRUE(onUiThread);
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_DOUBLE_EQ(child_->doc().m_forecastPercent, 5.0);

  const int bars = child_->doc().m_barsMode;
  frame_->RunCommand(kBarsToggle);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(child_->doc().m_barsMode, -bars);
  ASSERT_EQ(modals_.messages.size(), 1u);
  EXPECT_EQ(modals_.messages[0].rfind("Analyze ", 0), 0u) << modals_.messages[0];
}

// A command for a busy document is refused with a status-bar line; another document runs its
// commands meanwhile; Cancel ends a download that would never be answered.
TEST_F(AppThreads, ABusyDocumentRefusesCommandsAndOthersStayUsable) {
  OpenWindow(silent_.host());
  Download("000001.SS");
  ASSERT_TRUE(child_->Busy());
  // The display toggle touches nothing but the document, which the download sets to charts (-1).
  frame_->RunCommand(kDisplayToggle);
  EXPECT_NE(frame_->StatusText().indexOf("was not started"), -1)
      << frame_->StatusText().toStdString();

  CChildFrame* second = frame_->NewDocument();
  const int secondDisplay = second->doc().m_displayMode;
  frame_->RunCommand(kDisplayToggle);
  ASSERT_TRUE(test::WaitUntilIdle(*second));
  EXPECT_EQ(second->doc().m_displayMode, -secondDisplay);
  EXPECT_TRUE(child_->Busy());

  child_->CancelRun();
  ASSERT_TRUE(test::WaitUntilIdle(*child_, 5000));
  EXPECT_EQ(child_->doc().m_displayMode, -1);  // the refused toggle never ran
  EXPECT_EQ(child_->doc().quotes.barCount, 0);
  EXPECT_EQ(child_->RunStateText(),
            "Stock1: Download and analyse historical quotes was cancelled.");
}

// Closing the window or the document while a command waits for a silent host cancels the
// command first and closes once it has stopped; destroying the window waits for the worker.
TEST_F(AppThreads, ClosingDuringACommandCancelsItFirst) {
  enum class Close { Window, Document, Destroy };
  for (Close how : {Close::Window, Close::Document, Close::Destroy}) {
    OpenWindow(silent_.host());
    CChildFrame* other = frame_->NewDocument();
    frame_->DocumentArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(child_->parentWidget()));
    TypeSymbolAndEnter("000001.SS");
    ASSERT_TRUE(child_->Busy());
    QPointer<CChildFrame> running = child_;
    const auto started = Clock::now();
    switch (how) {
      case Close::Window:
        frame_->close();
        EXPECT_TRUE(frame_->isVisible());  // not before the command has stopped
        // Well short of the request's own 30 s time-out: only the cancel can end it in time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame_->isVisible(); }, 15000));
        EXPECT_FALSE(running->Busy());
        break;
      case Close::Document:
        child_->parentWidget()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return running.isNull(); }, 15000));
        EXPECT_EQ(frame_->ActiveFrame(), other);
        break;
      case Close::Destroy:
        frame_.reset();
        break;
    }
    std::printf("[ measured ] closing way %d during a request: %ld ms\n", static_cast<int>(how),
                Milliseconds(Clock::now() - started));
    frame_.reset();
  }
}

// An intraday chart page against a slow host: the page shows at once, its images come one after
// another without holding the window, and Stop drops those still to come.
TEST_F(AppThreads, ChartImagesOfAPageComeWithoutHoldingTheWindow) {
  delayMs_ = 1500;
  OpenWindow(slow_.host());
  FillList(*child_, 2);
  TickRecorder ticks;
  frame_->RunCommand(kMicroCharts);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  CHtmView* browser = child_->browserView();
  QTextDocument& page = *browser->document();
  const std::vector<QString> names = test::ImageNames(page);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(test::ImagesCame(*browser));
  std::printf("[ measured ] longest gap between two timer ticks while images come: %ld ms\n",
              ticks.longestGapMs());
  for (const QString& name : names)
    EXPECT_FALSE(page.resource(QTextDocument::ImageResource, name).value<QImage>().isNull());

  // A page of two other images, stopped while they are on their way: none of them comes.
  std::string other = "<html><body>";
  for (const char* again : {"1", "2"})
    other += "<img src=\"" + names[0].toStdString() + "&amp;again=" + again +
             "\" width=\"240\" height=\"120\">";
  folder_.Write("other.html", other + "</body></html>");
  browser->Navigate(QString::fromStdString(folder_.File("other.html")));
  const std::vector<QString> others = test::ImageNames(*browser->document());
  ASSERT_EQ(others.size(), 2u);
  for (const QString& name : others)
    browser->document()->resource(QTextDocument::ImageResource, name);
  EXPECT_EQ(browser->PendingImages(), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return held_ > 0; }, 10000));
  browser->Stop();
  EXPECT_EQ(browser->PendingImages(), 0);
  // What the host lets go after the stop never reaches the page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return held_ == 0; }, 10000));
  QTest::qWait(200);
  for (const QString& name : others)
    EXPECT_TRUE(
        browser->document()->resource(QTextDocument::ImageResource, name).value<QImage>().isNull());
}

// A batch run by the window gives the same page and candle list, byte for byte, as the same
// batch run on one thread.
TEST_F(AppThreads, ResultsAreThoseOfTheSingleThreadedRun) {
  delayMs_ = 0;
  OpenWindow(slow_.host());
  FillList(*child_);
  child_->doc().lists.m_slotRows[1][0] = "NOSUCH.SS";
  const ListSlots slots = DisplayedListSlots(child_->doc());
  frame_->RunCommand(kWebBatch);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  const std::string page = folder_.Read("TAsummary.html");
  const std::string candles = folder_.Read("CandleList.html");
  ASSERT_GT(page.size(), 1000u);

  test::RecordingUserInterface ui;
  FixedClock clock(LocalDateTime{2006, 3, 3, 12, 0, 0, 5});
  CurlHttpClient http;
  const DataFolder dataFolder = folder_.data();
  const auto doc = std::make_unique<CZorvanDoc>(Services{ui, clock, http, dataFolder});
  doc->m_quoteHostOverride = slow_.host();
  ASSERT_FALSE(RunBatchAnalysis(*doc, 2, slots).empty());
  EXPECT_EQ(folder_.Read("TAsummary.html"), page);
  EXPECT_EQ(folder_.Read("CandleList.html"), candles);
}

}  // namespace
}  // namespace tarvex
