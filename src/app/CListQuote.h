#pragma once
#include <QTableWidget>
#include <array>
#include <functional>
#include <string>

#include "app/CListPrinter.h"

namespace tarvex {

class CZorvanDoc;

// The live quote list view: one row per list slot, 21 quote columns, grey shading on every other
// row, blue figures and red cells wherever a change carries a plus sign. A click on a row's news
// cell opens the symbol's news page in the system's browser.
class CListQuote : public QTableWidget {
 public:
  static constexpr int kRows = 40;
  static constexpr int kColumns = 21;
  static constexpr int kNameColumn = 1;
  static constexpr int kNewsColumn = 9;

  struct Column {
    const char* heading;
    Qt::Alignment align;
    int width;  // pixels; 0 = present but hidden until the user widens it
  };
  static const Column& ColumnAt(int k);

  // The text of cell (row, column) of the list's display rows.
  using CellSource = std::function<std::string(int row, int column)>;

  // What the view shows of a document's list, copied out of the document where its work stands
  // still: the view is built afresh on every switch, and neither it nor clicks on it read a
  // document that a command may be working on.
  struct Input {
    std::string title;     // the printed title: "List n" and the list's name
    std::string newsHost;  // where a row's news page is
    std::array<std::array<std::string, kColumns>, kRows> cells;
  };
  static Input InputOf(const CZorvanDoc& doc);

  // Fills the rows from the input's cells.
  explicit CListQuote(const Input& input, QWidget* parent = nullptr);

  // Initial update: fills the 40 rows from the list's display rows (empty rows without a source).
  void LoadRows(const CellSource& cell);

  // The news page of a row's code; empty for an empty row.
  QUrl NewsPage(int row) const;
  // How a news page is opened; the system's browser unless replaced.
  std::function<void(const QUrl&)> openUrl;

  // Prints the rows through the list printer object onto a printer that is set up already;
  // returns the number of pages (0 when the printer cannot be painted on).
  int Print(QPrinter& printer) const { return printer_.Print(printer, *this); }
  const CListPrinter& listPrinter() const { return printer_; }

 private:
  void SetupColumns();
  void ShadeRow(int row);
  void OnCellClicked(int row, int column);

  QString newsHost_;
  CListPrinter printer_;
};

}  // namespace tarvex
