#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include "AppSupport.h"
#include "ModalDriver.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/ModelDialog.h"
#include "commands/ProviderCommands.h"
#include "platform/Files.h"
#include "quotes/CListHolder.h"
#include "support/ServedProviders.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// 文件 > "Update histories...": the symbols of the list shown are fetched into HIST with "n of
// N" in the status bar; Cancel aborts the request that waits for its answer, and the status line
// says what was left.
TEST(AppUpdateHistories, TheListsSymbolsAreFetchedWithProgressAndCancel) {
  test::TempDataFolder folder;
  quoted::QuoteData data;
  std::string codes;
  for (int i = 1; i <= 16; ++i) {
    data["S" + std::to_string(i)] = test::CarriedBars("AAPL.csv");
    codes += "S" + std::to_string(i) + " ";
  }
  data["AAPL"] = test::CarriedBars("AAPL.csv");
  test::ServedProviders served(data);
  served.Hold("/AAPL");  // its answer never comes: only Cancel ends the wait
  ASSERT_TRUE(CListHolder::WriteListFile(folder.data(), 1, codes + "AAPL"));

  AppOptions options;
  options.dataFolder = folder.data();
  options.today = LocalDateTime{2023, 6, 30, 12, 0, 0, 5};
  options.providerUrls = served.Urls();
  options.httpLimits.shareConnections = true;
  CMainFrame frame(options);
  frame.show();
  CChildFrame* child = frame.NewDocument();
  test::ModalDriver modals;
  modals.handle = [&](QWidget* modal) {
    auto* dialog = dynamic_cast<ModelDialog*>(modal);
    if (!dialog || dialog->windowTitle() != "Update histories") return false;
    dialog->findChild<QRadioButton*>("symbols#1")->click();  // the list shown
    dialog->accept();
    return true;
  };

  QAction* update = nullptr;
  for (QAction* action : frame.menuBar()->actions()[0]->menu()->actions())
    if (action->objectName() == QString::number(kUpdateHistoriesCommand)) update = action;
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->text(), "Update histories...");
  update->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return served.Holding(); }, 60000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return child->RunStateText().find("(16 of 17)") != std::string::npos; }, 10000))
      << child->RunStateText();
  EXPECT_TRUE(frame.CancelButton()->isEnabled());
  frame.CancelRunning();
  ASSERT_TRUE(test::WaitUntilIdle(*child));
  EXPECT_TRUE(served.Holding());  // the fetch ended without the answer

  const std::string line = frame.StatusText().toStdString();
  EXPECT_NE(line.find(": Fetch: 17 symbols, 16 updated, "), std::string::npos) << line;
  EXPECT_NE(line.find("; cancelled, 1 symbol not fetched"), std::string::npos) << line;
  EXPECT_TRUE(FileExists(folder.File("HIST/S16.csv")));
  EXPECT_FALSE(FileExists(folder.File("HIST/AAPL.csv")));
  EXPECT_TRUE(modals.messages.empty());
}

}  // namespace
}  // namespace tarvex
