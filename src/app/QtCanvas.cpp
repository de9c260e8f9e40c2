#include "app/QtCanvas.h"

#include <QPainter>
#include <QPen>
#include <QString>
#include <cmath>

namespace tarvex {

namespace {

QColor ToQColor(Rgb c) {
  return QColor(c.r, c.g, c.b);
}

// Chart texts are 0.12 inch high, about a 9-point screen font at 100 units per inch.
constexpr int kTextHeightUnits = 12;

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, double dotsPerInch) : painter_(painter) {
  painter_.save();
  const double scale = dotsPerInch / 100.0;
  painter_.scale(scale, scale);
  font_ = painter_.font();
  font_.setPixelSize(kTextHeightUnits);
  painter_.setFont(font_);
}

QtCanvas::~QtCanvas() {
  painter_.restore();
}

int QtCanvas::ToDevice(int units, double dotsPerInch) {
  return static_cast<int>(std::lround(units * dotsPerInch / 100.0));
}

void QtCanvas::Line(int x1, int y1, int x2, int y2, Rgb pen) {
  painter_.setPen(QPen(ToQColor(pen), 1.0, Qt::SolidLine, Qt::FlatCap));
  painter_.drawLine(x1, y1, x2, y2);
}

void QtCanvas::Text(int x, int y, const std::string& text, Rgb colour) {
  painter_.setPen(ToQColor(colour));
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // A generous box anchored at the top-left corner: the text is never clipped or wrapped.
  painter_.drawText(QRectF(x, y, 100000, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    s);
}

void QtCanvas::FillRect(int left, int top, int right, int bottom, Rgb fill) {
  painter_.fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(),
                    ToQColor(fill));
}

}  // namespace tarvex
