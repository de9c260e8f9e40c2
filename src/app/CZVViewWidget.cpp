#include "app/CZVViewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/QtCanvas.h"
#include "core/CZorvanDoc.h"

namespace tarvex {

// The page widget inside the scroll area, sized to the chart view's scroll size.
class CZVViewWidget::Page : public QWidget {
 public:
  Page(CZVViewWidget& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    owner_.PaintPage(painter);
  }

 private:
  CZVViewWidget& owner_;
};

CZVViewWidget::CZVViewWidget(CZorvanDoc& doc, QWidget* parent) : QScrollArea(parent), doc_(doc) {
  view_.OnInitialUpdate();
  page_ = new Page(*this, this);
  const double dpi = logicalDpiX();
  page_->resize(QtCanvas::ToDevice(view_.scrollWidth, dpi),
                QtCanvas::ToDevice(view_.scrollHeight, dpi));
  setWidget(page_);
  setWidgetResizable(false);
}

void CZVViewWidget::Refresh() {
  page_->update();
  viewport()->update();
}

CZVViewWidget::~CZVViewWidget() = default;

void CZVViewWidget::Freeze() {
  auto picture = std::make_unique<QPicture>();
  {
    QPainter painter(picture.get());
    PaintDocument(painter);
  }
  frozen_ = std::move(picture);
  Refresh();
}

void CZVViewWidget::Thaw() {
  frozen_.reset();
  Refresh();
}

void CZVViewWidget::PaintPage(QPainter& painter) {
  if (frozen_)
    painter.drawPicture(0, 0, *frozen_);
  else
    PaintDocument(painter);
}

// The chart view honours a run's scroll request during its paint; the window scrolls there
// afterwards, since scrolling inside a paint would repaint recursively.
void CZVViewWidget::PaintDocument(QPainter& painter) {
  const double dpi = logicalDpiX();
  const int pendingBefore = doc_.m_scrollPending;
  {
    QtCanvas canvas(painter, dpi);
    view_.Paint(doc_, canvas);
  }
  const QSize size(QtCanvas::ToDevice(view_.scrollWidth, dpi),
                   QtCanvas::ToDevice(view_.scrollHeight, dpi));
  if (page_->size() != size) QTimer::singleShot(0, this, [this, size] { page_->resize(size); });
  if (pendingBefore == 1 && doc_.m_scrollPending == 0) {
    const int x = QtCanvas::ToDevice(view_.scrollX, dpi);
    const int y = QtCanvas::ToDevice(view_.scrollY, dpi);
    QTimer::singleShot(0, this, [this, x, y] {
      horizontalScrollBar()->setValue(x);
      verticalScrollBar()->setValue(y);
    });
  }
}

void CZVViewWidget::PrintPage(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const double dpi = printer.resolution();
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  // Fit the page width onto the paper; the height runs over as many sheets as it needs.
  const double fitDpi = std::min(dpi, area.width() * 100.0 / view_.scrollWidth);
  const double sheetUnits = area.height() * 100.0 / fitDpi;
  const int sheets =
      std::max(1, static_cast<int>((view_.scrollHeight + sheetUnits - 1) / sheetUnits));
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (sheet > 0) printer.newPage();
    painter.save();
    painter.setClipRect(QRect(0, 0, area.width(), area.height()));
    painter.translate(0, -sheet * sheetUnits * fitDpi / 100.0);
    {
      QtCanvas canvas(painter, fitDpi);
      view_.Paint(doc_, canvas);
    }
    painter.restore();
  }
  painter.end();
}

}  // namespace tarvex
