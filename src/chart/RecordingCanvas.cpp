/*
 * Implements the Canvas calls by appending each one, in call order, to one of three vectors:
 * lines, texts or rects. Nothing is drawn; the query methods scan the recorded calls for tests.
 */
#include "chart/RecordingCanvas.h"

namespace tarvex {

RecordingCanvas::RecordingCanvas() {
  // A full page draws a few thousand lines; reserving once keeps repeated paints from
  // reallocating.
  lines.reserve(16384);
  texts.reserve(2048);
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2, Rgb pen) {
  lines.push_back(LineCall{x1, y1, x2, y2, pen});
}

void RecordingCanvas::Text(int x, int y, const std::string& text, Rgb colour) {
  texts.push_back(TextCall{x, y, text, colour});
}

void RecordingCanvas::FillRect(int left, int top, int right, int bottom, Rgb fill) {
  rects.push_back(RectCall{left, top, right, bottom, fill});
}

void RecordingCanvas::Clear() {
  // std::vector::clear keeps capacity, so the constructor's reservations survive repeated paints.
  lines.clear();
  texts.clear();
  rects.clear();
}

// Returns copies of the matching calls in recorded order, or an empty vector when none match.
std::vector<RecordingCanvas::TextCall> RecordingCanvas::TextsEqual(const std::string& text) const {
  std::vector<TextCall> found;
  for (const auto& t : texts)
    if (t.text == text) found.push_back(t);
  return found;
}

bool RecordingCanvas::HasText(int x, int y, const std::string& text, Rgb colour) const {
  // Position, text and colour must all match exactly, and the first match ends the scan.
  for (const auto& t : texts)
    if (t.x == x && t.y == y && t.text == text && t.colour == colour) return true;
  return false;
}

std::vector<RecordingCanvas::LineCall> RecordingCanvas::LinesWithPen(Rgb pen) const {
  std::vector<LineCall> found;
  for (const auto& l : lines)
    if (l.pen == pen) found.push_back(l);
  return found;
}

}  // namespace tarvex
