#pragma once
#include <string>
#include <vector>

#include "chart/ChartGeometry.h"
#include "chart/IndicatorPanels.h"

namespace tarvex {

struct ChartInput;
class CZVView;

// The chart page as the window lets the user move over it: which panels a screen paint draws,
// top to bottom, where each lies, and which of its lines stand on the bars.
struct PagePanel {
  std::string name;
  int top = 0;     // above the panel's title line: moving to the panel brings this y to the top
  int bottom = 0;  // below the panel's frame
  // The panel draws bar i at the bar's x; EquiVolume boxes and Point and Figure columns do not.
  bool barAligned = true;
  // The lines whose values at a bar the crosshair's box shows, with their labels.
  std::vector<PanelLine> lines;
};

// The panels of the chart page that `view` paints for `input` on screen; none while it paints
// nothing or the quote table.
std::vector<PagePanel> ChartPagePanels(const ChartInput& input, const CZVView& view);

// What the crosshair tells about the page it moves over: the bars' quotes and the values of the
// panels' lines, copied from the chart input when the page was painted, so that it answers for the
// page on screen while the document works on another run.
class CrosshairModel {
 public:
  struct Place {
    std::string name;
    int top = 0;
    int bottom = 0;
  };

  CrosshairModel() = default;
  static CrosshairModel Take(const ChartInput& input, const CZVView& view);

  bool Empty() const { return bars_.empty(); }
  int VisibleBars() const { return static_cast<int>(bars_.size()); }
  // The bar whose column is nearest to page x, or -1 outside the plotted bars.
  int BarAt(int x) const;
  int BarX(int bar) const { return geometry_.X(bar); }
  // The panel that holds page y, or -1.
  int PanelAt(int y) const;
  const std::vector<Place>& Panels() const { return places_; }
  // The box of a bar over a panel (-1: none): the bar's date; its open, high, low and close; its
  // volume when it has one; then every line of the panel that has a value at the bar.
  std::vector<std::string> BoxLines(int bar, int panel) const;

 private:
  struct Bar {
    std::string date;
    double open, high, low, close, volume;
  };
  struct LineValues {
    std::string label;
    std::vector<double> values;  // newest first, as far as the line reaches
  };

  ChartGeometry geometry_;
  std::vector<Bar> bars_;
  std::vector<Place> places_;
  std::vector<std::vector<LineValues>> lines_;  // per panel, only for bar-aligned panels
};

}  // namespace tarvex
