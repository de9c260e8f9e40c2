#include "optimize/BackTest.h"

#include <algorithm>

#include "indicators/IndicatorSet.h"
#include "indicators/IndicatorSteps.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "platform/UserInterface.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSave.h"

namespace tarvex {

namespace {

constexpr const char* kSettingsFile = "\\BTsettings.txt";
// The number the header gives the EquiVolume row.
constexpr int kEquiVolumeNumber = kBackTestedIndicators;
constexpr const char* kEquiVolumeName = "EV";

int ClampEventBar(int k) {
  return std::clamp(k, 0, kMaxBars);
}

// Compounds one trade's gain into the running total, both in percent.
double Compound(double total, double gain) {
  return ((total / 100 + 1) * (gain / 100 + 1)) * 100 - 100;
}

// A relative change in percent; a trade against a missing (non-positive) price gains nothing
// rather than an infinite or undefined amount.
double PercentChange(double numerator, double denominator) {
  return denominator > 0 ? numerator / denominator * 100 : 0.0;
}

// Opens a row of `side` at event bar k unless the last row already has that side; the new row
// closes an open row of the other side unless the choice keeps only the new row's side.
void EnterAt(const BackTestContext& c, TradeSide side, int k, TradeLedger& ledger) {
  const int rows = ledger.tradeRows;
  if (rows > 0 && ledger.rows[static_cast<std::size_t>(rows - 1)].side == side) return;
  const int bar = ClampEventBar(k);
  const double price = c.eventPrice[static_cast<std::size_t>(bar)];
  const int dateBar = c.eventDateBar[static_cast<std::size_t>(bar)];
  TradeRow& row = ledger.rows[static_cast<std::size_t>(rows)];
  row = TradeRow{};
  row.side = side;
  row.entryDateBar = dateBar;
  row.entryPrice = price;
  if (rows > 0) {
    TradeRow& open = ledger.rows[static_cast<std::size_t>(rows - 1)];
    const bool closeShort =
        side == TradeSide::Long && open.side == TradeSide::Short && c.sideMode != 1;
    const bool closeLong =
        side == TradeSide::Short && open.side == TradeSide::Long && c.sideMode != 2;
    if (closeShort || closeLong) {
      open.closed = true;
      open.exitDateBar = dateBar;
      open.exitPrice = price;
      open.gain = closeShort ? PercentChange(open.entryPrice - price, price)
                             : PercentChange(price - open.entryPrice, open.entryPrice);
      ledger.totalGain = Compound(ledger.totalGain, open.gain);
      open.total = ledger.totalGain;
    }
  }
  ledger.tradeRows = rows + 1;
}

int CountTrades(const BackTestContext& c, const TradeLedger& ledger) {
  if (c.sideMode == 1 || c.sideMode == 2) {
    const TradeSide side = c.sideMode == 1 ? TradeSide::Long : TradeSide::Short;
    int count = 0;
    for (int r = 0; r < ledger.tradeRows; ++r) {
      const TradeRow& row = ledger.rows[static_cast<std::size_t>(r)];
      if (row.side == side && !c.dateIsToday[static_cast<std::size_t>(row.entryDateBar)]) ++count;
    }
    return 2 * count;
  }
  // Every row but the last is a closed trade and the last is closed at today's price; an empty
  // walk has no trade rather than a negative count.
  return std::max(0, 2 * ledger.tradeRows - 2);
}

// The bar whose date and prices an event at `bar` takes. The file readers store n records and
// count n - 1, so the bar at the count may hold a date and prices: it is data like any other.
// Only an event beyond every stored bar (the start of a window cut to the bar count, where the
// bar holds nothing) takes the oldest counted bar.
int EventBar(const AnalysisPane& q, int bar, int barCount) {
  if (bar < barCount) return bar;
  const bool held = bar < kMaxBars && !q.dates[static_cast<std::size_t>(bar)].empty() &&
                    q.adjClose[static_cast<std::size_t>(bar)] > 0 &&
                    q.open[static_cast<std::size_t>(bar)] > 0;
  return held ? bar : barCount - 1;
}

int FirstAtOrBeyond(const int* bars, int count, int window) {
  for (int k = 0; k < count; ++k)
    if (bars[k] >= window) return k;
  return -1;
}

}  // namespace

const char* SummaryRowName(int row) {
  if (row == kEquiVolumeRow) return kEquiVolumeName;
  const int position = row < kEquiVolumeRow ? row : row - 1;
  return RowOf(kSummaryOrder[static_cast<std::size_t>(position)]).name;
}

const char* BackTestIndicatorName(int number) {
  if (number == kEquiVolumeNumber) return kEquiVolumeName;
  return RowOf(BackTestedIndicator(number)).name;
}

const SignalList& BackTestSignalList(const IndicatorSet& indicators, int number) {
  return SignalsOf(indicators, BackTestedIndicator(number));
}

void PrepareBackTest(const AnalysisPane& q, BackTestChoices& choices, BackTestContext& c) {
  const int n = std::clamp(q.barCount, 0, kMaxBars);
  if (n < choices.quoteCount) choices.quoteCount = n;
  // A negative count from a damaged settings file means an empty window.
  c.window = std::max(0, choices.quoteCount);
  c.priceMode = choices.priceMode;
  c.sideMode = choices.sideMode;
  c.barCount = n;
  c.windowClose = 0.0;
  c.latestClose = 0.0;
  c.eventPrice.fill(0.0);
  c.eventDateBar.fill(0);
  c.dateIsToday.fill(true);
  if (n == 0) return;
  for (int k = 0; k <= kMaxBars; ++k) {
    const bool nextOpen = c.priceMode == 2 && k > 0;
    const auto b = static_cast<std::size_t>(EventBar(q, nextOpen ? k - 1 : k, n));
    double price = q.adjClose[b];
    if (c.priceMode == 0) price = (q.open[b] + q.adjClose[b]) / 2;
    if (nextOpen) price = q.open[b];
    c.eventPrice[static_cast<std::size_t>(k)] = price;
    c.eventDateBar[static_cast<std::size_t>(k)] = static_cast<int>(b);
  }
  for (int bar = 0; bar <= std::min(n, kMaxBars - 1); ++bar)
    c.dateIsToday[static_cast<std::size_t>(bar)] =
        q.dates[static_cast<std::size_t>(bar)] == q.dates[0];
  c.windowClose = q.adjClose[static_cast<std::size_t>(EventBar(q, c.window, n))];
  c.latestClose = q.adjClose[0];
}

void WalkTrades(const BackTestContext& c, const int* buyBar, int buyCount, const int* sellBar,
                int sellCount, TradeLedger& ledger) {
  ledger.tradeRows = 0;
  ledger.totalGain = 0.0;
  ledger.tradeCount = 0;
  buyCount = std::max(0, buyCount);
  sellCount = std::max(0, sellCount);
  const int window = c.window;
  const int ib = FirstAtOrBeyond(buyBar, buyCount, window);
  const int is = FirstAtOrBeyond(sellBar, sellCount, window);
  auto buyAt = [&](int pos) { return pos >= 0 && pos < buyCount ? buyBar[pos] : 0; };
  auto sellAt = [&](int pos) { return pos >= 0 && pos < sellCount ? sellBar[pos] : 0; };

  // Starting pair: b and s are the next buy and sell events, bp and sp their list positions
  // (the next newer event is at position - 1; a synthetic event at N stands just before the
  // oldest entry).
  int b = 0, s = 0, bp = -1, sp = -1;
  if (ib >= 0 && is >= 0) {
    if (sellBar[is] < buyBar[ib]) {
      s = window, sp = is;
      bp = ib - 1, b = buyAt(bp);
    } else {
      b = window, bp = ib;
      sp = is - 1, s = sellAt(sp);
    }
  } else if (ib >= 0) {
    b = window, bp = ib;
    sp = sellCount - 1, s = sellAt(sp);
  } else if (is >= 0) {
    s = window, sp = is;
    bp = buyCount - 1, b = buyAt(bp);
  } else {
    bp = buyCount - 1, b = buyAt(bp);
    sp = sellCount - 1, s = sellAt(sp);
    // With only one kind of signal, the empty side's 0 is the closing event on bar 0: the
    // first signal opens the first trade. Otherwise the side whose oldest signal is older
    // starts, preceded by an opposite trade from N; equal starts let the closes decide.
    const bool oneSided = (buyCount == 0) != (sellCount == 0);
    if (oneSided && b != s) {
      ;  // the signal side opens the first trade; the other side's 0 closes the last
    } else if (s < b) {
      s = window, sp = sellCount;
    } else if (b < s) {
      b = window, bp = buyCount;
    } else if (c.windowClose > c.latestClose) {
      s = window, sp = sellCount;  // a short over the whole window
      b = 0, bp = -1;
    } else {
      b = window, bp = buyCount;  // a long over the whole window
      s = 0, sp = -1;
    }
  }

  const int steps = buyCount + sellCount + 3;
  for (int step = 0; step < steps && ledger.tradeRows < kTradeRowLimit; ++step) {
    if (s < b && b >= 0) {
      EnterAt(c, TradeSide::Long, b, ledger);
      if (b == 0) break;
      --bp;
      b = bp >= 0 ? buyBar[bp] : -1;
    } else if (b < s && s >= 0) {
      EnterAt(c, TradeSide::Short, s, ledger);
      if (s == 0) break;
      --sp;
      s = sp >= 0 ? sellBar[sp] : -1;
    } else if (b == -1 && s == -1) {
      // Both lists are used up: an opposite row at bar 0 closes the last position at today's
      // price.
      if (sellAt(0) < buyAt(0))
        b = 0;
      else
        s = 0;
    }
  }
  ledger.tradeCount = CountTrades(c, ledger);
}

std::string BackTestQuotesText(int quoteCount) {
  return Format("%4u", static_cast<unsigned>(quoteCount));
}

const char* BackTestPriceText(int priceMode) {
  if (priceMode == 0) return "Avg.";
  if (priceMode == 2) return "next Open";
  return "Close";
}

const char* BackTestSideText(int sideMode) {
  if (sideMode == 1) return "only long";
  if (sideMode == 2) return "only short";
  return "long & short";
}

DialogModel CBackTestDlg::MakeModel() const {
  DialogModel model("Back-testing");
  model.AddInteger("quotes", "Number of quotes for BT and AIO", "", 5, 1000).value =
      std::to_string(quoteCount);
  auto radio = [&](const char* name, const char* group, std::vector<std::string> choices,
                   int value) {
    DialogField f;
    f.name = name;
    f.label = group;
    f.group = group;
    f.kind = FieldKind::Radio;
    f.choices = std::move(choices);
    f.value = std::to_string(value);
    model.Add(std::move(f));
  };
  radio("price", "Buy/Sell Price",
        {"average price on signal day", "closing price on signal day",
         "opening price the following day of the signal "},
        priceMode);
  radio("side", "Long / Short", {"long and short", "long only", "short only"}, sideMode);
  std::vector<std::string> indicators;
  for (int number = 0; number < kBackTestedIndicators; ++number)
    indicators.push_back(RowOf(static_cast<IndicatorId>(number)).name);
  radio("indicator", "Indicators", std::move(indicators), indicator);
  radio("performance", "Performance Index", {"Total Gain%", "Gain% / Trade"}, performanceMode);
  return model;
}

void CBackTestDlg::ReadModel(const DialogModel& model) {
  quoteCount = ParseInt(model.Value("quotes"));
  priceMode = ParseInt(model.Value("price"));
  sideMode = ParseInt(model.Value("side"));
  indicator = ParseInt(model.Value("indicator"));
  performanceMode = ParseInt(model.Value("performance"));
}

namespace {

using BackTestFields = std::array<std::string, 100>;

void ApplyBackTestFields(CBackTestDlg& dlg, const BackTestFields& fields) {
  dlg.quoteCount = ParseInt(fields[0]);
  dlg.priceMode = ParseInt(fields[1]);
  dlg.sideMode = ParseInt(fields[2]);
  dlg.indicator = ParseInt(fields[3]);
  dlg.performanceMode = ParseInt(fields[4]);
}

}  // namespace

void LoadBackTestSettings(const DataFolder& folder, CBackTestDlg& dlg) {
  BackTestFields fields;
  // A data folder that never saved back-test settings offers the start values: the zeros of
  // absent fields would be refused by the dialog's own range, so that `--set price=1` alone
  // could never be pressed OK on a fresh folder.
  if (!ReadSettingsFields(ResolveDataPath(folder, kSettingsFile), fields.size(), 0, fields)) {
    static const CBackTestDlg start;
    const int values[] = {start.quoteCount, start.priceMode, start.sideMode, start.indicator,
                          start.performanceMode};
    for (std::size_t k = 0; k < std::size(values); ++k) fields[k] = std::to_string(values[k]);
  }
  ApplyBackTestFields(dlg, fields);
}

bool LoadSavedBackTestSettings(const DataFolder& folder, CBackTestDlg& dlg) {
  // Only a saved record counts: a missing file (which is not created here) or one without
  // marker leaves the start values.
  const std::string path = folder.File(kSettingsFile);
  BackTestFields fields;
  if (!FileExists(path) || !ReadSettingsFields(path, fields.size(), 0, fields)) return false;
  ApplyBackTestFields(dlg, fields);
  return true;
}

void SaveBackTestSettings(UserInterface& ui, const DataFolder& folder, const CBackTestDlg& dlg) {
  const std::array<std::string, 5> fields = {
      Format("%3u", static_cast<unsigned>(dlg.quoteCount)),
      Format("%3u", static_cast<unsigned>(dlg.priceMode)),
      Format("%3u", static_cast<unsigned>(dlg.sideMode)),
      Format("%3u", static_cast<unsigned>(dlg.indicator)),
      Format("%3u", static_cast<unsigned>(dlg.performanceMode))};
  // A failed save is said, and leaves the old file.
  SaveSettingsFile(ui, folder, kSettingsFile, fields);
}

namespace {

void FillTradeTable(const AnalysisPane& q, CBackTestDlg& settings) {
  const auto& dates = q.dates;
  for (auto& row : settings.tradeTable)
    for (auto& text : row) text.clear();
  for (int r = 0; r < settings.ledger.tradeRows; ++r) {
    const TradeRow& t = settings.ledger.rows[static_cast<std::size_t>(r)];
    auto& texts = settings.tradeTable[static_cast<std::size_t>(r)];
    texts[0] = t.side == TradeSide::Long ? "Long" : "Short";
    texts[1] = dates[static_cast<std::size_t>(t.entryDateBar)];
    texts[2] = RemoveChar(Format("%12.4f", t.entryPrice), ' ');
    if (!t.closed) continue;
    texts[3] = dates[static_cast<std::size_t>(t.exitDateBar)];
    texts[4] = RemoveChar(Format("%12.4f", t.exitPrice), ' ');
    texts[5] = RemoveChar(Format("%12.3f", t.gain), ' ');
    texts[6] = RemoveChar(Format("%12.3f", t.total), ' ');
  }
  for (auto& row : settings.tradeTable)
    for (auto& text : row) text = RemoveChar(text, ' ');
}

}  // namespace

void BackTestSignals(const AnalysisPane& q, BackTestChoices& choices, const SignalList& signals,
                     int row, BackTestResults& out) {
  CBackTestDlg& settings = out.trades;
  BackTestContext context;
  PrepareBackTest(q, choices, context);
  WalkTrades(context, signals, settings.ledger);
  settings.tradeRows = settings.ledger.tradeRows;
  settings.totalGain = settings.ledger.totalGain;
  FillTradeTable(q, settings);
  const int count = settings.ledger.tradeCount;
  out.header.gain = Format("%12.3f", settings.totalGain);
  if (row >= 0 && row < kSummaryRows) {
    auto& summary = out.summary[static_cast<std::size_t>(row)];
    summary[1] = Format("%12.3f", settings.totalGain);
    summary[2] = Format("%6u", static_cast<unsigned>(count));
    summary[3] = Format("%12.3f", count < 1 ? 0.0 : settings.totalGain / count);
  }
  out.header.quotes = BackTestQuotesText(choices.quoteCount);
  out.header.price = BackTestPriceText(choices.priceMode);
  out.header.side = BackTestSideText(choices.sideMode);
}

bool RunBackTest(const AnalysisPane& q, const IndicatorSet& indicators, int indicator,
                 BackTestMode mode, BackTestChoices& choices, BackTestResults& out) {
  if (q.barCount < 10) return false;
  for (auto& row : out.summary)
    for (auto& text : row) text.clear();
  // The volume-based indicators are back-tested only while the volume indicators are on.
  const bool volumeOn = indicators.volumeIndicatorsOn;
  auto backTest = [&](IndicatorId id) {
    const IndicatorRow& row = RowOf(id);
    if (row.volumeBased && !volumeOn) return;
    BackTestSignals(q, choices, SignalsOf(indicators, id), SummaryRowOf(id), out);
  };
  if (mode != BackTestMode::Quiet)
    for (IndicatorId id : kRunOrder) backTest(id);
  // The selected indicator once more, so that the trade table and the header describe it.
  backTest(BackTestedIndicator(indicator));
  for (auto& row : out.summary)
    for (int column = 1; column < 4; ++column)
      row[static_cast<std::size_t>(column)] =
          RemoveChar(row[static_cast<std::size_t>(column)], ' ');
  out.header.indicator = BackTestIndicatorName(indicator);
  for (int r = 0; r < kSummaryRowsUsed; ++r)
    out.summary[static_cast<std::size_t>(r)][0] = SummaryRowName(r);
  return true;
}

}  // namespace tarvex
