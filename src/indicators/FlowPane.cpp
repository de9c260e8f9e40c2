#include "indicators/FlowPane.h"

namespace tarvex {

void FlowPane::Compute(CZorvanDoc&) {}

}  // namespace tarvex
