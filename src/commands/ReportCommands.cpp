#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"

namespace tarvex {

void AddReportCommands(std::vector<Command>& t) {
  AddCommand(t, 32947, "save-analysis-results", "Save analysis results", [](CommandContext& c) {
    c.EnsureChartView();
    // Writing the file is all the command does: a failure must not pass for a save.
    if (WriteResults(c.doc()).empty()) c.ui().Message("The analysis results could not be written.");
  });
  AddCommand(t, 32906, "show-candlestick-signal-list", "Display Candlestick  Chart  Signal List",
             [](CommandContext& c) {
               c.EnsureChartView();
               c.doc().ShowCandleList();
             });
}

}  // namespace tarvex
