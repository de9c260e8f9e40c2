#include "document/CZorvanDoc.h"

#include "document/OptimisationRuns.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "signals/PositionTracking.h"

namespace tarvex {

// A saved setting holds from the start: the back-test settings saved in an earlier session
// apply to the optimisations before the back-test dialog is opened.
CZorvanDoc::CZorvanDoc(Services services) : services_(services) {
  LoadSavedBackTestSettings(*this);
}

CZorvanDoc::~CZorvanDoc() = default;

void CZorvanDoc::MessageUnlessBatch(const std::string& text) const {
  if (!InBatchRun()) ui().Message(text);
}

bool CZorvanDoc::TrackListPositions(ListRows& rows, int n) const {
  if (TrackPositions(dataFolder(), rows, n)) return true;
  ui().Message("The tracking file " + dataFolder().File(TrackFileName(n)) +
               " could not be read or created.");
  return false;
}

void CZorvanDoc::RecogniseCandles() {
  const bool scan = m_scanRun == 1;
  candles.Compute(quotes, scan);
  candleList.Clear();
  if (!scan)
    candleList.Write(dataFolder(), CandleListPage(m_symbol, quotes, candles), InBatchRun());
}

void CZorvanDoc::ShowCandleList() const {
  ui().OpenDocument(candleList.PathToOpen(dataFolder()));
}

}  // namespace tarvex
