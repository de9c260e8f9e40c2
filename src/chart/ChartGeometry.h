#pragma once
#include <array>
#include <string>

#include "platform/Canvas.h"

namespace tarvex {

struct ChartInput;

// The fixed frame of the chart page, in chart units of 0.01 inch (x to the right, y down).
namespace chart {

inline constexpr int kPageWidth = 1024;
inline constexpr int kPageHeight = 5900;
// Bar columns end here: bar 0 sits at this x and older bars run to the left.
inline constexpr int kBarRight = 745;
// Grid lines and frames run from x = 0 to this x.
inline constexpr int kGridRight = 750;
// Value labels of the scales.
inline constexpr int kLabelX = 755;
// The readout column to the right of the charts.
inline constexpr int kReadoutX = 820;
// The offset that places the second price panel and the volume panel.
inline constexpr int kLowerOffset = 510;
// A scale whose grid line would fall below this y stops drawing.
inline constexpr int kScaleLimitY = 6800;
// More visible bars than this narrow the bar spacing from 6 to 4 units.
inline constexpr int kWideSpacingMaxBars = 120;
// Outside the 400-bar mode the chart shows at most this many of the newest bars.
inline constexpr int kShortModeBars = 80;
// The range scans look at no more than this many bars.
inline constexpr int kRangeScanLimit = 190;

// Panel placement.
inline constexpr int kFirstPriceTop = 310;
inline constexpr int kFirstPriceTopCompact = 105;
inline constexpr int kSecondPriceTop = kLowerOffset + 770;
inline constexpr int kSecondPriceTopCompact = 475;
inline constexpr int kPriceHeight = 300;
inline constexpr int kVolumeTop = kLowerOffset + 1130;
inline constexpr int kVolumeHeight = 100;
// Spans of the date axes (from the panel top down to the labels).
inline constexpr int kPriceAxisSpan = 340;
inline constexpr int kVolumeAxisSpan = 140;

}  // namespace chart

// The pens of a paint, every one solid and one unit wide.
namespace pens {
inline constexpr Rgb kGridGrey{192, 192, 192};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kDarkRed{150, 15, 0};
inline constexpr Rgb kPurple{170, 10, 240};
inline constexpr Rgb kGold{206, 168, 26};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{10, 128, 20};
inline constexpr Rgb kBrightGreen{9, 186, 38};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kPaleGreen{168, 246, 178};
inline constexpr Rgb kPalePink{248, 198, 198};
}  // namespace pens

// The text colours of the page. Rising prices are red, falling prices green.
namespace textcolours {
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{10, 128, 20};
inline constexpr Rgb kPurple{170, 10, 240};
inline constexpr Rgb kDarkRed{150, 15, 0};
// Slightly different from the gold pen.
inline constexpr Rgb kGold{188, 168, 26};
inline constexpr Rgb kBrightGreen{9, 186, 38};
// The headings of the readout column's trend summary.
inline constexpr Rgb kTeal{0, 128, 128};
}  // namespace textcolours

// What every panel of one paint shares: how many bars are drawn, how far apart, and the print
// options that decide which panels appear and where.
struct ChartGeometry {
  int visibleBars = 0;
  int spacing = 6;
  bool printing = false;
  // Print option: the two price panels move up.
  bool compact = false;
  // Print options, in order: OBV/PVT, WMS/PPO/MFI, ITA, MACD/SO/RSI, ROC/EFI, CCI/DMI/TXI.
  std::array<bool, 6> groups{};

  // The x of bar `bar` (0 the newest).
  int X(int bar) const { return chart::kBarRight - spacing * bar; }
  int FirstPriceTop() const {
    return compact ? chart::kFirstPriceTopCompact : chart::kFirstPriceTop;
  }
  int SecondPriceTop() const {
    return compact ? chart::kSecondPriceTopCompact : chart::kSecondPriceTop;
  }
};

// Bars drawn by a paint: all bars held in the 400-bar mode, otherwise at most the newest 80.
int VisibleBars(const ChartInput& input);
// 6 units between bars while at most 120 are visible, else 4.
int BarSpacing(int visibleBars);
// The geometry of a screen paint (not printing, no print options).
ChartGeometry MakeChartGeometry(const ChartInput& input);

// The width a text takes in the canvas default font, estimated: about 7 units per Latin
// character and twice that per Chinese character.
int EstimatedTextWidth(const std::string& text);

}  // namespace tarvex
