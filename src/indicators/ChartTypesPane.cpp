#include "indicators/ChartTypesPane.h"

namespace tarvex {

void ChartTypesPane::Compute(CZorvanDoc&) {}

}  // namespace tarvex
