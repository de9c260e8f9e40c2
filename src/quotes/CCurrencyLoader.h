#pragma once

#include "quotes/QuoteRequest.h"

namespace tarvex {

class AnalysisPane;

// Quote source 9: one history file per label in the data folder's "Currency" folder.
class CCurrencyLoader {
 public:
  QuoteLoad Load(const QuoteRequest& request, const QuoteServices& services, AnalysisPane& quotes);
};

}  // namespace tarvex
