#pragma once
#include "chart/ChartGeometry.h"

namespace tarvex {

class Canvas;
class CZorvanDoc;

// The first price panel (OHLC bars and MA.a to MA.e) and the second (candlesticks, Bollinger
// bands, envelopes, MA.f and MA.g, candlestick-pattern marks), on one shared price scale.
// Neither is drawn when the visible prices span no range.
void PaintPricePanels(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry);

// Volume bars with the four volume averages. Nothing is drawn when no visible bar has volume.
void PaintVolumePanel(const CZorvanDoc& doc, Canvas& canvas, const ChartGeometry& geometry);

}  // namespace tarvex
