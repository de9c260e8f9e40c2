#include "app/CListPrinter.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <vector>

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
  QFont font(screenFont);
  font.setPixelSize(std::max(1, static_cast<int>(screenPixels * dpi / kScreenDpi)));
  return font;
}

PageLayout LayoutFor(QPrinter& printer, const QFont& listFont, const QFont& titleFont) {
  PageLayout layout;
  layout.page = printer.pageLayout().paintRectPixels(printer.resolution());
  layout.page.moveTo(0, 0);
  const QFontMetrics list(listFont, &printer), title(titleFont, &printer);
  layout.rowHeight = list.height() * 3 / 2;
  layout.titleHeight = title.height() * 2;
  layout.footerHeight = list.height() * 2;
  return layout;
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
  const int listPixels = QFontInfo(table.font()).pixelSize();
  const QFont listFont = ScaledFont(table.font(), listPixels, printer.resolution());
  QFont titleFont = ScaledFont(table.font(), listPixels + kTitleExtraPixels, printer.resolution());
  titleFont.setWeight(QFont::Bold);
  const PageLayout layout = LayoutFor(printer, listFont, titleFont);
  return std::max(1, (layout.RowsBottom() - layout.RowsTop()) / layout.rowHeight);
}

int CListPrinter::Print(QPrinter& printer, const QTableWidget& table) const {
  const int listPixels = QFontInfo(table.font()).pixelSize();
  const QFont listFont = ScaledFont(table.font(), listPixels, printer.resolution());
  QFont titleFont = ScaledFont(table.font(), listPixels + kTitleExtraPixels, printer.resolution());
  titleFont.setWeight(QFont::Bold);
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const PageLayout layout = LayoutFor(printer, listFont, titleFont);
  const std::vector<PrintColumn> columns = ColumnsFor(table, layout.page);
  const int perPage = RowsPerPage(printer, table);
  const int rows = table.rowCount();
  const int pages = PageCount(rows, perPage);
  const QHeaderView* header = table.horizontalHeader();
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) printer.newPage();
    painter.fillRect(layout.page, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    painter.drawText(
        QRect(layout.page.left(), layout.page.top(), layout.page.width(), layout.titleHeight),
        Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter.setFont(listFont);
    const QRect footer(layout.page.left(), layout.RowsBottom(), layout.page.width(),
                       layout.footerHeight);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, QString::number(page));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QString::number(page));
    DrawCells(painter, columns, layout.page.top() + layout.titleHeight, layout.rowHeight,
              [header](int column) {
                return header->model()->headerData(column, Qt::Horizontal).toString();
              });
    const int last = std::min(page * perPage, rows);
    for (int row = (page - 1) * perPage; row < last; ++row) {
      const int top = layout.RowsTop() + (row - (page - 1) * perPage) * layout.rowHeight;
      DrawCells(painter, columns, top, layout.rowHeight, [&table, row](int column) {
        const QTableWidgetItem* item = table.item(row, column);
        return item ? item->text() : QString();
      });
    }
  }
  painter.end();
  return pages;
}

}  // namespace tarvex
