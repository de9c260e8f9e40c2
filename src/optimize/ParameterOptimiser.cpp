#include "optimize/ParameterOptimiser.h"

#include <algorithm>
#include <initializer_list>

#include "core/CZorvanDoc.h"
#include "core/ParameterFields.h"
#include "indicators/Engine.h"
#include "indicators/Formulas.h"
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

// The ParameterSet fields of each indicator's grid, in grid order.
struct GridFields {
  std::array<Param, 3> fields;
  int count;
};
constexpr std::array<GridFields, 16> kGridFields = {{
    {{Param::Ma1, Param::Ma2}, 2},
    {{Param::ItaT3Period, Param::ItaSmoothWindow, Param::ItaConfirmWindow}, 3},
    {{Param::MacdFast, Param::MacdSlow}, 2},
    {{Param::SoWindow, Param::SoKSmoothing, Param::SoDSmoothing}, 3},
    {{Param::RsiPeriod, Param::RsiAverage}, 2},
    {{Param::CciPeriod, Param::CciAverage}, 2},
    {{Param::DmiPeriod}, 1},
    {{Param::TxiAlpha, Param::TxiBeta, Param::TxiGamma}, 3},
    {{Param::RocPeriod, Param::RocAverage}, 2},
    {{Param::EfiAverage, Param::EfiSignal}, 2},
    {{Param::WmsWindow, Param::WmsLower, Param::WmsUpper}, 3},
    {{Param::PpoFast, Param::PpoSlow, Param::PpoSignal}, 3},
    {{Param::MfiPeriod, Param::MfiAverage}, 2},
    {{Param::ObvAverage}, 1},
    {{Param::PvtAverage}, 1},
    {{Param::BbiShort, Param::BbiLong}, 2},
}};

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
  FlatBars soFlat{};
  WindowExtremes extremes;
};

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
  const GridFields& grid = kGridFields[static_cast<std::size_t>(std::clamp(indicator, 0, 15))];
  const int values[3] = {p1, p2, p3};
  for (int k = 0; k < grid.count; ++k)
    SetParamValue(doc.quotes, grid.fields[static_cast<std::size_t>(k)], values[k]);
  (void)p4;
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
      MovingAverageLine(q.adjClose, n, p, SimpleAverages(q),
                        w.maByPeriod[static_cast<std::size_t>(p)]);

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
          T3Filter(n - p1, p1, kItaVolumeFactor, q.adjClose, w.itaT3);
          w.key2 = -1;
        }
        if (p1 != w.key1 || p2 != w.key2)
          StochasticSmoother(n - p1 - p2, p2, kItaSmootherWeight, w.itaT3, w.extremes, w.itaSmooth);
        w.key1 = p1;
        w.key2 = p2;
        const auto v = static_cast<std::size_t>(p3);
        if (!w.itaConfirmReady[v]) {
          ClampedStochastic(n - p3, p3, q.adjClose, w.extremes, w.itaConfirm[v]);
          w.itaConfirmReady[v] = true;
        }
        CompositesPane& co = doc.composites;
        ItaFilter(n, p1, p2, p3, w.itaSmooth, w.itaConfirm[v], co.itaFiltered, co.ita);
        doc.composites.itaSignals.Reset();
        doc.composites.ScanIta(doc);
        break;
      }
      case kOptSo: {
        OscillatorsPane& os = doc.oscillators;
        const int seed = n - p1 + 1;
        if (p1 != w.key1) {
          // The raw stochastic depends on the window only.
          RawStochastic(q.adjClose, p1, seed - 1, w.extremes, w.soRaw, w.soFlat);
          w.key1 = p1;
        }
        SmoothStochastic(seed, EmaAlpha(p2), EmaAlpha(p3), w.soRaw, w.soFlat, os.stochK, os.stochD,
                         os.stochJ);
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
          AverageCci(n, p1, p2, fl.cci, fl.cciMa);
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
          os.FilterTxiInput(doc);
        }
        os.txiSignals.Reset();
        os.ScanTxi(doc);
        break;
      }
      case kOptRoc: {
        OscillatorsPane& os = doc.oscillators;
        if (p1 != w.key1)
          os.ComputeRoc(doc);
        else
          AverageRoc(n, p1, p2, os.roc, os.rocMa);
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
          AverageMfi(n, p1, p2, fl.mfi, fl.mfiMa);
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

// A parameter's text as an optimisation publishes it (padded; the blanks go afterwards). The
// WMS levels are negative; the TXI's third gain and input period are shown in full.
std::string PublishedText(Param p, double value) {
  if (p == Param::WmsLower || p == Param::WmsUpper) return Format("%6d", static_cast<int>(value));
  if (p == Param::TxiGamma || p == Param::TxiInputPeriod) return Format("%6g", value);
  if (FieldOf(p).storage == ParamStorage::Real) return Format("%6.3g", value);
  return Format("%6u", static_cast<unsigned>(static_cast<int>(value)));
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
  doc.m_aioRunning = 1;
  const bool ok = SelectOptimisedIndicators(doc);
  if (ok) {
    doc.m_paramSetName = "AIO";
    RunAllIndicatorOptimisation(doc);
  }
  doc.m_aioRunning = 0;
  return ok;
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
  for (int f = 0; f < kParameterSetFields; ++f) {
    const Param p = static_cast<Param>(f);
    if (FieldOf(p).storage == ParamStorage::Text) continue;
    ParamText(q, p) = PublishedText(p, ParamValue(q, p));
  }
  for (auto& t : q.textParams1) t = RemoveChar(t, ' ');
  for (int indicator = 0; indicator < 16; ++indicator) {
    if (!opt.optimised[static_cast<std::size_t>(indicator)]) continue;
    const int row = SummaryRowOfIndicator(indicator);
    const GridFields& grid = kGridFields[static_cast<std::size_t>(indicator)];
    for (int k = 0; k < grid.count; ++k)
      opt.resultTable[static_cast<std::size_t>(150 + 50 * k + row)] =
          ParamText(q, grid.fields[static_cast<std::size_t>(k)]);
  }
  opt.resultTable[400] = doc.m_optSymbol;
  opt.resultTable[401] = doc.m_btHeaderQuotes;
  opt.resultTable[402] = doc.m_btHeaderPrice;
  opt.resultTable[403] = doc.m_btHeaderSide;
}

}  // namespace tarvex
