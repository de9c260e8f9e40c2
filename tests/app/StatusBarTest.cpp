// The status bar: Cancel keeps its place, a line is shown whole (or cut short with the whole
// line as its tooltip), a finished run hides its progress and leaves its own line, and a list
// load counts its symbols.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "ServedWindow.h"
#include "document/CZorvanDoc.h"
#include "quotes/CListHolder.h"

namespace tarvex {
namespace {

class AppStatusBar : public test::ServedWindow {
 protected:
  // Unless a test holds them, answers pass at once. A held service lets the first answers
  // pass; later ones wait until the test has read the line of the running
  // batch (or 20 s), so that a fast loopback cannot finish the run before it is looked at.
  void BeforeServing(httplib::Server& server) override {
    server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      std::unique_lock<std::mutex> lock(gateMutex_);
      if (++answers_ > freeAnswers_)
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
      return httplib::Server::HandlerResponse::Unhandled;
    });
  }

  void ReleaseHeldAnswers() override {
    {
      std::lock_guard<std::mutex> lock(gateMutex_);
      open_ = true;
    }
    released_.notify_all();
  }

  void HoldAnswersAfter(int freeAnswers) {
    std::lock_guard<std::mutex> lock(gateMutex_);
    freeAnswers_ = freeAnswers;
  }

  std::mutex gateMutex_;
  std::condition_variable released_;
  int answers_ = 0;
  int freeAnswers_ = std::numeric_limits<int>::max();
  bool open_ = false;

  QRect CancelPlace() const {
    QPushButton* cancel = frame_->CancelButton();
    return QRect(cancel->mapTo(frame_.get(), QPoint(0, 0)), cancel->size());
  }
};

TEST_F(AppStatusBar, CancelKeepsItsPlaceWhateverTheLineAndTheProgressBar) {
  frame_->resize(720, 500);
  QApplication::processEvents();
  const QRect place = CancelPlace();
  const QString line =
      "Download and analyse historical quotes was not started: Stock1: Analyze up to 40 stocks "
      "(quotes from web) (0 of 4) ...";
  frame_->ShowNotice(line);
  QApplication::processEvents();
  EXPECT_EQ(CancelPlace(), place);
  // Too long for the pane: shown cut short, the whole line in its tooltip.
  EXPECT_EQ(frame_->StatusText(), line);
  EXPECT_EQ(frame_->RunStateLabel()->toolTip(), line);
  EXPECT_GT(frame_->RunStateLabel()->fontMetrics().horizontalAdvance(line),
            frame_->RunStateLabel()->width());

  // The progress bar appears inside pane 101, which keeps its size.
  const QSize pane = frame_->ProgressPane()->size();
  child_->SetProgressRange(4);
  child_->StepProgress();
  QApplication::processEvents();
  ASSERT_NE(frame_->ProgressBar(), nullptr);
  EXPECT_EQ(frame_->ProgressPane()->size(), pane);
  EXPECT_EQ(CancelPlace(), place);

  // A short line fits whole and needs no tooltip.
  frame_->resize(1400, 500);
  frame_->ShowNotice("Ready to go");
  QApplication::processEvents();
  EXPECT_TRUE(frame_->RunStateLabel()->toolTip().isEmpty());
}

TEST_F(AppStatusBar, AFinishedRunHidesItsProgressAndLeavesItsOwnLine) {
  CZorvanDoc& doc = child_->doc();
  for (int slot = 0; slot < 3; ++slot)
    doc.lists.m_slotLabels[slot] = doc.lists.m_slotRows[slot][0] = "000001.SS";
  HoldAnswersAfter(4);
  frame_->RunCommand(32893);  // the batch over the list, from the web
  ASSERT_TRUE(child_->Busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return child_->ProgressSteps() > 0; }, 30000));
  EXPECT_NE(frame_->StatusText().indexOf(" of 40) ..."), -1) << frame_->StatusText().toStdString();
  ReleaseHeldAnswers();
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  ASSERT_NE(frame_->ProgressBar(), nullptr);
  EXPECT_FALSE(frame_->ProgressBar()->isVisible());
  EXPECT_EQ(frame_->StatusText(),
            "Stock1: Analyze up to 40 stocks (quotes from web) finished: 40 of 40.");
  EXPECT_FALSE(frame_->CancelButton()->isEnabled());
}

TEST_F(AppStatusBar, AListLoadCountsTheSymbolsWhoseQuotesCame) {
  folder_.Write("List2.csv", "zx7No, 000001.SS NOSUCH.SS");
  frame_->RunCommand(32803);  // List 2
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(child_->ProgressUpper(), 2);
  EXPECT_EQ(child_->ShowingView(), 4);
  // The service knows 000001.SS only.
  EXPECT_EQ(child_->ProgressSteps(), 1);
  EXPECT_EQ(frame_->StatusText(), "Stock1: List 2: quotes for 1 of 2 symbols.");
  EXPECT_FALSE(frame_->ProgressBar()->isVisible());
}

}  // namespace
}  // namespace tarvex
