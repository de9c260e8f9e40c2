#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/UserInterface.h"

namespace tarvex {

// The user interface of the command-line front end: message boxes go to stderr as
// "message: TEXT"; a dialog takes the values given with --set for its fields and is answered
// with OK, unless a value is out of range.
class CliUserInterface : public UserInterface {
 public:
  explicit CliUserInterface(std::map<std::string, std::string> settings)
      : settings_(std::move(settings)) {}

  void Message(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void OpenDocument(const std::string& path) override;
  bool RunDialog(DialogModel& model) override;
  void ShowView(ViewKind view) override { view_ = view; }
  void UpdateAllViews() override {}

  // True once a dialog refused a value: the run must stop with a failure.
  bool Refused() const { return refused_; }
  // --set names that no dialog of the run has had as a field.
  std::set<std::string> UnusedSettings() const;

 private:
  std::map<std::string, std::string> settings_;
  std::set<std::string> used_;
  bool refused_ = false;
  ViewKind view_ = ViewKind::Browser;
};

}  // namespace tarvex
