/*
 * Lists the chart page's panels in screen order from header to Heiken-Ashi, places each by top and
 * bottom, and attaches the lines whose bar values the crosshair reads. ChartPagePanels builds that
 * list from the input and the view's lower-panel selection. CrosshairModel::Take copies the list,
 * the visible bars' quotes and each aligned line's values into the model. After that, BarAt,
 * PanelAt and BoxLines answer from the copy alone. Panel indices from PanelAt are positions in
 * this same list, so places_ and lines_ share one index.
 */
#include "chart/ChartPageMap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "chart/CZVView.h"
#include "chart/ChartScale.h"
#include "chart/ChartTypePanels.h"
#include "core/ParameterFields.h"
#include "chart/ChartInput.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// A panel's title line stands about 38 units above its top grid line, its frame 40 below its
// plot; its place on the page runs from a little above the one to the other.
constexpr int kAboveTitle = 20;
// Together with kAboveTitle, this widens a panel's page span beyond its plot.
constexpr int kBelowPlot = 40;
// The second price panel has a second title line 20 units higher.
constexpr int kSecondTitle = 20;
// The quote header spans from y 0 down to this y.
constexpr int kHeaderBottom = 100;

// Index k picks the parameter field of average k. Averages 0 to 4 label the first price panel, and
// averages 5 and 6 label the second.
constexpr std::array<Param, 7> kMaField = {Param::Ma1, Param::Ma2, Param::Ma3, Param::Ma4,
                                           Param::Ma5, Param::Ma6, Param::Ma7};
constexpr std::array<Param, 4> kVolMaField = {Param::VolMa1, Param::VolMa2, Param::VolMa3,
                                              Param::VolMa4};

// A top of 310 with height 300 gives a span from 290 to 650.
PagePanel Placed(std::string name, int top, int height) {
  PagePanel p;
  p.name = std::move(name);
  p.top = top - kAboveTitle;
  p.bottom = top + height + kBelowPlot;
  return p;
}

// The page span and lines come from the same content the indicator's paint uses, so both agree.
PagePanel IndicatorPanel(const ChartInput& input, IndicatorId id) {
  const PanelContent content = IndicatorPanels::Content(id, input);
  PagePanel p = Placed(PanelOf(id)->pageName, content.top, content.height);
  p.lines = content.lines;
  return p;
}

// Without content the panel carries no lines, and the crosshair box then shows only the bar's
// quote.
PagePanel ChartTypePanel(std::string name, ChartTypePanels::Panel panel,
                         const PanelContent* content = nullptr) {
  PagePanel p =
      Placed(std::move(name), ChartTypePanels::Top(panel), ChartTypePanels::Height(panel));
  if (content) p.lines = content->lines;
  return p;
}

std::string MaLabel(const ChartInput& input, std::size_t k) {
  return "MA(" + ParamText(input.quotes, kMaField[k]) + ")";
}

PagePanel FirstPricePanel(const ChartInput& input) {
  PagePanel p = Placed("MA", chart::kFirstPriceTop, chart::kPriceHeight);
  // Only the first five averages belong here. The other two go to the second price panel.
  for (std::size_t k = 0; k < 5; ++k)
    p.lines.push_back({&input.indicators.averages.ma[k], {}, false, MaLabel(input, k)});
  return p;
}

PagePanel SecondPricePanel(const ChartInput& input) {
  PagePanel p = Placed("Candles, BB, ENV", chart::kSecondPriceTop, chart::kPriceHeight);
  // The extra title line raises the span again: top 1280 gives 1240 to 1620.
  p.top -= kSecondTitle;
  const AveragesPane& a = input.indicators.averages;
  p.lines = {{&a.bollUpper, {}, false, "BB upper"},  {&a.bollLower, {}, false, "BB lower"},
             {&a.envUpper, {}, false, "ENV upper"},  {&a.envLower, {}, false, "ENV lower"},
             {&a.ma[5], {}, false, MaLabel(input, 5)}, {&a.ma[6], {}, false, MaLabel(input, 6)}};
  return p;
}

PagePanel VolumePanel(const ChartInput& input) {
  PagePanel p = Placed("Volume", chart::kVolumeTop, chart::kVolumeHeight);
  for (std::size_t k = 0; k < kVolMaField.size(); ++k)
    p.lines.push_back({&input.indicators.averages.volMa[k],
                       {},
                       false,
                       "Volume MA(" + ParamText(input.quotes, kVolMaField[k]) + ")"});
  return p;
}

PagePanel HeikenAshiPanel(const ChartInput& input) {
  PagePanel p = ChartTypePanel("Heiken-Ashi", ChartTypePanels::kHeikenAshi);
  const ChartTypesPane& h = input.indicators.chartTypes;
  p.lines = {{&h.haOpen, {}, false, "H-A open"},
             {&h.haHigh, {}, false, "H-A high"},
             {&h.haLow, {}, false, "H-A low"},
             {&h.haClose, {}, false, "H-A close"}};
  return p;
}

std::string FormatValue(double v) {
  return Format("%.6g", v);
}

}  // namespace

std::vector<PagePanel> ChartPagePanels(const ChartInput& input, const CZVView& view) {
  std::vector<PagePanel> panels;
  // An empty list means no chart page. Take turns this into an empty model.
  if (input.quotes.barCount < 3 || input.displayMode == 1) return panels;
  // This is screen geometry, so the compact print placement is never applied here.
  const ChartGeometry geometry = MakeChartGeometry(input);
  PagePanel header;
  header.name = "Quote header";
  header.bottom = kHeaderBottom;
  // The header stores no lines, so the crosshair box over it shows the quote only.
  header.barAligned = false;
  panels.push_back(std::move(header));
  for (IndicatorId id : PanelsAt(Placement::AboveFirstPrice))
    panels.push_back(IndicatorPanel(input, id));
  panels.push_back(FirstPricePanel(input));
  for (IndicatorId id : PanelsAt(Placement::BetweenPrices))
    panels.push_back(IndicatorPanel(input, id));
  panels.push_back(SecondPricePanel(input));
  if (input.indicators.volumeIndicatorsOn) panels.push_back(VolumePanel(input));
  // The view decides which lower indicator panels appear, and its choice may depend on how many
  // bars are visible.
  const PanelSelection shown = view.SelectPanels(input, geometry.visibleBars);
  for (IndicatorId id : PanelsAt(Placement::Lower))
    if (shown[id]) panels.push_back(IndicatorPanel(input, id));
  panels.push_back(ChartTypePanel("EquiVolume", ChartTypePanels::kEquiVolume));
  // Box and column x positions are not bar x positions, so values per bar would misplace the box.
  // Take skips the lines of these panels.
  panels.back().barAligned = false;
  panels.push_back(ChartTypePanel("Point and Figure", ChartTypePanels::kPointFigure));
  panels.back().barAligned = false;
  // The content is local, but its lines point into the input's indicators. Copying them into the
  // panel therefore keeps them valid while the input lives.
  const PanelContent gmma = ChartTypePanels::GmmaContent(input);
  panels.push_back(ChartTypePanel("GMMA", ChartTypePanels::kGmma, &gmma));
  const PanelContent width = ChartTypePanels::GmmaWidthContent(input);
  panels.push_back(ChartTypePanel("GMMA width", ChartTypePanels::kGmmaWidth, &width));
  panels.push_back(HeikenAshiPanel(input));
  return panels;
}

CrosshairModel CrosshairModel::Take(const ChartInput& input, const CZVView& view) {
  CrosshairModel m;
  const std::vector<PagePanel> panels = ChartPagePanels(input, view);
  if (panels.empty()) return m;
  m.geometry_ = MakeChartGeometry(input);
  const QuoteSeries& q = input.quotes;
  // The bar count is capped at kMaxBars, the same bound LineReach scans within.
  const int visible = std::min(m.geometry_.visibleBars, kMaxBars);
  for (int i = 0; i < visible; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    m.bars_.push_back(
        {q.dates[ii], q.open[ii], q.high[ii], q.low[ii], q.adjClose[ii], q.volume[ii]});
  }
  for (const PagePanel& panel : panels) {
    m.places_.push_back({panel.name, panel.top, panel.bottom});
    // Take adds an entry for every panel, aligned or not, so lines_[k] always matches places_[k].
    std::vector<LineValues>& lines = m.lines_.emplace_back();
    if (!panel.barAligned) continue;
    for (const PanelLine& line : panel.lines) {
      // The copy runs up to the line's oldest non-zero visible value. A reach of 49 copies 50
      // values, and a line with no values (reach -1) copies none.
      const int reach = LineReach(*line.line, visible);
      lines.push_back(
          {line.label, std::vector<double>(line.line->begin(), line.line->begin() + (reach + 1))});
    }
  }
  return m;
}

int CrosshairModel::BarAt(int x) const {
  // Any x right of the grid lies in the label and readout columns, where no bar stands.
  if (bars_.empty() || x > chart::kGridRight) return -1;
  const double spacing = geometry_.spacing;
  // The column distance is rounded to the nearest bar. At spacing 6, x 700 gives 7.5, which rounds
  // to bar 8. x 748 gives -0.5, which rounds to -1 and is rejected below.
  const int bar = static_cast<int>(std::lround((chart::kBarRight - x) / spacing));
  return bar >= 0 && bar < VisibleBars() ? bar : -1;
}

int CrosshairModel::PanelAt(int y) const {
  for (std::size_t k = 0; k < places_.size(); ++k)
    if (y >= places_[k].top && y < places_[k].bottom) return static_cast<int>(k);
  return -1;
}

std::vector<std::string> CrosshairModel::BoxLines(int bar, int panel) const {
  std::vector<std::string> box;
  if (bar < 0 || bar >= VisibleBars()) return box;
  const Bar& b = bars_[static_cast<std::size_t>(bar)];
  box.push_back(b.date);
  box.push_back("O " + FormatValue(b.open) + "  H " + FormatValue(b.high) + "  L " +
                FormatValue(b.low) + "  C " + FormatValue(b.close));
  // A bar with zero volume gets no volume line.
  if (b.volume > 0.0) box.push_back("V " + Format("%.0f", b.volume));
  if (panel < 0 || panel >= static_cast<int>(lines_.size())) return box;
  for (const LineValues& line : lines_[static_cast<std::size_t>(panel)])
    if (bar < static_cast<int>(line.values.size()))
      box.push_back(line.label + "  " + FormatValue(line.values[static_cast<std::size_t>(bar)]));
  return box;
}

}  // namespace tarvex
