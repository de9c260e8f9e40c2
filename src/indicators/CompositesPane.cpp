#include "indicators/CompositesPane.h"

namespace tarvex {

void CompositesPane::Compute(CZorvanDoc&) {}

}  // namespace tarvex
