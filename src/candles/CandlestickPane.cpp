#include "candles/CandlestickPane.h"

namespace tarvex {

void CandlestickPane::Compute(CZorvanDoc&) {}

}  // namespace tarvex
