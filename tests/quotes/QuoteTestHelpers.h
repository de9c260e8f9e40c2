#pragma once
#include <cstring>
#include <string>

#include "core/AnalysisPane.h"

namespace tarvex::test {

// Puts a text into a pane's download buffer as a loader leaves it: zero-terminated, and cut to
// the buffer's capacity.
inline void SetDownloadText(AnalysisPane& pane, const std::string& text) {
  std::memset(pane.downloadBuffer.data(), 0, pane.downloadBuffer.size());
  const std::size_t n = std::min(text.size(), pane.downloadBuffer.size() - 1);
  std::memcpy(pane.downloadBuffer.data(), text.data(), n);
}

}  // namespace tarvex::test
