#include "indicators/AveragesPane.h"

namespace tarvex {

void AveragesPane::Compute(CZorvanDoc&) {}

}  // namespace tarvex
