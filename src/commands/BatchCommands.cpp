#include "commands/BatchRun.h"
#include "commands/CommandTables.h"
#include "commands/Scan.h"
#include "document/CZorvanDoc.h"

namespace tarvex {

namespace {

// A batch over the displayed list with one quote source; the quote list view shows first.
CommandRun BatchOverList(int source) {
  return [source](CommandContext& c) {
    c.EnsureQuoteListView();
    RunBatchAnalysis(c.doc(), source, DisplayedListSlots(c.doc()));
  };
}

}  // namespace

void AddBatchCommands(std::vector<Command>& t) {
  AddCommand(t, 32982, "batch-eod-files", "Analyze 40 stocks(quotes from EOD quote files)",
             BatchOverList(kEndOfDaySource));
  AddCommand(t, 32981, "batch-intraday-files", "Analyze 40 stocks(quotes from intraday quote file)",
             BatchOverList(kIntradaySource));
  AddCommand(t, 32983, "batch-historical-files",
             "Analyze 40 stocks(quotes from historical quote file)",
             BatchOverList(kHistoricalFileSource));
  AddCommand(t, 32893, "batch-web", "Analyze up to 40 stocks (quotes from web)",
             BatchOverList(kWebDownloadSource));
  // The scan of every imported symbol, plain (analysis menu) and optimised (optimisation menu,
  // under the same title); the page opens in the browser view.
  for (const bool optimise : {false, true})
    AddCommand(t, optimise ? kScanOptimisedCommand : kScanCommand,
               optimise ? "scan-imported-symbols-aio" : "scan-imported-symbols",
               "Scan all imported symbols", [optimise](CommandContext& c) {
                 c.EnsureBrowserView();
                 ScanImportedSymbolsCommand(c.doc(), optimise);
               });
}

}  // namespace tarvex
