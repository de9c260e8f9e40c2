#include "settings/COptionsDlg.h"

namespace tarvex {

void LoadOptions(CZorvanDoc&) {}
bool EditOptions(CZorvanDoc&) {
  return false;
}

}  // namespace tarvex
