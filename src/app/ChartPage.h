#pragma once

namespace tarvex {

class Canvas;
class CZorvanDoc;

// The chart page of a document, in chart units of 0.01 inch: one long page that the chart view
// scrolls over.
inline constexpr int kChartPageWidth = 1024;
inline constexpr int kChartPageHeight = 5900;

// Paints the document's chart page on a canvas. The window, the image export and the printer
// all paint through this one function.
void PaintChartPage(CZorvanDoc& doc, Canvas& canvas);

}  // namespace tarvex
