#pragma once
#include <gtest/gtest.h>

#include <string>

#include "chart/CZVView.h"
#include "chart/RecordingCanvas.h"
#include "commands/CommandContext.h"
#include "document/CZorvanDoc.h"
#include "document/ChartSnapshot.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// A document analysed from a real daily history (the newest rows up to the end of 2016, read as
// a currency file), painted on a recording canvas.
class ChartFixture : public ::testing::Test {
 protected:
  void Analyse(int bars, int barsMode = 1) {
    // The loader keeps every row but the oldest.
    WriteCurrencyFile(folder, "600519.SS.csv", "600519.SS", "2016-12-30",
                      static_cast<std::size_t>(bars) + 1);
    CommandContext context(doc);
    context.symbolBox = "600519.SS";
    context.AnalyseWithSource(9);
    ASSERT_EQ(doc.quotes.barCount, bars);
    // The Options file of the run sets the bar mode; a test chooses it afterwards.
    doc.m_barsMode = barsMode;
  }

  // The chart input of the document as it stands now, kept until the next call for what is
  // painted from it.
  const ChartInput& Input() {
    input = TakeChartInput(doc);
    return *input;
  }

  void Paint() {
    canvas.Clear();
    view.Paint(Input(), canvas);
  }

  // Lines of `pen` whose both ends lie within [top, bottom].
  std::vector<RecordingCanvas::LineCall> LinesIn(Rgb pen, int top, int bottom) const {
    std::vector<RecordingCanvas::LineCall> found;
    for (const auto& l : canvas.LinesWithPen(pen))
      if (l.y1 >= top && l.y1 <= bottom && l.y2 >= top && l.y2 <= bottom) found.push_back(l);
    return found;
  }

  TempDataFolder folder;
  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  CZVView view;
  RecordingCanvas canvas;
  std::shared_ptr<const ChartInput> input;
};

}  // namespace tarvex::test
