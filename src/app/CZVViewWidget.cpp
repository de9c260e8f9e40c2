#include "app/CZVViewWidget.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/PrintedText.h"
#include "app/QtCanvas.h"

namespace tarvex {

namespace {

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr double kZoomStep = 1.25;
// A wheel notch scrolls about a quarter of an indicator panel.
constexpr int kScrollStepUnits = 50;
// The crosshair's box keeps this many pixels from the pointer and pads its text so.
constexpr int kBoxOffset = 14;
constexpr int kBoxPadding = 5;
const QColor kCrosshairColour(96, 96, 96);
const QColor kBoxFill(255, 255, 228);
const QColor kBoxBorder(128, 128, 128);

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// The page widget inside the scroll area, sized to the page at the view's zoom.
class CZVViewWidget::Page : public QWidget {
 public:
  Page(CZVViewWidget& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    owner_.PaintPage(painter, event->rect());
  }
  void mouseMoveEvent(QMouseEvent* event) override { owner_.HoverAt(event->position().toPoint()); }
  void leaveEvent(QEvent*) override { owner_.HoverLeft(); }
  void mousePressEvent(QMouseEvent* event) override {
    owner_.setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) owner_.PinAt(event->position().toPoint());
  }

 private:
  CZVViewWidget& owner_;
};

CZVViewWidget::CZVViewWidget(std::shared_ptr<const ChartInput> input, QWidget* parent)
    : QScrollArea(parent) {
  view_.OnInitialUpdate();
  page_ = new Page(*this, this);
  setWidget(page_);
  setWidgetResizable(false);
  setFocusPolicy(Qt::StrongFocus);
  // Scrolling moves what is drawn over the page with it: the crosshair is drawn afresh.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, [this] {
      if (!scrollingToPanel_) chosenPanel_.clear();
      if (hovering_) hover_ = page_->mapFromGlobal(QCursor::pos());
      page_->update();
    });
  Show(input ? std::move(input) : std::make_shared<const ChartInput>());
}

CZVViewWidget::~CZVViewWidget() = default;

// The page is recorded once, and with it what the crosshair tells about its bars. An input that
// has too few quotes to paint keeps the page before it on screen.
void CZVViewWidget::Show(std::shared_ptr<const ChartInput> input) {
  if (!input) return;
  PageRecording fresh;
  view_.Paint(*input, fresh);
  if (fresh.Empty() && !recording_.Empty() && input->quotes.barCount < 3) {
    keptDespite_ = input->symbol;
    return;
  }
  input_ = std::move(input);
  recording_ = std::move(fresh);
  crosshair_ = CrosshairModel::Take(*input_, view_);
  pageWidth_ = view_.scrollWidth;
  pageHeight_ = view_.scrollHeight;
  keptDespite_.clear();
  if (pinnedBar_ >= crosshair_.VisibleBars()) pinnedBar_ = -1;
  ResizePage();
  HonourScrollRequest(input_->scrollRequested);
  page_->update();
}

// A finished analysis asks for the right part of the page; the view keeps its height on the
// page (every symbol's page has the same panels in the same places), and a panel the user chose
// comes back to the top.
void CZVViewWidget::HonourScrollRequest(bool requested) {
  if (!chosenPanel_.empty()) {
    const auto& panels = crosshair_.Panels();
    for (std::size_t k = 0; k < panels.size(); ++k)
      if (panels[k].name == chosenPanel_) ScrollToPageY(panels[k].top);
  }
  if (requested) {
    scrollingToPanel_ = true;
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(view_.scrollX * PixelsPerUnit())));
    scrollingToPanel_ = false;
  }
}

double CZVViewWidget::PixelsPerUnit() const {
  return zoom_ * logicalDpiX() / 100.0;
}

QSize CZVViewWidget::PagePixels() const {
  const double ppu = PixelsPerUnit();
  return QSize(static_cast<int>(std::lround(pageWidth_ * ppu)),
               static_cast<int>(std::lround(pageHeight_ * ppu)));
}

// The zoom at which the page's width fills the window, with room for the vertical scroll bar
// when the page is taller than the window.
void CZVViewWidget::ApplyFitWidth() {
  const double screenUnits = logicalDpiX() / 100.0;
  const QSize room = maximumViewportSize();
  double width = room.width();
  if (pageHeight_ * width / pageWidth_ > room.height())
    width -= verticalScrollBar()->sizeHint().width();
  zoom_ = std::clamp(width / (pageWidth_ * screenUnits), kMinZoom, kMaxZoom);
}

void CZVViewWidget::ResizePage() {
  if (fitWidth_) ApplyFitWidth();
  scrollingToPanel_ = true;
  page_->resize(PagePixels());
  const int step = static_cast<int>(std::lround(kScrollStepUnits * PixelsPerUnit()));
  verticalScrollBar()->setSingleStep(std::max(1, step));
  scrollingToPanel_ = false;
  pictureValid_ = false;
}

void CZVViewWidget::SetZoom(double zoom, QPoint anchor) {
  const double before = PixelsPerUnit();
  const QPointF unit((anchor.x() + horizontalScrollBar()->value()) / before,
                     (anchor.y() + verticalScrollBar()->value()) / before);
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  fitWidth_ = false;
  ResizePage();
  const double after = PixelsPerUnit();
  scrollingToPanel_ = true;
  horizontalScrollBar()->setValue(static_cast<int>(std::lround(unit.x() * after - anchor.x())));
  verticalScrollBar()->setValue(static_cast<int>(std::lround(unit.y() * after - anchor.y())));
  scrollingToPanel_ = false;
  page_->update();
}

void CZVViewWidget::ZoomIn() {
  SetZoom(zoom_ * kZoomStep, viewport()->rect().center());
}

void CZVViewWidget::ZoomOut() {
  SetZoom(zoom_ / kZoomStep, viewport()->rect().center());
}

void CZVViewWidget::FitWidth() {
  const int top = TopOfView();
  fitWidth_ = true;
  ResizePage();
  ScrollToPageY(top);
  horizontalScrollBar()->setValue(0);
  page_->update();
}

void CZVViewWidget::ScrollToPageY(int y) {
  scrollingToPanel_ = true;
  verticalScrollBar()->setValue(static_cast<int>(std::lround(y * PixelsPerUnit())));
  scrollingToPanel_ = false;
}

QStringList CZVViewWidget::PanelNames() const {
  QStringList names;
  for (const auto& panel : crosshair_.Panels()) names << Q(panel.name);
  return names;
}

void CZVViewWidget::ShowPanel(int panel) {
  const auto& panels = crosshair_.Panels();
  if (panel < 0 || panel >= static_cast<int>(panels.size())) return;
  ScrollToPageY(panels[static_cast<std::size_t>(panel)].top);
  chosenPanel_ = panels[static_cast<std::size_t>(panel)].name;
}

void CZVViewWidget::NextPanel() {
  const auto& panels = crosshair_.Panels();
  const int top = TopOfView();
  for (std::size_t k = 0; k < panels.size(); ++k)
    if (panels[k].top > top + 1) return ShowPanel(static_cast<int>(k));
  GoBottom();
}

void CZVViewWidget::PreviousPanel() {
  const auto& panels = crosshair_.Panels();
  const int top = TopOfView();
  for (std::size_t k = panels.size(); k-- > 0;)
    if (panels[k].top < top - 1) return ShowPanel(static_cast<int>(k));
  GoTop();
}

void CZVViewWidget::GoTop() {
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  chosenPanel_.clear();
}

void CZVViewWidget::GoBottom() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  chosenPanel_.clear();
}

int CZVViewWidget::TopOfView() const {
  return static_cast<int>(std::lround(verticalScrollBar()->value() / PixelsPerUnit()));
}

int CZVViewWidget::PanelInView() const {
  const auto& panels = crosshair_.Panels();
  const int top = TopOfView();
  int found = -1;
  for (std::size_t k = 0; k < panels.size(); ++k)
    if (panels[k].top <= top + 1) found = static_cast<int>(k);
  return found;
}

// ---- painting ----

void CZVViewWidget::PaintPage(QPainter& painter, const QRect& exposed) {
  if (recording_.Empty()) return;
  if (!pictureValid_ || !pictureRect_.contains(exposed)) RenderPicture(exposed);
  const qreal dpr = picture_.devicePixelRatio();
  const QRectF source(QPointF(exposed.topLeft() - pictureRect_.topLeft()) * dpr,
                      QSizeF(exposed.size()) * dpr);
  painter.drawPixmap(QRectF(exposed), picture_, source);
  PaintCrosshair(painter);
}

// The part of the page in view and half a window around it, so that short scrolls paint from
// the picture as it is.
void CZVViewWidget::RenderPicture(const QRect& needed) {
  const QRect pageRect(QPoint(0, 0), page_->size());
  const QSize room = viewport()->size();
  const QRect inView(-page_->pos(), room);
  const QRect area =
      (inView.adjusted(-room.width() / 2, -room.height() / 2, room.width() / 2, room.height() / 2) |
       needed) &
      pageRect;
  if (area.isEmpty()) return;
  const qreal dpr = page_->devicePixelRatioF();
  picture_ = QPixmap((QSizeF(area.size()) * dpr).toSize());
  picture_.setDevicePixelRatio(dpr);
  picture_.fill(Qt::white);
  {
    QPainter painter(&picture_);
    painter.translate(-area.topLeft());
    const double ppu = PixelsPerUnit();
    QtCanvas canvas(painter, zoom_ * logicalDpiX());
    const UnitRect units{static_cast<int>(std::floor(area.left() / ppu)) - 1,
                         static_cast<int>(std::floor(area.top() / ppu)) - 1,
                         static_cast<int>(std::ceil(area.right() / ppu)) + 1,
                         static_cast<int>(std::ceil(area.bottom() / ppu)) + 1};
    recording_.Replay(canvas, units);
  }
  pictureRect_ = area;
  pictureValid_ = true;
  ++renders_;
}

int CZVViewWidget::PlotMiddle() const {
  return static_cast<int>(std::lround(chart::kGridRight / 2 * PixelsPerUnit()));
}

int CZVViewWidget::BarUnder(QPoint point) const {
  return crosshair_.BarAt(static_cast<int>(std::lround(point.x() / PixelsPerUnit())));
}

CZVViewWidget::Crosshair CZVViewWidget::CrosshairState() const {
  Crosshair c;
  int y = 0;
  if (pinnedBar_ >= 0) {
    c.bar = pinnedBar_;
    c.pinned = true;
    y = pinnedY_;
  } else if (hovering_) {
    c.bar = BarUnder(hover_);
    y = hover_.y();
  }
  if (c.bar < 0) return c;
  c.shown = true;
  c.panel = crosshair_.PanelAt(static_cast<int>(std::lround(y / PixelsPerUnit())));
  for (const std::string& line : crosshair_.BoxLines(c.bar, c.panel)) c.box << Q(line);
  return c;
}

namespace {

struct CrosshairGeometry {
  int x = 0;
  int y = 0;
  QRect box;
};

// Where the crosshair and its box go: the box beside the crossing, on the side of the plot's
// middle (so that it covers neither the newest bars nor the readout column while it can), and
// above the crossing where it would leave the view below.
CrosshairGeometry Place(const CZVViewWidget::Crosshair& c, int x, int y, int plotMiddle,
                        const QFontMetrics& metrics, const QRect& inView) {
  CrosshairGeometry g{x, y, {}};
  int width = 0;
  for (const QString& line : c.box) width = std::max(width, metrics.horizontalAdvance(line));
  const QSize size(width + 2 * kBoxPadding,
                   static_cast<int>(c.box.size()) * metrics.lineSpacing() + 2 * kBoxPadding);
  int left = x + kBoxOffset, top = y + kBoxOffset;
  if (x > plotMiddle || left + size.width() > inView.right()) left = x - kBoxOffset - size.width();
  left = std::max(left, inView.left());
  if (top + size.height() > inView.bottom()) top = y - kBoxOffset - size.height();
  g.box = QRect(QPoint(left, top), size);
  return g;
}

}  // namespace

QRegion CZVViewWidget::CrosshairRegion() const {
  const Crosshair c = CrosshairState();
  if (!c.shown) return {};
  const QRect inView(-page_->pos(), viewport()->size());
  const double ppu = PixelsPerUnit();
  const int x = static_cast<int>(std::lround(crosshair_.BarX(c.bar) * ppu));
  const int y = c.pinned ? pinnedY_ : hover_.y();
  const CrosshairGeometry g = Place(c, x, y, PlotMiddle(), page_->fontMetrics(), inView);
  QRegion region(QRect(x - 1, inView.top(), 3, inView.height()));
  region += QRect(0, y - 1, static_cast<int>(std::lround(chart::kGridRight * ppu)) + 1, 3);
  region += g.box.adjusted(-1, -1, 1, 1);
  return region;
}

void CZVViewWidget::PaintCrosshair(QPainter& painter) {
  const Crosshair c = CrosshairState();
  if (!c.shown) return;
  const QRect inView(-page_->pos(), viewport()->size());
  const double ppu = PixelsPerUnit();
  const int x = static_cast<int>(std::lround(crosshair_.BarX(c.bar) * ppu));
  const int y = c.pinned ? pinnedY_ : hover_.y();
  const CrosshairGeometry g = Place(c, x, y, PlotMiddle(), page_->fontMetrics(), inView);
  painter.setPen(QPen(kCrosshairColour, 1, c.pinned ? Qt::SolidLine : Qt::DashLine));
  painter.drawLine(x, inView.top(), x, inView.bottom());
  painter.drawLine(0, y, static_cast<int>(std::lround(chart::kGridRight * ppu)), y);
  painter.setPen(kBoxBorder);
  painter.setBrush(kBoxFill);
  painter.drawRect(g.box.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::black);
  const QFontMetrics metrics = page_->fontMetrics();
  int baseline = g.box.top() + kBoxPadding + metrics.ascent();
  for (const QString& line : c.box) {
    painter.drawText(g.box.left() + kBoxPadding, baseline, line);
    baseline += metrics.lineSpacing();
  }
}

// ---- the pointer and the keys ----

void CZVViewWidget::CrosshairMoved(const QRegion& before) {
  page_->update(before | CrosshairRegion());
}

void CZVViewWidget::HoverAt(QPoint point) {
  const QRegion before = CrosshairRegion();
  hovering_ = true;
  hover_ = point;
  CrosshairMoved(before);
}

void CZVViewWidget::HoverLeft() {
  const QRegion before = CrosshairRegion();
  hovering_ = false;
  CrosshairMoved(before);
}

void CZVViewWidget::PinAt(QPoint point) {
  const QRegion before = CrosshairRegion();
  pinnedBar_ = BarUnder(point);
  pinnedY_ = point.y();
  CrosshairMoved(before);
}

void CZVViewWidget::Unpin() {
  const QRegion before = CrosshairRegion();
  pinnedBar_ = -1;
  CrosshairMoved(before);
}

// Left and right move the crosshair a bar older or newer; it is pinned from then on, starting
// from the bar under the mouse or, without one, at the newest bar in the middle of the view.
void CZVViewWidget::MovePin(int bars) {
  if (crosshair_.Empty()) return;
  const QRegion before = CrosshairRegion();
  int bar = pinnedBar_;
  if (bar < 0 && hovering_) {
    bar = BarUnder(hover_);
    pinnedY_ = hover_.y();
  }
  if (bar < 0) {
    bar = 0;
    pinnedY_ = verticalScrollBar()->value() + viewport()->height() / 2;
  } else {
    bar += bars;
  }
  pinnedBar_ = std::clamp(bar, 0, crosshair_.VisibleBars() - 1);
  const int x = static_cast<int>(std::lround(crosshair_.BarX(pinnedBar_) * PixelsPerUnit()));
  ensureVisible(x, pinnedY_, 40, 0);
  CrosshairMoved(before);
}

void CZVViewWidget::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Left:
      if (control) break;
      return MovePin(1);
    case Qt::Key_Right:
      if (control) break;
      return MovePin(-1);
    case Qt::Key_Escape:
      return Unpin();
    case Qt::Key_Home:
      return GoTop();
    case Qt::Key_End:
      return GoBottom();
    case Qt::Key_PageUp:
      return PreviousPanel();
    case Qt::Key_PageDown:
      return NextPanel();
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return ZoomIn();
    case Qt::Key_Minus:
      return ZoomOut();
    case Qt::Key_0:
      if (control) return FitWidth();
      break;
    default:
      break;
  }
  QScrollArea::keyPressEvent(event);
}

void CZVViewWidget::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return QScrollArea::wheelEvent(event);
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0.0) SetZoom(zoom_ * std::pow(kZoomStep, notches), event->position().toPoint());
  event->accept();
}

void CZVViewWidget::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (!fitWidth_) return;
  const int top = TopOfView();
  const std::string chosen = chosenPanel_;
  ResizePage();
  ScrollToPageY(top);
  chosenPanel_ = chosen;
}

// ---- printing ----

void CZVViewWidget::PrintPage(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  // The page's texts are searchable in a PDF only in a family that maps its digits.
  painter.setFont(PrintFont(font()));
  const double dpi = printer.resolution();
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  // After a run that left nothing to chart the window still shows the page before it: the
  // input of that page is what prints, with the print selection.
  const int width = pageWidth_;
  const int height = pageHeight_;
  // Fit the page width onto the paper; the height runs over as many sheets as it needs.
  const double fitDpi = std::min(dpi, area.width() * 100.0 / width);
  const double sheetUnits = area.height() * 100.0 / fitDpi;
  const int sheets = std::max(1, static_cast<int>((height + sheetUnits - 1) / sheetUnits));
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (sheet > 0) printer.newPage();
    painter.save();
    painter.setClipRect(QRect(0, 0, area.width(), area.height()));
    painter.translate(0, -sheet * sheetUnits * fitDpi / 100.0);
    {
      QtCanvas canvas(painter, fitDpi);
      view_.Paint(*input_, canvas);
    }
    painter.restore();
  }
  painter.end();
}

}  // namespace tarvex
