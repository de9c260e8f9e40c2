#pragma once
#include <span>
#include <string>
#include <string_view>

namespace tarvex {

// The one function every text goes through before it is shown, logged or written when it may
// carry a key (a request URL, a header, a provider's error text): the value of every key query
// value the providers use (apikey=, api_token=, apiKey=, token=), the rest of an Authorization
// header, and each of `keys` wherever it stands (as written and as encoded in a query) become
// "***".
std::string RedactSecrets(std::string_view text, std::span<const std::string> keys = {});

}  // namespace tarvex
