#include "app/ChartPage.h"

#include "core/CZorvanDoc.h"
#include "platform/Canvas.h"
#include "settings/SettingsFile.h"

namespace tarvex {

// The window shows a caption naming the symbol and its bar count. The panels of the page are
// drawn by the chart painter once it is linked into the application; the caption keeps the view
// truthful about what the document holds until then.
void PaintChartPage(CZorvanDoc& doc, Canvas& canvas) {
  const Rgb black{0, 0, 0};
  canvas.FillRect(0, 0, kChartPageWidth, 40, Rgb{255, 255, 255});
  const int bars = doc.quotes.barCount;
  if (bars < 3) return;  // the page stays empty below three bars, as after a failed load
  canvas.Text(10, 10, Format("%s  %d bars", doc.m_symbol.c_str(), bars), black);
}

}  // namespace tarvex
