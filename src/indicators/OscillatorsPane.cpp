#include "indicators/OscillatorsPane.h"

namespace tarvex {

void OscillatorsPane::Compute(CZorvanDoc&) {}

}  // namespace tarvex
