// The desktop application against a quote host that turns against it and a data folder it
// cannot write: every command ends, the window keeps working, failed saves are said in a message
// box, and the same document analyses as usual once a sound host answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <memory>

#include "AppSupport.h"
#include "ModalDriver.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/ModelDialog.h"
#include "document/CZorvanDoc.h"
#include "platform/Files.h"
#include "support/HostileServer.h"
#include "support/ServedQuotes.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using Behaviour = test::HostileServer::Behaviour;

constexpr auto kCommandEndsWithin = std::chrono::seconds(15);

class AppHostileConditions : public ::testing::Test {
 protected:
  void TearDown() override {
    frame_.reset();
    InjectWriteFault(WriteFault::kNone);
  }

  // A main window whose documents ask `host`, with short download time-outs.
  void OpenWindow(const std::string& host) {
    AppOptions options;
    options.quoteHostOverride = host;
    options.today = LocalDateTime{2006, 3, 3, 12, 0, 0, 5};
    options.httpLimits = CurlHttpClient::Limits{300, 1000, 1024 * 1024};
    options.dataFolder = folder_.data();
    frame_ = std::make_unique<CMainFrame>(options);
    frame_->show();
    child_ = frame_->NewDocument();
  }

  // Types a symbol and presses Enter; answers how long the command took to end (it runs on
  // the document's worker).
  std::chrono::steady_clock::duration TypeSymbolAndEnter(const QString& symbol) {
    QLineEdit* edit = frame_->SymbolEdit();
    edit->clear();
    QTest::keyClicks(edit, symbol);
    const auto start = std::chrono::steady_clock::now();
    QTest::keyClick(edit, Qt::Key_Return);
    return UntilIdle(start);
  }

  std::chrono::steady_clock::duration RunCommand(int id) {
    const auto start = std::chrono::steady_clock::now();
    frame_->RunCommand(id);
    return UntilIdle(start);
  }

  std::chrono::steady_clock::duration UntilIdle(std::chrono::steady_clock::time_point start) {
    const int limitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(2 * kCommandEndsWithin).count());
    EXPECT_TRUE(test::WaitUntilIdle(*child_, limitMs));
    return std::chrono::steady_clock::now() - start;
  }

  // The window still paints and the same document analyses a sound answer.
  void StillWorks() {
    QApplication::processEvents();
    EXPECT_FALSE(frame_->grab().isNull());
    child_->doc().m_quoteHostOverride = sound_.host();
    TypeSymbolAndEnter("000001.SS");
    EXPECT_EQ(child_->ShowingView(), 1);
    EXPECT_GT(child_->doc().quotes.barCount, 300);
    EXPECT_EQ(child_->doc().quotes.dates[0], "3-Mar-06");
  }

  test::TempDataFolder folder_;
  test::ServedQuotes sound_{folder_, {"000001.SS.csv"}, quoted::Date{2006, 3, 3}};
  test::ModalDriver modals_;
  std::unique_ptr<CMainFrame> frame_;
  CChildFrame* child_ = nullptr;
};

TEST_F(AppHostileConditions, AHostileQuoteHostNeitherHangsNorBreaksTheWindow) {
  const struct {
    Behaviour behaviour;
    const char* name;
    int bars;
  } cases[] = {
      {Behaviour::kResetMidAnswer, "reset mid-answer", 0},
      {Behaviour::kEndlessBody, "endless body", 398},
      {Behaviour::kGarbage, "garbage", 0},
      {Behaviour::kNeverAnswers, "never answers", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::HostileServer hostile(c.behaviour, "1-Mar-06,10.5,11,10,10.8,123456,10.8\n");
    OpenWindow(hostile.host());
    EXPECT_LT(TypeSymbolAndEnter("000001.SS"), kCommandEndsWithin);
    EXPECT_EQ(child_->ShowingView(), 1);
    EXPECT_EQ(child_->doc().quotes.barCount, c.bars);

    // A list online asks the same host for its snapshots.
    folder_.Write("List1.csv", "zx7No, 600519.SS 000001.SS");
    EXPECT_LT(RunCommand(32802), kCommandEndsWithin);  // List 1
    EXPECT_EQ(child_->ShowingView(), 4);
    EXPECT_EQ(child_->doc().lists.m_displayRows[1][0], "000001.SS");

    EXPECT_TRUE(modals_.messages.empty()) << modals_.messages.front();
    StillWorks();
  }
}

TEST_F(AppHostileConditions, AReadOnlyDataFolderIsSaidAndChangesNothing) {
  InjectWriteFault(WriteFault::kReadOnly);
  OpenWindow(sound_.host());
  TypeSymbolAndEnter("000001.SS");
  EXPECT_GT(child_->doc().quotes.barCount, 300);

  RunCommand(32947);  // Save analysis results
  modals_.handle = [](QWidget* modal) {
    auto* dialog = dynamic_cast<ModelDialog*>(modal);
    if (!dialog) return false;
    dialog->accept();
    return true;
  };
  RunCommand(32959);  // the BBI weights dialog, pressed OK
  EXPECT_EQ(modals_.messages,
            (std::vector<std::string>{"The analysis results could not be written.",
                                      "The settings file bbiweight.txt could not be written."}));
  // Nothing was created in the folder (the served histories are all it holds).
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder_.path()))
    entries.push_back(entry.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"quotes"});

  modals_.messages.clear();
  StillWorks();
  EXPECT_TRUE(modals_.messages.empty()) << modals_.messages.front();
}

}  // namespace
}  // namespace tarvex
