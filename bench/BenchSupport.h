#pragma once
// What the benchmarks share: a user interface that shows nothing.
#include <string>

#include "platform/DialogModel.h"
#include "platform/UserInterface.h"

namespace tarvex::bench {

class QuietUserInterface : public UserInterface {
 public:
  void Message(const std::string&) override {}
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void OpenDocument(const std::string&) override {}
  bool RunDialog(DialogModel&) override { return false; }
  void ShowView(ViewKind) override {}
  void UpdateAllViews() override {}
};

}  // namespace tarvex::bench
