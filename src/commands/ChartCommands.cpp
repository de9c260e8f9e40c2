#include "commands/CommandTables.h"
#include "core/CZorvanDoc.h"

namespace tarvex {

void AddChartCommands(std::vector<Command>&) {}

}  // namespace tarvex
