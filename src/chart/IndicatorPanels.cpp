// Placeholder definitions: the indicator panels and the readout column are not painted yet.
// This file is replaced by the panels' own implementation.
#include "chart/IndicatorPanels.h"

namespace tarvex {

void PaintBbiPanel(const CZorvanDoc&, Canvas&, const ChartGeometry&) {}
void PaintItaPanel(const CZorvanDoc&, Canvas&, const ChartGeometry&) {}
void PaintReadoutColumn(const CZorvanDoc&, Canvas&, const ChartGeometry&) {}
void PaintIndicatorPanels(const CZorvanDoc&, Canvas&, const ChartGeometry&, const PanelSelection&) {
}
void PaintChartTypePanels(const CZorvanDoc&, Canvas&, const ChartGeometry&) {}

}  // namespace tarvex
