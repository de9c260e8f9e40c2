#pragma once
#include <string>

namespace tarvex {

struct ScanTable;

// The table as a page (UTF-8) in the style of the TA summary: the ranked rows, with the
// optimisation the gains and the optimised parameters, then the symbols that could not be read.
std::string ScanTablePage(const ScanTable& table);

}  // namespace tarvex
