#pragma once
#include <string>

#include "platform/Canvas.h"

namespace tarvex {

// Writes the drawing as an SVG document: one element per call, coordinates in chart units
// (one SVG user unit per 0.01 inch). Texts are UTF-8, XML-escaped; bytes that are not valid
// UTF-8 and control characters XML does not allow become U+FFFD, so the document stays
// well-formed whatever a quote file held.
class SvgCanvas : public Canvas {
 public:
  void Line(int x1, int y1, int x2, int y2, Rgb pen) override;
  void Text(int x, int y, const std::string& text, Rgb colour) override;
  void FillRect(int left, int top, int right, int bottom, Rgb fill) override;

  // The complete document for a page of `width` × `height` chart units on a white ground.
  std::string Document(int width, int height) const;

 private:
  std::string body_;
};

// `text` made safe as XML character data or attribute value.
std::string XmlEscapeUtf8(const std::string& text);

}  // namespace tarvex
