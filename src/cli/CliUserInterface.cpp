/*
 * Implements the user-interface callbacks for a run without a window. The text callbacks print a
 * prefixed line to stderr and flush it at once. RunDialog fills each dialog from the --set values
 * and records which names matched, so UnusedSettings can report the rest.
 */
#include "cli/CliUserInterface.h"

#include <cstdio>

#include "platform/DialogModel.h"

namespace tarvex {

void CliUserInterface::Message(const std::string& text) {
  std::fprintf(stderr, "message: %s\n", text.c_str());
  std::fflush(stderr);
}

void CliUserInterface::ShowStatus(const std::string& text) {
  std::fprintf(stderr, "status: %s\n", text.c_str());
  std::fflush(stderr);
}

void CliUserInterface::OpenDocument(const std::string& path) {
  std::fprintf(stderr, "open: %s\n", path.c_str());
  std::fflush(stderr);
}

bool CliUserInterface::RunDialog(DialogModel& model) {
  // Refusal is sticky: after one refusal, every later dialog is answered with cancel and left
  // untouched.
  if (refused_) return false;
  for (const auto& [name, value] : settings_) {
    DialogField* field = model.Find(name);
    if (!field) continue;
    // A name counts as used even when its field is disabled and the dialog is refused.
    used_.insert(name);
    if (!field->enabled) {
      std::fprintf(stderr, "message: The field %s of this dialog cannot be edited.\n",
                   name.c_str());
      refused_ = true;
      return false;
    }
    model.SetValue(name, value);
  }
  const std::string problem = model.Validate();
  if (!problem.empty()) {
    Message(problem);
    refused_ = true;
    return false;
  }
  return true;
}

std::set<std::string> CliUserInterface::UnusedSettings() const {
  std::set<std::string> unused;
  for (const auto& entry : settings_)
    if (!used_.count(entry.first)) unused.insert(entry.first);
  return unused;
}

}  // namespace tarvex
