#pragma once
#include <QScrollArea>
#include <memory>

#include "chart/CZVView.h"

class QPicture;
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
  ~CZVViewWidget() override;

  CZorvanDoc& doc() { return doc_; }
  CZVView& view() { return view_; }
  // Repaints the page (after a run or a display change).
  void Refresh();
  // While a command works on the document, the page is painted from a picture of it taken at a
  // moment the document stood still (the command's start, or a redraw the command asked for
  // while its worker waited), so that the window can repaint, resize and scroll without reading
  // what the worker writes. Freeze takes (or renews) the picture; Thaw paints from the document
  // again.
  void Freeze();
  void Thaw();
  bool Frozen() const { return frozen_ != nullptr; }
  // A print job: the indicator selection first (false when it is cancelled), then the page onto
  // the printer split into as many sheets as its height needs, then the end of the job.
  bool PreparePrinting(UserInterface& ui) { return view_.OnPreparePrinting(ui); }
  void PrintPage(QPrinter& printer);
  void EndPrinting() { view_.OnEndPrinting(); }

 private:
  class Page;
  void PaintPage(QPainter& painter);
  void PaintDocument(QPainter& painter);

  CZorvanDoc& doc_;
  CZVView view_;
  Page* page_;
  int lastScrollX_ = 0;
  std::unique_ptr<QPicture> frozen_;
};

}  // namespace tarvex
