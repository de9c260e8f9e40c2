#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/Series.h"

namespace tarvex {

// The bars of one quote series and its parameter blocks: what an analysis reads and what a view
// of its results paints from. A plain value: a view keeps its own copy.
struct QuoteSeries {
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

// The series under analysis with the loaders' two scratch buffers. The document's pane `quotes`
// is one; the components keep only their own result arrays. Fixed capacities, allocated once,
// and never copied whole: a copy of the series is a copy of its QuoteSeries.
class AnalysisPane : public QuoteSeries {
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
};

}  // namespace tarvex
