#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/CMainFrame.h"

namespace tarvex {

// The application object: reads the command line, creates the main frame with one empty
// document showing the browser view, and shows the frame maximised.
class CZorvanApp {
 public:
  // Reads the options; false (with `error` set) when the command line cannot be used.
  bool ParseCommandLine(const std::vector<std::string>& args, std::string& error);
  // Creates the main frame and its first document; the caller runs the event loop.
  void Start();

  const AppOptions& options() const { return options_; }
  CMainFrame* mainFrame() const { return frame_.get(); }

 private:
  AppOptions options_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace tarvex
