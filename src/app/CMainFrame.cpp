#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <set>

#include "app/CChildFrame.h"
#include "app/CHtmView.h"
#include "app/CListQuote.h"
#include "app/CZVViewWidget.h"
#include "app/DocumentWorker.h"
#include "commands/CommandContext.h"
#include "commands/CommandSet.h"
#include "commands/ProviderCommands.h"
#include "commands/Scan.h"
#include "document/CZorvanDoc.h"
#include "quotes/HistoryImport.h"

namespace tarvex {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr int kNewDocument = 57600;
constexpr int kNextListSymbol = 32812;
// Pane 101's width, room for the progress bar.
constexpr int kProgressPaneWidth = 160;
// How long a notice (a refused command) covers the message pane.
constexpr int kNoticeMs = 5000;
constexpr int kAbout = 57664;
constexpr int kEnterInSymbolBox = 1;

enum class MenuKind { Analysis, Lists, Settings, Optimisation, Reports, More };

bool InRange(int id, int first, int last) {
  return id >= first && id <= last;
}

// Which menu a command belongs in. Commands this table does not know go to "More", so a new
// command is always reachable.
MenuKind MenuOf(int id) {
  static const std::set<int> analysis{32780, 32781, 32940, 32945, 33008,
                                      32812, 32783, 32785, 33005, kScanCommand};
  static const std::set<int> lists{32799, 32801, 32800, 33003, 32824, 32890,
                                   32868, 32982, 32981, 32983, 32893};
  static const std::set<int> reports{32947, 32906, 32973, 32994};
  static const std::set<int> optimisation{32963, 32972, 32996, 32978,
                                          32979, 32984, 32993, kScanOptimisedCommand};
  static const std::set<int> settings{
      32825, 32923, 32912, 32882, 32955, 32965, 32966, 32976, 32977, 32960, 32974,
      32975, 32962, 32992, 33007, 32959, 32958, 32995, 32944, 32961, 32999, kQuoteProvidersCommand};
  if (analysis.count(id)) return MenuKind::Analysis;
  if (lists.count(id) || InRange(id, 32802, 32811) || InRange(id, 32813, 32822))
    return MenuKind::Lists;
  if (reports.count(id)) return MenuKind::Reports;
  if (optimisation.count(id)) return MenuKind::Optimisation;
  if (settings.count(id) || InRange(id, 32907, 32909) || InRange(id, 32896, 32903) ||
      InRange(id, 32914, 32921) || InRange(id, 32989, 32991))
    return MenuKind::Settings;
  return MenuKind::More;
}

struct ToolButton {
  int id;  // 0 = a gap
  const char* text;
};

// The toolbar in its order; the texts stand in for the button images.
const ToolButton kToolButtons[] = {
    {kNewDocument, "New"},
    {0, nullptr},
    {32800, "Refresh quotes"},
    {32812, "Technical analysis"},
    {0, nullptr},
    {32945, "Intraday"},
    {32781, "Download and analyse"},
    {32785, "Check quotes"},
};

// The message pane: the whole line where it fits, otherwise the line cut short with an
// ellipsis and the whole line as its tooltip. It asks for no width of its own, so a long line
// never moves the panes beside it.
class StatusLine : public QLabel {
 public:
  explicit StatusLine(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  void SetLine(const QString& line) {
    setText(line);
    UpdateTip();
  }
  bool Elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  QSize sizeHint() const override { return minimumSizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect room = contentsRect();
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
  }
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    UpdateTip();
  }

 private:
  void UpdateTip() { setToolTip(Elided() ? text() : QString()); }
};

}  // namespace

// The import's reach to the user: the main frame's progress bar and status line; it shows no
// messages of its own. It lives on the user-interface thread, where the import's worker hands it
// the import's calls.
class CMainFrame::ImportProgress : public UserInterface {
 public:
  explicit ImportProgress(CMainFrame& frame) : frame_(frame) {}
  void Message(const std::string&) override {}
  void ShowStatus(const std::string& text) override { frame_.ShowStatus(Q(text)); }
  void SetProgressRange(int upper) override {
    upper_ = upper;
    steps_ = 0;
    frame_.SetProgressRange(upper);
    frame_.ShowActiveRunState();
  }
  void StepProgress() override {
    ++steps_;
    frame_.StepProgress();
    frame_.ShowActiveRunState();
  }
  void OpenDocument(const std::string&) override {}
  bool RunDialog(DialogModel&) override { return false; }
  void ShowView(ViewKind) override {}
  void UpdateAllViews() override {}

  std::string StateText(bool cancelling) const {
    return "Import: " + std::to_string(steps_) + " of " + std::to_string(upper_) + " files" +
           (cancelling ? ", cancelling ..." : " ...");
  }

 private:
  CMainFrame& frame_;
  int upper_ = 0;
  int steps_ = 0;
};

void ChooseApplicationFont() {
  for (const char* family : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei"}) {
    if (QFontDatabase::hasFamily(family)) {
      QFont font(family);
      font.setPointSize(QApplication::font().pointSize());
      QApplication::setFont(font);
      return;
    }
  }
}

CMainFrame::CMainFrame(AppOptions options, QWidget* parent)
    : QMainWindow(parent),
      options_(std::move(options)),
      importProgress_(std::make_unique<ImportProgress>(*this)),
      importWorker_(std::make_unique<DocumentWorker>(*importProgress_)) {
  mdi_ = new QMdiArea(this);
  mdi_->setViewMode(QMdiArea::SubWindowView);
  setCentralWidget(mdi_);
  CreateToolBar();
  CreateSymbolBar();
  CreateStatusBar();
  CreateMenus();
  setWindowTitle("Tarvex");
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    setWindowTitle(w ? "Tarvex - " + w->windowTitle() : QString("Tarvex"));
    ShowListNames();
    ShowActiveRunState();
    if (CChildFrame* frame = ActiveFrame()) ShowProgressOf(*frame);
  });
  resize(1280, 900);
}

// Closing the document area activates its windows one after another; by then this frame is no
// longer a CMainFrame, so it stops listening first. The documents then go while the options they
// were given still exist: a document's worker may be reading them until it has stopped.
CMainFrame::~CMainFrame() {
  disconnect(mdi_, nullptr, this, nullptr);
  importWorker_->Shutdown();
  delete mdi_;
}

void CMainFrame::CreateToolBar() {
  toolBar_ = addToolBar("Standard");
  toolBar_->setObjectName("toolbar128");
  toolBar_->setMovable(true);
  for (const auto& b : kToolButtons) {
    if (b.id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = toolBar_->addAction(b.text);
    action->setObjectName(QString::number(b.id));
    const Command* command = b.id == kNewDocument ? nullptr : FindCommand(b.id);
    const QString tip = command ? Q(command->title) : QString(b.text);
    action->setToolTip(tip);
    action->setStatusTip(tip);
    if (b.id == kNewDocument) {
      connect(action, &QAction::triggered, this, [this] { NewDocument(); });
    } else {
      action->setEnabled(command != nullptr);
      connect(action, &QAction::triggered, this, [this, id = b.id] { RunCommand(id); });
    }
  }
}

void CMainFrame::CreateSymbolBar() {
  addToolBarBreak();
  symbolBar_ = addToolBar("Symbol");
  symbolBar_->setObjectName("symbolbar128");
  symbolBar_->addWidget(new QLabel(QString::fromUtf8("股票代码 "), symbolBar_));
  symbolEdit_ = new QLineEdit(symbolBar_);
  symbolEdit_->setObjectName("1001");
  symbolEdit_->setMinimumWidth(160);
  symbolBar_->addWidget(symbolEdit_);
  connect(symbolEdit_, &QLineEdit::textChanged, this, [this] { ReadSymbol(); });
  connect(symbolEdit_, &QLineEdit::returnPressed, this, [this] { RunCommand(kEnterInSymbolBox); });

  symbolBar_->addSeparator();
  symbolBar_->addWidget(new QLabel(" Address ", symbolBar_));
  addressBox_ = new QComboBox(symbolBar_);
  addressBox_->setObjectName("addressBox");
  addressBox_->setEditable(true);
  addressBox_->setInsertPolicy(QComboBox::NoInsert);
  addressBox_->setMinimumWidth(420);
  symbolBar_->addWidget(addressBox_);
  connect(addressBox_, &QComboBox::activated, this, [this] { OnAddressChosen(); });
  connect(addressBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    RememberAddress();
    OnAddressChosen();
  });
}

void CMainFrame::CreateStatusBar() {
  // The message pane says what the active document's command does, how the last command ended
  // or "Ready"; a widget rather than a message, so that a menu's fly-by text covers it only for
  // a moment. It takes what room is left and never pushes the panes at the right.
  runState_ = new StatusLine(statusBar());
  runState_->setObjectName("runState");
  static_cast<StatusLine*>(runState_)->SetLine("Ready");
  statusBar()->addWidget(runState_, 1);
  // Cancel and pane 101 keep their size and place whatever the message says and whether a
  // progress bar shows, so that a second click lands where the first one did.
  cancelButton_ = new QPushButton("Cancel", statusBar());
  cancelButton_->setObjectName("cancelRun");
  cancelButton_->setToolTip("Stop the running command of the active document");
  cancelButton_->setEnabled(false);
  cancelButton_->setFixedSize(cancelButton_->sizeHint());
  connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelRunning(); });
  statusBar()->addPermanentWidget(cancelButton_);
  // Pane 101, later home of the progress bar, which shows while a run counts its steps.
  progressPane_ = new QWidget(statusBar());
  progressPane_->setObjectName("pane101");
  progressPane_->setFixedSize(kProgressPaneWidth, cancelButton_->sizeHint().height());
  auto* paneLayout = new QHBoxLayout(progressPane_);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  statusBar()->addPermanentWidget(progressPane_);
  noticeTimer_ = new QTimer(this);
  noticeTimer_->setSingleShot(true);
  connect(noticeTimer_, &QTimer::timeout, this, [this] {
    notice_.clear();
    ShowActiveRunState();
  });
}

void CMainFrame::AddCommandAction(QMenu* menu, int id, const std::string& title) {
  QAction* action = menu->addAction(Q(title));
  action->setObjectName(QString::number(id));
  connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
}

QAction* CMainFrame::AddAction(QMenu* menu, const QString& text, const QString& name,
                               const QList<QKeySequence>& keys, std::function<void()> run) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  action->setShortcuts(keys);
  connect(action, &QAction::triggered, this, std::move(run));
  return action;
}

namespace {

// The platform's keys for a standard command, and the key most desktops use for it where the
// platform names none or not that one (Ctrl+W closes, Ctrl+Q quits).
QList<QKeySequence> StandardKeys(QKeySequence::StandardKey key, const QKeySequence& common) {
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  if (!keys.contains(common)) keys << common;
  return keys;
}

}  // namespace

void CMainFrame::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QString::fromUtf8("文件(&F)"));
  AddAction(file, "New", "new", {QKeySequence::New}, [this] { NewDocument(); });
  AddAction(file, "Close", "close", StandardKeys(QKeySequence::Close, Qt::CTRL | Qt::Key_W),
            [this] {
              if (QMdiSubWindow* sub = FrontSubWindow()) sub->close();
            });
  file->addSeparator();
  AddAction(file, "Print...", "print", {QKeySequence::Print}, [this] { Print(); });
  AddAction(file, "Print Preview", "printPreview", {}, [this] { PrintPreview(); });
  file->addSeparator();
  AddAction(file, "Import quotes...", "importQuotes", {}, [this] { ImportQuotes(); });
  AddCommandAction(file, kUpdateHistoriesCommand, "Update histories...");
  file->addSeparator();
  AddAction(file, "Exit", "exit", StandardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q),
            [this] { close(); });

  QMenu* menus[] = {
      menuBar()->addMenu(QString::fromUtf8("分析(&A)")),
      menuBar()->addMenu(QString::fromUtf8("股票列表(&L)")),
      menuBar()->addMenu(QString::fromUtf8("设置(&S)")),
      menuBar()->addMenu(QString::fromUtf8("优化(&O)")),
      menuBar()->addMenu(QString::fromUtf8("报告(&R)")),
      menuBar()->addMenu(QString::fromUtf8("更多(&M)")),
  };
  QMenu* analysis = menus[static_cast<int>(MenuKind::Analysis)];
  AddAction(analysis, "Analyse again", "analyseAgain",
            StandardKeys(QKeySequence::Refresh, Qt::Key_F5), [this] { AnalyseAgain(); });
  AddAction(analysis, "Next symbol of the list", "nextListSymbol",
            {QKeySequence(Qt::CTRL | Qt::Key_Down)}, [this] { StepThroughList(1); });
  AddAction(analysis, "Previous symbol of the list", "previousListSymbol",
            {QKeySequence(Qt::CTRL | Qt::Key_Up)}, [this] { StepThroughList(-1); });
  analysis->addSeparator();
  for (const auto& command : Commands()) {
    if (command.id == kEnterInSymbolBox || command.id == kUpdateHistoriesCommand) continue;
    const std::string title = command.opensDialog && command.title.find("...") == std::string::npos
                                  ? command.title + " ..."
                                  : command.title;
    AddCommandAction(menus[static_cast<int>(MenuOf(command.id))], command.id, title);
  }
  for (QMenu* m : menus)
    if (m->isEmpty()) m->menuAction()->setVisible(false);
  CreateChartMenu();

  QMenu* browse = menuBar()->addMenu(QString::fromUtf8("浏览(&B)"));
  auto browser = [this](auto step) {
    if (CChildFrame* f = IdleActiveFrame()) step(f->EnsureBrowser());
  };
  AddAction(browse, "Back", "back", {QKeySequence::Back},
            [browser] { browser([](CHtmView& v) { v.GoBack(); }); });
  AddAction(browse, "Forward", "forward", {QKeySequence::Forward},
            [browser] { browser([](CHtmView& v) { v.GoForward(); }); });
  // F5 analyses again; the page is reloaded from the menu.
  AddAction(browse, "Refresh", "refresh", {},
            [browser] { browser([](CHtmView& v) { v.Refresh(); }); });
  AddAction(browse, "Stop", "stop", {}, [browser] { browser([](CHtmView& v) { v.Stop(); }); });

  QMenu* window = menuBar()->addMenu(QString::fromUtf8("窗口(&W)"));
  connect(window->addAction("Cascade"), &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  connect(window->addAction("Tile"), &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);

  QMenu* help = menuBar()->addMenu(QString::fromUtf8("帮助(&H)"));
  QAction* about = help->addAction("About Tarvex...");
  about->setObjectName(QString::number(kAbout));
  connect(about, &QAction::triggered, this, [this] {
    QMessageBox::about(this, "About Tarvex", "Tarvex\nTechnical analysis workstation");
  });
}

// The chart menu: zoom, moving around the page and the panel list. Its keys act on the chart
// view that has the focus, so they never take Home, PageUp or plus from the symbol box or a
// report; the chart views carry these actions.
void CMainFrame::CreateChartMenu() {
  QMenu* menu = menuBar()->addMenu(QString::fromUtf8("图表(&C)"));
  auto onChart = [this](void (CZVViewWidget::*step)()) {
    return [this, step] {
      if (CZVViewWidget* chart = FocusedChart()) (chart->*step)();
    };
  };
  const struct {
    const char* text;
    const char* name;
    QKeySequence keys;
    void (CZVViewWidget::*step)();
  } kChartSteps[] = {
      {"Zoom in", "zoomIn", QKeySequence::ZoomIn, &CZVViewWidget::ZoomIn},
      {"Zoom out", "zoomOut", QKeySequence::ZoomOut, &CZVViewWidget::ZoomOut},
      {"Fit the page width", "fitWidth", QKeySequence(Qt::CTRL | Qt::Key_0),
       &CZVViewWidget::FitWidth},
      {nullptr, nullptr, {}, nullptr},
      {"Top of the page", "pageTop", QKeySequence(Qt::Key_Home), &CZVViewWidget::GoTop},
      {"Bottom of the page", "pageBottom", QKeySequence(Qt::Key_End), &CZVViewWidget::GoBottom},
      {"Previous panel", "previousPanel", QKeySequence(Qt::Key_PageUp),
       &CZVViewWidget::PreviousPanel},
      {"Next panel", "nextPanel", QKeySequence(Qt::Key_PageDown), &CZVViewWidget::NextPanel},
  };
  for (const auto& step : kChartSteps) {
    if (!step.text) {
      menu->addSeparator();
      continue;
    }
    QAction* action = AddAction(menu, step.text, step.name, {step.keys}, onChart(step.step));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    chartActions_ << action;
  }
  menu->addSeparator();
  panelMenu_ = menu->addMenu("Go to panel");
  panelMenu_->setObjectName("panelList");
  connect(panelMenu_, &QMenu::aboutToShow, this, [this] { FillPanelList(); });
}

// The panels of the active chart view, each entry bringing its panel to the top of the view.
void CMainFrame::FillPanelList() {
  panelMenu_->clear();
  CZVViewWidget* chart = ActiveChart();
  const QStringList names = chart ? chart->PanelNames() : QStringList();
  for (int k = 0; k < names.size(); ++k)
    connect(panelMenu_->addAction(names[k]), &QAction::triggered, this, [this, k] {
      if (CZVViewWidget* shown = ActiveChart()) shown->ShowPanel(k);
    });
  if (names.isEmpty()) panelMenu_->addAction("(no chart shown)")->setEnabled(false);
}

// The chart view the keys went to, otherwise (the menu) the active document's.
CZVViewWidget* CMainFrame::FocusedChart() const {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* chart = dynamic_cast<CZVViewWidget*>(w)) return chart;
  return ActiveChart();
}

CZVViewWidget* CMainFrame::ActiveChart() const {
  CChildFrame* frame = ActiveFrame();
  return frame && frame->ShowingView() == 1 ? frame->chartView() : nullptr;
}

void CMainFrame::AnalyseAgain() {
  CChildFrame* frame = ActiveFrame();
  if (!frame || frame->LastAnalysis().id == 0)
    return ShowNotice("Nothing has been analysed in this document yet.");
  ClearLines();
  frame->RunCommand(frame->LastAnalysis().id, frame->LastAnalysis().symbolText);
}

// The next or previous symbol of the list the document holds: the list cursor stands after
// the slot analysed last, and the list command analyses the first filled slot from it.
void CMainFrame::StepThroughList(int direction) {
  CChildFrame* frame = ActiveFrame();
  if (!frame) return;
  if (frame->Busy()) return RefuseCommand(*frame, "The list's next symbol");
  CZorvanDoc& doc = frame->doc();
  const auto filled = [&doc](int slot) { return !doc.lists.m_slotRows[slot][0].empty(); };
  int slot = doc.m_listCursor;
  bool any = false;
  for (int k = 0; k < kListSlots; ++k) any |= filled(k);
  if (!any) return ShowNotice("No list is loaded in this document: open one from 股票列表 first.");
  if (direction < 0) {
    // From the slot analysed last, back to the filled slot before it.
    const auto back = [](int s) { return (s + kListSlots - 1) % kListSlots; };
    slot = back(back(slot));
    while (!filled(slot)) slot = back(slot);
    doc.m_listCursor = slot;
  }
  RunCommand(kNextListSymbol);
}

CChildFrame* CMainFrame::NewDocument() {
  ++documentsCreated_;
  auto* frame = new CChildFrame(*this, QString("Stock%1").arg(documentsCreated_));
  QMdiSubWindow* sub = mdi_->addSubWindow(frame);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // File > Close owns the platform's keys for closing a document; the document window's own
  // menu keeps its entries without them, or every such key would be taken twice and do nothing.
  if (QMenu* own = sub->systemMenu())
    for (QAction* action : own->actions()) action->setShortcuts({});
  sub->setWindowTitle(frame->windowTitle());
  sub->showMaximized();
  mdi_->setActiveSubWindow(sub);
  return frame;
}

// The document window in front: the active one, or while the main window is not active the
// one that was.
QMdiSubWindow* CMainFrame::FrontSubWindow() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub) sub = mdi_->currentSubWindow();
  if (!sub && !mdi_->subWindowList().isEmpty()) sub = mdi_->subWindowList().last();
  return sub;
}

CChildFrame* CMainFrame::ActiveFrame() const {
  QMdiSubWindow* sub = FrontSubWindow();
  return sub ? dynamic_cast<CChildFrame*>(sub->widget()) : nullptr;
}

void CMainFrame::RunCommand(int id) {
  CChildFrame* frame = ActiveFrame();
  if (!frame) frame = NewDocument();
  ReadSymbol();
  ClearLines();
  if (!frame->RunCommand(id, symbolText_))
    ShowNotice(QString("Command %1 is not available in this build").arg(id));
}

// The line of the last command does not describe the next one.
void CMainFrame::ClearLines() {
  frameLine_.clear();
  notice_.clear();
  noticeTimer_->stop();
}

QString CMainFrame::StatusText() const {
  return runState_->text();
}

void CMainFrame::ShowNotice(const QString& text) {
  notice_ = text;
  noticeTimer_->start(kNoticeMs);
  ShowActiveRunState();
}

void CMainFrame::ReadSymbol() {
  symbolText_ = symbolEdit_->text().toStdString();
}

void CMainFrame::SetAddressText(const QString& text) {
  addressBox_->setEditText(text);
}

void CMainFrame::ReadAddressSelection() {
  addressText_ = addressBox_->currentText().toStdString();
}

void CMainFrame::RememberAddress() {
  const QString text = addressBox_->currentText();
  if (text.isEmpty()) return;
  addressBox_->insertItem(0, text);
  addressBox_->setCurrentIndex(0);
}

void CMainFrame::OnAddressChosen() {
  ReadAddressSelection();
  if (addressText_.empty()) return;
  CChildFrame* frame = ActiveFrame() ? IdleActiveFrame() : NewDocument();
  if (frame) frame->Navigate(Q(addressText_));
}

void CMainFrame::ShowStatus(const QString& text) {
  frameLine_ = text;
  frameLineStamp_ = StampLine();
  ShowActiveRunState();
}

void CMainFrame::SetProgressRange(int upper) {
  progressUpper_ = upper;
  progressReset_ = true;
  if (progress_) progress_->setValue(0);
}

void CMainFrame::ShowProgressOf(CChildFrame& frame) {
  if (frame.ProgressUpper() <= 0) return;
  SetProgressRange(frame.ProgressUpper());
  if (frame.ProgressSteps() == 0) return;
  StepProgress();
  progress_->setValue(std::min(frame.ProgressSteps(), progress_->maximum()));
}

void CMainFrame::ShowRunState(CChildFrame& frame) {
  if (&frame == ActiveFrame()) ShowActiveRunState();
}

// The message pane shows, first to last: a passing notice (a refused command); the import while
// one runs; the active document's command while it runs; otherwise the newest line left, by the
// import or by the active document's last command.
void CMainFrame::ShowActiveRunState() {
  if (closeWhenStopped_) return;
  CChildFrame* frame = ActiveFrame();
  const bool importing = importWorker_->Busy();
  const bool running = frame && frame->Busy();
  QString text;
  if (!notice_.isEmpty())
    text = notice_;
  else if (importing)
    text = Q(importProgress_->StateText(importWorker_->Cancelled()));
  else if (!running && !frameLine_.isEmpty() && (!frame || frameLineStamp_ > frame->EndLineStamp()))
    text = frameLine_;
  else
    text = frame ? Q(frame->RunStateText()) : QString("Ready");
  static_cast<StatusLine*>(runState_)->SetLine(text);
  cancelButton_->setEnabled(importing || running);
  // A finished run leaves its line; its progress bar goes.
  if (progress_) progress_->setVisible(importing || (running && frame->ProgressUpper() > 0));
}

void CMainFrame::CancelRunning() {
  if (importWorker_->Busy())
    importWorker_->Cancel();
  else if (CChildFrame* frame = ActiveFrame())
    frame->CancelRun();
  ShowActiveRunState();
}

void CMainFrame::RunFinished(CChildFrame& frame) {
  ShowRunState(frame);
  if (&frame == ActiveFrame()) ShowListNames();
  CloseIfStopped();
}

void CMainFrame::CloseIfStopped() {
  if (!closeWhenStopped_ || importWorker_->Busy()) return;
  for (CChildFrame* f : Frames())
    if (f->Busy()) return;
  close();
}

void CMainFrame::RefuseCommand(CChildFrame& frame, const std::string& title) {
  ShowNotice(Q(title + " was not started: " + frame.RunStateText()));
}

std::vector<CChildFrame*> CMainFrame::Frames() const {
  std::vector<CChildFrame*> frames;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (auto* frame = dynamic_cast<CChildFrame*>(sub->widget())) frames.push_back(frame);
  return frames;
}

CChildFrame* CMainFrame::IdleActiveFrame() {
  CChildFrame* frame = ActiveFrame();
  if (frame && frame->Busy()) {
    ShowNotice(Q("Wait for the command or cancel it first. " + frame->RunStateText()));
    return nullptr;
  }
  return frame;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  bool running = importWorker_->Busy();
  importWorker_->Cancel();
  for (CChildFrame* frame : Frames()) {
    if (!frame->Busy()) continue;
    frame->CancelRun();
    running = true;
  }
  if (!running) return QMainWindow::closeEvent(event);
  closeWhenStopped_ = true;
  runState_->setText("Closing when the running commands have stopped ...");
  event->ignore();
}

// The bar is created inside pane 101 on the first step of the program's life and then lives as
// long as the frame; a reset range is applied again on the next step.
void CMainFrame::StepProgress() {
  if (!progressCreated_) {
    progress_ = new QProgressBar(progressPane_);
    progress_->setObjectName("progress");
    progress_->setTextVisible(false);
    progressPane_->layout()->addWidget(progress_);
    progressCreated_ = true;
    progressReset_ = true;
  }
  if (progressReset_) {
    progress_->setRange(0, progressUpper_);
    progress_->setValue(0);
    progressReset_ = false;
  }
  progress_->setValue(std::min(progress_->value() + 1, progress_->maximum()));
}

// The preview of a print job, or the print dialog and then the job; `paint` prints the active
// view of `frame` onto the printer.
void CMainFrame::RunPrintJob(CChildFrame& frame, bool preview) {
  QPrinter printer(QPrinter::HighResolution);
  if (preview) {
    QPrintPreviewDialog dialog(&printer, this);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [&frame](QPrinter* p) { frame.PrintActiveView(*p); });
    dialog.exec();
    return;
  }
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) frame.PrintActiveView(printer);
}

// A print job of the chart page: the chart view's indicator selection, then the printer.
void CMainFrame::PrintChartPage(CChildFrame& frame, bool preview) {
  frame.context().EnsureChartView();
  CZVViewWidget* chart = frame.chartView();
  if (!chart->PreparePrinting(frame)) return;
  RunPrintJob(frame, preview);
  chart->EndPrinting();
}

// The quote list prints through its list printer object on the default printer, without a
// dialog; only when the system has no default printer does a dialog let the user choose one.
void CMainFrame::PrintQuoteList(CChildFrame& frame, bool preview) {
  QPrinter printer(QPrinter::HighResolution);
  if (preview || printer.printerName().isEmpty()) {
    RunPrintJob(frame, preview);
    return;
  }
  frame.PrintActiveView(printer);
}

// Print and Print Preview print what the active view shows: the quote list, the page of the
// browser view (a report, the start page) or the chart page.
void CMainFrame::PrintActiveView(bool preview) {
  CChildFrame* frame = IdleActiveFrame();
  if (!frame) return;
  switch (frame->ShowingView()) {
    case 4:
      PrintQuoteList(*frame, preview);
      break;
    case 2:
      RunPrintJob(*frame, preview);
      break;
    default:
      PrintChartPage(*frame, preview);
      break;
  }
}

void CMainFrame::PrintPreview() {
  PrintActiveView(true);
}

void CMainFrame::Print() {
  PrintActiveView(false);
}

namespace {

// The files, or the one folder, the user picks; empty when the dialog is cancelled.
QStringList ChooseImportPaths(QWidget* parent, bool folder) {
  QFileDialog dialog(parent, folder ? "Import the quotes of a folder" : "Import quote files");
  dialog.setObjectName("importDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (folder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({"Histories (*.csv *.txt *.day)", "All files (*)"});
  }
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

}  // namespace

void CMainFrame::ImportQuotes() {
  if (importWorker_->Busy()) return ShowNotice("An import is running already.");
  QMessageBox ask(QMessageBox::Question, "Import quotes",
                  "Import history files, or every history file (.csv, .txt, .day) of a folder "
                  "and its subfolders?",
                  QMessageBox::Cancel, this);
  ask.setObjectName("importChoice");
  QAbstractButton* files = ask.addButton("Files...", QMessageBox::AcceptRole);
  QAbstractButton* folder = ask.addButton("Folder...", QMessageBox::AcceptRole);
  ask.exec();
  if (ask.clickedButton() != files && ask.clickedButton() != folder) return;
  const QStringList chosen = ChooseImportPaths(this, ask.clickedButton() == folder);
  if (chosen.isEmpty()) return;
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(path.toStdString());
  // The import runs beside the window; the line it leaves is read once it has ended.
  importWorker_->Start(
      [this, paths] {
        importLine_ = ImportHistories(options_.dataFolder, paths, 0, *importWorker_).Line();
      },
      [this] { ImportFinished(); });
  ShowActiveRunState();
}

bool CMainFrame::ImportRunning() const {
  return importWorker_->Busy();
}

void CMainFrame::ImportFinished() {
  ShowStatus(Q(importLine_));
  // A cancelled import says what it did in the status bar only.
  if (!importWorker_->Cancelled()) QMessageBox::information(this, "Import quotes", Q(importLine_));
  CloseIfStopped();
}

// The twenty "List n" menu items show the names of the data folder's lists, read from its
// file (no document's lists are read: a command may be working on them).
void CMainFrame::ShowListNames() {
  if (!ActiveFrame()) return;
  const ListNames texts = ListMenuTexts(ReadListNames(options_.dataFolder));
  for (int k = 0; k < kListCount; ++k) {
    const int id = k < 10 ? 32802 + k : 32813 + (k - 10);
    for (QAction* action : findChildren<QAction*>(QString::number(id)))
      action->setText(Q(texts[k]));
  }
}

}  // namespace tarvex
