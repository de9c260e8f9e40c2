#pragma once
#include <array>
#include <string>

#include "core/IndicatorTable.h"
#include "core/Series.h"
#include "core/SignalList.h"
#include "platform/DialogModel.h"

namespace tarvex {

class DataFolder;
class UserInterface;
struct IndicatorSet;

// The summary table: BBI in row 0, the EquiVolume row (never back-tested, so without numbers)
// in row 1, then the other indicators in the table's summary order.
inline constexpr int kSummaryRowsUsed = 17;
inline constexpr int kSummaryRows = 50;
inline constexpr int kEquiVolumeRow = 1;
// The summary row of an indicator (BBI 0, MA 2, ITA 3, ...).
constexpr int SummaryRowOf(IndicatorId id) {
  const int position = SummaryPosition(id);
  return position < kEquiVolumeRow ? position : position + 1;
}
// The name in row `row` of the summary table ("EV" in the EquiVolume row).
const char* SummaryRowName(int row);
// The indicator named in a back-test's header: by its number, "EV" for number 16, BBI for any
// other.
const char* BackTestIndicatorName(int number);

enum class BackTestMode { Full, Quiet, All };

// Trade rows are limited so that the examined rows of the trade count stay inside the table.
inline constexpr int kMaxTradeRows = 400;
inline constexpr int kTradeRowLimit = 351;

enum class TradeSide : unsigned char { None, Long, Short };

// One trade in numbers. The date of an event is the date of `entryDateBar`/`exitDateBar`.
struct TradeRow {
  TradeSide side = TradeSide::None;
  bool closed = false;
  int entryDateBar = 0;
  int exitDateBar = 0;
  double entryPrice = 0.0;
  double exitPrice = 0.0;
  double gain = 0.0;
  double total = 0.0;
};

// What a walk over the signals produced: the trades in numbers, the compounded total gain in
// percent and the trade count of the chosen sides.
struct TradeLedger {
  std::array<TradeRow, kMaxTradeRows> rows{};
  int tradeRows = 0;
  double totalGain = 0.0;
  int tradeCount = 0;
};

// What a back-test is asked for: the window N (quotes), the buy/sell price (0 average, 1 close,
// 2 next open), the sides (0 both, 1 long only, 2 short only) and the performance index (0
// total gain, 1 gain per trade).
struct BackTestChoices {
  int quoteCount = 20;
  int priceMode = 1;
  int sideMode = 0;
  int performanceMode = 0;
};

// Everything a walk reads of the series and the choices, prepared once for many walks: the window N, the
// two choices, and for every event bar 0..400 the price and the bar whose date is shown.
struct BackTestContext {
  int window = 0;     // N
  int priceMode = 1;  // 0 average, 1 close, 2 next open
  int sideMode = 0;   // 0 long and short, 1 long only, 2 short only
  int barCount = 0;
  std::array<double, kMaxBars + 1> eventPrice{};
  std::array<int, kMaxBars + 1> eventDateBar{};
  // By bar: true where the bar's date equals the date of bar 0 (one-sided trade counts).
  std::array<bool, kMaxBars + 1> dateIsToday{};
  // The closes at the window's start and on bar 0 (a walk without any signal).
  double windowClose = 0.0;
  double latestClose = 0.0;
};

// Builds the context from the series and the choices. A window larger than the series is cut to
// the bar count, and so is the quote count of `choices` (the caller keeps the cut count).
void PrepareBackTest(const AnalysisPane& q, BackTestChoices& choices, BackTestContext& context);

// The walk over one indicator's buy and sell bars (newest first), in numbers only. Allocates
// nothing; used by the optimiser for every candidate.
void WalkTrades(const BackTestContext& context, const int* buyBar, int buyCount, const int* sellBar,
                int sellCount, TradeLedger& ledger);
template <int C>
void WalkTrades(const BackTestContext& context, const SignalListN<C>& list, TradeLedger& ledger) {
  WalkTrades(context, list.buyBar.data(), list.buyCount, list.sellBar.data(), list.sellCount,
             ledger);
}

// What the headings of a back-test show of its settings: the number of quotes ("%4u"), the
// buy/sell price (0 average, 1 close, 2 next open) and the sides (0 both, 1 long, 2 short).
std::string BackTestQuotesText(int quoteCount);
const char* BackTestPriceText(int priceMode);
const char* BackTestSideText(int sideMode);

// What the back-test page and the reports show above their tables: the back-tested indicator,
// the quote count, the price and side texts and the total gain of the last back-test.
struct BackTestHeader {
  std::string indicator;
  std::string quotes;
  std::string price;
  std::string side;
  std::string gain;
};

// The back-test summary: per row (kSummaryRowsUsed of them) the indicator's name, total gain,
// trade count and gain per trade.
using BackTestSummary = std::array<std::array<std::string, 4>, kSummaryRows>;

// The "Back-testing" dialog and the results of one back-test.
class CBackTestDlg {
 public:
  // Dialog values (defaults as the dialog opens before the settings file is read).
  int quoteCount = 20;
  int priceMode = 1;
  int sideMode = 0;
  int indicator = 5;
  int performanceMode = 0;

  // The trade table of the last back-test: side, entry date, entry price, exit date, exit
  // price, gain %, total gain % after the trade.
  std::array<std::array<std::string, 7>, kMaxTradeRows> tradeTable;
  int tradeRows = 0;
  double totalGain = 0.0;
  // The same trades in numbers.
  TradeLedger ledger;

  DialogModel MakeModel() const;
  // Copies the model's texts into the dialog values.
  void ReadModel(const DialogModel& model);
};

// Reads "\BTsettings.txt" into the dialog values; an absent field reads as 0. A file without a
// record (a fresh data folder) gives the start values.
void LoadBackTestSettings(const DataFolder& folder, CBackTestDlg& dlg);
// Reads the values saved in "\BTsettings.txt" into the dialog when the file holds a record;
// false (and the dialog as it was) otherwise.
bool LoadSavedBackTestSettings(const DataFolder& folder, CBackTestDlg& dlg);
// Writes the dialog values to "\BTsettings.txt"; a failed save is said and leaves the old file.
void SaveBackTestSettings(UserInterface& ui, const DataFolder& folder, const CBackTestDlg& dlg);

// Where a back-test leaves its results: the trade table of the last back-tested signal list
// (with the figures of its walk), the header texts and the summary table. The caller owns them.
struct BackTestResults {
  CBackTestDlg& trades;
  BackTestHeader& header;
  BackTestSummary& summary;
};

// Back-tests one signal list: fills the trade table, `tradeRows`, `totalGain`, the header texts
// and summary row `row` (ignored when outside 0..49).
void BackTestSignals(const AnalysisPane& q, BackTestChoices& choices, const SignalList& signals,
                     int row, BackTestResults& out);

// Back-tests indicator number `indicator`, and in modes Full and All every indicator first (the
// volume-based ones only while the set's volume indicators are on), so that the trade table and
// the header describe the selected one. False, with nothing changed, when the series is too
// short to back-test.
bool RunBackTest(const AnalysisPane& q, const IndicatorSet& indicators, int indicator,
                 BackTestMode mode, BackTestChoices& choices, BackTestResults& out);

// The signal list the back-test reads for an indicator number (outside 0..15: BBI).
const SignalList& BackTestSignalList(const IndicatorSet& indicators, int number);

}  // namespace tarvex
