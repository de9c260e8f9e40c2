#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/CurlHttpClient.h"
#include "platform/UserInterface.h"

class QStackedLayout;
class QPrinter;

namespace tarvex {

class CMainFrame;
class CZorvanDoc;
class CommandContext;
class CZVViewWidget;
class CHtmView;
class CListQuote;

// The frame of one document: owns the document and its command context, shows exactly one of
// the three views (chart, browser, quote list) and is the document's user interface.
class CChildFrame : public QWidget, public UserInterface {
 public:
  CChildFrame(CMainFrame& mainFrame, const QString& name, QWidget* parent = nullptr);
  ~CChildFrame() override;

  CZorvanDoc& doc() { return *doc_; }
  CommandContext& context() { return *context_; }
  // The identifier of the view now showing: 1 chart, 2 browser, 4 quote list.
  int ShowingView() const { return showing_; }
  QWidget* ActiveView() const;
  CZVViewWidget* chartView() const { return chart_; }
  CHtmView* browserView() const { return browser_; }
  CListQuote* quoteListView() const { return list_; }

  // Runs a command of the command set with the symbol box's current text; false when this
  // build has no command with that id.
  bool RunCommand(int id, const std::string& symbolText);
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

 private:
  void SwitchView(int id);
  QWidget* CreateView(int id);

  CMainFrame& main_;
  std::unique_ptr<Clock> clock_;
  CurlHttpClient http_;
  std::unique_ptr<CZorvanDoc> doc_;
  std::unique_ptr<CommandContext> context_;
  QStackedLayout* stack_ = nullptr;
  CZVViewWidget* chart_ = nullptr;
  CHtmView* browser_ = nullptr;
  CListQuote* list_ = nullptr;
  int showing_ = 2;
};

}  // namespace tarvex
