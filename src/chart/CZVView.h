#pragma once
#include <array>
#include <optional>

#include "chart/ChartGeometry.h"
#include "chart/IndicatorPanels.h"
#include "platform/DialogModel.h"

namespace tarvex {

class Canvas;
struct ChartInput;
class UserInterface;

// The chart view of an analysis: one long page with the quote header, the price panels, the
// volume panel, the indicator panels and the readout column, or, in display mode 1, a plain
// quote table. It computes nothing; it paints the ChartInput it is handed. The window that
// shows it (desktop) or the file it is written to (command line) supplies the canvas and reads
// the scroll size and the scroll position back.
class CZVView {
 public:
  static constexpr int kLowerOffset = chart::kLowerOffset;

  // Sets the scroll size of the chart page.
  void OnInitialUpdate();

  // Paints the chart page of `input` (nothing while it holds fewer than 3 bars); a scroll
  // request moves the scroll position to the right part of the page.
  void Paint(const ChartInput& input, Canvas& canvas);

  // The print-selection dialog: seven check boxes, all unticked.
  static DialogModel PrintSelectionModel();
  // Starts a print job: shows the selection and, on OK, copies the boxes into the compact and
  // group flags. Returns the dialog's answer.
  bool OnPreparePrinting(UserInterface& ui);
  // Ends a print job: printing, compact and the group flags back to 0.
  void OnEndPrinting();

  // Which indicator panels a paint of `visible` bars shows.
  PanelSelection SelectPanels(const ChartInput& input, int visible) const;

  // Bars drawn by the latest paint.
  int visibleBars = 0;
  const int lowerOffset = kLowerOffset;
  int printing = 0;
  int compact = 0;
  // By PrintGroup: OBV/PVT, WMS/PPO/MFI, ITA (not read by the paint), MACD/SO/RSI, ROC/EFI,
  // CCI/DMI/TXI.
  std::array<int, 6> groupFlags{};

  // The page's scroll size and the position the view was last asked to scroll to.
  int scrollWidth = chart::kPageWidth;
  int scrollHeight = chart::kPageHeight;
  int scrollX = 0;
  int scrollY = 0;

 private:
  ChartGeometry GeometryFor(const ChartInput& input) const;
  // Whether a panel of `group` is drawn: always on screen, when printing only if its group is
  // ticked; a panel without a group always.
  bool Printed(const std::optional<PrintGroup>& group) const;
  void PaintChartPage(const ChartInput& input, Canvas& canvas, const ChartGeometry& geometry);
  void PaintQuoteTable(const ChartInput& input, Canvas& canvas);
};

// The quote header of the chart page: captions, the newest quote (from the live snapshot when
// one was loaded with delayed quotes, else from the series), the day's total signal counts and
// the four header rules.
void PaintQuoteHeader(const ChartInput& input, Canvas& canvas);

// The print-selection check boxes, in the order of the dialog.
inline constexpr std::array<const char*, 7> kPrintSelectionFields = {
    "ma-bb", "obv-pvt", "wms-ppo-mfi", "ita-vol", "macd-so-rsi", "roc-efi", "cci-dmi-txi"};

}  // namespace tarvex
