#pragma once
#include <QScrollArea>

class QPrinter;

namespace tarvex {

class CZorvanDoc;

// The chart view of a document: a scroll area over the chart page, painted through the Qt
// canvas at the screen's resolution. It computes nothing; it paints what the last run left.
class CZVView : public QScrollArea {
 public:
  CZVView(CZorvanDoc& doc, QWidget* parent = nullptr);

  CZorvanDoc& doc() { return doc_; }
  // Repaints the page (after a run or a display change).
  void Refresh();
  // Paints the chart page onto a printer, split into as many pages as its height needs.
  void PrintPage(QPrinter& printer);

 private:
  class Page;
  void ScrollToRightEndIfPending();

  CZorvanDoc& doc_;
  Page* page_;
};

}  // namespace tarvex
