#pragma once
#include <string>

#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"
#include "indicators/Engine.h"

namespace tarvex {

class AnalysisPane;
struct IndicatorSet;

// OBV, PVT and the composites: ITA, the BBI vote of fifteen indicators and the trend tally.
// Runs after the averages, oscillator and flow components, whose signal lists the vote reads.
//
// Every step reads its periods from the document's parameter arrays when it is called, so the
// optimiser can write a candidate and call a single step again. Line steps zero their own lines
// first (except the BBI vote while it is being reused); scan steps only append to their
// SignalList (the caller resets it). No step allocates.
class CompositesPane {
 public:
  // The component's run comes in two parts (ComputeComposites computes the indicators between
  // them): every line, signal list and trend zeroed, then OBV, PVT and ITA computed and scanned;
  void ComputeVolumeAndIta(const AnalysisPane& q);
  // then the BBI vote of the members in `set` and the trend tally.
  void ComputeVote(const AnalysisPane& q, const IndicatorSet& set);

  // On-balance volume and its average over ObvAverage bars.
  void ComputeObv(const AnalysisPane& q);
  // Its crossings of the average; also sets `obvTrend`.
  void ScanObv(const AnalysisPane& q);

  // Price-volume trend and its average over PvtAverage bars.
  void ComputePvt(const AnalysisPane& q);
  // Its crossings of the average; also sets `pvtTrend`.
  void ScanPvt(const AnalysisPane& q);

  // ITA over its T3 period, smoothing window and confirmation window.
  void ComputeIta(const AnalysisPane& q);
  // Turning points of `ita`; sets `itaTrend` unless a side overflows.
  void ScanIta(const AnalysisPane& q) { ScanIta(q, ita); }
  // The same over `line` standing for `ita` (the optimiser scans the lines it keeps for several
  // candidates where they are).
  void ScanIta(const AnalysisPane& q, const Line& line);

  // The BBI vote of the members in `set`, its score and its two averages (BbiShort, BbiLong).
  // While an all-indicator optimisation runs (`set.reuseBbiVote`) the vote and score are rebuilt
  // only for the candidate 1/2; every other candidate reuses the vote already present.
  void ComputeBbi(const AnalysisPane& q, const IndicatorSet& set);
  // Also sets `bbiTrend`.
  void ScanBbi(const AnalysisPane& q);

  // Today's signal totals of eighteen signal lists, the count of rising and falling trend
  // texts and the bullish/bearish fractions.
  void ComputeTrendTally(const IndicatorSet& set);

  Line obv{}, obvMa{};
  Line pvt{}, pvtMa{};
  Line itaT3{}, itaSmooth{}, itaConfirm{}, itaFiltered{}, ita{};
  Line bbiVote{}, bbiShort{}, bbiLong{};
  double bbiScore = 0.0;
  SignalList obvSignals, pvtSignals, itaSignals, bbiSignals;
  const char* obvTrend = kTrendNone;
  const char* pvtTrend = kTrendNone;
  const char* itaTrend = kTrendNone;
  const char* bbiTrend = kTrendNone;

  // The trend tally.
  int buyTodayTotal = 0;
  int sellTodayTotal = 0;
  std::string upCountText;
  std::string downCountText;
  std::string bullPctText;
  std::string bearPctText;

 private:
  void Reset();
  // Steps 2 to 4 of the BBI: the vote of every bar, the score of bar 0 and its damping.
  void BuildBbiVote(const AnalysisPane& q, const IndicatorSet& set);
  // Steps 5 and 6: the two averages of the vote.
  void AverageBbiVote(const AnalysisPane& q);

  // Work series of the ITA steps, kept here so that no step allocates.
  WindowExtremes extremes_;
};

}  // namespace tarvex
