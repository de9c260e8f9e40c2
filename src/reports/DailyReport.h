#pragma once
#include <string>

#include "optimize/ParameterOptimiser.h"

namespace tarvex {

// The page of the daily optimisation ("\\DailyOP.html", windows-1252 bytes): the run's symbol,
// day count, quote count, price and side, then a row per day of its date, optimal TXI parameters
// and total return.
std::string DailyReportPage(const ParameterOptimiser::DailyTables& tables);

}  // namespace tarvex
