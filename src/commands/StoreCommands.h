#pragma once
#include <vector>

#include "commands/CommandSet.h"

namespace tarvex {

// The optimal-parameter store and the daily optimisation: display, save and delete the optimal
// parameters, choose the file that analyses apply, run the daily optimisation and show its page.
void AddStoreCommands(std::vector<Command>& table);

}  // namespace tarvex
