#include "commands/CommandTables.h"
#include "commands/MultiAio.h"
#include "document/CZorvanDoc.h"
#include "document/OptimisationRuns.h"

namespace tarvex {

void AddOptimisationCommands(std::vector<Command>& t) {
  AddCommand(
      t, 32963, "back-testing", "Back-testing",
      [](CommandContext& c) { RunBackTestCommand(c.doc()); }, true);
  AddCommand(
      t, 32972, "all-indicator-optimisation", "All-indicator optimisation (AIO)",
      [](CommandContext& c) { AllIndicatorOptimisationCommand(c.doc()); }, true);
  AddCommand(
      t, 32996, "multi-aio", "Multi-AIO", [](CommandContext& c) { MultiAioCommand(c.doc()); },
      true);
}

}  // namespace tarvex
