#include "support/ServedQuotes.h"

#include <filesystem>
#include <stdexcept>

namespace tarvex::test {

ServedQuotes::ServedQuotes(const TempDataFolder& folder, const std::vector<std::string>& files,
                           quoted::Date asOf) {
  namespace fs = std::filesystem;
  const fs::path quotes = fs::path(folder.path()) / "quotes";
  fs::create_directories(quotes);
  for (const std::string& name : files) fs::copy_file(fs::path(QuotesDir()) / name, quotes / name);
  if (!quoted::LoadDataFolder(quotes.string(), data_))
    throw std::runtime_error("cannot read the served histories");
  quoted::KeepUntil(data_, asOf);
  service_ = std::make_unique<quoted::QuoteService>(data_);
  service_->Register(server_.server());
  server_.Start();
}

}  // namespace tarvex::test
