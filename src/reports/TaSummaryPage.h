#pragma once
#include <string>

namespace tarvex {

class TASummaryPane;
struct BackTestHeader;

// The TA summary page (UTF-8; its file holds the GBK form): the rows of `summary` in their sorted
// order with their signals and trends, then a table of their back-test gains under the quote
// count, price and side of `header`. A multi-length page (a Multi-AIO run) shows its eight rows
// unsorted, numbered by their bar counts, and names all the bar counts in the gains' heading.
std::string TaSummaryPage(const TASummaryPane& summary, bool multiLength,
                          const BackTestHeader& header);

// The files the page is written as: a list's batch run and a Multi-AIO run.
inline constexpr const char* kTaSummaryPage = "\\TAsummary.html";
inline constexpr const char* kMultiAioPage = "\\MAIO.html";

}  // namespace tarvex
