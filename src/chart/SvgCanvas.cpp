/*
 * Turns drawing calls into SVG markup. Line, Text and FillRect each append one element to body_,
 * and Document later wraps that body in the XML prolog, an svg root sized to the page, a white
 * ground rect and a group carrying the shared stroke, font and baseline settings. Text goes
 * through XmlEscapeUtf8, which walks the string one UTF-8 sequence at a time with
 * Utf8SequenceLength and swaps each rejected byte for a replacement.
 */
#include "chart/SvgCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/TextEncoding.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// The canvas default font: the text's top-left corner is its placement point.
constexpr int kFontSize = 14;

// Channels print as decimal integers, e.g. {255,0,128} gives rgb(255,0,128).
std::string Colour(Rgb c) {
  return Format("rgb(%u,%u,%u)", c.r, c.g, c.b);
}

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  unsigned minimum = 0;
  unsigned code = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) {
    n = 2, minimum = 0x80, code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, minimum = 0x800, code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, minimum = 0x10000, code = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string counts as invalid.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Collects the payload bits: for bytes C3 A9 this gives (0x03 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum), values past the Unicode
  // range and surrogates.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code == 0xFFFE || code == 0xFFFF) return 0;
  return n;
}

}  // namespace

std::string XmlEscapeUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so the next byte is examined afresh as a possible sequence
      // start.
      ++i;
      continue;
    }
    if (n == 1) {
      const char c = text[i];
      // Control characters other than blanks are not allowed in XML text.
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
        out += "\xEF\xBF\xBD";
      else
        AppendHtmlEscaped(out, std::string_view(&c, 1));
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

void SvgCanvas::Line(int x1, int y1, int x2, int y2, Rgb pen) {
  body_ += Format("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\"/>\n", x1, y1, x2, y2,
                  Colour(pen).c_str());
}

void SvgCanvas::Text(int x, int y, const std::string& text, Rgb colour) {
  // Leading and repeated blanks are part of the page's texts ("  MA + BB"): keep them.
  body_ += Format("<text x=\"%d\" y=\"%d\" fill=\"%s\" xml:space=\"preserve\">", x, y,
                  Colour(colour).c_str());
  body_ += XmlEscapeUtf8(text);
  body_ += "</text>\n";
}

void SvgCanvas::FillRect(int left, int top, int right, int bottom, Rgb fill) {
  // Corners may come in either order: left 50, right 10 gives x 10 and width 40.
  const int x = std::min(left, right), y = std::min(top, bottom);
  body_ += Format("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", x, y,
                  std::abs(right - left), std::abs(bottom - top), Colour(fill).c_str());
}

std::string SvgCanvas::Document(int width, int height) const {
  std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  doc += Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "viewBox=\"0 0 %d %d\">\n",
      width, height, width, height);
  doc +=
      Format("<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"white\"/>\n", width, height);
  // text-before-edge puts each text's top at its y, which matches the placement point that
  // kFontSize's comment describes.
  doc += Format(
      "<g stroke-width=\"1\" shape-rendering=\"crispEdges\" font-family=\"sans-serif\" "
      "font-size=\"%d\" dominant-baseline=\"text-before-edge\">\n",
      kFontSize);
  doc += body_;
  doc += "</g>\n</svg>\n";
  return doc;
}

}  // namespace tarvex
