#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/CurlHttpClient.h"
#include "app/CListQuote.h"
#include "platform/UserInterface.h"

class QStackedLayout;
class QPrinter;

namespace tarvex {

class CMainFrame;
class CZorvanDoc;
class DocumentWorker;
struct Command;
class CommandContext;
class CZVViewWidget;
class CHtmView;
struct ChartInput;

// The frame of one document: owns the document and its command context, shows exactly one of
// the three views (chart, browser, quote list) and is the document's user interface on the
// user-interface thread. Commands run on the document's worker, which hands every call of the
// user interface to this frame.
class CChildFrame : public QWidget, public UserInterface {
 public:
  CChildFrame(CMainFrame& mainFrame, const QString& name, QWidget* parent = nullptr);
  // A command still running is cancelled and waited for before the document goes.
  ~CChildFrame() override;

  CZorvanDoc& doc() { return *doc_; }
  CommandContext& context() { return *context_; }
  // The identifier of the view now showing: 1 chart, 2 browser, 4 quote list.
  int ShowingView() const { return showing_; }
  QWidget* ActiveView() const;
  CZVViewWidget* chartView() const { return chart_; }
  CHtmView* browserView() const { return browser_; }
  CListQuote* quoteListView() const { return list_; }

  // Starts a command of the command set with the symbol box's current text on the document's
  // worker and returns; false when this build has no command with that id. While another
  // command runs the new one is refused with a status-bar line.
  bool RunCommand(int id, const std::string& symbolText);
  // True while a command runs.
  bool Busy() const;
  // Asks the running command to stop at its next symbol, day or candidate group.
  void CancelRun();
  // What the status bar says about this document: the command that runs and its progress, or
  // how the last one ended.
  std::string RunStateText() const;
  int ProgressUpper() const { return progressUpper_; }
  int ProgressSteps() const { return progressSteps_; }
  // When the line of the last command was written (CMainFrame::StampLine).
  int EndLineStamp() const { return endLineStamp_; }
  // The last command that analysed the symbol box's text, and the text it analysed (id 0:
  // none yet).
  struct Analysis {
    int id = 0;
    std::string symbolText;
  };
  const Analysis& LastAnalysis() const { return lastAnalysis_; }
  // Makes sure the browser view is showing and answers it.
  CHtmView& EnsureBrowser();
  // Shows an address in the browser view (the address box's navigation).
  void Navigate(const QString& address);
  // Paints the chart page onto a printer.
  void PrintChart(QPrinter& printer);
  // Prints what the showing view shows: the page of the browser view, the rows of the quote
  // list or the chart page.
  void PrintActiveView(QPrinter& printer);

  // UserInterface
  void Message(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void SetProgressRange(int upper) override;
  void StepProgress() override;
  void OpenDocument(const std::string& path) override;
  bool RunDialog(DialogModel& model) override;
  void ShowView(ViewKind view) override;
  void UpdateAllViews() override;

 protected:
  // Closing during a command cancels it and closes when it has stopped.
  void closeEvent(QCloseEvent* event) override;

 private:
  void SwitchView(int id);
  QWidget* CreateView(int id);
  void RunOnWorker(const Command& command);
  void CommandFinished();
  void SetEndLine(std::string line);
  // Hands the chart view (and a chart view made later) the chart input of the document.
  void ShowChart(std::shared_ptr<const ChartInput> input);

  CMainFrame& main_;
  std::unique_ptr<Clock> clock_;
  // The document's requests, which a cancel aborts.
  CurlHttpClient http_;
  std::unique_ptr<DocumentWorker> worker_;
  std::unique_ptr<CZorvanDoc> doc_;
  std::unique_ptr<CommandContext> context_;
  QStackedLayout* stack_ = nullptr;
  CZVViewWidget* chart_ = nullptr;
  CHtmView* browser_ = nullptr;
  CListQuote* list_ = nullptr;
  int showing_ = 2;
  // The chart input the chart view shows (or a view made now would): taken from the document
  // only where the document's own work stands still, so that no view reads the document.
  std::shared_ptr<const ChartInput> chartInput_;
  // The list a list view made now shows (taken as the chart input is).
  std::shared_ptr<const CListQuote::Input> listInput_;
  // Taken by the worker at the end of its command; handed over when the command has finished.
  std::shared_ptr<const ChartInput> finishedChart_;

  // The command that runs (or ran last), its progress and how it ended.
  std::string runTitle_;
  int progressUpper_ = 0;
  int progressSteps_ = 0;
  std::string endLine_;
  int endLineStamp_ = 0;
  bool closeWhenStopped_ = false;
  Analysis lastAnalysis_;
};

}  // namespace tarvex
