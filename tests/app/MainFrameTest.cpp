#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppSupport.h"
#include "ModalDriver.h"
#include "QuoteService.h"
#include "SampleData.h"
#include "ServedWindow.h"
#include "app/CChildFrame.h"
#include "app/CHtmView.h"
#include "app/CListQuote.h"
#include "app/CMainFrame.h"
#include "app/CZVViewWidget.h"
#include "app/CZorvanApp.h"
#include "app/ModelDialog.h"
#include "commands/CommandContext.h"
#include "document/CZorvanDoc.h"
#include "platform/TextEncoding.h"
#include "quotes/ProviderLoaders.h"
#include "settings/SettingsFile.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

class AppMainFrame : public test::ServedWindow {};

TEST_F(AppMainFrame, NewDocumentShowsTheStartPageInTheBrowserView) {
  EXPECT_EQ(child_->ShowingView(), 2);
  EXPECT_EQ(child_->context().ActiveView(), ViewKind::Browser);
  ASSERT_NE(child_->browserView(), nullptr);
  EXPECT_EQ(child_->ActiveView(), child_->browserView());
  EXPECT_TRUE(child_->browserView()->toPlainText().contains("Tarvex"));
  // The page title goes into the address box.
  EXPECT_EQ(frame_->AddressBox()->currentText(), "Tarvex");
  EXPECT_EQ(child_->chartView(), nullptr);  // views are made when first shown
}

TEST_F(AppMainFrame, EnterInTheSymbolBoxDownloadsAnalysesAndShowsTheChart) {
  TypeSymbolAndEnter("000001.SS");

  EXPECT_EQ(child_->ShowingView(), 1);
  ASSERT_NE(child_->chartView(), nullptr);
  EXPECT_EQ(child_->ActiveView(), child_->chartView());
  EXPECT_TRUE(child_->chartView()->isVisible());
  CZorvanDoc& doc = child_->doc();
  EXPECT_EQ(doc.m_symbol, "000001.SS");
  EXPECT_EQ(doc.m_quoteSource, 2);
  EXPECT_GT(doc.quotes.barCount, 100);
  EXPECT_GT(doc.quotes.adjClose[0], 0.0);
  EXPECT_TRUE(modals_.messages.empty()) << modals_.messages.front();

  // The window after an analysis, kept with the build's outputs.
  QApplication::processEvents();
  const QString folder = TARVEX_SCREENSHOT_DIR;
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/main-window-after-analysis.png";
  const QPixmap shot = frame_->grab();
  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(shot.save(file, "PNG"));
  EXPECT_FALSE(QImage(file).isNull());
}

TEST_F(AppMainFrame, AnUnknownSymbolLeavesAnEmptySeriesAndSaysSoInTheStatusBar) {
  TypeSymbolAndEnter("NOSUCH.SS");
  EXPECT_EQ(child_->ShowingView(), 1);
  EXPECT_EQ(child_->doc().quotes.barCount, 0);
  EXPECT_TRUE(modals_.messages.empty());
  EXPECT_EQ(frame_->StatusText().toStdString(),
            "Stock1: No quotes came back for NOSUCH.SS (web download from " + server_.host() +
                "). " + kChooseProvidersHint);
  // The line belongs to the command that wrote it.
  TypeSymbolAndEnter("000001.SS");
  EXPECT_GT(child_->doc().quotes.barCount, 100);
  EXPECT_EQ(frame_->StatusText(), "Ready");
}

TEST_F(AppMainFrame, ViewsSwitchKeepingChartAndBrowserButRebuildingTheQuoteList) {
  TypeSymbolAndEnter("000001.SS");
  CZVViewWidget* chart = child_->chartView();
  CHtmView* browser = child_->browserView();
  ASSERT_NE(chart, nullptr);

  child_->context().EnsureQuoteListView();
  EXPECT_EQ(child_->ShowingView(), 4);
  QPointer<CListQuote> firstList = child_->quoteListView();
  ASSERT_FALSE(firstList.isNull());
  EXPECT_EQ(child_->ActiveView(), firstList.data());
  EXPECT_FALSE(chart->isVisible());

  // Showing the quote list again builds a new one, which reloads the list's display rows.
  child_->doc().lists.m_displayRows[3][0] = "600011.SS";
  child_->doc().lists.m_displayRows[3][4] = "+0.12";
  child_->context().EnsureQuoteListView();
  EXPECT_TRUE(firstList.isNull());
  ASSERT_NE(child_->quoteListView(), nullptr);
  EXPECT_EQ(child_->quoteListView()->item(3, 0)->text(), "600011.SS");
  EXPECT_EQ(child_->quoteListView()->item(3, 4)->foreground().color(), QColor(255, 0, 0));

  child_->context().EnsureBrowserView();
  EXPECT_EQ(child_->ShowingView(), 2);
  EXPECT_EQ(child_->browserView(), browser);
  EXPECT_TRUE(browser->isVisible());

  // An analysis command shows the chart again, the same view.
  frame_->RunCommand(32780);
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(child_->ShowingView(), 1);
  EXPECT_EQ(child_->chartView(), chart);
  EXPECT_TRUE(chart->isVisible());
}

TEST_F(AppMainFrame, TwoDocumentsKeepSeparateSeries) {
  TypeSymbolAndEnter("000001.SS");
  CChildFrame* second = frame_->NewDocument();
  ASSERT_NE(second, child_);
  EXPECT_EQ(frame_->ActiveFrame(), second);
  EXPECT_EQ(second->ShowingView(), 2);
  EXPECT_EQ(second->doc().quotes.barCount, 0);
  EXPECT_GT(child_->doc().quotes.barCount, 100);
}

TEST_F(AppMainFrame, ADialogRefusesAnOutOfRangeValueAndStaysOpen) {
  int step = 0;
  bool stillOpenAfterRefusal = false;
  std::string refusal;
  modals_.handle = [&](QWidget* modal) {
    if (auto* dialog = dynamic_cast<ModelDialog*>(modal)) {
      auto* percent = dynamic_cast<QLineEdit*>(dialog->FieldWidget("percent"));
      if (!percent) return false;
      if (step == 0) {
        percent->setText("99");
        step = 1;
        // Refused: a message box opens over the dialog. OK blocks in that box, so it is pressed
        // from its own event (the driver's poll must not block).
        QTimer::singleShot(0, dialog, [&, dialog] {
          dialog->accept();
          stillOpenAfterRefusal = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        });
      } else if (step == 2) {
        percent->setText("5");
        step = 3;
        dialog->accept();
      }
      return true;
    }
    if (auto* box = dynamic_cast<QMessageBox*>(modal); box && step == 1) {
      refusal = box->text().toStdString();
      step = 2;
      box->accept();
      return true;
    }
    return false;
  };
  frame_->RunCommand(32958);  // the signal forecast dialog
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(step, 3);
  EXPECT_TRUE(stillOpenAfterRefusal);
  EXPECT_NE(refusal.find("-70"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("70"), std::string::npos) << refusal;
  EXPECT_DOUBLE_EQ(child_->doc().m_forecastPercent, 5.0);
}

TEST_F(AppMainFrame, ProgressBarIsCreatedOnTheFirstStepAndResetByANewRange) {
  EXPECT_EQ(frame_->ProgressBar(), nullptr);
  child_->SetProgressRange(40);
  EXPECT_EQ(frame_->ProgressBar(), nullptr);
  child_->StepProgress();
  child_->StepProgress();
  ASSERT_NE(frame_->ProgressBar(), nullptr);
  EXPECT_EQ(frame_->ProgressBar()->maximum(), 40);
  EXPECT_EQ(frame_->ProgressBar()->value(), 2);
  child_->SetProgressRange(10);
  child_->StepProgress();
  EXPECT_EQ(frame_->ProgressBar()->maximum(), 10);
  EXPECT_EQ(frame_->ProgressBar()->value(), 1);
}

TEST_F(AppMainFrame, ChartPagePrintsToPdf) {
  TypeSymbolAndEnter("000001.SS");
  const std::string pdf = folder_.File("chart.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  child_->PrintChart(printer);
  const std::string bytes = folder_.Read("chart.pdf");
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_EQ(child_->ShowingView(), 1);
}

// Pages of a PDF file: Qt writes one uncompressed "/Type /Page" dictionary per page.
int PdfPageCount(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = 0; (at = pdf.find("/Type /Page\n", at)) != std::string::npos; ++at) ++pages;
  return pages;
}

TEST_F(AppMainFrame, PrintingPrintsWhatTheActiveViewShows) {
  TypeSymbolAndEnter("000001.SS");
  auto printToPdf = [&](const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder_.File(name)));
    child_->PrintActiveView(printer);
    return folder_.Read(name);
  };
  const std::string chart = printToPdf("chart.pdf");
  EXPECT_EQ(child_->ShowingView(), 1);
  // A one-page report showing in the browser view prints as that page, and the browser view
  // stays in front.
  folder_.Write("report.html",
                "<html><head><title>Report</title></head><body>Report body</body></html>");
  child_->OpenDocument(folder_.File("report.html"));
  const std::string report = printToPdf("report.pdf");
  EXPECT_EQ(child_->ShowingView(), 2);
  EXPECT_EQ(report.substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPageCount(report), 1);
  EXPECT_GT(PdfPageCount(chart), 1);
}

TEST_F(AppMainFrame, LocalReportPagesOpenInTheBrowserView) {
  TypeSymbolAndEnter("000001.SS");
  folder_.Write("report.html",
                "<html><head><title>Report</title></head><body>Report body</body></html>");
  child_->OpenDocument(folder_.File("report.html"));
  EXPECT_EQ(child_->ShowingView(), 2);
  EXPECT_TRUE(child_->browserView()->toPlainText().contains("Report body"));
  EXPECT_EQ(frame_->AddressBox()->currentText(), "Report");
  child_->browserView()->GoBack();
  EXPECT_TRUE(child_->browserView()->toPlainText().contains("Tarvex"));
  child_->browserView()->GoForward();
  EXPECT_TRUE(child_->browserView()->toPlainText().contains("Report body"));
}

TEST_F(AppMainFrame, ToolbarAndMenusRunCommandsOfTheCommandSet) {
  auto* download = frame_->findChild<QAction*>("32781");
  ASSERT_NE(download, nullptr);
  ASSERT_TRUE(download->isEnabled());
  frame_->SymbolEdit()->setText("000001.SS");
  download->trigger();
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(child_->ShowingView(), 1);
  EXPECT_GT(child_->doc().quotes.barCount, 100);
  // A settings toggle from its menu confirms itself with a message.
  QAction* toggle = nullptr;
  for (QAction* a : frame_->findChildren<QAction*>("32825")) toggle = a;
  ASSERT_NE(toggle, nullptr);
  toggle->trigger();
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  ASSERT_EQ(modals_.messages.size(), 1u);
  EXPECT_TRUE(modals_.messages[0] == "Analyze 200 Quote Data." ||
              modals_.messages[0] == "Analyze 400 Quote Data.")
      << modals_.messages[0];
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

TEST(AppCommandLine, OptionsAreCheckedBeforeAnyWindowOpens) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* error;
  } cases[] = {
      {{"--today", "2006-03-03", "--quote-host", "127.0.0.1:8765"}, true, ""},
      {{"--today", "2006-02-30"}, false, "--today needs a date"},
      {{"--quote-host", "host/path"}, false, "--quote-host needs HOST"},
      {{"--today"}, false, "needs a value"},
      {{"--bogus", "x"}, false, "unknown option"},
  };
  for (const auto& c : cases) {
    CZorvanApp app;
    std::string error;
    EXPECT_EQ(app.ParseCommandLine(c.args, error), c.ok) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  CZorvanApp app;
  std::string error;
  ASSERT_TRUE(app.ParseCommandLine({"--today", "2006-03-03", "--quote-host", "h:1"}, error));
  EXPECT_EQ(app.options().quoteHostOverride, "h:1");
  ASSERT_TRUE(app.options().today.has_value());
  EXPECT_EQ(app.options().today->day, 3);
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

class AppWindowKeys : public test::ServedWindow {};

// The window's commands carry the platform's standard key sequences, which the menus show, and
// the keys work.
TEST_F(AppWindowKeys, StandardShortcutsAreShownInTheMenusAndWork) {
  using K = QKeySequence;
  const struct {
    const char* action;
    QList<K> keys;  // the platform's keys for the command, and those it must have
  } cases[] = {
      {"new", {K(K::New)}},
      {"close", K::keyBindings(K::Close) << K(Qt::CTRL | Qt::Key_W)},
      {"print", {K(K::Print)}},
      {"exit", K::keyBindings(K::Quit) << K(Qt::CTRL | Qt::Key_Q)},
      {"analyseAgain", K::keyBindings(K::Refresh) << K(Qt::Key_F5)},
      {"zoomIn", {K(K::ZoomIn)}},
      {"back", {K(K::Back)}},
      {"nextListSymbol", {K(Qt::CTRL | Qt::Key_Down)}},
      {"previousListSymbol", {K(Qt::CTRL | Qt::Key_Up)}},
  };
  for (const auto& c : cases) {
    auto* action = frame_->findChild<QAction*>(c.action);
    ASSERT_NE(action, nullptr) << c.action;
    EXPECT_FALSE(action->shortcut().isEmpty()) << c.action;  // what the menu shows
    for (const K& keys : c.keys)
      EXPECT_TRUE(action->shortcuts().contains(keys))
          << c.action << " " << keys.toString().toStdString();
  }
  frame_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
  TypeSymbolAndEnter("000001.SS");
  // F5 analyses the same symbol again, whatever the box holds now.
  frame_->SymbolEdit()->setText("600000.SS");
  QTest::keySequence(frame_->SymbolEdit(), QKeySequence(QKeySequence::Refresh));
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  EXPECT_EQ(child_->doc().m_symbol, "000001.SS");
  EXPECT_GT(child_->doc().quotes.barCount, 100);
  // Ctrl+N opens a document, Ctrl+W closes it.
  QTest::keySequence(frame_->SymbolEdit(), QKeySequence(QKeySequence::New));
  EXPECT_EQ(frame_->DocumentArea()->subWindowList().size(), 2);
  QTest::keySequence(frame_->SymbolEdit(), QKeySequence(Qt::CTRL | Qt::Key_W));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->DocumentArea()->subWindowList().size() == 1; }));
}

// The text of a PDF file as pdftotext reads it ("-layout" keeps a table's row on one line).
std::string PdfText(const std::string& pdf) {
  const std::string command = "pdftotext -layout '" + pdf + "' -";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// A TA summary page is far wider than the paper: it prints landscape, scaled to the paper's width,
// every column there, and its text reads back with every digit.
TEST_F(AppWindowKeys, AReportPagePrintsWholeWithTextThatReadsBack) {
  ASSERT_EQ(std::system("pdftotext -v >/dev/null 2>&1"), 0)
      << "pdftotext (poppler-utils) is needed";
  CZorvanDoc& doc = child_->doc();
  for (int slot = 0; slot < 2; ++slot)
    doc.lists.m_slotLabels[slot] = doc.lists.m_slotRows[slot][0] = "000001.SS";
  frame_->RunCommand(32893);  // the batch over the list, from the web
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  ASSERT_EQ(child_->ShowingView(), 2);
  ASSERT_TRUE(child_->browserView()->toPlainText().contains("TA Summary"));

  const std::string pdf = folder_.File("summary.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageOrientation(QPageLayout::Portrait);
  child_->PrintActiveView(printer);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());
  for (const std::string& expected :
       {std::string("000001.SS"), doc.quotes.dates[0], std::string("Set 1"), std::string("PVT"),
        std::string("Back-testing: Total Gain %"), Format("%6.6g", doc.quotes.adjClose[0])}) {
    std::string trimmed = expected;
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    EXPECT_NE(text.find(trimmed), std::string::npos) << trimmed << "\n" << text;
  }
  // The last indicator column of both tables is on the page, in the header rows.
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = text.find("MFI", at)) != std::string::npos; ++at)
    rows += text.find("OBV", at) != std::string::npos;
  EXPECT_GE(rows, 2u);

  // Print Preview shows the same sheets.
  int previewPages = 0;
  modals_.handle = [&](QWidget* modal) {
    auto* preview = dynamic_cast<QPrintPreviewDialog*>(modal);
    if (!preview) return false;
    previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
    preview->reject();
    return true;
  };
  frame_->PrintPreview();
  EXPECT_EQ(previewPages, PdfPageCount(folder_.Read("summary.pdf")));
}

// The chart page prints with text that reads back: its dates and prices keep their digits.
TEST_F(AppWindowKeys, TheChartPagePrintsWithTextThatReadsBack) {
  ASSERT_EQ(std::system("pdftotext -v >/dev/null 2>&1"), 0)
      << "pdftotext (poppler-utils) is needed";
  TypeSymbolAndEnter("000001.SS");
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  const std::string pdf = folder_.File("chart.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  child_->PrintActiveView(printer);
  const std::string text = PdfText(pdf);
  const std::string newest = child_->doc().quotes.dates[0];
  ASSERT_FALSE(newest.empty());
  EXPECT_NE(text.find(newest), std::string::npos) << newest << "\n" << text.substr(0, 2000);

  // A mistyped symbol leaves the page before it on screen, and that page is what prints.
  TypeSymbolAndEnter("NOSUCH.SS");
  ASSERT_EQ(child_->doc().quotes.barCount, 0);
  const std::string keptPdf = folder_.File("kept.pdf");
  printer.setOutputFileName(QString::fromStdString(keptPdf));
  child_->PrintActiveView(printer);
  EXPECT_NE(PdfText(keptPdf).find(newest), std::string::npos);
}

// The quote list names a symbol by the name the list gives it where the quotes give none.
TEST_F(AppWindowKeys, TheQuoteListShowsTheListsNames) {
  folder_.Write("List1.csv", Utf8ToGbk("zx7No, 平安(000001.SS) 600000.SS"));  // list files are GBK
  frame_->RunCommand(32802);                                                  // List 1
  ASSERT_TRUE(test::WaitUntilIdle(*child_));
  CListQuote* list = child_->quoteListView();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->item(0, 0)->text(), "000001.SS");
  EXPECT_EQ(list->item(0, CListQuote::kNameColumn)->text(), QString::fromUtf8("平安"));
  EXPECT_EQ(list->item(1, CListQuote::kNameColumn)->text(), "");
}

}  // namespace
}  // namespace tarvex
