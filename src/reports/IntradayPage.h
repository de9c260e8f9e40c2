#pragma once
#include <array>
#include <string>

namespace tarvex {

// A symbol the intraday pages chart: the label shown and the code asked for.
struct ChartedSymbol {
  std::string label;
  std::string code;
};

// The micro-chart grid: ten rows of four cells.
inline constexpr int kMicroChartColumns = 4;
inline constexpr int kMicroChartRows = 10;
using MicroChartSlots = std::array<ChartedSymbol, kMicroChartColumns * kMicroChartRows>;

// The pages link the chart images of the quote service's chart host (`chartHost`, host[:port]).

// The page of intraday micro charts: a title bar over ten rows of four cells, cell i for slot i;
// a slot with a code holds its label and the intraday chart image of its code, an empty slot
// leaves its cell empty so that every symbol keeps its place in the grid.
std::string MicroChartsPage(const std::string& chartHost, const MicroChartSlots& slots);
// The page of intraday indicator charts of one symbol under a title bar.
std::string IndicatorChartsPage(const std::string& chartHost, const std::string& title,
                                const ChartedSymbol& symbol);

}  // namespace tarvex
