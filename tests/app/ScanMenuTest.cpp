// The scan of all imported symbols from the desktop's menus: the page in the browser view, and
// Cancel in the status bar stopping the optimising scan.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "AppSupport.h"
#include "app/CChildFrame.h"
#include "app/CHtmView.h"
#include "app/CMainFrame.h"
#include "platform/Files.h"
#include "support/GeneratedMarket.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

class AppScanMenu : public ::testing::Test {
 protected:
  void OpenWindow(std::size_t symbols) {
    ASSERT_EQ(market::WriteMarket(test::QuotesDir(), folder_.File("HIST"), symbols).size(),
              symbols);
    AppOptions options;
    options.dataFolder = folder_.data();
    frame_ = std::make_unique<CMainFrame>(options);
    frame_->show();
    child_ = frame_->NewDocument();
  }

  // The entry "Scan all imported symbols" of the menu whose title begins with `menuTitle`.
  QAction* ScanEntry(const QString& menuTitle) const {
    for (QAction* menu : frame_->menuBar()->actions())
      if (menu->menu() && menu->text().startsWith(menuTitle))
        for (QAction* entry : menu->menu()->actions())
          if (entry->text() == "Scan all imported symbols") return entry;
    return nullptr;
  }

  std::string RunState() const { return frame_->RunStateLabel()->text().toStdString(); }

  test::TempDataFolder folder_;
  std::unique_ptr<CMainFrame> frame_;
  CChildFrame* child_ = nullptr;
};

TEST_F(AppScanMenu, TheAnalysisMenusScanShowsItsPageInTheBrowserView) {
  OpenWindow(20);
  QAction* scan = ScanEntry(QString::fromUtf8("分析"));
  ASSERT_NE(scan, nullptr);
  ASSERT_NE(ScanEntry(QString::fromUtf8("优化")), nullptr);
  scan->trigger();
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(child_->ProgressSteps(), 20);
  // The scan leaves its own line, not "Ready".
  EXPECT_EQ(RunState(), "Stock1: Scan all imported symbols finished: 20 of 20.");
  EXPECT_EQ(child_->browserView()->source().toLocalFile().toStdString(), folder_.File("Scan.html"));
  EXPECT_NE(child_->browserView()->toPlainText().indexOf("TA Summary of 20 symbols"), -1);
}

TEST_F(AppScanMenu, CancelStopsTheOptimisingScanAndWritesNoPage) {
  OpenWindow(200);
  QAction* scan = ScanEntry(QString::fromUtf8("优化"));
  ASSERT_NE(scan, nullptr);
  scan->trigger();
  ASSERT_TRUE(child_->Busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return child_->ProgressSteps() >= 2; }, 30000));
  QTest::mouseClick(frame_->CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_LT(child_->ProgressSteps(), 200);
  EXPECT_NE(RunState().find("The scan was cancelled after "), std::string::npos) << RunState();
  EXPECT_NE(RunState().find(" of 200 symbols; no page was written."), std::string::npos);
  EXPECT_FALSE(FileExists(folder_.File("Scan.html")));
}

}  // namespace
}  // namespace tarvex
