#pragma once
// What a quote load reads of the analysis that asks for it, the services it reaches the world
// through, and what it hands back. The loaders fill the series they are given and return their
// result; the analysis that asked decides what to keep of it.
#include <functional>
#include <string>

#include "platform/Services.h"
#include "quotes/PriceAdjustment.h"
#include "quotes/ProviderAccess.h"

namespace tarvex {

class CUrlSettings;

// The symbol and the user's choices a load follows, as values.
struct QuoteRequest {
  std::string entryLabel;
  std::string entryCode;
  // A batch run over a list: the loaders then keep their messages to themselves.
  bool batchRun = false;
  int barsMode = 1;  // -1 the 200-bar mode
  // Path choices of the end-of-day, historical and intraday files ("0" the data folder).
  std::string eodPathChoice;
  std::string histPathChoice;
  std::string intradayPathChoice;
  PriceAdjustment priceAdjustment = PriceAdjustment::kSplits;
  int online = 1;
  int liveQuoteMode = 1;
  int forecastOn = 0;
  double forecastPercent = 2.0;
  // The Options' choices of the history, live-quote and intraday sources, and the period.
  std::string historySource;
  std::string liveSource;
  std::string intradaySource;
  std::string timeFrame;
  // One host[:port] for every quote-service role (empty: the hosts of "\QuoteHosts.txt"), and
  // the providers' base URLs of this run.
  std::string quoteHostOverride;
  ProviderUrls providerUrls;
};

// The services of a load, and the settings files it reads through the analysis that asks (which
// keeps what they hold).
struct QuoteServices : Services {
  // The prefix and suffix of file-path file `key`; true when both were present.
  std::function<bool(const std::string& key, std::string& prefix, std::string& suffix)> filePath;
  // The download URLs as they stand now.
  std::function<const CUrlSettings&()> urls;
  // Reads "\Web-URL.txt" unless it was read already.
  std::function<void()> readUrlsOnce;
  // Reads "\Web-URL.txt" again and shows the URL dialog.
  std::function<void()> editUrls;
};

// What a load hands back.
struct QuoteLoad {
  // Where it asked for quotes ("from HOST", a file, "in FOLDER"), or why it asked nowhere.
  std::string askedFrom;
  // What the user can do when nothing came back.
  std::string hint;
  // More than five bars of a history were read.
  bool historyLoaded = false;
};

// Shows a message unless the request belongs to a batch run.
void MessageUnlessBatch(const QuoteRequest& request, UserInterface& ui, const std::string& text);

}  // namespace tarvex
