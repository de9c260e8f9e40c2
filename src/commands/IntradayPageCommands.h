#pragma once
#include <string>
#include <vector>

#include "commands/CommandSet.h"

namespace tarvex {

class CZorvanDoc;

// The page the intraday chart commands write into the data folder and show.
inline constexpr const char* kIntradayPageFile = "\\toolbar.html";

// The page of intraday micro charts: a title bar over ten rows of four cells, cell i for list
// slot i; a slot with a code holds its label and the intraday chart image of its code, an empty
// slot leaves its cell empty so that every symbol keeps its place in the grid.
std::string MicroChartsPage(const CZorvanDoc& doc);
// The page of intraday indicator charts of one symbol under a title bar.
std::string IndicatorChartsPage(const CZorvanDoc& doc, const std::string& title,
                                const std::string& label, const std::string& code);

// Text helpers of the pages: HTML text escaping and URL query-value encoding (UTF-8 bytes).

// Adds "Intraday MicroCharts", "Intraday TA Indicators" and "Intraday  TA Charts".
void AddIntradayPageCommands(std::vector<Command>& table);

}  // namespace tarvex
