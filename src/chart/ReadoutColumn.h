#pragma once

namespace tarvex {

class Canvas;
struct ChartInput;

// The column of texts to the right of the charts: for the newest bar the value of every
// indicator line with its parameters, its trend word, the summary figures and a few fixed
// reading hints. Each indicator's block starts at the top of its chart panel.
class ReadoutColumn {
 public:
  static constexpr int kX = 820;

  // Draws the whole column from the analysis' results.
  static void Paint(Canvas& canvas, const ChartInput& input);

 private:
  static void PaintSummary(Canvas& canvas, const ChartInput& input);
  static void PaintQuoteAndAverages(Canvas& canvas, const ChartInput& input);
  static void PaintCandle(Canvas& canvas, const ChartInput& input);
  static void PaintVolume(Canvas& canvas, const ChartInput& input);
  static void PaintVolumeAverages(Canvas& canvas, const ChartInput& input);
};

}  // namespace tarvex
