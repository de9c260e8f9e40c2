#include "quotes/CCurrencyLoader.h"

namespace tarvex {

void CCurrencyLoader::Load(CZorvanDoc&) {}

}  // namespace tarvex
