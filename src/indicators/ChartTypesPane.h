#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {

class AnalysisPane;

// What the chart types' labels need to know of a series beyond its bars: whether its dates are
// intraday times (the EquiVolume units then carry them as axis labels), and whether its bars are
// days or weeks (the units and the Point and Figure columns then carry month labels).
struct SeriesLabels {
  bool intraday = false;
  bool monthLabels = false;
};

// The labels of a series of the time frame `timeFrame` (the Options' text): month labels for
// daily and weekly bars that were not read from an intraday file.
SeriesLabels LabelsFor(std::string_view timeFrame, bool intradayFile);

// The data of five special chart types: EquiVolume (boxes whose width follows volume, with the
// averages SL1 and SL2 over the volume units), Point and Figure (columns of X and O cells), T3
// and T3 of T3, the twelve GMMA averages with their short- and long-term widths, and
// Heiken-Ashi candles with their body DiffCO. None of the four signal lists adds to a score.
// Parameters come from the ExtraParameters (core/ExtraParameterFields.h).
//
// EquiVolume units and Point and Figure cells have their own index spaces: unit 0 is the
// newest unit, cell 0 the last cell written.
//
// A parameter outside its meaningful range leaves its chart type empty instead of reading or
// writing out of bounds: bars per box or an average factor below 1, a box percentage that is
// not a positive number, a reversal count below 1, a period below 1 or above the 400-bar
// capacity, a volume factor that is not finite. The step comments say what each one leaves.
class ChartTypesPane {
 public:
  static constexpr int kMaxBoxes = kMaxBars;
  static constexpr int kMaxUnits = 3000;
  // Units appended beyond this count are dropped (the boxes still count them).
  static constexpr int kUnitLimit = 2981;
  static constexpr int kMaxLabels = 100;
  static constexpr int kMaxCells = 800;
  static constexpr int kGmmaLines = 12;

  ChartTypesPane();

  // Resets every result, then runs the steps below in this order; the month labels of the
  // EquiVolume units only for daily and weekly data not read from an intraday file.
  void Compute(const AnalysisPane& q, const SeriesLabels& labels);

  void ComputeEquiVolume(const AnalysisPane& q, bool intraday);
  void ScanEquiVolume();
  void LabelEquiVolume();
  void ComputePointFigure(const AnalysisPane& q, bool monthLabels);
  void ComputeT3(const AnalysisPane& q);
  void ScanT3(const AnalysisPane& q);
  void ComputeGmma(const AnalysisPane& q);
  void ScanGmma(const AnalysisPane& q);
  void ComputeHeikenAshi(const AnalysisPane& q);
  void ScanHeikenAshi(const AnalysisPane& q);

  // ---- EquiVolume ----
  std::array<int, kMaxBoxes> evBoxUnits{};  // width of box k in volume units
  std::array<double, kMaxBoxes> evBoxOpen{}, evBoxHigh{}, evBoxLow{}, evBoxClose{};
  std::array<double, kMaxUnits> evUnitClose{};    // close of the box each unit belongs to
  std::array<std::string, kMaxUnits> evUnitDate;  // date text of the bar each unit comes from
  std::array<double, kMaxUnits> evSl1{}, evSl2{};
  std::array<std::string, kMaxLabels> evLabelText;
  std::array<int, kMaxLabels> evLabelUnit{};
  // How many units and labels are stored (readers may also stop at the first empty text).
  int evUnitCount = 0;
  int evLabelCount = 0;
  SignalListN<400> evSignals;  // SL1/SL2 crossings, in unit indices
  const char* evTrend = kTrendNone;

  // ---- Point and Figure ----
  std::array<std::string, kMaxCells> pfMark;  // "X", "O", a time label, or empty
  std::array<double, kMaxCells> pfPrice{};
  std::array<int, kMaxCells> pfColumn{};  // -1 for an empty cell

  // ---- T3 ----
  Line t3{}, t3OfT3{};
  SignalList t3Signals;
  const char* t3Trend = kTrendNone;

  // ---- GMMA ----
  std::array<Line, kGmmaLines> gmma{};
  Line gmmaStwT3{}, gmmaLtw{};
  SignalList gmmaSignals;
  const char* gmmaTrend = kTrendNone;

  // ---- Heiken-Ashi ----
  Line haOpen{}, haHigh{}, haLow{}, haClose{};
  Line diffCo{}, diffCoT3{};
  SignalList haSignals;
  const char* haTrend = kTrendNone;

 private:
  void ResetAll();
  void ResetEquiVolume();
  void ClearCells();
  void AppendLabel(int unit, const char* text, std::size_t length);
  void MovePointFigureCells(int pos);
};

}  // namespace tarvex
