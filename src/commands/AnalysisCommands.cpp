#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"

namespace tarvex {

void AddAnalysisCommands(std::vector<Command>& t) {
  AddCommand(t, 32780, "analyze-eod-files", "Read and analyse daily (end-of-day) quotes from disk",
             [](CommandContext& c) { c.AnalyseWithSource(kEndOfDaySource); });
  AddCommand(t, 32781, "download-and-analyze", "Download and analyse historical quotes",
             [](CommandContext& c) {
               c.ReadSymbol();
               c.EnsureChartView();
               c.AnalyseWithSource(kWebDownloadSource);
             });
  AddCommand(t, 1, "enter-symbol", "Enter pressed in the symbol box", [](CommandContext& c) {
    c.ReadSymbol();
    c.EnsureChartView();
    c.AnalyseWithSource(kWebDownloadSource);
  });
  AddCommand(t, 32940, "analyze-historical-files", "Read and analyse historical quotes from disk",
             [](CommandContext& c) { c.AnalyseWithSource(kHistoricalFileSource); });
  AddCommand(t, 32945, "analyze-intraday-files", "Read and analyse intraday quotes from disk",
             [](CommandContext& c) { c.AnalyseWithSource(kIntradaySource); });
  AddCommand(t, 33008, "analyze-currency", "Analyze Currency",
             [](CommandContext& c) { c.AnalyseWithSource(kCurrencySource); });
}

}  // namespace tarvex
