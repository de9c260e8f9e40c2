#include "app/CChildFrame.h"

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
#include "app/ModelDialog.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "core/CZorvanDoc.h"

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

}  // namespace

CChildFrame::CChildFrame(CMainFrame& mainFrame, const QString& name, QWidget* parent)
    : QWidget(parent), main_(mainFrame) {
  setWindowTitle(name);
  const AppOptions& options = main_.Options();
  if (options.today)
    clock_ = std::make_unique<FixedClock>(*options.today);
  else
    clock_ = std::make_unique<SystemClock>();
  doc_ = std::make_unique<CZorvanDoc>(DocumentServices{*this, *clock_, http_, options.dataFolder});
  doc_->m_quoteHostOverride = options.quoteHostOverride;
  context_ = std::make_unique<CommandContext>(*doc_);
  stack_ = new QStackedLayout(this);
  // A new frame shows the browser view with the start page.
  SwitchView(2);
  browser_->Navigate(CHtmView::StartPage().toString());
}

// The views paint from the document, so they go before it.
CChildFrame::~CChildFrame() {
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
      browser_->http = &doc_->http();
      return browser_;
    case 4: {
      // The quote list is built afresh on every switch, so it reloads its rows.
      delete list_;
      list_ = new CListQuote(*doc_, this);
      const ListRows& rows = doc_->lists.m_displayRows;
      list_->LoadRows([&rows](int row, int column) { return rows[row][column]; });
      return list_;
    }
    default:
      chart_ = new CZVViewWidget(*doc_, this);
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
  context_->symbolBox = symbolText;
  // Nothing may escape into the event loop: a command that throws is reported like any failure.
  try {
    command->run(*context_);
  } catch (const std::exception& e) {
    Message(std::string("The command failed: ") + e.what());
  }
  return true;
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
    browser_->print(&printer);
  } else if (showing_ == 4 && list_) {
    list_->Print(printer);
  } else {
    PrintChart(printer);
  }
}

void CChildFrame::Message(const std::string& text) {
  QMessageBox::information(this, "Tarvex", Q(text));
}

void CChildFrame::ShowStatus(const std::string& text) {
  main_.ShowStatus(Q(text));
}

void CChildFrame::SetProgressRange(int upper) {
  main_.SetProgressRange(upper);
}

void CChildFrame::StepProgress() {
  main_.StepProgress();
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
  if (chart_) chart_->Refresh();
  if (list_) list_->viewport()->update();
}

}  // namespace tarvex
