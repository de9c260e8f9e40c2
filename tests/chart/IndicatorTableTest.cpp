// The indicator table walked row by row: each grid writes only its own fields, and each
// signal list is the one its indicator's run fills, the chart draws and the tally counts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "chart/ChartFixture.h"
#include "core/IndicatorTable.h"
#include "indicators/IndicatorSteps.h"
#include "optimize/ParameterOptimiser.h"

namespace tarvex {
namespace {

std::array<double, kParameterSetFields> ParameterValues(const AnalysisPane& q) {
  std::array<double, kParameterSetFields> values{};
  for (int f = 0; f < kParameterSetFields; ++f)
    values[static_cast<std::size_t>(f)] = ParamValue(q, static_cast<Param>(f));
  return values;
}

bool SameSignals(const SignalList& a, const SignalList& b) {
  return a.buyBar == b.buyBar && a.sellBar == b.sellBar && a.buyPrice == b.buyPrice &&
         a.sellPrice == b.sellPrice && a.buyCount == b.buyCount && a.sellCount == b.sellCount &&
         a.buyTodayCount == b.buyTodayCount && a.sellTodayCount == b.sellTodayCount;
}

// The red buy marks of a painted page.
std::size_t BuyMarks(const RecordingCanvas& canvas) {
  std::size_t marks = 0;
  for (const auto& text : canvas.TextsEqual("o"))
    if (text.colour == textcolours::kRed) ++marks;
  return marks;
}

class IndicatorTableTest : public test::ChartFixture {};

TEST_F(IndicatorTableTest, EachGridWritesItsOwnFieldsAndItsCandidatesMoveItsSignals) {
  Analyse(360);
  std::set<Param> claimed;
  for (const IndicatorRow& row : IndicatorRows()) {
    SCOPED_TRACE(row.name);
    const Grid& grid = row.grid;
    if (row.id == IndicatorId::Bollinger || row.id == IndicatorId::Envelope) {
      EXPECT_EQ(grid.axisCount, 0);  // the overlay rules are not optimised
      continue;
    }
    ASSERT_GT(grid.axisCount, 0);
    std::set<Param> own;
    for (int k = 0; k < grid.axisCount; ++k) {
      const Param field = grid.axes[static_cast<std::size_t>(k)].field;
      EXPECT_TRUE(own.insert(field).second) << "field " << FieldIndex(field) << " twice";
      EXPECT_TRUE(claimed.insert(field).second) << "field " << FieldIndex(field) << " shared";
    }
    Candidate first{}, last{};
    bool any = false;
    ForEachCandidate(grid, [&](const Candidate& c) {
      if (!any) first = c;
      last = c;
      any = true;
    });
    ASSERT_TRUE(any);
    const std::array<Candidate, 2> ends = {first, last};
    SignalList firstSignals;
    for (std::size_t e = 0; e < ends.size(); ++e) {
      const Candidate& c = ends[e];
      const auto before = ParameterValues(doc.quotes);
      WriteCandidate(doc.quotes, row.id, c);
      const auto after = ParameterValues(doc.quotes);
      for (int f = 0; f < kParameterSetFields; ++f) {
        const auto field = static_cast<Param>(f);
        const auto at = static_cast<std::size_t>(f);
        if (own.count(field) == 0) EXPECT_EQ(after[at], before[at]) << "field " << f << " written";
      }
      for (int k = 0; k < grid.axisCount; ++k)
        EXPECT_EQ(ParamValue(doc.quotes, grid.axes[static_cast<std::size_t>(k)].field),
                  c[static_cast<std::size_t>(k)]);
      Recompute(doc.quotes, doc.indicators, row.id);
      if (e == 0) firstSignals = SignalsOf(doc.indicators, row.id);
    }
    // The fields are the indicator's own: the first and the last candidate signal differently.
    EXPECT_FALSE(SameSignals(firstSignals, SignalsOf(doc.indicators, row.id)));
  }
}

TEST_F(IndicatorTableTest, EachSignalListIsScannedDrawnAndTallied) {
  Analyse(360);
  for (const IndicatorRow& row : IndicatorRows()) {
    SCOPED_TRACE(row.name);
    // Scanned: the row's steps refill this very list as the full run left it.
    const SignalList analysed = SignalsOf(doc.indicators, row.id);
    SignalList& list = SignalsOf(doc.indicators, row.id);
    list.AddBuy(7, 1.0);
    Recompute(doc.quotes, doc.indicators, row.id);
    EXPECT_TRUE(SameSignals(SignalsOf(doc.indicators, row.id), analysed));

    // Drawn: one more buy gives one more buy mark on the chart page.
    list.Reset();
    Paint();
    const std::size_t marks = BuyMarks(canvas);
    list.AddBuy(1, 1.0);
    Paint();
    EXPECT_EQ(BuyMarks(canvas), marks + 1);

    // Tallied: a buy of today counts in the day's total.
    doc.indicators.composites.ComputeTrendTally(doc.indicators);
    const int total = doc.indicators.composites.buyTodayTotal;
    list.AddBuy(0, 1.0);
    doc.indicators.composites.ComputeTrendTally(doc.indicators);
    EXPECT_EQ(doc.indicators.composites.buyTodayTotal, total + 1);
    list = analysed;
  }
}

}  // namespace
}  // namespace tarvex
