#pragma once
#include "chart/ChartGeometry.h"

namespace tarvex {

class Canvas;
class CZorvanDoc;

// Which indicator panels a paint shows. The chart view decides: on screen every group; when
// printing only the groups ticked in the print selection; some panels need volume or enough bars.
struct PanelSelection {
  bool macd = false, so = false, rsi = false;
  bool cci = false, dmi = false, txi = false;
  bool roc = false, efi = false;
  bool wms = false, ppo = false, mfi = false;
  bool obv = false, pvt = false;
};

// The panels below and between the price charts and the readout column, painted by the chart
// view at their places in its drawing order.
void PaintBbiPanel(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry);
void PaintItaPanel(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry);
void PaintReadoutColumn(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry);
void PaintIndicatorPanels(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry,
                          const PanelSelection& selection);
// EquiVolume, Point and Figure, GMMA, GMMA width and Heiken-Ashi, always drawn.
void PaintChartTypePanels(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry);

}  // namespace tarvex
