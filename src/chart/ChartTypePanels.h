#pragma once
#include "chart/IndicatorPanels.h"

namespace tarvex {

// The panels of the special chart types: EquiVolume boxes, Point and Figure cells, the GMMA
// averages and their widths, and Heiken-Ashi candles. The readout column has no rows for them,
// so the chart view paints them with their readouts.
class ChartTypePanels {
 public:
  enum Panel { kEquiVolume, kPointFigure, kGmma, kGmmaWidth, kHeikenAshi, kPanelCount };

  static int Top(Panel panel);
  static int Height(Panel panel);

  // EquiVolume draws one unit per chart unit: box k ends where the newer boxes begin.
  static void DrawEquiVolume(const ChartInput& input, Canvas& canvas, bool readouts);
  // Point and Figure columns are 20 units apart, the newest column at the right.
  static void DrawPointFigure(const ChartInput& input, Canvas& canvas, bool readouts);
  // The GMMA panels' lines, legends and readouts.
  static PanelContent GmmaContent(const ChartInput& input);
  static PanelContent GmmaWidthContent(const ChartInput& input);
  static void DrawGmma(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                       bool readouts);
  static void DrawGmmaWidth(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                            bool readouts);
  static void DrawHeikenAshi(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry,
                             bool readouts);
};

}  // namespace tarvex
