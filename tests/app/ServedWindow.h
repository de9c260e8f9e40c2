#pragma once
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>

#include "AppSupport.h"
#include "ModalDriver.h"
#include "QuoteService.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// The main window against the quote service on loopback, serving a real history (000001.SS),
// with the documents' clock fixed on 3 March 2006.
class ServedWindow : public ::testing::Test {
 protected:
  // What the service serves: the real history of 000001.SS, unless a test serves other data.
  virtual bool LoadServedData() { return Served000001AsOf20060303(folder_, data_); }

  void SetUp() override {
    ASSERT_TRUE(LoadServedData());
    service_ = std::make_unique<quoted::QuoteService>(data_);
    service_->Register(server_.server());
    BeforeServing(server_.server());
    server_.Start();

    AppOptions options;
    options.quoteHostOverride = server_.host();
    options.today = LocalDateTime{2006, 3, 3, 12, 0, 0, 5};
    options.dataFolder = folder_.data();
    frame_ = std::make_unique<CMainFrame>(options);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    child_ = frame_->NewDocument();
  }

  // A test that needs to hold the service's answers sets its handlers here, before it serves.
  virtual void BeforeServing(httplib::Server&) {}

  void TearDown() override {
    ReleaseHeldAnswers();
    frame_.reset();
    server_.Stop();
  }

  virtual void ReleaseHeldAnswers() {}

  // Types a symbol into edit 1001 and presses Enter, as the user does.
  void TypeSymbolAndEnter(const QString& symbol) {
    auto* edit = frame_->findChild<QLineEdit*>("1001");
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, symbol);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(WaitUntilIdle(*child_));
  }

  TempDataFolder folder_;
  quoted::QuoteData data_;
  std::unique_ptr<quoted::QuoteService> service_;
  LoopbackServer server_;
  ModalDriver modals_;
  std::unique_ptr<CMainFrame> frame_;
  CChildFrame* child_ = nullptr;
};

}  // namespace tarvex::test
