#include "providers/ProviderTypes.h"

namespace tarvex {

namespace {

// The sentence of a failure, without the symbol unless the sentence names it.
std::string Sentence(const ProviderFailure& f, bool& namesSymbol) {
  const std::string& p = f.provider;
  const std::string detail = f.detail.empty() ? std::string() : " (" + f.detail + ")";
  namesSymbol = false;
  switch (f.kind) {
    case FailureKind::kNone:
      return {};
    case FailureKind::kUnsupported:
      return (p.empty() ? "No provider serves this" : p + " does not serve this") + detail;
    case FailureKind::kSettings:
      return p + " cannot be asked: " + f.detail;
    case FailureKind::kKeyMissing:
      return p + " needs a key" + detail;
    case FailureKind::kKeyRefused:
      return p + " refused the key" + detail;
    case FailureKind::kNoData:
      namesSymbol = !f.symbol.empty();
      return p + " has no data" + (namesSymbol ? " for " + f.symbol : std::string()) + detail;
    case FailureKind::kRateLimited:
      return p + " request limit reached; the requests were tried again and still refused" + detail;
    case FailureKind::kDailyLimit:
      return p + " daily limit reached" +
             (f.nextTry.empty() ? std::string() : "; next try after " + f.nextTry) + detail;
    case FailureKind::kBadAnswer:
      return p + " sent an answer that could not be read" + detail;
    case FailureKind::kProviderError:
      return p + " reported an error" + detail;
    case FailureKind::kTransport:
      return p + " could not be reached" + detail;
    case FailureKind::kCancelled:
      return p + ": cancelled";
  }
  return {};
}

}  // namespace

std::string ProviderFailure::Message() const {
  bool namesSymbol = false;
  const std::string sentence = Sentence(*this, namesSymbol);
  if (sentence.empty() || symbol.empty() || namesSymbol) return sentence;
  return symbol + ": " + sentence;
}

}  // namespace tarvex
