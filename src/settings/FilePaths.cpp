#include "settings/FilePaths.h"

namespace tarvex {

void LoadFilePath(CZorvanDoc&, const std::string&, std::string& prefix, std::string& suffix) {
  prefix.clear();
  suffix.clear();
}
bool EditFilePath(CZorvanDoc&, const std::string&) {
  return false;
}
bool SelectOptimisedIndicators(CZorvanDoc&) {
  return false;
}
void LoadMultiAioCounts(CZorvanDoc&) {}
bool EditMultiAioCounts(CZorvanDoc&) {
  return false;
}

}  // namespace tarvex
