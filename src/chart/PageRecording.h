#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace tarvex {

// A rectangle of the chart page in chart units, right and bottom included.
struct UnitRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool Intersects(const UnitRect& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
};

// The chart page as the calls that paint it, in painting order. The window records it once from
// the chart input it is handed, then paints from it as often as scrolling, zooming or a
// crosshair moving over it needs, without painting the input again: a replay makes exactly the
// calls of the paint it recorded.
class PageRecording : public Canvas {
 public:
  void Line(int x1, int y1, int x2, int y2, Rgb pen) override;
  void Text(int x, int y, const std::string& text, Rgb colour) override;
  void FillRect(int left, int top, int right, int bottom, Rgb fill) override;

  void Clear();
  bool Empty() const { return calls_.empty(); }
  std::size_t CallCount() const { return calls_.size(); }

  // Makes the recorded calls on `canvas`, leaving out those that lie wholly outside `area`.
  void Replay(Canvas& canvas, const UnitRect& area) const;

 private:
  enum class Kind : std::uint8_t { Line, Text, Rect };
  struct Call {
    Kind kind;
    Rgb colour;
    int a, b, c, d;  // line ends, rectangle corners, or a text's corner and its text's index
    UnitRect extent;
  };

  std::vector<Call> calls_;
  std::vector<std::string> texts_;
};

}  // namespace tarvex
