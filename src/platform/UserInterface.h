#pragma once
#include <string>

namespace tarvex {

class DialogModel;

// The views a document's frame can show; the numbers are the frame's view identifiers.
enum class ViewKind { Chart = 1, Browser = 2, QuoteList = 4 };

// How the system reaches the user. The desktop application shows real message boxes, dialogs
// and a progress bar; the command-line front end prints to stderr; tests record the calls.
class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // A modal message box with a fixed text (UTF-8).
  virtual void Message(const std::string& text) = 0;
  // A line in the status bar that needs no answer, such as how a run ended or what a cancelled
  // run did (the command-line front end prints it to stderr as "status: TEXT"); it stays until
  // the next command.
  virtual void ShowStatus(const std::string& text) = 0;
  // Progress bar of the main frame: set the upper bound (lower bound 0) and reset, then step.
  virtual void SetProgressRange(int upper) = 0;
  virtual void StepProgress() = 0;
  // The shell's "open" of a file or address with the default handler.
  virtual void OpenDocument(const std::string& path) = 0;
  // Shows a dialog for the model; returns true for OK. An implementation returns true only
  // when the model validates (a range error keeps a real dialog open).
  virtual bool RunDialog(DialogModel& model) = 0;
  // Makes sure the frame shows the given view of the document.
  virtual void ShowView(ViewKind view) = 0;
  // Redraws every view of the document.
  virtual void UpdateAllViews() = 0;
  // True once the user has asked the command in progress to stop. Long runs look at it between
  // two symbols, days or candidate groups and end there; a front end without a Cancel never
  // asks.
  virtual bool Cancelled() const { return false; }
};

// A user interface that shows nothing and answers every dialog with Cancel, for documents that
// work unseen.
class SilentUserInterface : public UserInterface {
 public:
  void Message(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void OpenDocument(const std::string&) override {}
  bool RunDialog(DialogModel&) override { return false; }
  void ShowView(ViewKind) override {}
  void UpdateAllViews() override {}
};

}  // namespace tarvex
