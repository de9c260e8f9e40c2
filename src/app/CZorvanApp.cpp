#include "app/CZorvanApp.h"

#include <filesystem>

#include "platform/CurlHttpClient.h"
#include "platform/Files.h"
#include "quotes/ProviderAccess.h"

namespace tarvex {

bool CZorvanApp::ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  // A fetch of many symbols asks one provider again and again: its requests share connections.
  options_.httpLimits.shareConnections = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg != "--data-dir" && arg != "--quote-host" && arg != "--today" &&
        arg != "--provider-url") {
      error = "unknown option " + arg;
      return false;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (arg == "--quote-host") {
      if (!IsPlainHostPort(value)) {
        error = "--quote-host needs HOST or HOST:PORT";
        return false;
      }
      options_.quoteHostOverride = value;
    } else if (arg == "--provider-url") {
      if (const auto problem = AddProviderUrl(options_.providerUrls, value)) {
        error = *problem;
        return false;
      }
    } else if (arg == "--today") {
      LocalDateTime today;
      if (!ParseIsoDate(value, today)) {
        error = "--today needs a date YYYY-MM-DD";
        return false;
      }
      options_.today = today;
    } else {
      std::error_code ignored;
      std::filesystem::create_directories(value, ignored);
      options_.dataFolder = DataFolder(std::filesystem::absolute(value).string());
    }
  }
  return true;
}

void CZorvanApp::Start() {
  ChooseApplicationFont();
  frame_ = std::make_unique<CMainFrame>(options_);
  frame_->NewDocument();
  frame_->showMaximized();
}

}  // namespace tarvex
