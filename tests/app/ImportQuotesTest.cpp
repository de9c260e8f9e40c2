#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "ModalDriver.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "support/HistoryLayouts.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

// File > "Import quotes...": the user picks "Folder...", then a folder holding a terminal's day
// file in a subfolder and a CSV file; both come into HIST, the progress bar steps once a file,
// and the summary line ends it.
TEST(AppImportQuotes, AFolderIsImportedWithTheProgressBarAndItsSummary) {
  test::TempDataFolder folder;
  const std::vector<test::DailyRow> rows = test::ReadHistory("600036.SS.csv");
  ASSERT_GT(rows.size(), 400u);
  folder.Write("in/sh/lday/sh600036.day",
               test::WriteLayout(test::OwnLayout::kDayRecords, rows).bytes);
  folder.Write("in/601318.SS.csv", test::PlainText(test::ReadHistory("601318.SS.csv")));

  AppOptions options;
  options.dataFolder = folder.data();
  CMainFrame frame(options);
  frame.show();
  // An earlier command of a document left its line.
  frame.NewDocument()->ShowStatus("The batch analysis was cancelled after 1 of 40 symbols.");
  test::ModalDriver modals;
  std::vector<std::string> steps;
  modals.handle = [&](QWidget* modal) {
    if (modal->objectName() == "importChoice") {
      for (QAbstractButton* button : static_cast<QMessageBox*>(modal)->buttons())
        if (button->text() == "Folder...") {
          steps.push_back("choice");
          button->click();
        }
      return true;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      steps.push_back(dialog->fileMode() == QFileDialog::Directory ? "folder dialog" : "files");
      dialog->setDirectory(QString::fromStdString(folder.File("in")));
      static_cast<QDialog*>(dialog)->accept();
      return true;
    }
    return false;
  };
  QAction* import = frame.findChild<QAction*>("importQuotes");
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->text(), "Import quotes...");
  import->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.ImportRunning(); }, 60000));

  EXPECT_EQ(steps, (std::vector<std::string>{"choice", "folder dialog"}));
  ASSERT_EQ(modals.messages.size(), 1u);
  EXPECT_EQ(modals.messages[0].rfind("Import: 2 files read, 2 symbols written, ", 0), 0u)
      << modals.messages[0];
  EXPECT_NE(modals.messages[0].find(" 0 files refused."), std::string::npos) << modals.messages[0];
  // The summary line stays after its message box has gone (the document's older line does not
  // come back); the progress bar has gone.
  EXPECT_EQ(frame.StatusText().toStdString(), modals.messages[0]);
  ASSERT_NE(frame.ProgressBar(), nullptr);
  EXPECT_EQ(frame.ProgressBar()->maximum(), 2);
  EXPECT_EQ(frame.ProgressBar()->value(), 2);
  EXPECT_FALSE(frame.ProgressBar()->isVisible());
  EXPECT_FALSE(folder.Read("HIST/600036.SS.csv").empty());
  EXPECT_FALSE(folder.Read("HIST/601318.SS.csv").empty());
}

// Cancel during an import of many files stops it before the next file: the files brought in
// are whole, the summary line says how many were not read, and no message box stops the user.
TEST(AppImportQuotes, CancelStopsTheImportBetweenTwoFiles) {
  test::TempDataFolder folder;
  const std::vector<test::DailyRow> rows = test::ReadHistory("601318.SS.csv");
  constexpr int kFiles = 200;
  for (int k = 0; k < kFiles; ++k)
    folder.Write("in/S" + std::to_string(k) + ".csv", test::PlainText(rows));
  AppOptions options;
  options.dataFolder = folder.data();
  CMainFrame frame(options);
  frame.show();
  test::ModalDriver modals;
  modals.handle = [&](QWidget* modal) {
    if (modal->objectName() == "importChoice") {
      for (QAbstractButton* button : static_cast<QMessageBox*>(modal)->buttons())
        if (button->text() == "Folder...") button->click();
      return true;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->setDirectory(QString::fromStdString(folder.File("in")));
      static_cast<QDialog*>(dialog)->accept();
      return true;
    }
    return false;
  };
  frame.ImportQuotes();
  ASSERT_TRUE(frame.ImportRunning());
  EXPECT_TRUE(frame.CancelButton()->isEnabled());
  frame.CancelRunning();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.ImportRunning(); }, 60000));

  EXPECT_TRUE(modals.messages.empty());
  const std::string line = frame.StatusText().toStdString();
  const std::size_t at = line.find("; cancelled, ");
  ASSERT_NE(at, std::string::npos) << line;
  const int notRead = std::atoi(line.c_str() + at + 13);
  int written = 0;
  std::error_code none;  // no folder: nothing was written
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("HIST"), none)) {
    ++written;
    EXPECT_EQ(folder.Read("HIST/" + entry.path().filename().string()),
              folder.Read("HIST/S0.csv"));  // each one whole
  }
  EXPECT_GT(notRead, 0);
  EXPECT_EQ(written + notRead, kFiles);
  EXPECT_FALSE(frame.CancelButton()->isEnabled());
}

}  // namespace
}  // namespace tarvex
