#include "quotes/CQuoteDownloader.h"

namespace tarvex {

// The web download arrives with the quote-service work; until then this source loads nothing.
void CQuoteDownloader::Load(CZorvanDoc&) {}

}  // namespace tarvex
