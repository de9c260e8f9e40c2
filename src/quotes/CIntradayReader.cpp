#include "quotes/CIntradayReader.h"

namespace tarvex {

void CIntradayReader::Load(CZorvanDoc&) {}

}  // namespace tarvex
