#pragma once
#include <string>

namespace tarvex {

class CZorvanDoc;

// Command "Multi-AIO": the all-indicator optimisation of the symbol under analysis repeated for
// each of the eight Multi-AIO bar counts (every indicator, whatever the selection; counts of 0
// and 1 are skipped), one TA summary row per count, written as "\MAIO.html" and opened. Shows
// the counts dialog first; Cancel runs nothing. The optimisation flags and the back-test quote
// count are as before when it returns. A cancel stops it before the next count and leaves the
// page as it was. Returns the page's path, or an empty text when nothing was written.
std::string MultiAioCommand(CZorvanDoc& doc);

}  // namespace tarvex
