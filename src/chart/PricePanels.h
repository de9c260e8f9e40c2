#pragma once
#include "chart/ChartGeometry.h"

namespace tarvex {

class Canvas;
struct ChartInput;

// The first price panel (OHLC bars and MA.a to MA.e) and the second (candlesticks, Bollinger
// bands, envelopes, MA.f and MA.g, candlestick-pattern marks), on one shared price scale.
// Neither is drawn when the visible prices span no range.
void PaintPricePanels(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry);

// Volume bars with the four volume averages. Nothing is drawn when no visible bar has volume.
void PaintVolumePanel(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry);

}  // namespace tarvex
