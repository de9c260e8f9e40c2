#pragma once
#include <QPixmap>
#include <QScrollArea>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "chart/CZVView.h"
#include "chart/ChartInput.h"
#include "chart/ChartPageMap.h"
#include "chart/PageRecording.h"

class QPrinter;

namespace tarvex {

class UserInterface;

// The window of a document's chart view: a scroll area over the chart page. It computes
// nothing and never reads the document: it is handed the chart input of an analysis as a value
// (taken from the document where the document's own work stands still: the end of a command, a
// redraw the command asked for), records the calls that paint it and what the crosshair tells
// about its bars, and paints from those until it is handed the next input. The page is rendered once per page and zoom
// into a picture of the part in view; the crosshair is drawn over that picture, so it follows
// the mouse without painting the page again.
//
// Mouse and keys: the crosshair follows the mouse across every panel, with a box of the bar's
// quote and the panel's lines at that bar; a click pins it to a bar, Left and Right move the
// pinned crosshair a bar older or newer and Escape lets it go. Ctrl+wheel, Ctrl+plus and
// Ctrl+minus (or plus and minus alone) zoom, Ctrl+0 fits the page width to the window (the zoom
// every view starts with, which follows the window's size). Home and End go to the top and the
// bottom of the page, PageUp and PageDown to the previous and the next panel; a panel chosen so
// stays in view when the next symbol is analysed.
class CZVViewWidget : public QScrollArea {
 public:
  CZVViewWidget(std::shared_ptr<const ChartInput> input, QWidget* parent = nullptr);
  ~CZVViewWidget() override;

  CZVView& view() { return view_; }

  // Shows the page of `input` from now on, honouring its scroll request.
  void Show(std::shared_ptr<const ChartInput> input);
  // The input of the page on screen.
  const ChartInput& Shown() const { return *input_; }

  // A run that found too few quotes leaves the page it replaced on screen: the symbol the
  // window still shows, and the one nothing came back for (empty when the page shown is the
  // last input's).
  const std::string& ShownSymbol() const { return input_->symbol; }
  const std::string& KeptDespite() const { return keptDespite_; }

  // A print job: the indicator selection first (false when it is cancelled), then the page onto
  // the printer split into as many sheets as its height needs, then the end of the job.
  bool PreparePrinting(UserInterface& ui) { return view_.OnPreparePrinting(ui); }
  void PrintPage(QPrinter& printer);
  void EndPrinting() { view_.OnEndPrinting(); }

  // ---- zoom, kept per window ----
  // 1 shows the page at the screen's size.
  double Zoom() const { return zoom_; }
  bool FitsWidth() const { return fitWidth_; }
  void ZoomIn();
  void ZoomOut();
  void FitWidth();

  // ---- moving around ----
  // The panels of the page on screen, top to bottom.
  QStringList PanelNames() const;
  void ShowPanel(int panel);
  void NextPanel();
  void PreviousPanel();
  void GoTop();
  void GoBottom();
  // The panel whose place holds the top of the view (-1: none), and the page's y there.
  int PanelInView() const;
  int TopOfView() const;

  // ---- the crosshair ----
  struct Crosshair {
    bool shown = false;
    bool pinned = false;
    int bar = -1;
    int panel = -1;
    QStringList box;
  };
  Crosshair CrosshairState() const;
  // How often the page was rendered into the picture the view paints from.
  int PageRenders() const { return renders_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Page;
  friend class Page;

  void HonourScrollRequest(bool requested);
  double PixelsPerUnit() const;
  QSize PagePixels() const;
  // Sets the zoom keeping the page point under `anchor` (a point of the viewport) in place.
  void SetZoom(double zoom, QPoint anchor);
  void ApplyFitWidth();
  void ResizePage();
  void ScrollToPageY(int y);

  // Painting of the page widget: the picture of the area in view, then the crosshair.
  void PaintPage(QPainter& painter, const QRect& exposed);
  void RenderPicture(const QRect& needed);
  void PaintCrosshair(QPainter& painter);
  QRegion CrosshairRegion() const;

  // Pointer events of the page widget, in its pixels.
  void HoverAt(QPoint point);
  void HoverLeft();
  void PinAt(QPoint point);
  void MovePin(int bars);
  void Unpin();
  // Repaints where the crosshair was and where it is now.
  void CrosshairMoved(const QRegion& before);
  int BarUnder(QPoint point) const;
  int PlotMiddle() const;

  CZVView view_;
  Page* page_;
  std::shared_ptr<const ChartInput> input_;

  PageRecording recording_;
  CrosshairModel crosshair_;
  int pageWidth_ = chart::kPageWidth;
  int pageHeight_ = chart::kPageHeight;
  std::string keptDespite_;

  double zoom_ = 1.0;
  bool fitWidth_ = true;
  std::string chosenPanel_;
  bool scrollingToPanel_ = false;

  QPixmap picture_;
  QRect pictureRect_;
  bool pictureValid_ = false;
  int renders_ = 0;

  bool hovering_ = false;
  QPoint hover_;
  int pinnedBar_ = -1;
  int pinnedY_ = 0;
};

}  // namespace tarvex
