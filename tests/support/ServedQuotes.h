#pragma once
#include <memory>
#include <string>
#include <vector>

#include "QuoteService.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// The stand-in quote service over some carried histories, served as they stood on a day, on a
// loopback server for the lifetime of the object. The histories are copied into the folder's
// "quotes" subfolder, as a user's data folder of the service would hold them.
class ServedQuotes {
 public:
  ServedQuotes(const TempDataFolder& folder, const std::vector<std::string>& files,
               quoted::Date asOf);

  std::string host() const { return server_.host(); }
  const quoted::QuoteData& data() const { return data_; }

 private:
  quoted::QuoteData data_;
  std::unique_ptr<quoted::QuoteService> service_;
  LoopbackServer server_;
};

}  // namespace tarvex::test
