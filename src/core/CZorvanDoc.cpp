#include "core/CZorvanDoc.h"

#include "platform/UserInterface.h"
#include "signals/PositionTracking.h"

namespace tarvex {

CZorvanDoc::CZorvanDoc(DocumentServices services) : services_(services) {}

CZorvanDoc::~CZorvanDoc() = default;

void CZorvanDoc::MessageUnlessBatch(const std::string& text) const {
  if (!InBatchRun()) ui().Message(text);
}

bool CZorvanDoc::TrackListPositions(ListRows& rows, int n) const {
  return TrackPositions(dataFolder(), rows, n);
}

}  // namespace tarvex
