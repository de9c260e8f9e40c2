#pragma once
#include <string>

#include "optimize/BackTest.h"

namespace tarvex {

// The back-test page (windows-1252 bytes): the symbol and the header of the last back-test, its
// trades (of the side shown, `sideMode` 1 long, 2 short, else both) and the summary of every
// back-tested indicator.
std::string BackTestPage(const std::string& symbol, const BackTestHeader& header, int sideMode,
                         const CBackTestDlg& settings, const BackTestSummary& summary);

}  // namespace tarvex
