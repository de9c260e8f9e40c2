#pragma once
#include <vector>

#include "commands/CommandSet.h"

namespace tarvex {

inline constexpr int kQuoteProvidersCommand = 33102;
inline constexpr int kUpdateHistoriesCommand = 33103;

// The quote providers: "quote-providers" (the dialog of "\Providers.txt") and "update-histories"
// (a fetch into HIST of every stored symbol or of the symbols of the list shown, with the
// progress bar and Cancel, ending with the fetch's line in the status bar).
void AddProviderCommands(std::vector<Command>& table);

}  // namespace tarvex
