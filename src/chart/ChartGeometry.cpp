/*
 * Works out how many bars a paint shows and how far apart they stand, and estimates text widths by
 * decoding only the lead byte of each UTF-8 sequence.
 */
#include "chart/ChartGeometry.h"

#include "chart/ChartInput.h"

namespace tarvex {

int VisibleBars(const ChartInput& input) {
  const int held = input.quotes.barCount;
  // Only bars mode 1 keeps every held bar. In any other mode 300 held bars give 80, while 50 held
  // bars stay 50.
  if (input.barsMode != 1 && held > chart::kShortModeBars) return chart::kShortModeBars;
  return held;
}

int BarSpacing(int visibleBars) {
  // For example, 120 bars get spacing 6 and 121 bars get spacing 4.
  return visibleBars <= chart::kWideSpacingMaxBars ? 6 : 4;
}

ChartGeometry MakeChartGeometry(const ChartInput& input) {
  ChartGeometry g;
  g.visibleBars = VisibleBars(input);
  g.spacing = BarSpacing(g.visibleBars);
  return g;
}

int EstimatedTextWidth(const std::string& text) {
  constexpr int kLatinAdvance = 7;
  constexpr int kWideAdvance = 14;
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte alone sets the sequence length, and continuation bytes are skipped unread. A
    // byte below 0x80 is one byte long, below 0xE0 two, below 0xF0 three, and any other four.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Sequences of three or more bytes count as wide. "ab" gives 14, and a single three-byte
    // character also gives 14.
    width += length >= 3 ? kWideAdvance : kLatinAdvance;
    i += length;
  }
  return width;
}

}  // namespace tarvex
