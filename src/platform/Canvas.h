#pragma once
#include <cstdint>
#include <string>

namespace tarvex {

// An RGB colour as the chart pens and text colours name them.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The drawing surface of the chart page. Coordinates are chart units of 0.01 inch, x to the
// right and y downwards. Lines use a solid pen one unit wide; text is placed by its top-left
// corner. Implementations: Qt painter (screen, image, printer), SVG writer, recording canvas.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Line(int x1, int y1, int x2, int y2, Rgb pen) = 0;
  // text is UTF-8.
  virtual void Text(int x, int y, const std::string& text, Rgb colour) = 0;
  virtual void FillRect(int left, int top, int right, int bottom, Rgb fill) = 0;
};

}  // namespace tarvex
