#include "chart/PageRecording.h"

#include <algorithm>

#include "chart/ChartGeometry.h"

namespace tarvex {

namespace {

// A text's extent is estimated; twice the estimate and a full line of height keep a glyph that
// runs wider than the estimate from being left out of a replay.
constexpr int kTextHeight = 20;

UnitRect Spanning(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

void PageRecording::Line(int x1, int y1, int x2, int y2, Rgb pen) {
  calls_.push_back({Kind::Line, pen, x1, y1, x2, y2, Spanning(x1, y1, x2, y2)});
}

void PageRecording::Text(int x, int y, const std::string& text, Rgb colour) {
  const int width = 2 * EstimatedTextWidth(text);
  calls_.push_back({Kind::Text, colour, x, y, static_cast<int>(texts_.size()), 0,
                    UnitRect{x, y, x + width, y + kTextHeight}});
  texts_.push_back(text);
}

void PageRecording::FillRect(int left, int top, int right, int bottom, Rgb fill) {
  calls_.push_back(
      {Kind::Rect, fill, left, top, right, bottom, Spanning(left, top, right, bottom)});
}

void PageRecording::Clear() {
  calls_.clear();
  texts_.clear();
}

void PageRecording::Replay(Canvas& canvas, const UnitRect& area) const {
  for (const Call& call : calls_) {
    if (!call.extent.Intersects(area)) continue;
    switch (call.kind) {
      case Kind::Line:
        canvas.Line(call.a, call.b, call.c, call.d, call.colour);
        break;
      case Kind::Text:
        canvas.Text(call.a, call.b, texts_[static_cast<std::size_t>(call.c)], call.colour);
        break;
      case Kind::Rect:
        canvas.FillRect(call.a, call.b, call.c, call.d, call.colour);
        break;
    }
  }
}

}  // namespace tarvex
