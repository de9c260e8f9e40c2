#include "chart/ChartGeometry.h"

#include "core/CZorvanDoc.h"

namespace tarvex {

int VisibleBars(const CZorvanDoc& doc) {
  const int held = doc.quotes.barCount;
  if (doc.m_barsMode != 1 && held > chart::kShortModeBars) return chart::kShortModeBars;
  return held;
}

int BarSpacing(int visibleBars) {
  return visibleBars <= chart::kWideSpacingMaxBars ? 6 : 4;
}

ChartGeometry MakeChartGeometry(const CZorvanDoc& doc) {
  ChartGeometry g;
  g.visibleBars = VisibleBars(doc);
  g.spacing = BarSpacing(g.visibleBars);
  return g;
}

}  // namespace tarvex
