#include "settings/ParameterSet.h"

namespace tarvex {

void LoadParameterSet(CZorvanDoc&) {}
bool EditParameterSet(CZorvanDoc&, int) {
  return false;
}
void UseParameterSet(CZorvanDoc&, int) {}
void LoadExtraParameters(CZorvanDoc&) {}
bool EditExtraParameters(CZorvanDoc&) {
  return false;
}

}  // namespace tarvex
