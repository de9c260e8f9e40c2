#include "core/AnalysisPane.h"

#include <algorithm>

namespace tarvex {

AnalysisPane::AnalysisPane()
    : textBuffer(kTextBufferSize, '\0'), downloadBuffer(kDownloadBufferSize, '\0') {}

void AnalysisPane::ClearSeries() {
  std::fill(textBuffer.begin(), textBuffer.end(), '\0');
  std::fill(downloadBuffer.begin(), downloadBuffer.end(), '\0');
  for (int i = 0; i < kMaxBars; ++i) {
    altDates[i].clear();
    dates[i].clear();
    close[i] = 0.0;
    for (auto& ints : barInts) ints[i] = 0;
    adjClose[i] = open[i] = high[i] = low[i] = volume[i] = 0.0;
  }
  for (int i = 0; i < kMaxAxisMarks; ++i) {
    axisMarkBar[i] = 0;
    axisMarkText[i].clear();
  }
  barCount = 0;
}

}  // namespace tarvex
