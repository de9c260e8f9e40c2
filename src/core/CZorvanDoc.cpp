#include "core/CZorvanDoc.h"

#include "platform/UserInterface.h"

namespace tarvex {

CZorvanDoc::CZorvanDoc(DocumentServices services) : services_(services) {}

CZorvanDoc::~CZorvanDoc() = default;

void CZorvanDoc::MessageUnlessBatch(const std::string& text) const {
  if (!InBatchRun()) ui().Message(text);
}

}  // namespace tarvex
