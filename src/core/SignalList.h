#pragma once
#include <algorithm>
#include <array>
#include <climits>

namespace tarvex {

// The buy and sell signals of one indicator rule. Entries are stored in the order found; every
// rule scans from bar 0 towards older bars, so entry 0 is the newest signal. Capacity is 200 per
// side; the EquiVolume signals, counted in volume units, hold 400.
template <int Capacity>
struct SignalListN {
  static constexpr int kCapacity = Capacity;
  static constexpr int kWholeSeries = INT_MAX;

  std::array<int, kCapacity> buyBar{};
  std::array<double, kCapacity> buyPrice{};
  std::array<int, kCapacity> sellBar{};
  std::array<double, kCapacity> sellPrice{};
  int buyCount = 0;
  int buyTodayCount = 0;
  int sellCount = 0;
  int sellTodayCount = 0;
  double buyScore = 0.5;
  double sellScore = 0.5;
  // The window of the back-test walk the list is scanned for (kWholeSeries: every signal
  // counts). The walk reads a side only up to its first entry at or beyond the window, and that
  // entry's bar only to tell which side's is the newer. Scans record from the newest bar on and
  // change no entry but the one recorded last (a run of turning points of one kind keeps its
  // oldest), moving it only to an older bar. So a side holding an entry at or beyond the window
  // is settled, and once both sides are, nothing a scan finds later changes the walk: a scan
  // stops there (one that overwrites only when both sides are settled). Reset leaves the window.
  int walkWindow = kWholeSeries;

  // Zeroes the four arrays and the counts, and sets both scores to 0.5. A side is written only
  // at its last entry or appended to, and its count falls only here, so the entries past the
  // count are still zero: clearing the counted ones zeroes the arrays (a scan resets its list
  // once per candidate of an optimisation, mostly holding a few entries).
  void Reset() {
    const int buys = Used(buyCount), sells = Used(sellCount);
    std::fill_n(buyBar.begin(), buys, 0);
    std::fill_n(buyPrice.begin(), buys, 0.0);
    std::fill_n(sellBar.begin(), sells, 0);
    std::fill_n(sellPrice.begin(), sells, 0.0);
    buyCount = buyTodayCount = sellCount = sellTodayCount = 0;
    buyScore = sellScore = 0.5;
  }

  // The entries a count covers.
  static int Used(int count) { return std::clamp(count, 0, kCapacity); }

  // Records a buy on `bar` at `price`; a buy on bar 0 counts for today and adds the rule's
  // score increment. A full side records nothing more: no rule may write past the capacity.
  // Returns false when the side was full.
  bool AddBuy(int bar, double price, double scoreIncrement = 0.0) {
    if (buyCount >= kCapacity) return false;
    buyBar[static_cast<std::size_t>(buyCount)] = bar;
    buyPrice[static_cast<std::size_t>(buyCount)] = price;
    ++buyCount;
    if (bar == 0) {
      ++buyTodayCount;
      buyScore += scoreIncrement;
    }
    return true;
  }

  bool AddSell(int bar, double price, double scoreIncrement = 0.0) {
    if (sellCount >= kCapacity) return false;
    sellBar[static_cast<std::size_t>(sellCount)] = bar;
    sellPrice[static_cast<std::size_t>(sellCount)] = price;
    ++sellCount;
    if (bar == 0) {
      ++sellTodayCount;
      sellScore += scoreIncrement;
    }
    return true;
  }

  bool BuysSettled() const { return buyCount > 0 && buyBar[buyCount - 1] >= walkWindow; }
  bool SellsSettled() const { return sellCount > 0 && sellBar[sellCount - 1] >= walkWindow; }
  bool Settled() const { return BuysSettled() && SellsSettled(); }

  // The trend that follows the signals: rising when the latest signal is a buy, that is when
  // the first buy's bar index is smaller than the first sell's. Two empty lists both read
  // index 0 and so give falling.
  bool LatestIsBuy() const { return buyBar[0] < sellBar[0]; }
};

using SignalList = SignalListN<200>;

}  // namespace tarvex
