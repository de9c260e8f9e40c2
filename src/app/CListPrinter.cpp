#include "app/CListPrinter.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/PrintedText.h"

namespace tarvex {

namespace {

// The title font is bold and 22 screen pixels taller than the list's font.
constexpr int kTitleExtraPixels = 22;
constexpr double kScreenDpi = 96.0;

// The bands of a page, in device pixels of the printer.
struct PageLayout {
  QRect page;
  int titleHeight = 0;
  int rowHeight = 0;
  int footerHeight = 0;
  int RowsTop() const { return page.top() + titleHeight + rowHeight; }  // below the headings
  int RowsBottom() const { return page.bottom() - footerHeight; }
};

QFont ScaledFont(const QFont& screenFont, int screenPixels, double dpi) {
  QFont font = PrintFont(screenFont);
  font.setPixelSize(std::max(1, static_cast<int>(screenPixels * dpi / kScreenDpi)));
  return font;
}

// The fonts of a printout at the device's resolution: the list's font, and the bold title
// font 22 screen pixels taller.
struct PrintFonts {
  QFont list, title;
};
PrintFonts FontsFor(const QTableWidget& table, int dpi) {
  const int listPixels = QFontInfo(table.font()).pixelSize();
  PrintFonts fonts{ScaledFont(table.font(), listPixels, dpi),
                   ScaledFont(table.font(), listPixels + kTitleExtraPixels, dpi)};
  fonts.title.setWeight(QFont::Bold);
  return fonts;
}

PageLayout LayoutFor(const QRect& page, QPaintDevice* device, const PrintFonts& fonts) {
  PageLayout layout;
  layout.page = page;
  const QFontMetrics list(fonts.list, device), title(fonts.title, device);
  layout.rowHeight = list.height() * 3 / 2;
  layout.titleHeight = title.height() * 2;
  layout.footerHeight = list.height() * 2;
  return layout;
}

QRect PrinterPage(QPrinter& printer) {
  QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  page.moveTo(0, 0);
  return page;
}

// The visible columns in the order of the header, and the share of the page width each gets.
struct PrintColumn {
  int logical;
  int left, width;
};
std::vector<PrintColumn> ColumnsFor(const QTableWidget& table, const QRect& page) {
  const QHeaderView* header = table.horizontalHeader();
  std::vector<PrintColumn> columns;
  int total = 0;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    const int width = header->isSectionHidden(logical) ? 0 : header->sectionSize(logical);
    if (width <= 0) continue;
    columns.push_back({logical, total, width});
    total += width;
  }
  for (PrintColumn& c : columns) {
    c.left = page.left() + static_cast<int>(static_cast<long long>(c.left) * page.width() / total);
    c.width = static_cast<int>(static_cast<long long>(c.width) * page.width() / total);
  }
  return columns;
}

void DrawCells(QPainter& painter, const std::vector<PrintColumn>& columns, int top, int height,
               const std::function<QString(int)>& text) {
  for (const PrintColumn& c : columns)
    painter.drawText(QRect(c.left + 2, top, c.width - 4, height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text(c.logical));
}

}  // namespace

int CListPrinter::PageCount(int rows, int rowsPerPage) {
  return std::max(rows, 0) / std::max(rowsPerPage, 1) + 1;
}

int CListPrinter::RowsPerPage(QPrinter& printer, const QTableWidget& table) const {
  return RowsPerPage(PrinterPage(printer), &printer, table);
}

int CListPrinter::RowsPerPage(const QRect& page, QPaintDevice* device,
                              const QTableWidget& table) const {
  const PageLayout layout = LayoutFor(page, device, FontsFor(table, device->logicalDpiY()));
  return std::max(1, (layout.RowsBottom() - layout.RowsTop()) / layout.rowHeight);
}

int CListPrinter::Print(QPrinter& printer, const QTableWidget& table) const {
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const QRect page = PrinterPage(printer);
  const int pages = PageCount(table.rowCount(), RowsPerPage(page, &printer, table));
  for (int number = 1; number <= pages; ++number) {
    if (number > 1) printer.newPage();
    PaintPage(painter, page, number, table);
  }
  painter.end();
  return pages;
}

int CListPrinter::PaintPage(QPainter& painter, const QRect& page, int number,
                            const QTableWidget& table) const {
  QPaintDevice* device = painter.device();
  const PrintFonts fonts = FontsFor(table, device->logicalDpiY());
  const PageLayout layout = LayoutFor(page, device, fonts);
  const std::vector<PrintColumn> columns = ColumnsFor(table, layout.page);
  const int perPage = RowsPerPage(page, device, table);
  const QHeaderView* header = table.horizontalHeader();
  painter.fillRect(layout.page, Qt::white);
  painter.setPen(Qt::black);
  painter.setFont(fonts.title);
  painter.drawText(
      QRect(layout.page.left(), layout.page.top(), layout.page.width(), layout.titleHeight),
      Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
  painter.setFont(fonts.list);
  const QRect footer(layout.page.left(), layout.RowsBottom(), layout.page.width(),
                     layout.footerHeight);
  painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, QString::number(number));
  painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
  DrawCells(painter, columns, layout.page.top() + layout.titleHeight, layout.rowHeight,
            [header](int column) {
              return header->model()->headerData(column, Qt::Horizontal).toString();
            });
  const int first = (number - 1) * perPage;
  const int last = std::min(number * perPage, table.rowCount());
  for (int row = first; row < last; ++row) {
    const int top = layout.RowsTop() + (row - first) * layout.rowHeight;
    DrawCells(painter, columns, top, layout.rowHeight, [&table, row](int column) {
      const QTableWidgetItem* item = table.item(row, column);
      return item ? item->text() : QString();
    });
  }
  return std::max(0, last - first);
}

}  // namespace tarvex
