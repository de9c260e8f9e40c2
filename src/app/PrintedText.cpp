#include "app/PrintedText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <memory>

namespace tarvex {

namespace {

constexpr const char* kLatinFamily = "DejaVu Sans";
constexpr double kPointsPerInch = 72.0;

// Pages are laid out as the window lays them out, in pixels of the screen.
double LayoutDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

// The width and height of the paper's printable area in layout pixels.
QSizeF PrintableSize(const QPrinter& printer, QPageLayout::Orientation orientation) {
  QPageLayout layout = printer.pageLayout();
  layout.setOrientation(orientation);
  return layout.paintRect(QPageLayout::Point).size() * (LayoutDpi() / kPointsPerInch);
}

}  // namespace

QFont PrintFont(const QFont& screenFont) {
  QFont font(screenFont);
  if (!QFontDatabase::hasFamily(kLatinFamily)) return font;
  QStringList families{kLatinFamily};
  for (const QString& family : screenFont.families())
    if (family != kLatinFamily) families << family;
  if (!families.contains(screenFont.family())) families << screenFont.family();
  font.setFamilies(families);
  return font;
}

int PrintFitted(const QTextDocument& page, QPrinter& printer) {
  std::unique_ptr<QTextDocument> doc(page.clone());
  doc->setDefaultFont(PrintFont(page.defaultFont()));
  // The page's own width: a table of fixed width runs past the paper's.
  doc->setTextWidth(PrintableSize(printer, printer.pageLayout().orientation()).width());
  const double width = std::max(doc->textWidth(), doc->idealWidth());
  if (width > PrintableSize(printer, QPageLayout::Portrait).width())
    printer.setPageOrientation(QPageLayout::Landscape);
  const QSizeF paper = PrintableSize(printer, printer.pageLayout().orientation());
  const double scale = std::min(1.0, paper.width() / width);
  const double layoutWidth = std::max(width, paper.width());
  doc->setPageSize(QSizeF(layoutWidth, paper.height() / scale));

  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const double toDevice = printer.resolution() / LayoutDpi() * scale;
  const double pageHeight = doc->pageSize().height();
  const int pages = std::max(1, doc->pageCount());
  for (int k = 0; k < pages; ++k) {
    if (k > 0) printer.newPage();
    painter.save();
    painter.scale(toDevice, toDevice);
    painter.translate(0, -k * pageHeight);
    doc->drawContents(&painter, QRectF(0, k * pageHeight, layoutWidth, pageHeight));
    painter.restore();
  }
  painter.end();
  return pages;
}

}  // namespace tarvex
