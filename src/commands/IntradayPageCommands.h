#pragma once
#include <string>
#include <vector>

#include "commands/CommandSet.h"

namespace tarvex {

class CZorvanDoc;

// The page the intraday chart commands write into the data folder and show (its text:
// reports/IntradayPage).
inline constexpr const char* kIntradayPageFile = "\\toolbar.html";

// Adds "Intraday MicroCharts", "Intraday TA Indicators" and "Intraday  TA Charts".
void AddIntradayPageCommands(std::vector<Command>& table);

}  // namespace tarvex
