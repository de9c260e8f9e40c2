#include "settings/BbiWeights.h"

namespace tarvex {

void LoadBbiWeights(CZorvanDoc&) {}
bool EditBbiWeights(CZorvanDoc&) {
  return false;
}
bool EditTrendForecast(CZorvanDoc&) {
  return false;
}

}  // namespace tarvex
