#include "commands/MultiAio.h"

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "document/DocumentSignals.h"
#include "document/OptimisationRuns.h"
#include "optimize/ParameterOptimiser.h"
#include "platform/UserInterface.h"
#include "reports/TaSummaryPage.h"
#include "settings/FilePaths.h"
#include "signals/TaSummary.h"

namespace tarvex {

namespace {

void BeginMultiAio(CZorvanDoc& doc) {
  doc.m_optSymbol = doc.m_symbol;
  doc.indicators.reuseBbiVote = true;
  doc.m_multiAioMode = 1;
  doc.m_paramSetName = "AIO";
}

void EndMultiAio(CZorvanDoc& doc, int savedQuoteCount) {
  doc.indicators.reuseBbiVote = false;
  doc.m_multiAioMode = 0;
  doc.m_btChoices.quoteCount = savedQuoteCount;
}

// One optimisation per usable count; its summary row is the count's position. Answers how many
// counts were done: a cancel stops the walk before the next count, and the count whose
// optimisation it cut short gives no row.
int OptimiseForEachCount(CZorvanDoc& doc) {
  for (int index = 0; index < TASummaryPane::kQuoteCounts; ++index) {
    if (doc.ui().Cancelled()) return index;
    const int count = doc.m_multiAioCounts[static_cast<std::size_t>(index)];
    if (!doc.m_optSymbol.empty() && count > 1) {
      doc.optimiser.multiIndex = index;
      if (!RunAllIndicatorOptimisation(doc)) return index;
      CollectSummaryRow(doc, index);
    }
    doc.ui().StepProgress();
  }
  return TASummaryPane::kQuoteCounts;
}

}  // namespace

std::string MultiAioCommand(CZorvanDoc& doc) {
  const int savedQuoteCount = doc.m_btChoices.quoteCount;
  BeginMultiAio(doc);
  // Cancel ends the command as a finished run would, so that no later analysis or optimisation
  // believes a Multi-AIO run is still going on.
  if (!EditMultiAioCounts(doc)) {
    EndMultiAio(doc, savedQuoteCount);
    return {};
  }
  TASummaryPane& summary = doc.taSummary;
  summary.Prepare();
  for (int i = 0; i < TASummaryPane::kQuoteCounts; ++i)
    summary.quoteCounts[static_cast<std::size_t>(i)] =
        doc.m_multiAioCounts[static_cast<std::size_t>(i)];
  doc.ui().SetProgressRange(TASummaryPane::kQuoteCounts);
  const int done = OptimiseForEachCount(doc);
  if (done < TASummaryPane::kQuoteCounts) {
    // Cancelled: ends as the counts dialog's Cancel does, and the page stays as it was.
    EndMultiAio(doc, savedQuoteCount);
    doc.ui().ShowStatus("Multi-AIO was cancelled after " + std::to_string(done) + " of " +
                        std::to_string(TASummaryPane::kQuoteCounts) +
                        " bar counts; the Multi-AIO page was left as it was.");
    return {};
  }
  // The page is written while the multi-length flag is still set: no sort, eight rows.
  const std::string path = WriteSummaryPage(doc, kMultiAioPage);
  if (path.empty())
    doc.ui().Message("The Multi-AIO page could not be written.");
  else
    doc.ui().OpenDocument(path);
  EndMultiAio(doc, savedQuoteCount);
  return path;
}

}  // namespace tarvex
