#include "quotes/QuoteRequest.h"

#include "platform/UserInterface.h"

namespace tarvex {

void MessageUnlessBatch(const QuoteRequest& request, UserInterface& ui, const std::string& text) {
  if (!request.batchRun) ui.Message(text);
}

}  // namespace tarvex
