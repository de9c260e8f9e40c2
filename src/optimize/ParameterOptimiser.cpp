#include "optimize/ParameterOptimiser.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>

#include "core/ParameterFields.h"
#include "indicators/Engine.h"
#include "indicators/Formulas.h"
#include "indicators/IndicatorSet.h"
#include "indicators/IndicatorSteps.h"
#include "indicators/Ppo.h"
#include "optimize/BackTest.h"
#include "optimize/ParameterSnapshot.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"

namespace tarvex {

// ---- the fast path ----

// The values of one of a grid's parameters, one lane each, for the formulas that compute all of
// them at once (an unused lane holds 0).
struct AxisLanes {
  int count = 0;
  std::array<int, kLanes> values{};

  // The lane of a value, or -1.
  int Of(int value) const {
    for (int k = 0; k < count; ++k)
      if (values[static_cast<std::size_t>(k)] == value) return k;
    return -1;
  }

  // Takes the first kLanes values of the grid's parameter `axis` that `before` has no lane for
  // (when a grid has more values than one set of lanes holds).
  void Collect(const Grid& grid, std::size_t axis, const AxisLanes* before = nullptr) {
    count = 0;
    values.fill(0);
    ForEachCandidate(grid, [&](const Candidate& c) {
      const int v = c[axis];
      if (count < kLanes && (before == nullptr || before->Of(v) < 0) && Of(v) < 0)
        values[static_cast<std::size_t>(count++)] = v;
    });
  }
};

// The signals of the last walk and what it gave. The walk is a function of the context and the
// signal bars only, so a candidate whose bars equal them (neighbours in a grid often find the
// same signals) scores what the last walk gave without walking again.
struct LastWalk {
  bool valid = false;
  int buyCount = 0, sellCount = 0;
  std::array<int, SignalList::kCapacity> buyBar{}, sellBar{};
  double totalGain = 0.0;
  int tradeCount = 0;

  static int Used(int count) { return SignalList::Used(count); }

  bool Same(const SignalList& list) const {
    return valid && list.buyCount == buyCount && list.sellCount == sellCount &&
           std::equal(buyBar.begin(), buyBar.begin() + Used(buyCount), list.buyBar.begin()) &&
           std::equal(sellBar.begin(), sellBar.begin() + Used(sellCount), list.sellBar.begin());
  }

  void Keep(const SignalList& list, const TradeLedger& ledger) {
    valid = true;
    buyCount = list.buyCount;
    sellCount = list.sellCount;
    std::copy_n(list.buyBar.begin(), Used(buyCount), buyBar.begin());
    std::copy_n(list.sellBar.begin(), Used(sellCount), sellBar.begin());
    totalGain = ledger.totalGain;
    tradeCount = ledger.tradeCount;
  }
};

// Lines and keys kept between the candidates of one grid, allocated once with the optimiser.
struct OptimiserWork {
  BackTestContext context;
  TradeLedger ledger;
  LastWalk lastWalk;
  // Keys of what the cached lines were computed for (-1: nothing yet).
  int key1 = -1, key2 = -1;
  // The line the current candidate's scan reads (ITA, %D, TXI): its lane, or the pane's line.
  const Line* scanned = nullptr;
  // MA lines by period, up to the longest period of the MA grid.
  std::array<Line, 43> maByPeriod{};
  // ITA: T3 of the price (by T3 period), its smoothed stochastic of every smoothing window of
  // the grid (two sets of lanes; `itaSmooth` for a window without a lane) and the one of the
  // current candidate, the grid's confirmation windows with their confirmation stochastics, and
  // the ITA line of each window for the T3 period and window of the current candidate.
  Line itaT3{}, itaSmooth{};
  const Line* itaSmoothNow = nullptr;
  WindowExtremes itaT3Extremes;
  std::array<AxisLanes, 2> itaSmoothWindows;
  std::array<LaneLines, 2> itaSmooths{};
  AxisLanes itaWindows;
  BarLanes itaConfirm{};
  LaneLines itaLines{};
  // Stochastic: the raw stochastic of the window and whether the window was flat, the grid's %D
  // smoothings and the %D of each for the window and %K smoothing of the current candidate.
  Line soRaw{};
  FlatBars soFlat{};
  AxisLanes soSmoothings;
  std::array<double, kLanes> soAlphas{};
  LaneLines soD{};
  WindowExtremes extremes;
  // RSI, CCI, ROC and MFI: the window sums of the line of the kept period.
  WindowSums sums;
  // PPO: the exponential average of the price by period (fast and slow periods alike), up to
  // the longest period of the PPO grid.
  std::array<Line, 20> priceEmaByPeriod{};
  // Whether the grid's line that no searched parameter changes (the TXI's input average, the
  // EFI's force) is computed.
  bool inputReady = false;
  // TXI: the grid's third gains and the filter of each for the first two gains of the current
  // candidate.
  AxisLanes txiGammas;
  std::array<double, kLanes> txiGammaGains{};
  LaneLines txiLines{};

  // Forgets every cached line: a new grid starts.
  void Forget() {
    key1 = key2 = -1;
    inputReady = false;
  }
};

namespace {

int Bars(const OptimiserInput& in) {
  return UsableBars(in.quotes.barCount);
}

// The lanes of the grid's third parameter were computed for the first two parameters of the
// last candidate: the candidate's lane, or nullptr for a value without a lane (a grid with more
// values than lanes).
const Line* LaneOf(OptimiserWork& w, const Candidate& c, const AxisLanes& lanes,
                   const LaneLines& lines) {
  w.key1 = c[0];
  w.key2 = c[1];
  const int lane = lanes.Of(c[2]);
  return lane >= 0 ? &lines[static_cast<std::size_t>(lane)] : nullptr;
}

// Each fast step recomputes one indicator's lines for a candidate already written into the
// parameter arrays, reusing the lines that earlier candidates of the grid computed and that this
// one does not change: the lines end exactly as the row's lines step leaves them, and the row's
// scan follows (or a scan of the same lines where the fast step keeps them).

// Every MA line of the grid's periods, computed once per grid.
void PrepareMa(const OptimiserInput& in, OptimiserWork& w) {
  const AnalysisPane& q = in.quotes;
  for (int p = 1; p < static_cast<int>(w.maByPeriod.size()); ++p)
    MovingAverageLine(q.adjClose, Bars(in), p, SimpleAverages(q),
                      w.maByPeriod[static_cast<std::size_t>(p)]);
}

void FastMa(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  AveragesPane& av = in.indicators.averages;
  av.ma[0] = w.maByPeriod[static_cast<std::size_t>(c[0])];
  av.ma[1] = w.maByPeriod[static_cast<std::size_t>(c[1])];
}

// Every confirmation window of the grid gets a lane with its confirmation stochastic, and
// every smoothing window a lane of the smoothers.
void PrepareIta(const OptimiserInput& in, OptimiserWork& w) {
  const Grid& grid = RowOf(IndicatorId::Ita).grid;
  w.itaSmoothWindows[0].Collect(grid, 1);
  w.itaSmoothWindows[1].Collect(grid, 1, &w.itaSmoothWindows[0]);
  w.itaWindows.Collect(grid, 2);
  for (std::size_t k = 0; k < kLanes; ++k) {
    const int v = w.itaWindows.values[k];
    Line confirm{};
    if (v > 0) ClampedStochastic(Bars(in) - v, v, in.quotes.adjClose, w.extremes, confirm);
    for (std::size_t b = 0; b < confirm.size(); ++b) w.itaConfirm[b][k] = confirm[b];
  }
}

// The smoothed stochastic of the T3 for window u: its lane, or computed alone.
const Line& ItaSmoothOf(OptimiserWork& w, int s, int u) {
  for (std::size_t set = 0; set < w.itaSmoothWindows.size(); ++set)
    if (const int lane = w.itaSmoothWindows[set].Of(u); lane >= 0)
      return w.itaSmooths[set][static_cast<std::size_t>(lane)];
  StochasticSmoother(s - u, u, kItaSmootherWeight, w.itaT3, w.extremes, w.itaSmooth);
  return w.itaSmooth;
}

// The T3 depends on the first parameter only; so do its smoothed stochastics, which are computed
// for every smoothing window (the second) together. The ITA lines of every confirmation window
// (the third) are filtered together once the first two are known.
void FastIta(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  const AnalysisPane& q = in.quotes;
  const int n = Bars(in);
  const int t = c[0], u = c[1], v = c[2];
  if (t != w.key1) {
    T3Filter(n - t, t, kItaVolumeFactor, q.adjClose, w.itaT3);
    // The smoothing windows rise through the sets of lanes: their extremes are widened.
    w.itaT3Extremes.Forget();
    for (std::size_t set = 0; set < w.itaSmoothWindows.size(); ++set)
      StochasticSmoothers(n - t, w.itaSmoothWindows[set].values, w.itaSmoothWindows[set].count,
                          kItaSmootherWeight, w.itaT3, w.itaT3Extremes, w.itaSmooths[set]);
    w.key2 = -1;
  }
  if (t != w.key1 || u != w.key2) {
    w.itaSmoothNow = &ItaSmoothOf(w, n - t, u);
    ItaFilters(n, t, u, w.itaWindows.values, *w.itaSmoothNow, w.itaConfirm, w.itaLines);
  }
  // The scan reads the candidate's lane where it is.
  w.scanned = LaneOf(w, c, w.itaWindows, w.itaLines);
  if (w.scanned) return;
  CompositesPane& co = in.indicators.composites;
  ClampedStochastic(n - v, v, q.adjClose, w.extremes, co.itaConfirm);
  ItaFilter(n, t, u, v, *w.itaSmoothNow, co.itaConfirm, co.itaFiltered, co.ita);
  w.scanned = &co.ita;
}

void ScanFastIta(OptimiserInput& in, const OptimiserWork& w) {
  in.indicators.composites.itaSignals.Reset();
  in.indicators.composites.ScanIta(in.quotes, *w.scanned);
}

// Every %D smoothing of the grid gets a lane.
void PrepareSo(const OptimiserInput&, OptimiserWork& w) {
  w.soSmoothings.Collect(RowOf(IndicatorId::So).grid, 2);
  for (std::size_t k = 0; k < kLanes; ++k) w.soAlphas[k] = EmaAlpha(w.soSmoothings.values[k]);
}

// The raw stochastic depends on the window only, %K on the window and its smoothing; the %D of
// every smoothing (the third parameter) is computed together once %K is known. %J is not
// scanned: the last candidate's recomputation leaves it.
void FastSo(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  OscillatorsPane& os = in.indicators.oscillators;
  const int seed = Bars(in) - c[0] + 1;
  if (c[0] != w.key1) {
    RawStochastic(in.quotes.adjClose, c[0], seed - 1, w.extremes, w.soRaw, w.soFlat);
    w.key2 = -1;
  }
  if (c[0] != w.key1 || c[1] != w.key2) {
    SmoothStochasticK(seed, EmaAlpha(c[1]), w.soRaw, w.soFlat, os.stochK);
    SmoothStochasticDs(seed, w.soAlphas, w.soSmoothings.count, os.stochK, w.soFlat, w.soD);
  }
  // The scan reads the candidate's lane where it is.
  w.scanned = LaneOf(w, c, w.soSmoothings, w.soD);
  if (w.scanned) return;
  SmoothStochasticD(seed, EmaAlpha(c[2]), os.stochK, w.soFlat, os.stochD, os.stochJ);
  w.scanned = &os.stochD;
}

void ScanFastSo(OptimiserInput& in, const OptimiserWork& w) {
  OscillatorsPane& os = in.indicators.oscillators;
  os.soSignals.Reset();
  os.ScanStochastic(in.quotes, *w.scanned);
}

// RSI, CCI, ROC and MFI: the line depends on its period (the first parameter) only. A new
// period computes the line and its average whole; a kept one recomputes only the average, from
// the line's window sums, which grow with the averages the grid tries in rising order.
template <class Whole, class Average>
void AverageAgainWhenPeriodKept(OptimiserWork& w, const Candidate& c, Whole whole,
                                Average average) {
  if (c[0] != w.key1) {
    whole();
    w.sums.Forget();
  } else {
    average();
  }
  w.key1 = c[0];
}

void FastRsi(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  OscillatorsPane& os = in.indicators.oscillators;
  AverageAgainWhenPeriodKept(
      w, c, [&] { os.ComputeRsi(in.quotes); },
      [&] { SmaOfSeries(Bars(in) - c[0] - c[1], c[1], os.rsi, os.rsiMa, &w.sums); });
}

void FastCci(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  FlowPane& fl = in.indicators.flow;
  if (Bars(in) <= FlowPane::kCciMinBars) return;
  AverageAgainWhenPeriodKept(
      w, c, [&] { fl.ComputeCci(in.quotes); },
      [&] { AverageCci(Bars(in), c[0], c[1], fl.cci, fl.cciMa, &w.sums); });
}

// Every exponential average of the price the PPO grid's periods need, computed once per grid.
void PreparePpo(const OptimiserInput& in, OptimiserWork& w) {
  for (std::size_t p = 1; p < w.priceEmaByPeriod.size(); ++p) {
    Line& average = w.priceEmaByPeriod[p];
    average.fill(0.0);
    const int period = static_cast<int>(p);
    SeededEma(Bars(in) - 1 - period, period, in.quotes.adjClose, average);
  }
}

// The PPO line depends on the fast and slow periods (the first two parameters), its signal line
// on all three.
void FastPpo(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  PpoResult& ppo = in.indicators.ppo;
  const int n = Bars(in);
  const auto cached = static_cast<int>(w.priceEmaByPeriod.size());
  if (c[0] >= cached || c[1] >= cached) {  // a period past the cached averages
    ppo.ComputeLines(in.quotes);
    w.key1 = w.key2 = -1;
    return;
  }
  if (c[0] != w.key1 || c[1] != w.key2)
    PpoLine(n, c[1], w.priceEmaByPeriod[static_cast<std::size_t>(c[0])],
            w.priceEmaByPeriod[static_cast<std::size_t>(c[1])], ppo.line);
  w.key1 = c[0];
  w.key2 = c[1];
  PpoSignalLine(n, c[1], c[2], ppo.line, ppo.signal, ppo.hist);
}

// Every third gain of the grid gets a lane.
void PrepareTxi(const OptimiserInput&, OptimiserWork& w) {
  w.txiGammas.Collect(RowOf(IndicatorId::Txi).grid, 2);
  for (std::size_t k = 0; k < kLanes; ++k)
    w.txiGammaGains[k] = DecodeTxiGains(0, 0, w.txiGammas.values[k]).gamma;
}

// The input average depends on none of the searched gains: computed once. The filters of every
// third gain are run together once the first two gains are known.
void FastTxi(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  OscillatorsPane& os = in.indicators.oscillators;
  if (!w.inputReady) {
    os.ComputeTxi(in.quotes);
    w.inputReady = true;
  }
  if (c[0] != w.key1 || c[1] != w.key2)
    TrackingFilters(TxiFilterStart(in.quotes), TxiGainsOf(in.quotes), w.txiGammaGains,
                    w.txiGammas.count, os.txiInput, w.txiLines);
  // The scan reads the candidate's lane where it is.
  w.scanned = LaneOf(w, c, w.txiGammas, w.txiLines);
  if (w.scanned) return;
  os.FilterTxiInput(in.quotes);
  w.scanned = &os.txi;
}

void ScanFastTxi(OptimiserInput& in, const OptimiserWork& w) {
  in.indicators.oscillators.txiSignals.Reset();
  in.indicators.oscillators.ScanTxi(in.quotes, *w.scanned);
}

void FastRoc(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  OscillatorsPane& os = in.indicators.oscillators;
  AverageAgainWhenPeriodKept(
      w, c, [&] { os.ComputeRoc(in.quotes); },
      [&] { AverageRoc(Bars(in), c[0], c[1], os.roc, os.rocMa, &w.sums); });
}

void FastMfi(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  FlowPane& fl = in.indicators.flow;
  AverageAgainWhenPeriodKept(
      w, c, [&] { fl.ComputeMfi(in.quotes); },
      [&] { AverageMfi(Bars(in), c[0], c[1], fl.mfi, fl.mfiMa, &w.sums); });
}

// The force depends on no parameter and is computed once; its average depends on the first
// period (and is 0 while the second is below one bar), the signal line on both.
void FastEfi(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  FlowPane& fl = in.indicators.flow;
  if (!w.inputReady) {
    fl.ComputeEfiForce(in.quotes);
    w.inputReady = true;
  }
  const bool usable = FlowPane::EfiPeriodsUsable(in.quotes);
  if (c[0] != w.key1 || !usable) fl.AverageEfiForce(in.quotes);
  w.key1 = usable ? c[0] : -1;
  fl.ComputeEfiSignal(in.quotes);
}

// The %R line depends on the window only; the levels only move the scan.
void FastWms(OptimiserInput& in, OptimiserWork& w, const Candidate& c) {
  OscillatorsPane& os = in.indicators.oscillators;
  if (c[0] != w.key1) os.ComputeWms(in.quotes);
  w.key1 = c[0];
}

using FastLines = void (*)(OptimiserInput&, OptimiserWork&, const Candidate&);

struct FastPath {
  IndicatorId id;
  FastLines lines;
  void (*prepare)(const OptimiserInput&, OptimiserWork&);
  // The scan of lines the fast step leaves outside the pane (nullptr: the row's scan).
  void (*scan)(OptimiserInput&, const OptimiserWork&) = nullptr;
};

// The indicators whose candidates can reuse lines; the others are recomputed whole.
constexpr FastPath kFastPaths[] = {
    {IndicatorId::Ma, FastMa, PrepareMa},
    {IndicatorId::Ita, FastIta, PrepareIta, ScanFastIta},
    {IndicatorId::So, FastSo, PrepareSo, ScanFastSo},
    {IndicatorId::Rsi, FastRsi, nullptr},
    {IndicatorId::Cci, FastCci, nullptr},
    {IndicatorId::Txi, FastTxi, PrepareTxi, ScanFastTxi},
    {IndicatorId::Roc, FastRoc, nullptr},
    {IndicatorId::Mfi, FastMfi, nullptr},
    {IndicatorId::Efi, FastEfi, nullptr},
    {IndicatorId::Wms, FastWms, nullptr},
    {IndicatorId::Ppo, FastPpo, PreparePpo},
};

// Scans a signal list for walks over `window` bars while it lives.
class WalkWindow {
 public:
  WalkWindow(SignalList& list, int window) : list_(list) { list_.walkWindow = window; }
  ~WalkWindow() { list_.walkWindow = SignalList::kWholeSeries; }
  WalkWindow(const WalkWindow&) = delete;
  WalkWindow& operator=(const WalkWindow&) = delete;

 private:
  SignalList& list_;
};

using SteadyClock = std::chrono::steady_clock;

double Nanoseconds(SteadyClock::duration d) {
  return std::chrono::duration<double, std::nano>(d).count();
}

const FastPath* FastPathOf(IndicatorId id) {
  for (const FastPath& path : kFastPaths)
    if (path.id == id) return &path;
  return nullptr;
}

}  // namespace

// ---- the optimiser ----

ParameterOptimiser::ParameterOptimiser() : work_(std::make_unique<OptimiserWork>()) {}
ParameterOptimiser::~ParameterOptimiser() = default;

void ParameterOptimiser::Prepare(OptimiserInput& in) {
  PrepareBackTest(in.quotes, in.choices, work_->context);
  work_->lastWalk.valid = false;  // a new context walks anew
}

void ParameterOptimiser::Score(const OptimiserInput& in, IndicatorId id, int p1, int p2, int p3,
                               int p4) {
  LastWalk& last = work_->lastWalk;
  const SignalList& signals = SignalsOf(in.indicators, id);
  if (!last.Same(signals)) {
    WalkTrades(work_->context, signals, work_->ledger);
    last.Keep(signals, work_->ledger);
  }
  const double gain = last.totalGain;
  const int trades = last.tradeCount;
  const double score = (in.choices.performanceMode == 0 || trades == 0) ? gain : gain / trades;
  if (scoreTrace) scoreTrace->push_back(score);
  if (score > bestScore) {
    bestScore = score;
    bestParams[0] = p1;
    bestParams[1] = p2;
    bestParams[2] = p3;
    bestParams[3] = p4;
  }
}

void ParameterOptimiser::EvaluateCandidate(OptimiserInput& in, IndicatorId id, int p1, int p2, int p3,
                                           int p4) {
  Prepare(in);
  Score(in, id, p1, p2, p3, p4);
}

void WriteCandidate(AnalysisPane& q, IndicatorId id, const Candidate& candidate) {
  const Grid& grid = RowOf(id).grid;
  for (int k = 0; k < grid.axisCount; ++k)
    SetParamValue(q, grid.axes[static_cast<std::size_t>(k)].field,
                  candidate[static_cast<std::size_t>(k)]);
}

void ParameterOptimiser::EvaluateGrid(OptimiserInput& in, IndicatorId id, CandidateEvaluation how) {
  OptimiserWork& w = *work_;
  const IndicatorRow& row = RowOf(id);
  const FastPath* fast = how == CandidateEvaluation::Fast ? FastPathOf(id) : nullptr;
  w.Forget();
  if (fast && fast->prepare) fast->prepare(in, w);
  // The fast scans stop where the walk stops reading; the list is whole again afterwards.
  const WalkWindow window(SignalsOf(in.indicators, id),
                          fast ? w.context.window : SignalList::kWholeSeries);
  const auto number = static_cast<std::size_t>(Number(id));
  ForEachCandidate(row.grid, [&](const Candidate& c) {
    const auto start = gridTimes ? SteadyClock::now() : SteadyClock::time_point{};
    WriteCandidate(in.quotes, id, c);
    if (fast) {
      fast->lines(in, w, c);
      if (fast->scan)
        fast->scan(in, w);
      else
        StepsOf(id).scan(in.quotes, in.indicators);
    } else {
      Recompute(in.quotes, in.indicators, id);
    }
    const auto recomputed = gridTimes ? SteadyClock::now() : SteadyClock::time_point{};
    Score(in, id, c[0], c[1], c[2], 0);
    if (gridTimes) {
      gridTimes->recomputeNs[number] += Nanoseconds(recomputed - start);
      gridTimes->backTestNs[number] += Nanoseconds(SteadyClock::now() - recomputed);
    }
  });
}

void ParameterOptimiser::OptimiseIndicator(OptimiserInput& in, IndicatorId id,
                                           CandidateEvaluation how) {
  const IndicatorRow& row = RowOf(id);
  if (row.grid.axisCount == 0) return;  // not an optimised indicator
  bestScore = row.grid.startScore;
  Prepare(in);
  EvaluateGrid(in, id, how);
  if (how == CandidateEvaluation::Fast) {
    // Leave the lines and signals exactly as the components compute the last candidate: the
    // BBI vote of a later grid reads these signal lists.
    Candidate last{};
    ForEachCandidate(row.grid, [&](const Candidate& c) { last = c; });
    WriteCandidate(in.quotes, id, last);
    Recompute(in.quotes, in.indicators, id);
  }
  WriteCandidate(in.quotes, id, {bestParams[0], bestParams[1], bestParams[2]});
  optimised[static_cast<std::size_t>(Number(id))] = true;
}

namespace {

// A parameter's text as an optimisation publishes it (padded; the blanks go afterwards). The
// WMS levels are negative; the TXI's third gain and input period are shown in full.
std::string PublishedText(Param p, double value) {
  if (p == Param::WmsLower || p == Param::WmsUpper) return Format("%6d", static_cast<int>(value));
  if (p == Param::TxiGamma || p == Param::TxiInputPeriod) return Format("%6g", value);
  if (FieldOf(p).storage == ParamStorage::Real) return Format("%6.3g", value);
  return Format("%6u", static_cast<unsigned>(static_cast<int>(value)));
}

}  // namespace

bool OptimisablePrices(const AnalysisPane& q) {
  for (int i = 1; i <= 9; ++i) {
    const double close = q.adjClose[static_cast<std::size_t>(i)];
    if (close <= 0 || close > 1000000) return false;
  }
  return true;
}


bool OptimiseIndicators(ParameterOptimiser& opt, OptimiserInput& in,
                        const IndicatorSelection& selected, UserInterface& ui,
                        CandidateEvaluation how) {
  AnalysisPane& q = in.quotes;
  const ParameterSnapshot loaded(q);
  bool cancelled = false;
  opt.bestParams.fill(0);
  opt.results.Clear();
  opt.optimised.fill(false);
  const bool volumeOn = in.indicators.volumeIndicatorsOn;
  ui.SetProgressRange(volumeOn ? 20 : 16);
  for (IndicatorId id : kRunOrder) {
    if ((cancelled = ui.Cancelled())) break;
    if (RowOf(id).volumeBased && !volumeOn) continue;
    if (selected[static_cast<std::size_t>(Number(id))]) opt.OptimiseIndicator(in, id, how);
    ui.StepProgress();
  }
  // A cancelled run ends as a run without a selected indicator does: with the parameters it
  // found.
  if (cancelled) {
    loaded.Restore(q);
    opt.optimised.fill(false);
  }
  return !cancelled;
}

void PublishOptimalParameters(ParameterOptimiser& opt, AnalysisPane& q,
                              const BackTestSummary& btSummary, const BackTestHeader& header,
                              const std::string& symbol) {
  for (int r = 0; r < OptimalResults::kRows; ++r) {
    const auto& summary = btSummary[static_cast<std::size_t>(r)];
    OptimalResults::Row& row = opt.results.rows[static_cast<std::size_t>(r)];
    row.indicator = summary[0];
    row.totalGain = summary[1];
    row.trades = summary[2];
  }
  for (int f = 0; f < kParameterSetFields; ++f) {
    const Param p = static_cast<Param>(f);
    if (FieldOf(p).storage == ParamStorage::Text) continue;
    ParamText(q, p) = PublishedText(p, ParamValue(q, p));
  }
  for (auto& t : q.textParams1) t = RemoveChar(t, ' ');
  for (int number = 0; number < kBackTestedIndicators; ++number) {
    if (!opt.optimised[static_cast<std::size_t>(number)]) continue;
    const auto id = static_cast<IndicatorId>(number);
    OptimalResults::Row& row = opt.results.rows[static_cast<std::size_t>(SummaryRowOf(id))];
    const Grid& grid = RowOf(id).grid;
    const auto publish = [&](int k, Param field) {
      row.parameters[static_cast<std::size_t>(k)] = ParamText(q, field);
    };
    for (int k = 0; k < grid.axisCount; ++k)
      publish(k, grid.axes[static_cast<std::size_t>(k)].field);
    if (grid.alsoPublishes) publish(grid.axisCount, *grid.alsoPublishes);
  }
  opt.results.symbol = symbol;
  opt.results.quotes = header.quotes;
  opt.results.prices = header.price;
  opt.results.side = header.side;
}

}  // namespace tarvex
