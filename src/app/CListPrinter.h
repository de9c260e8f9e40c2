#pragma once
#include <QRect>
#include <QString>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTableWidget;

namespace tarvex {

// The list printer object of the quote list view: prints the rows of a table in black on
// white, page by page, under a title band and over a footer with the page number at the left
// and at the right. Column headings follow the order of the table's header (columns the user
// moved print where they show); hidden columns (width 0) are left out.
class CListPrinter {
 public:
  // The text of the title band.
  QString title;

  // With `rowsPerPage` rows fitting on a page and `rows` rows in the list. The count is
  // rows / rowsPerPage + 1, so a list that fills its pages exactly ends on a page that holds
  // only the title, the headings and the footer.
  static int PageCount(int rows, int rowsPerPage);

  // Prints the table on the printer as it is set up (no dialog); returns the number of pages
  // printed, 0 when the printer cannot be painted on.
  int Print(QPrinter& printer, const QTableWidget& table) const;
  // The rows that fit on one page of the printer with the table's font.
  int RowsPerPage(QPrinter& printer, const QTableWidget& table) const;
  // The same for a page rectangle of any device (fonts follow the device's resolution).
  int RowsPerPage(const QRect& page, QPaintDevice* device, const QTableWidget& table) const;
  // Paints page `number` (from 1) into the page rectangle of the painter's device: title band,
  // column headings, the page's rows, the footer. Returns the number of rows on the page.
  int PaintPage(QPainter& painter, const QRect& page, int number, const QTableWidget& table) const;
};

}  // namespace tarvex
