#include "app/CZVView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/ChartPage.h"
#include "app/QtCanvas.h"
#include "core/CZorvanDoc.h"

namespace tarvex {

// The page widget inside the scroll area, sized to the whole chart page.
class CZVView::Page : public QWidget {
 public:
  Page(CZVView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    const double dpi = logicalDpiX();
    resize(QtCanvas::ToDevice(kChartPageWidth, dpi), QtCanvas::ToDevice(kChartPageHeight, dpi));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QtCanvas canvas(painter, logicalDpiX());
    PaintChartPage(view_.doc(), canvas);
    view_.ScrollToRightEndIfPending();
  }

 private:
  CZVView& view_;
};

CZVView::CZVView(CZorvanDoc& doc, QWidget* parent) : QScrollArea(parent), doc_(doc) {
  page_ = new Page(*this, this);
  setWidget(page_);
  setWidgetResizable(false);
}

void CZVView::Refresh() {
  page_->update();
  viewport()->update();
}

// A run that computed the components asks the next paint to scroll to horizontal position 400.
// Scrolling inside a paint would repaint recursively, so the scroll is posted.
void CZVView::ScrollToRightEndIfPending() {
  if (doc_.m_scrollPending != 1) return;
  doc_.m_scrollPending = 0;
  const int x = QtCanvas::ToDevice(400, logicalDpiX());
  QTimer::singleShot(0, this, [this, x] { horizontalScrollBar()->setValue(x); });
}

void CZVView::PrintPage(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const double dpi = printer.resolution();
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  // Fit the page width onto the paper; the height runs over as many sheets as it needs.
  const double unitsPerInchFit = std::min(dpi, area.width() * 100.0 / kChartPageWidth);
  const double sheetUnits = area.height() * 100.0 / unitsPerInchFit;
  const int sheets =
      std::max(1, static_cast<int>((kChartPageHeight + sheetUnits - 1) / sheetUnits));
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (sheet > 0) printer.newPage();
    painter.save();
    painter.setClipRect(QRect(0, 0, area.width(), area.height()));
    painter.translate(0, -sheet * sheetUnits * unitsPerInchFit / 100.0);
    {
      QtCanvas canvas(painter, unitsPerInchFit);
      PaintChartPage(doc_, canvas);
    }
    painter.restore();
  }
  painter.end();
}

}  // namespace tarvex
