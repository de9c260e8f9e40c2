#pragma once
#include <array>
#include <string>

#include "core/Series.h"

namespace tarvex {

class CZorvanDoc;

// Candlestick recognition: names at most one pattern ending on each bar of the analysed series
// (64 rule sets in six recognisers, bullish before bearish, high before medium before low
// reliability) and writes the candle list page of the 28 newest bars.
//
// The per-bar texts point at static UTF-8 literals ("" when the bar has no pattern), so a scan
// allocates nothing.
class CandlestickPane {
 public:
  // Number of newest bars listed on the candle list page.
  static constexpr int kListedBars = 28;
  // Marker value of a bar with a pattern; the chart view turns it into a marker position.
  static constexpr double kMarkValue = 8.0;

  CandlestickPane();

  // The analysis run's entry point: runs the recognition.
  void Compute(CZorvanDoc& doc);

  // Clears the results, computes `avg3`, tests every eligible bar and writes the candle list
  // (during a scan: tests the newest bar only and writes no list).
  void RecognisePatterns(CZorvanDoc& doc);

  // Writes "\CandleList.html" in the data folder (GBK, replaced atomically) and stores its path
  // in `reportPath`. Returns false when the page could not be written; the old page then stays.
  // During a batch run the page is kept and only written by FlushCandleList.
  bool WriteCandleList(CZorvanDoc& doc);
  // Writes the page kept during a batch run, if any (the last analysed symbol's).
  bool FlushCandleList();

  // The page of the newest run, as written (UTF-8; the file holds its GBK form).
  std::string CandleListPage(const CZorvanDoc& doc) const;

  // Opens the candle list page with the system's default handler.
  void ShowCandleList(CZorvanDoc& doc) const;

  std::string reportPath;
  std::array<const char*, kMaxBars> patternName{};
  std::array<const char*, kMaxBars> patternTrend{};
  std::array<const char*, kMaxBars> patternKind{};
  std::array<const char*, kMaxBars> patternReliability{};
  Line avg3{};
  std::array<int, kMaxBars> bullBar{};
  std::array<int, kMaxBars> bearBar{};
  Line bullMark{};
  Line bearMark{};
  double avgBody = 0.0;
  int found = 0;

 private:
  void ClearResults();
  void ComputeAverageCloses(const CZorvanDoc& doc, int n);
  void ScanBars(const CZorvanDoc& doc, int n);
  void RecogniseBar(const CZorvanDoc& doc, int i);

  // The candle list page of the last symbol of a batch run, not yet written.
  std::string deferredPage_;
  bool pageDeferred_ = false;
};

}  // namespace tarvex
