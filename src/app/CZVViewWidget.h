#pragma once
#include <QScrollArea>

#include "chart/CZVView.h"

class QPrinter;

namespace tarvex {

class CZorvanDoc;
class UserInterface;

// The window of a document's chart view: a scroll area over the chart page, which the chart
// view paints through the Qt canvas at the screen's resolution. It computes nothing; it paints
// what the last run left.
class CZVViewWidget : public QScrollArea {
 public:
  CZVViewWidget(CZorvanDoc& doc, QWidget* parent = nullptr);

  CZorvanDoc& doc() { return doc_; }
  CZVView& view() { return view_; }
  // Repaints the page (after a run or a display change).
  void Refresh();
  // A print job: the indicator selection first (false when it is cancelled), then the page onto
  // the printer split into as many sheets as its height needs, then the end of the job.
  bool PreparePrinting(UserInterface& ui) { return view_.OnPreparePrinting(ui); }
  void PrintPage(QPrinter& printer);
  void EndPrinting() { view_.OnEndPrinting(); }

 private:
  class Page;
  void PaintPage(QPainter& painter);

  CZorvanDoc& doc_;
  CZVView view_;
  Page* page_;
  int lastScrollX_ = 0;
};

}  // namespace tarvex
