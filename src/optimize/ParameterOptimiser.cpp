#include "optimize/ParameterOptimiser.h"

#include <algorithm>
#include <initializer_list>

#include "core/CZorvanDoc.h"
#include "indicators/Engine.h"
#include "optimize/BackTest.h"
#include "platform/Text.h"
#include "platform/UserInterface.h"
#include "settings/FilePaths.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

// ---- the grids ----

// Every value of the closed ranges (from, to, step), in order.
std::vector<int> Values(std::initializer_list<std::array<int, 3>> ranges) {
  std::vector<int> values;
  for (const auto& r : ranges)
    for (int v = r[0]; v <= r[1]; v += r[2]) values.push_back(v);
  return values;
}

struct Grids {
  std::vector<int> maFast = Values({{1, 16, 1}, {18, 40, 2}});
  std::vector<int> maSlow = Values({{2, 16, 1}, {18, 42, 2}});
  std::vector<int> ita1 = Values({{1, 7, 1}, {8, 38, 10}, {50, 50, 1}, {75, 100, 25}});
  std::vector<int> ita2 = Values({{3, 11, 1}, {12, 40, 2}});
  std::vector<int> ita3 = Values({{4, 8, 1}, {10, 30, 2}});
  std::vector<int> soPeriod = Values({{3, 14, 1}, {16, 30, 2}});
  std::vector<int> soK = Values({{1, 9, 1}, {11, 17, 2}});
  std::vector<int> soD = Values({{3, 9, 1}, {11, 17, 2}});
  std::vector<int> rsiPeriod = Values({{4, 14, 1}, {16, 28, 2}});
  std::vector<int> rsiMa = Values({{2, 14, 1}, {16, 20, 2}});
  std::vector<int> cciPeriod = Values({{4, 29, 1}});
  std::vector<int> cciMa = Values({{3, 19, 1}});
  std::vector<int> dmiPeriod = Values({{3, 14, 1}, {16, 28, 2}});
  std::vector<int> txi1 = Values({{920, 980, 20}, {1030, 1330, 50}});
  std::vector<int> txi2 = Values({{500, 800, 100}, {1100, 3800, 300}});
  std::vector<int> txi3 = Values({{1200, 5200, 500}});
  // ROC, EFI and MFI share their grids.
  std::vector<int> flowPeriod = Values({{4, 14, 1}, {16, 30, 2}});
  std::vector<int> flowMa = Values({{3, 9, 1}, {11, 17, 2}});
  std::vector<int> wmsPeriod = Values({{4, 11, 1}, {13, 37, 2}});
  std::vector<int> wmsFirst = Values({{-95, -50, 3}});
  std::vector<int> ppoFastSignal = Values({{2, 14, 2}});
  std::vector<int> obvMa = Values({{2, 39, 1}});
  std::vector<int> pvtMa = Values({{4, 39, 1}});
};

const Grids& TheGrids() {
  static const Grids grids;
  return grids;
}

// MACD periods are searched more finely below 10 bars: the value v below 10, 2v - 9 from 10.
int MacdValue(int v) {
  return v < 10 ? v : 2 * v - 9;
}

// Calls f(p1, p2, p3, p4) for every candidate of an indicator's grid, in nested loop order.
template <class F>
void ForEachCandidate(int indicator, F&& f) {
  const Grids& g = TheGrids();
  switch (indicator) {
    case kOptMa:
      for (int fast : g.maFast)
        for (int slow : g.maSlow)
          if (fast < slow) f(fast, slow, 0, 0);
      break;
    case kOptIta:
      for (int a : g.ita1)
        for (int b : g.ita2)
          for (int c : g.ita3) f(a, b, c, 0);
      break;
    case kOptMacd:
      // The fast period's range depends on the slow one, so the slow period is the outer loop.
      for (int s = 4; s <= 23; ++s) {
        const int slow = MacdValue(s);
        for (int v = 3; v <= std::min(slow, 15) - 1; ++v) {
          const int fast = MacdValue(v);
          if (fast < slow) f(fast, slow, 0, 0);
        }
      }
      break;
    case kOptSo:
      for (int w : g.soPeriod)
        for (int k : g.soK)
          for (int d : g.soD) f(w, k, d, 0);
      break;
    case kOptRsi:
      for (int p : g.rsiPeriod)
        for (int a : g.rsiMa) f(p, a, 0, 0);
      break;
    case kOptCci:
      for (int p : g.cciPeriod)
        for (int a : g.cciMa) f(p, a, 0, 0);
      break;
    case kOptDmi:
      for (int p : g.dmiPeriod) f(p, 0, 0, 0);
      break;
    case kOptTxi:
      for (int a : g.txi1)
        for (int b : g.txi2)
          for (int c : g.txi3) f(a, b, c, 0);
      break;
    case kOptRoc:
    case kOptEfi:
    case kOptMfi:
      for (int p : g.flowPeriod)
        for (int a : g.flowMa) f(p, a, 0, 0);
      break;
    case kOptWms:
      for (int p : g.wmsPeriod)
        for (int first : g.wmsFirst) f(p, first, -100 - first, 0);
      break;
    case kOptPpo:
      for (int fast : g.ppoFastSignal)
        for (int slow = fast + 1; slow <= 19; slow += 2)
          for (int signal : g.ppoFastSignal) f(fast, slow, signal, 0);
      break;
    case kOptObv:
      for (int p : g.obvMa) f(p, 0, 0, 0);
      break;
    case kOptPvt:
      for (int p : g.pvtMa) f(p, 0, 0, 0);
      break;
    default:
      for (int a = 1; a <= 14; ++a)
        for (int b = a + 1; b <= 19; ++b) f(a, b, 0, 0);
      break;
  }
}

// The ParameterSet fields of each indicator's grid, in grid order (-1: none).
constexpr std::array<std::array<int, 4>, 16> kGridFields = {{
    {0, 1, -1, -1},    // MA
    {34, 35, 36, -1},  // ITA
    {10, 11, -1, -1},  // MACD
    {13, 17, 46, -1},  // SO
    {14, 15, -1, -1},  // RSI
    {18, 19, -1, -1},  // CCI
    {20, -1, -1, -1},  // DMI
    {21, 22, 39, -1},  // TXI
    {23, 24, -1, -1},  // ROC
    {25, 31, -1, -1},  // EFI
    {26, 27, 28, -1},  // WMS
    {42, 43, 44, -1},  // PPO
    {29, 30, -1, -1},  // MFI
    {32, -1, -1, -1},  // OBV
    {33, -1, -1, -1},  // PVT
    {37, 38, -1, -1},  // BBI
}};

// Where a ParameterSet field lives in memory: fields 0..33 in intParams at the same index,
// 40..44 at 35..39, 46 at 40; fields 34..39 in realParams at 0..5 and 45 at 6.
bool FieldIsReal(int field) {
  return (field >= 34 && field <= 39) || field == 45;
}
int FieldSlot(int field) {
  if (field <= 33) return field;
  if (field <= 39) return field - 34;
  if (field <= 44) return field - 5;
  if (field == 45) return 6;
  return 40;
}

void WriteField(AnalysisPane& q, int field, int value) {
  if (field < 0) return;
  const auto slot = static_cast<std::size_t>(FieldSlot(field));
  if (FieldIsReal(field))
    q.realParams[slot] = value;
  else
    q.intParams[slot] = value;
}

double ReadField(const AnalysisPane& q, int field) {
  const auto slot = static_cast<std::size_t>(FieldSlot(field));
  return FieldIsReal(field) ? q.realParams[slot] : q.intParams[slot];
}

// ---- straightforward recomputation with the components' own steps ----

void RecomputeWithComponents(CZorvanDoc& doc, int indicator) {
  const int n = UsableBars(doc.quotes.barCount);
  AveragesPane& av = doc.averages;
  OscillatorsPane& os = doc.oscillators;
  FlowPane& fl = doc.flow;
  CompositesPane& co = doc.composites;
  switch (indicator) {
    case kOptMa:
      av.maCross.Reset();
      av.ComputeMovingAverages(doc);
      av.ScanMaCross(doc);
      break;
    case kOptIta:
      co.itaSignals.Reset();
      co.ComputeIta(doc);
      co.ScanIta(doc);
      break;
    case kOptMacd:
      os.macdSignals.Reset();
      os.ComputeMacd(doc);
      os.ScanMacdBuys(doc);
      os.ScanMacdSells(doc);
      break;
    case kOptSo:
      os.soSignals.Reset();
      os.ComputeStochastic(doc);
      os.ScanStochastic(doc);
      os.SetStochasticTrend();
      break;
    case kOptRsi:
      os.rsiSignals.Reset();
      os.ComputeRsi(doc);
      os.ScanRsiBuys(doc);
      os.ScanRsiSells(doc);
      break;
    case kOptCci:
      // As in the component's run: the CCI needs more than 60 bars.
      fl.cciSignals.Reset();
      if (n > 60) {
        fl.ComputeCci(doc);
        fl.ScanCciBuys(doc);
        fl.ScanCciSells(doc);
      }
      break;
    case kOptDmi:
      // As in the component's run: the DMI needs more than 32 bars and room for its period.
      fl.dmiSignals.Reset();
      if (n > 32 && fl.ComputeDmi(doc)) {
        fl.ScanDmiBuys(doc);
        fl.ScanDmiSells(doc);
      }
      break;
    case kOptTxi:
      os.txiSignals.Reset();
      os.ComputeTxi(doc);
      os.ScanTxi(doc);
      break;
    case kOptRoc:
      os.rocSignals.Reset();
      os.ComputeRoc(doc);
      os.ScanRocBuys(doc);
      os.ScanRocSells(doc);
      break;
    case kOptEfi:
      fl.efiSignals.Reset();
      fl.ComputeEfi(doc);
      break;
    case kOptWms:
      os.wmsSignals.Reset();
      os.ComputeWms(doc);
      os.ScanWms(doc);
      os.SetWmsTrend();
      break;
    case kOptPpo:
      co.ppoSignals.Reset();
      co.ComputePpo(doc);
      co.ScanPpo(doc);
      break;
    case kOptMfi:
      fl.mfiSignals.Reset();
      fl.ComputeMfi(doc);
      fl.ScanMfiBuys(doc);
      fl.ScanMfiSells(doc);
      break;
    case kOptObv:
      co.obvSignals.Reset();
      co.ComputeObv(doc);
      co.ScanObvBuys(doc);
      co.ScanObvSells(doc);
      break;
    case kOptPvt:
      co.pvtSignals.Reset();
      co.ComputePvt(doc);
      co.ScanPvtBuys(doc);
      co.ScanPvtSells(doc);
      break;
    default:
      co.bbiSignals.Reset();
      co.ComputeBbi(doc);
      co.ScanBbi(doc);
      break;
  }
}

}  // namespace

// ---- the fast path's work space ----

// Lines and keys kept between the candidates of one grid, allocated once with the optimiser.
struct OptimiserWork {
  BackTestContext context;
  TradeLedger ledger;
  // Keys of what the cached lines were computed for (-1: nothing yet).
  int key1 = -1, key2 = -1;
  // MA lines by period.
  std::array<Line, 43> maByPeriod{};
  // ITA: T3 of the price (by T3 period), its smoothed stochastic (by T3 period and window) and
  // the confirmation stochastic by window.
  Line itaT3{}, itaSmooth{};
  std::array<Line, 31> itaConfirm{};
  std::array<bool, 31> itaConfirmReady{};
  // Stochastic: the raw stochastic of the window and whether the window was flat.
  Line soRaw{};
  std::array<bool, kMaxBars> soFlat{};
  // Window extremes and the index queues of the sliding window.
  Line highest{}, lowest{};
  std::array<int, 1024> maxQueue{}, minQueue{};
};

namespace {

// Highest and lowest of x[i..i+w-1] for i = 0..last (entries beyond the line read 0.0), with
// a monotone queue: each bar enters and leaves once. The extremes are exact, so every result
// that uses them equals a window-by-window search.
void SlidingRange(const Line& x, int w, int last, OptimiserWork& work) {
  last = std::min(last, kMaxBars - 1);
  if (last < 0 || w < 1) return;
  const int first = last + w - 1;
  if (first + 1 > static_cast<int>(work.maxQueue.size())) {
    for (int i = 0; i <= last; ++i) {
      double hi = ValueAt(x, i), lo = hi;
      for (int j = i + 1; j < i + w; ++j) {
        hi = std::max(hi, ValueAt(x, j));
        lo = std::min(lo, ValueAt(x, j));
      }
      work.highest[static_cast<std::size_t>(i)] = hi;
      work.lowest[static_cast<std::size_t>(i)] = lo;
    }
    return;
  }
  int* maxQ = work.maxQueue.data();
  int* minQ = work.minQueue.data();
  int maxHead = 0, maxTail = 0, minHead = 0, minTail = 0;
  for (int j = first; j >= 0; --j) {
    const double v = ValueAt(x, j);
    while (maxTail > maxHead && ValueAt(x, maxQ[maxTail - 1]) <= v) --maxTail;
    maxQ[maxTail++] = j;
    while (minTail > minHead && ValueAt(x, minQ[minTail - 1]) >= v) --minTail;
    minQ[minTail++] = j;
    if (j > last) continue;
    const int oldest = j + w - 1;
    while (maxQ[maxHead] > oldest) ++maxHead;
    while (minQ[minHead] > oldest) ++minHead;
    work.highest[static_cast<std::size_t>(j)] = ValueAt(x, maxQ[maxHead]);
    work.lowest[static_cast<std::size_t>(j)] = ValueAt(x, minQ[minHead]);
  }
}

double EmaAlpha(int p) {
  return 2.0 / (std::max(p, 1) + 1.0);
}

// The moving average of one period, as the averages component computes its lines.
void ComputeMaLine(const CZorvanDoc& doc, int p, Line& out) {
  const AnalysisPane& q = doc.quotes;
  const int n = UsableBars(q.barCount);
  out.fill(0.0);
  if (q.textParams1[47] == "0")
    SmaOfPrice(q.adjClose, n, p, out);
  else
    SeededEma(n - p, p, q.adjClose, out);
}

// The ITA's smoothed stochastic of its T3 line (weight 3 of 6 for the previous value).
void ItaSmoother(int s, int w, const Line& x, Line& y, OptimiserWork& work) {
  constexpr double k = 3.0;
  y.fill(0.0);
  if (s + 1 < 0 || s + 1 >= kMaxBars || w < 1) return;
  y[static_cast<std::size_t>(s + 1)] = 50.0;
  SlidingRange(x, w, s, work);
  for (int i = s; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double highest = work.highest[b], lowest = work.lowest[b];
    if (highest != lowest) {
      const double raw = (x[b] - lowest) * 100.0 / (highest - lowest);
      y[b] = (k * y[b + 1] + (6.0 - k) * raw) / 6.0;
    } else {
      y[b] = y[b + 1];
    }
  }
  for (int i = s; i >= 0; --i) y[static_cast<std::size_t>(i)] -= 50.0;
}

// The ITA's confirmation: where the price stands in its window, -50..+50.
void ItaConfirmation(int s, int w, const Line& x, Line& y, OptimiserWork& work) {
  y.fill(0.0);
  if (w < 1) return;
  s = std::min(s, kMaxBars - 1);
  SlidingRange(x, w, s, work);
  for (int i = s; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double highest = work.highest[b], lowest = work.lowest[b];
    if (highest != lowest)
      y[b] = std::clamp((x[b] - highest) * 100.0 / (highest - lowest), -100.0, 0.0);
  }
  for (int i = s; i >= 0; --i) y[static_cast<std::size_t>(i)] += 50.0;
}

// The ITA filter over the cached lines, into the component's `itaFiltered` and `ita`.
void ItaFilter(CZorvanDoc& doc, int t, int u, int v, const Line& smooth, const Line& confirm) {
  constexpr double level = 20.0;
  CompositesPane& co = doc.composites;
  const int n = UsableBars(doc.quotes.barCount);
  co.itaFiltered.fill(0.0);
  co.ita.fill(0.0);
  const int f = std::min(std::max(n - t - u, n - v), kMaxBars - 1);
  for (int i = f; i >= 0; --i) {
    const auto b = static_cast<std::size_t>(i);
    const double held = ValueAt(co.itaFiltered, i + 1);
    const double now = smooth[b];
    const double older = ValueAt(smooth, i + 1);
    const double c = confirm[b];
    const bool hold = (c > level && now < held) || (c < -level && now > held) ||
                      (now > older && now < held) || (now < older && now > held);
    co.itaFiltered[b] = hold ? held : now;
  }
  for (int i = 0; i < n; ++i)
    co.ita[static_cast<std::size_t>(i)] = co.itaFiltered[static_cast<std::size_t>(i)];
}

// Simple average of in[i..i+period-1] for bars 0..last, as the flow component averages.
void AverageForward(const Line& in, int period, int last, Line& out) {
  out.fill(0.0);
  if (period < 1) return;
  for (int i = 0; i <= std::min(last, kMaxBars - 1); ++i) {
    double sum = 0.0;
    for (int j = i; j < i + period; ++j) sum += ValueAt(in, j);
    out[static_cast<std::size_t>(i)] = sum / period;
  }
}

}  // namespace

// ---- the optimiser ----

ParameterOptimiser::ParameterOptimiser() : work_(std::make_unique<OptimiserWork>()) {}
ParameterOptimiser::~ParameterOptimiser() = default;

void ParameterOptimiser::Score(CZorvanDoc& doc, int indicator, int p1, int p2, int p3, int p4) {
  TradeLedger& ledger = work_->ledger;
  WalkTrades(work_->context, BackTestSignalList(doc, indicator), ledger);
  const double gain = ledger.totalGain;
  const int trades = ledger.tradeCount;
  const double score = (doc.m_btPerformanceMode == 0 || trades == 0) ? gain : gain / trades;
  if (scoreTrace) scoreTrace->push_back(score);
  if (score > bestScore) {
    bestScore = score;
    bestParams[0] = p1;
    bestParams[1] = p2;
    bestParams[2] = p3;
    bestParams[3] = p4;
  }
}

void ParameterOptimiser::EvaluateCandidate(CZorvanDoc& doc, int indicator, int p1, int p2, int p3,
                                           int p4) {
  PrepareBackTest(doc, work_->context);
  Score(doc, indicator, p1, p2, p3, p4);
}

void WriteCandidate(CZorvanDoc& doc, int indicator, int p1, int p2, int p3, int p4) {
  const auto& fields = kGridFields[static_cast<std::size_t>(std::clamp(indicator, 0, 15))];
  const int values[4] = {p1, p2, p3, p4};
  for (int k = 0; k < 4; ++k)
    WriteField(doc.quotes, fields[static_cast<std::size_t>(k)], values[k]);
}

void ParameterOptimiser::EvaluateGrid(CZorvanDoc& doc, int indicator, CandidateEvaluation how) {
  OptimiserWork& w = *work_;
  const AnalysisPane& q = doc.quotes;
  const int n = UsableBars(q.barCount);
  w.key1 = w.key2 = -1;
  w.itaConfirmReady.fill(false);
  bool txiInputReady = false;
  const bool fast = how == CandidateEvaluation::Fast;
  if (fast && indicator == kOptMa)
    for (int p = 1; p < static_cast<int>(w.maByPeriod.size()); ++p)
      ComputeMaLine(doc, p, w.maByPeriod[static_cast<std::size_t>(p)]);

  ForEachCandidate(indicator, [&](int p1, int p2, int p3, int p4) {
    WriteCandidate(doc, indicator, p1, p2, p3, p4);
    if (!fast) {
      RecomputeWithComponents(doc, indicator);
      Score(doc, indicator, p1, p2, p3, p4);
      return;
    }
    switch (indicator) {
      case kOptMa: {
        AveragesPane& av = doc.averages;
        av.ma[0] = w.maByPeriod[static_cast<std::size_t>(p1)];
        av.ma[1] = w.maByPeriod[static_cast<std::size_t>(p2)];
        av.maCross.Reset();
        av.ScanMaCross(doc);
        break;
      }
      case kOptIta: {
        // The T3 depends on the first parameter only, its stochastic on the first two, the
        // confirmation on the third.
        if (p1 != w.key1) {
          w.itaT3.fill(0.0);
          T3Filter(n - p1, p1, 0.618, q.adjClose, w.itaT3);
          w.key2 = -1;
        }
        if (p1 != w.key1 || p2 != w.key2) ItaSmoother(n - p1 - p2, p2, w.itaT3, w.itaSmooth, w);
        w.key1 = p1;
        w.key2 = p2;
        const auto v = static_cast<std::size_t>(p3);
        if (!w.itaConfirmReady[v]) {
          ItaConfirmation(n - p3, p3, q.adjClose, w.itaConfirm[v], w);
          w.itaConfirmReady[v] = true;
        }
        ItaFilter(doc, p1, p2, p3, w.itaSmooth, w.itaConfirm[v]);
        doc.composites.itaSignals.Reset();
        doc.composites.ScanIta(doc);
        break;
      }
      case kOptSo: {
        OscillatorsPane& os = doc.oscillators;
        const int seed = n - p1 + 1;
        if (p1 != w.key1) {
          // The raw stochastic depends on the window only.
          SlidingRange(q.adjClose, p1, seed - 1, w);
          for (int i = seed - 1; i >= 0; --i) {
            const auto b = static_cast<std::size_t>(i);
            const double highest = w.highest[b], lowest = w.lowest[b];
            w.soFlat[b] = highest == lowest;
            if (!w.soFlat[b]) w.soRaw[b] = (q.adjClose[b] - lowest) * 100 / (highest - lowest);
          }
          w.key1 = p1;
        }
        os.stochK.fill(0.0);
        os.stochD.fill(0.0);
        os.stochJ.fill(0.0);
        if (seed >= 0) {
          const double alphaK = EmaAlpha(p2), alphaD = EmaAlpha(p3);
          double previousK = 50.0, previousD = 50.0;
          if (seed < kMaxBars)
            os.stochK[static_cast<std::size_t>(seed)] = os.stochD[static_cast<std::size_t>(seed)] =
                50.0;
          for (int i = seed - 1; i >= 0; --i) {
            const auto b = static_cast<std::size_t>(i);
            double k = previousK, d = previousD;
            if (!w.soFlat[b]) {
              k = (w.soRaw[b] - previousK) * alphaK + previousK;
              d = (k - previousD) * alphaD + previousD;
            }
            os.stochK[b] = k;
            os.stochD[b] = d;
            previousK = k;
            previousD = d;
          }
        }
        os.soSignals.Reset();
        os.ScanStochastic(doc);
        break;
      }
      case kOptRsi: {
        OscillatorsPane& os = doc.oscillators;
        if (p1 != w.key1)
          os.ComputeRsi(doc);
        else
          SmaOfSeries(n - p1 - p2, p2, os.rsi, os.rsiMa);
        w.key1 = p1;
        os.rsiSignals.Reset();
        os.ScanRsiBuys(doc);
        os.ScanRsiSells(doc);
        break;
      }
      case kOptCci: {
        FlowPane& fl = doc.flow;
        fl.cciSignals.Reset();
        if (n <= 60) break;
        if (p1 != w.key1)
          fl.ComputeCci(doc);
        else
          AverageForward(fl.cci, p2, n - p1 - p2 - 2, fl.cciMa);
        w.key1 = p1;
        fl.ScanCciBuys(doc);
        fl.ScanCciSells(doc);
        break;
      }
      case kOptTxi: {
        // The input average depends on none of the searched gains: computed once.
        OscillatorsPane& os = doc.oscillators;
        if (!txiInputReady) {
          os.ComputeTxi(doc);
          txiInputReady = true;
        } else {
          const double alpha = (q.intParams[21] - 900.0) / 1000;
          const double beta = (q.intParams[22] - 400.0) / 10000;
          const double gamma = (q.realParams[5] - 700) / 1000000;
          const int e = TruncateParam(q.realParams[6]);
          os.txi.fill(0.0);
          const long long s = static_cast<long long>(n) - e - 1;
          const long long t = s - 2;
          if (t + 1 >= 0) {
            const long long start = std::min<long long>(t, kMaxBars - 1);
            double level = ValueAt(os.txiInput, static_cast<int>(start + 1));
            double velocity = 0.0, acceleration = 0.0;
            for (long long i = start; i >= 0; --i) {
              const double predictedLevel = level + velocity + acceleration / 2;
              const double predictedVelocity = velocity + acceleration;
              const double residual = os.txiInput[static_cast<std::size_t>(i)] - predictedLevel;
              level = predictedLevel + alpha * residual;
              velocity = predictedVelocity + beta * residual;
              acceleration = acceleration + 2 * gamma * residual;
              os.txi[static_cast<std::size_t>(i)] = level + velocity + acceleration / 2;
            }
          }
        }
        os.txiSignals.Reset();
        os.ScanTxi(doc);
        break;
      }
      case kOptRoc: {
        OscillatorsPane& os = doc.oscillators;
        if (p1 != w.key1) {
          os.ComputeRoc(doc);
        } else {
          os.rocMa.fill(0.0);
          const int last = std::min(n - p1 - p2 - 1, kMaxBars - 1);
          for (int i = 0; i <= last; ++i) {
            double sum = 0.0;
            for (int j = i; j <= std::min(i + p2 - 1, kMaxBars - 1); ++j)
              sum += os.roc[static_cast<std::size_t>(j)];
            os.rocMa[static_cast<std::size_t>(i)] = p2 > 0 ? sum / p2 : 0.0;
          }
        }
        w.key1 = p1;
        os.rocSignals.Reset();
        os.ScanRocBuys(doc);
        os.ScanRocSells(doc);
        break;
      }
      case kOptMfi: {
        FlowPane& fl = doc.flow;
        if (p1 != w.key1)
          fl.ComputeMfi(doc);
        else
          AverageForward(fl.mfi, p2, n - p1 - p2 - 1, fl.mfiMa);
        w.key1 = p1;
        fl.mfiSignals.Reset();
        fl.ScanMfiBuys(doc);
        fl.ScanMfiSells(doc);
        break;
      }
      case kOptWms: {
        // The %R line depends on the window only; the thresholds only move the scan.
        OscillatorsPane& os = doc.oscillators;
        if (p1 != w.key1) os.ComputeWms(doc);
        w.key1 = p1;
        os.wmsSignals.Reset();
        os.ScanWms(doc);
        break;
      }
      default:
        RecomputeWithComponents(doc, indicator);
        break;
    }
    Score(doc, indicator, p1, p2, p3, p4);
  });
}

void ParameterOptimiser::OptimiseIndicator(CZorvanDoc& doc, int indicator,
                                           CandidateEvaluation how) {
  indicator = std::clamp(indicator, 0, 15);
  bestScore = indicator == kOptTxi ? -100000 : -1000;
  PrepareBackTest(doc, work_->context);
  EvaluateGrid(doc, indicator, how);
  if (how == CandidateEvaluation::Fast) {
    // Leave the lines and signals exactly as the components compute the last candidate: the
    // BBI vote of a later grid reads these signal lists.
    int last[4] = {0, 0, 0, 0};
    ForEachCandidate(indicator, [&](int p1, int p2, int p3, int p4) {
      last[0] = p1, last[1] = p2, last[2] = p3, last[3] = p4;
    });
    WriteCandidate(doc, indicator, last[0], last[1], last[2], last[3]);
    RecomputeWithComponents(doc, indicator);
  }
  WriteCandidate(doc, indicator, bestParams[0], bestParams[1], bestParams[2], bestParams[3]);
  optimised[static_cast<std::size_t>(indicator)] = true;
}

namespace {

// Back-test numbers in the order the run optimises them, and their selection flags (the flag
// array is ordered BBI, MA, ITA, MACD, SO, RSI, CCI, DMI, TXI, ROC, EFI, WMS, PPO, MFI, OBV,
// PVT).
int SelectionFlag(int indicator) {
  constexpr std::array<int, 16> kFlag = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  return kFlag[static_cast<std::size_t>(indicator)];
}

bool PricesUsable(const AnalysisPane& q) {
  for (int i = 1; i <= 9; ++i) {
    const double close = q.adjClose[static_cast<std::size_t>(i)];
    if (close <= 0 || close > 1000000) return false;
  }
  return true;
}

}  // namespace

void RunAllIndicatorOptimisation(CZorvanDoc& doc, CandidateEvaluation how) {
  ParameterOptimiser& opt = doc.optimiser;
  AnalysisPane& q = doc.quotes;
  doc.m_dailyRunning = 0;
  if (q.adjClose[0] <= 0 && q.adjClose[1] <= 0 && q.adjClose[2] <= 0) return;
  if (doc.m_multiAioMode == 1) {
    const int index = std::clamp(opt.multiIndex, 0, 7);
    doc.m_btQuoteCount = doc.m_multiAioCounts[static_cast<std::size_t>(index)];
  }
  if (!PricesUsable(q)) return;
  opt.bestParams.fill(0);
  for (auto& cell : opt.resultTable) cell.clear();
  opt.optimised.fill(false);
  const bool volumeOn = doc.m_volumeIndicatorsOn == 1;
  doc.ui().SetProgressRange(volumeOn ? 20 : 16);
  constexpr std::array<int, 16> kOrder = {kOptMa,  kOptIta, kOptMacd, kOptSo,  kOptRsi, kOptCci,
                                          kOptDmi, kOptTxi, kOptRoc,  kOptWms, kOptPpo, kOptEfi,
                                          kOptMfi, kOptObv, kOptPvt,  kOptBbi};
  for (int indicator : kOrder) {
    const bool volumeBased = indicator == kOptEfi || indicator == kOptMfi || indicator == kOptObv ||
                             indicator == kOptPvt;
    if (volumeBased && !volumeOn) continue;
    const bool selected =
        doc.m_multiAioMode == 1 ||
        doc.m_optimiseFlags[static_cast<std::size_t>(SelectionFlag(indicator))] == 1;
    if (selected) opt.OptimiseIndicator(doc, indicator, how);
    doc.ui().StepProgress();
  }
  doc.candles.Compute(doc);
  doc.averages.Compute(doc);
  doc.oscillators.Compute(doc);
  doc.flow.Compute(doc);
  doc.composites.Compute(doc);
  doc.backTest.indicator = doc.m_btIndicator;
  RunBackTest(doc, doc.backTest, BackTestMode::All);
  PublishOptimalParameters(doc);
  if (!doc.InBatchRun()) doc.ui().UpdateAllViews();
  doc.m_optimisationDone = 1;
}

bool AllIndicatorOptimisationCommand(CZorvanDoc& doc) {
  doc.m_optSymbol = doc.m_symbol;
  const bool ok = SelectOptimisedIndicators(doc);
  if (ok) OptimiseSelectedIndicators(doc);
  return ok;
}

void OptimiseSelectedIndicators(CZorvanDoc& doc) {
  doc.m_optSymbol = doc.m_symbol;
  doc.m_aioRunning = 1;
  doc.m_paramSetName = "AIO";
  RunAllIndicatorOptimisation(doc);
  doc.m_aioRunning = 0;
}

void PublishOptimalParameters(CZorvanDoc& doc) {
  ParameterOptimiser& opt = doc.optimiser;
  AnalysisPane& q = doc.quotes;
  for (int r = 0; r < 20; ++r) {
    const auto& row = doc.m_btSummary[static_cast<std::size_t>(r)];
    opt.resultTable[static_cast<std::size_t>(r)] = row[0];
    opt.resultTable[static_cast<std::size_t>(50 + r)] = row[1];
    opt.resultTable[static_cast<std::size_t>(100 + r)] = row[2];
  }
  auto text = [&](int field) -> std::string& {
    return q.textParams1[static_cast<std::size_t>(field)];
  };
  auto whole = [&](int field) { return static_cast<int>(ReadField(q, field)); };
  for (int f = 0; f <= 26; ++f) text(f) = Format("%6u", static_cast<unsigned>(whole(f)));
  for (int f = 29; f <= 33; ++f) text(f) = Format("%6u", static_cast<unsigned>(whole(f)));
  for (int f = 27; f <= 28; ++f) text(f) = Format("%6d", whole(f));
  for (int f = 40; f <= 44; ++f) text(f) = Format("%6u", static_cast<unsigned>(whole(f)));
  for (int f = 34; f <= 38; ++f) text(f) = Format("%6.3g", ReadField(q, f));
  for (int f : {39, 45}) text(f) = Format("%6g", ReadField(q, f));
  text(46) = Format("%6u", static_cast<unsigned>(whole(46)));
  for (auto& t : q.textParams1) t = RemoveChar(t, ' ');
  for (int indicator = 0; indicator < 16; ++indicator) {
    if (!opt.optimised[static_cast<std::size_t>(indicator)]) continue;
    const int row = SummaryRowOfIndicator(indicator);
    const auto& fields = kGridFields[static_cast<std::size_t>(indicator)];
    for (int k = 0; k < 4; ++k) {
      const int field = fields[static_cast<std::size_t>(k)];
      if (field >= 0) opt.resultTable[static_cast<std::size_t>(150 + 50 * k + row)] = text(field);
    }
  }
  opt.resultTable[400] = doc.m_optSymbol;
  opt.resultTable[401] = doc.m_btHeaderQuotes;
  opt.resultTable[402] = doc.m_btHeaderPrice;
  opt.resultTable[403] = doc.m_btHeaderSide;
}

}  // namespace tarvex
