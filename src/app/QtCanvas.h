#pragma once
#include <QFont>

#include "platform/Canvas.h"

class QPainter;

namespace tarvex {

// The chart page's canvas on a QPainter: screen, image or printer. The painter is scaled so that
// one chart unit is 0.01 inch of the device, whatever its resolution; lines use a solid pen one
// unit wide and texts are placed by their top-left corner.
class QtCanvas : public Canvas {
 public:
  // `dotsPerInch` is the resolution of the painter's device (logicalDpiX of a widget, the
  // printer's resolution when printing).
  QtCanvas(QPainter& painter, double dotsPerInch);
  ~QtCanvas() override;

  void Line(int x1, int y1, int x2, int y2, Rgb pen) override;
  void Text(int x, int y, const std::string& text, Rgb colour) override;
  void FillRect(int left, int top, int right, int bottom, Rgb fill) override;

  // Device pixels of `units` chart units on a device of this resolution.
  static int ToDevice(int units, double dotsPerInch);

 private:
  QPainter& painter_;
  QFont font_;
};

}  // namespace tarvex
