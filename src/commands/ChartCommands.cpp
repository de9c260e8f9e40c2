#include "commands/CommandTables.h"
#include "document/CZorvanDoc.h"

namespace tarvex {

namespace {

// The chart view shows the indicator charts in display mode -1 and the quote table in mode 1.
constexpr int kChartDisplay = -1;

}  // namespace

void AddChartCommands(std::vector<Command>& t) {
  AddCommand(t, 32783, "display-chart-indicators", "Display chart Indicators",
             [](CommandContext& c) {
               c.EnsureChartView();
               c.doc().m_displayMode = kChartDisplay;
               c.ui().UpdateAllViews();
             });
  AddCommand(t, 32785, "check-historical-quotes", "Check historical quotes", [](CommandContext& c) {
    c.EnsureChartView();
    // Negating the toggle alternates chart (-1) and quote table (1).
    c.doc().m_displayMode = -c.doc().m_displayMode;
    c.ui().UpdateAllViews();
  });
  AddCommand(t, 33005, "view-more-charts", "View More Charts", [](CommandContext& c) {
    c.EnsureChartView();
    c.ui().UpdateAllViews();
    // The next paint of the chart view scrolls to the right part of the page.
    c.doc().m_scrollPending = 1;
  });
}

}  // namespace tarvex
