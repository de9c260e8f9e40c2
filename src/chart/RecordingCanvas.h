#pragma once
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace tarvex {

// A canvas that keeps every call in order, for tests and measurements.
class RecordingCanvas : public Canvas {
 public:
  struct LineCall {
    int x1, y1, x2, y2;
    Rgb pen;
  };
  struct TextCall {
    int x, y;
    std::string text;
    Rgb colour;
  };
  struct RectCall {
    int left, top, right, bottom;
    Rgb fill;
  };

  RecordingCanvas();

  void Line(int x1, int y1, int x2, int y2, Rgb pen) override;
  void Text(int x, int y, const std::string& text, Rgb colour) override;
  void FillRect(int left, int top, int right, int bottom, Rgb fill) override;

  // Forgets everything recorded, keeping the storage.
  void Clear();
  bool Empty() const { return lines.empty() && texts.empty() && rects.empty(); }

  // The texts with exactly this content, in drawing order.
  std::vector<TextCall> TextsEqual(const std::string& text) const;
  // Whether a text with this content was drawn at (x, y) in `colour`.
  bool HasText(int x, int y, const std::string& text, Rgb colour) const;
  // Lines drawn with `pen`.
  std::vector<LineCall> LinesWithPen(Rgb pen) const;

  std::vector<LineCall> lines;
  std::vector<TextCall> texts;
  std::vector<RectCall> rects;
};

}  // namespace tarvex
