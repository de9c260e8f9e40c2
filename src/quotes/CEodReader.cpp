#include "quotes/CEodReader.h"

namespace tarvex {

void CEodReader::Load(CZorvanDoc&) {}

}  // namespace tarvex
