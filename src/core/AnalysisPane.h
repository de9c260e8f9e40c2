#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Series.h"

namespace tarvex {

// The arrays of one quote series and the parameter blocks. The document's pane `quotes` holds
// the series under analysis; the components reach it through the document and keep only their
// own result arrays. Fixed capacities, allocated once.
class AnalysisPane {
 public:
  static constexpr std::size_t kTextBufferSize = 100000;
  static constexpr std::size_t kDownloadBufferSize = 1000000;

  AnalysisPane();
  virtual ~AnalysisPane() = default;
  AnalysisPane(const AnalysisPane&) = delete;
  AnalysisPane& operator=(const AnalysisPane&) = delete;

  // Empties the series for a new run: both buffers zero-filled, every bar's dates empty and
  // numbers 0, every axis mark cleared, `barCount` 0.
  void ClearSeries();

  std::vector<char> textBuffer;      // scratch text, kTextBufferSize bytes
  std::vector<char> downloadBuffer;  // raw text of a page or file, zero-terminated
  int barCount = 0;
  std::array<int, kMaxAxisMarks> axisMarkBar{};
  std::array<std::string, kMaxAxisMarks> axisMarkText;
  std::array<std::string, kMaxBars> altDates;
  std::array<std::string, kMaxBars> dates;
  std::array<std::string, kMaxParams> textParams1;
  std::array<std::string, kMaxParams> textParams2;
  std::array<std::string, kMaxParams> textParams3;
  // Three per-bar integer arrays that travel with the series; nothing gives them a meaning.
  std::array<std::array<int, kMaxBars>, 3> barInts{};
  std::array<int, kMaxParams> intParams{};
  std::array<int, kMaxParams> intParams2{};
  std::array<int, kMaxParams> bbiWeights{};
  Line close{};
  Line adjClose{};
  Line open{};
  Line high{};
  Line low{};
  Line volume{};
  std::array<double, kMaxParams> realParams{};
  std::array<double, kMaxParams> realParams2{};
};

}  // namespace tarvex
