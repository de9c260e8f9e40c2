#pragma once
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CurlHttpClient.h"
#include "platform/Files.h"

class QComboBox;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QAction;

namespace tarvex {

class CChildFrame;
class CZVViewWidget;
class DocumentWorker;

// Chinese menus, captions and list headings need a font with CJK glyphs: the first installed
// of a few such families becomes the application font.
void ChooseApplicationFont();

// What the command line gives every new document.
struct AppOptions {
  std::string quoteHostOverride;       // one host[:port] for every quote-service role
  std::map<std::string, std::string> providerUrls;  // quote providers' base URLs for the run
  std::optional<LocalDateTime> today;  // a fixed clock instead of the system's
  CurlHttpClient::Limits httpLimits;   // time-outs and size limit of every download
  DataFolder dataFolder = DataFolder::Default();
};

// The main window: toolbar, symbol bar with the symbol box (edit 1001) and the address box, the
// menus built from the command set, the document area and the status bar with its progress bar.
class CMainFrame : public QMainWindow {
 public:
  explicit CMainFrame(AppOptions options = {}, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // Opens a new, empty document in its own child frame showing the browser view.
  CChildFrame* NewDocument();
  // The frame of the active document; nullptr when none is open.
  CChildFrame* ActiveFrame() const;
  // Runs a command on the active document (a new one when none is open).
  void RunCommand(int id);

  QLineEdit* SymbolEdit() const { return symbolEdit_; }
  QComboBox* AddressBox() const { return addressBox_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QMdiArea* DocumentArea() const { return mdi_; }
  const AppOptions& Options() const { return options_; }

  // Main frame operations the commands use.
  void ReadSymbol();
  void SetAddressText(const QString& text);
  void ReadAddressSelection();
  void RememberAddress();
  void SetProgressRange(int upper);
  void StepProgress();
  // A status-bar line that stays until the next command (the import's).
  void ShowStatus(const QString& text);
  // A line that covers the message pane for a few seconds (a command that was not started).
  void ShowNotice(const QString& text);
  // The whole line the message pane shows (it may show it cut short, with the whole line as
  // its tooltip).
  QString StatusText() const;
  // Lines are told apart by age: a newer line of the import or of a document wins.
  int StampLine() { return ++lineStamps_; }

  // The status bar's account of a document's commands: what runs and how far it is, or how the
  // last one ended, shown when the document is the active one (and no import runs), with Cancel
  // for a running command.
  void ShowRunState(CChildFrame& frame);
  void RunFinished(CChildFrame& frame);
  // Cancel stops the import while one runs, otherwise the active document's command.
  void CancelRunning();
  // Says in the status bar that a command was not started because the document is busy.
  void RefuseCommand(CChildFrame& frame, const std::string& title);
  QPushButton* CancelButton() const { return cancelButton_; }
  QLabel* RunStateLabel() const { return runState_; }
  QWidget* ProgressPane() const { return progressPane_; }

  // The chart menu's actions; every chart view carries them, so their keys work where a chart
  // has the focus.
  const QList<QAction*>& ChartActions() const { return chartActions_; }
  // The chart view of the active document when it is showing.
  CZVViewWidget* ActiveChart() const;
  // F5: the active document's last analysis once more, for the symbol it analysed.
  void AnalyseAgain();
  // Ctrl+Down and Ctrl+Up: the next or the previous symbol of the document's list.
  void StepThroughList(int direction);

  // Printing of what the active document's frame shows.
  void PrintPreview();
  void Print();

  // File > "Import quotes...": asks for history files or a folder and brings them into the
  // data folder's HIST folder beside the window, with the progress bar and Cancel; ends with the
  // import's summary line.
  void ImportQuotes();
  bool ImportRunning() const;

  const std::string& SymbolText() const { return symbolText_; }

 protected:
  // Closing while commands run cancels them and closes when the last one has stopped: the
  // program never ends with a worker still writing.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateToolBar();
  void CreateSymbolBar();
  void CreateStatusBar();
  void CreateMenus();
  void CreateChartMenu();
  void FillPanelList();
  CZVViewWidget* FocusedChart() const;
  QAction* AddAction(QMenu* menu, const QString& text, const QString& name,
                     const QList<QKeySequence>& keys, std::function<void()> run);
  void AddCommandAction(QMenu* menu, int id, const std::string& title);
  void ClearLines();
  void OnAddressChosen();
  void PrintActiveView(bool preview);
  void RunPrintJob(CChildFrame& frame, bool preview);
  void PrintChartPage(CChildFrame& frame, bool preview);
  void PrintQuoteList(CChildFrame& frame, bool preview);
  void ShowListNames();
  // Puts the progress bar where a document that became active stands.
  void ShowProgressOf(CChildFrame& frame);
  std::vector<CChildFrame*> Frames() const;
  QMdiSubWindow* FrontSubWindow() const;
  // The active document when it is free for the window's own actions (printing, browsing);
  // otherwise says why not in the status bar and answers nullptr.
  CChildFrame* IdleActiveFrame();
  // The run state of the import while one runs, otherwise of the active document.
  void ShowActiveRunState();
  void ImportFinished();
  // Ends a close that waited for the running commands once none runs.
  void CloseIfStopped();

  std::string symbolText_;
  std::string addressText_;
  QProgressBar* progress_ = nullptr;
  bool progressCreated_ = false;
  bool progressReset_ = false;
  int progressUpper_ = 0;
  QWidget* progressPane_ = nullptr;
  QLabel* runState_ = nullptr;
  QString notice_;
  QTimer* noticeTimer_ = nullptr;
  QString frameLine_;
  int frameLineStamp_ = 0;
  int lineStamps_ = 0;
  QList<QAction*> chartActions_;
  QMenu* panelMenu_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  bool closeWhenStopped_ = false;
  QToolBar* toolBar_ = nullptr;
  QToolBar* symbolBar_ = nullptr;
  QLineEdit* symbolEdit_ = nullptr;
  QComboBox* addressBox_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  AppOptions options_;
  int documentsCreated_ = 0;
  class ImportProgress;
  std::unique_ptr<ImportProgress> importProgress_;
  std::unique_ptr<DocumentWorker> importWorker_;
  std::string importLine_;
};

}  // namespace tarvex
