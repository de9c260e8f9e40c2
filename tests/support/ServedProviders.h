#pragma once
// The stand-in's answers in the quote providers' formats over some histories, on a loopback
// server for the lifetime of the object, for tests that speak to the providers over real HTTP:
// the command line's fetch and quotes, the analysis's web download and the lists' live quotes.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ProviderAnswers.h"
#include "support/LoopbackServer.h"

namespace tarvex::test {

// The bars of a carried history (tests/data/quotes).
std::vector<quoted::DailyBar> CarriedBars(const std::string& file);
// yyyymmdd of a stand-in date.
int DayOf(const quoted::Date& date);

class ServedProviders {
 public:
  ServedProviders(quoted::QuoteData data, quoted::ActionData actions = {},
                  quoted::ProviderOptions options = {});
  // Lets every held request go first: the server cannot stop while one waits.
  ~ServedProviders();
  ServedProviders(const ServedProviders&) = delete;
  ServedProviders& operator=(const ServedProviders&) = delete;

  std::string url() const { return "http://" + server_.host(); }
  // "--provider-url NAME=URL" for every provider.
  std::vector<std::string> UrlArguments() const;
  // The same as a document's run URLs.
  std::map<std::string, std::string> Urls() const;

  const quoted::QuoteData& data() const { return data_; }
  // The request targets (path and query) served so far, in order of arrival.
  std::vector<std::string> Requests() const;
  int RequestCount(const std::string& symbol) const { return service_->RequestCount(symbol); }

  // Every request whose target holds `text` is held unanswered until Release(); `Holding()`
  // says whether one is held now.
  void Hold(const std::string& text);
  void Release();
  bool Holding() const;

 private:
  quoted::QuoteData data_;
  std::unique_ptr<quoted::ProviderService> service_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<std::string> requests_;
  std::string held_;
  int holding_ = 0;
  // Last, so that it stops serving before what its handlers use goes.
  LoopbackServer server_;
};

}  // namespace tarvex::test
