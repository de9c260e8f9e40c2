#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ParameterFields.h"
#include "document/CZorvanDoc.h"
#include "platform/Clock.h"
#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/UserInterface.h"

namespace tarvex::test {

// A fresh data folder under the system's temporary folder, removed at the end of the object's
// lifetime. While it lives it is the test's current data folder: documents made then (see
// TestDocument) are given it.
class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  // The folder made last of those still alive, or nullptr.
  static const TempDataFolder* Current();

  const std::string& path() const { return path_; }
  // The folder as a document's data folder.
  DataFolder data() const { return DataFolder(path_); }
  // Full path of a file below the folder ("Currency/X.csv").
  std::string File(const std::string& relative) const;
  // Writes a file below the folder, creating its folders.
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
};

// Records everything the system shows the user. Dialogs are answered by `dialogAnswer` after
// `onDialog` (if set) has edited the model; an answer of OK is refused when the model does not
// validate, as a real dialog stays open.
class RecordingUserInterface : public UserInterface {
 public:
  void Message(const std::string& text) override { messages.push_back(text); }
  void ShowStatus(const std::string& text) override { statusLines.push_back(text); }
  void SetProgressRange(int upper) override {
    progressUpper = upper;
    progressSteps = 0;
  }
  void StepProgress() override {
    ++progressSteps;
    ++allSteps;
  }
  void OpenDocument(const std::string& path) override { opened.push_back(path); }
  bool RunDialog(DialogModel& model) override;
  void ShowView(ViewKind view) override { views.push_back(view); }
  void UpdateAllViews() override { ++redraws; }
  // The user cancels once `cancelAtStep` progress steps have been made in all (ranges do not
  // reset that count), or as soon as another thread sets `cancelNow`.
  bool Cancelled() const override {
    return cancelNow || (cancelAtStep >= 0 && allSteps >= cancelAtStep);
  }

  std::vector<std::string> messages;
  std::vector<std::string> statusLines;
  std::vector<std::string> opened;
  std::vector<ViewKind> views;
  std::vector<std::string> dialogTitles;
  std::vector<std::string> validationMessages;
  std::function<void(DialogModel&)> onDialog;
  bool dialogAnswer = true;
  int redraws = 0;
  int progressUpper = 0;
  int progressSteps = 0;
  int allSteps = 0;
  int cancelAtStep = -1;
  std::atomic<bool> cancelNow{false};
};

// A document wired to a recording user interface, a fixed clock and the test's current data
// folder; without a current one the document gets a temporary folder of its own.
struct TestDocument {
  explicit TestDocument(LocalDateTime today = LocalDateTime{2006, 3, 3, 12, 0, 0, 5});
  RecordingUserInterface ui;
  FixedClock clock;
  OfflineHttpClient http;
  std::unique_ptr<TempDataFolder> ownFolder;
  DataFolder dataFolder;
  std::unique_ptr<CZorvanDoc> doc;
};

// The built-in defaults of the active ParameterSet's numbers, with simple moving averages; the
// field texts other than the MA kind are left as they are.
void SetDefaultParameters(AnalysisPane& q);
// Every ParameterSet field held as a whole number.
std::vector<Param> IntegerParams();

// The project folder and the real histories it carries (tests/data/quotes, see SOURCES.md there).
std::string SourceDir();
std::string QuotesDir();
// Every real history file name of that folder (sorted).
std::vector<std::string> QuoteFiles();

}  // namespace tarvex::test
