#include "support/ServedProviders.h"

#include <fstream>
#include <sstream>

#include "providers/ProviderTable.h"
#include "support/TestSupport.h"

namespace tarvex::test {

std::vector<quoted::DailyBar> CarriedBars(const std::string& file) {
  std::ifstream in(QuotesDir() + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return quoted::ParseHistoryCsv(text.str());
}

int DayOf(const quoted::Date& date) {
  return date.year * 10000 + date.month * 100 + date.day;
}

ServedProviders::ServedProviders(quoted::QuoteData data, quoted::ActionData actions,
                                 quoted::ProviderOptions options)
    : data_(std::move(data)) {
  service_ = std::make_unique<quoted::ProviderService>(data_, std::move(actions), options);
  service_->Register(server_.server());
  server_.server().set_keep_alive_max_count(1000);
  server_.server().set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::unique_lock<std::mutex> lock(mutex_);
    requests_.push_back(req.target);
    if (!held_.empty() && req.target.find(held_) != std::string::npos) {
      ++holding_;
      released_.wait(lock, [this] { return held_.empty(); });
      --holding_;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.Start();
}

ServedProviders::~ServedProviders() {
  Release();
}

std::vector<std::string> ServedProviders::UrlArguments() const {
  std::vector<std::string> args;
  for (const auto& [name, url] : Urls()) {
    args.push_back("--provider-url");
    args.push_back(name + "=" + url);
  }
  return args;
}

std::map<std::string, std::string> ServedProviders::Urls() const {
  std::map<std::string, std::string> urls;
  for (const ProviderRow& row : Providers()) urls[row.name] = url();
  return urls;
}

std::vector<std::string> ServedProviders::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ServedProviders::Hold(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = text;
}

void ServedProviders::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
  }
  released_.notify_all();
}

bool ServedProviders::Holding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return holding_ > 0;
}

}  // namespace tarvex::test
