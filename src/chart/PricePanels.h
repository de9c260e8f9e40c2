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

// The integer value of a parameter-set field (fields 0 to 33 sit at their own index, 40 to 44
// at 35 to 39, field 46 at 40); 0 for a field without an integer.
int ParameterFieldValue(const CZorvanDoc& doc, int field);

}  // namespace tarvex
