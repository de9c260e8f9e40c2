#pragma once
#include <memory>

#include "chart/ChartInput.h"

namespace tarvex {

class CZorvanDoc;

// What the chart page of the document is painted from, copied out of it. A pending scroll request
// goes with it (and is taken from the document) when the input gives a chart page to scroll: at
// least 3 bars, and not the plain quote table. On the heap: it holds every fixed-size array of
// the series and its results.
std::shared_ptr<const ChartInput> TakeChartInput(CZorvanDoc& doc);

}  // namespace tarvex
