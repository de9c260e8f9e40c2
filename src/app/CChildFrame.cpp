#include "app/CChildFrame.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QStackedLayout>
#include <QUrl>
#include <exception>

#include "app/CHtmView.h"
#include "app/CListQuote.h"
#include "app/CMainFrame.h"
#include "app/CZVViewWidget.h"
#include "app/DocumentWorker.h"
#include "app/ModelDialog.h"
#include "app/PrintedText.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "document/CZorvanDoc.h"
#include "document/ChartSnapshot.h"

namespace tarvex {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool IsWebAddress(const std::string& path) {
  return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

bool IsHtmlFile(const std::string& path) {
  const QString suffix = QFileInfo(Q(path)).suffix().toLower();
  return suffix == "html" || suffix == "htm";
}

// The commands that analyse the symbol box's text; "Analyse again" repeats the last of them.
bool AnalysesTheSymbolBox(int id) {
  for (int analysis : {1, 32780, 32781, 32940, 32945, 33008})
    if (id == analysis) return true;
  return false;
}

}  // namespace

CChildFrame::CChildFrame(CMainFrame& mainFrame, const QString& name, QWidget* parent)
    : QWidget(parent), main_(mainFrame), http_(mainFrame.Options().httpLimits) {
  setWindowTitle(name);
  const AppOptions& options = main_.Options();
  if (options.today)
    clock_ = std::make_unique<FixedClock>(*options.today);
  else
    clock_ = std::make_unique<SystemClock>();
  worker_ = std::make_unique<DocumentWorker>(*this);
  http_.SetCancelCheck([worker = worker_.get()] { return worker->Cancelled(); });
  doc_ =
      std::make_unique<CZorvanDoc>(Services{*worker_, *clock_, http_, options.dataFolder});
  doc_->m_quoteHostOverride = options.quoteHostOverride;
  doc_->m_providerUrls = options.providerUrls;
  context_ = std::make_unique<CommandContext>(*doc_);
  chartInput_ = TakeChartInput(*doc_);
  listInput_ = std::make_shared<const CListQuote::Input>(CListQuote::InputOf(*doc_));
  // What a running command's views show is taken by the worker where the command asks for a
  // redraw (the chart and the list) or another view (the list a new list view shows).
  worker_->TakeViewsWith([this](ViewsMoment moment) -> std::function<void()> {
    auto list = std::make_shared<const CListQuote::Input>(CListQuote::InputOf(*doc_));
    if (moment == ViewsMoment::ViewSwitch) return [this, list] { listInput_ = list; };
    return [this, list, chart = TakeChartInput(*doc_)] {
      listInput_ = list;
      ShowChart(chart);
    };
  });
  stack_ = new QStackedLayout(this);
  // A new frame shows the browser view with the start page.
  SwitchView(2);
  browser_->Navigate(CHtmView::StartPage().toString());
}

// The worker stops first; then the views go, and the document last.
CChildFrame::~CChildFrame() {
  worker_->Shutdown();
  delete list_;
  delete chart_;
  delete browser_;
}

QWidget* CChildFrame::ActiveView() const {
  return stack_->currentWidget();
}

QWidget* CChildFrame::CreateView(int id) {
  switch (id) {
    case 2:
      browser_ = new CHtmView(this);
      browser_->onTitleChanged = [this](const QString& title) { main_.SetAddressText(title); };
      return browser_;
    case 4: {
      // The quote list is built afresh on every switch, so it reloads its rows.
      delete list_;
      // At rest the document's list is taken now; a command's own switch has handed it over.
      if (!Busy())
        listInput_ = std::make_shared<const CListQuote::Input>(CListQuote::InputOf(*doc_));
      list_ = new CListQuote(*listInput_, this);
      return list_;
    }
    default:
      chart_ = new CZVViewWidget(chartInput_, this);
      chart_->addActions(main_.ChartActions());
      return chart_;
  }
}

void CChildFrame::SwitchView(int id) {
  if (id != 1 && id != 2 && id != 4) id = 1;
  QWidget* view = nullptr;
  if (id == 1) view = chart_;
  if (id == 2) view = browser_;
  if (!view) {
    view = CreateView(id);
    stack_->addWidget(view);
  }
  stack_->setCurrentWidget(view);
  showing_ = id;
}

void CChildFrame::ShowView(ViewKind view) {
  SwitchView(static_cast<int>(view));
}

bool CChildFrame::RunCommand(int id, const std::string& symbolText) {
  const Command* command = FindCommand(id);
  if (!command) return false;
  if (Busy() || closeWhenStopped_) {
    main_.RefuseCommand(*this, command->title);
    return true;
  }
  context_->symbolBox = symbolText;
  if (AnalysesTheSymbolBox(id)) lastAnalysis_ = {id, symbolText};
  RunOnWorker(*command);
  return true;
}

void CChildFrame::RunOnWorker(const Command& command) {
  runTitle_ = command.title;
  progressUpper_ = progressSteps_ = 0;
  endLine_.clear();
  const bool started = worker_->Start(
      [this, &command] {
        // Nothing may escape the worker: a command that throws is reported like any failure.
        try {
          command.run(*context_);
        } catch (const std::exception& e) {
          doc_->ui().Message(std::string("The command failed: ") + e.what());
        } catch (...) {
          doc_->ui().Message("The command failed.");
        }
        finishedChart_ = TakeChartInput(*doc_);
      },
      [this] { CommandFinished(); });
  if (!started) CommandFinished();
  main_.ShowRunState(*this);
}

// A finished command leaves its own line: what it said, or that it was cancelled, or how far a
// run that counted its steps came.
void CChildFrame::CommandFinished() {
  // The worker has ended: its last chart input is ours to show.
  if (finishedChart_) ShowChart(std::move(finishedChart_));
  finishedChart_ = nullptr;
  if (endLine_.empty() && worker_->Cancelled()) {
    SetEndLine(runTitle_ + " was cancelled.");
  } else if (endLine_.empty() && progressUpper_ > 0) {
    SetEndLine(runTitle_ + " finished: " + std::to_string(progressSteps_) + " of " +
               std::to_string(progressUpper_) + ".");
  }
  // A run that found nothing to chart leaves the page before it on screen, and says so.
  if (chart_ && !chart_->KeptDespite().empty() && !endLine_.empty())
    SetEndLine(endLine_ + " The chart still shows " + chart_->ShownSymbol() + ".");
  main_.RunFinished(*this);
  // A close asked for during the command happens now that it has stopped.
  if (closeWhenStopped_ && parentWidget()) parentWidget()->close();
}

bool CChildFrame::Busy() const {
  return worker_->Busy();
}

void CChildFrame::CancelRun() {
  if (!Busy()) return;
  worker_->Cancel();
  main_.ShowRunState(*this);
}

std::string CChildFrame::RunStateText() const {
  const std::string name = windowTitle().toStdString() + ": ";
  if (!Busy()) return endLine_.empty() ? std::string("Ready") : name + endLine_;
  std::string text = name + runTitle_;
  if (progressUpper_ > 0)
    text += " (" + std::to_string(progressSteps_) + " of " + std::to_string(progressUpper_) + ")";
  return text + (worker_->Cancelled() ? ", cancelling ..." : " ...");
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (!Busy()) return QWidget::closeEvent(event);
  closeWhenStopped_ = true;
  CancelRun();
  event->ignore();
}

void CChildFrame::ShowChart(std::shared_ptr<const ChartInput> input) {
  chartInput_ = std::move(input);
  if (chart_) chart_->Show(chartInput_);
}

CHtmView& CChildFrame::EnsureBrowser() {
  context_->EnsureBrowserView();
  return *browser_;
}

void CChildFrame::Navigate(const QString& address) {
  EnsureBrowser().Navigate(address);
}

void CChildFrame::PrintChart(QPrinter& printer) {
  context_->EnsureChartView();
  chart_->PrintPage(printer);
}

void CChildFrame::PrintActiveView(QPrinter& printer) {
  if (showing_ == 2 && browser_) {
    PrintFitted(*browser_->document(), printer);
  } else if (showing_ == 4 && list_) {
    list_->Print(printer);
  } else {
    PrintChart(printer);
  }
}

void CChildFrame::Message(const std::string& text) {
  QMessageBox::information(this, "Tarvex", Q(text));
}

// A status line belongs to the document's command: the status bar shows it at once when the
// document is the active one, and the run state keeps it as how the command ended.
void CChildFrame::ShowStatus(const std::string& text) {
  SetEndLine(text);
  main_.ShowRunState(*this);
}

void CChildFrame::SetEndLine(std::string line) {
  endLine_ = std::move(line);
  endLineStamp_ = main_.StampLine();
}

// The main frame's progress bar shows the active document's run; every document keeps its own
// count, so a document that becomes active shows where its run stands.
void CChildFrame::SetProgressRange(int upper) {
  progressUpper_ = upper;
  progressSteps_ = 0;
  if (main_.ActiveFrame() == this) main_.SetProgressRange(upper);
  main_.ShowRunState(*this);
}

void CChildFrame::StepProgress() {
  ++progressSteps_;
  if (main_.ActiveFrame() == this) main_.StepProgress();
  main_.ShowRunState(*this);
}

// Local pages open in the browser view, web addresses and other files with the system's
// default handler.
void CChildFrame::OpenDocument(const std::string& path) {
  if (IsWebAddress(path)) {
    QDesktopServices::openUrl(QUrl(Q(path)));
  } else if (IsHtmlFile(path)) {
    Navigate(Q(path));
  } else {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
  }
}

bool CChildFrame::RunDialog(DialogModel& model) {
  ModelDialog dialog(model, this);
  return dialog.exec() == QDialog::Accepted;
}

void CChildFrame::UpdateAllViews() {
  // A running command's redraw has handed the chart its input already (taken by the worker);
  // work done on this thread itself is taken here.
  if (!Busy()) ShowChart(TakeChartInput(*doc_));
  if (list_) list_->viewport()->update();
}

}  // namespace tarvex
