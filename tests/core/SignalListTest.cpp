#include <gtest/gtest.h>

#include <algorithm>

#include "core/SignalList.h"

namespace tarvex {
namespace {

bool AllZero(const SignalList& list) {
  const auto zero = [](auto v) { return v == 0; };
  return std::all_of(list.buyBar.begin(), list.buyBar.end(), zero) &&
         std::all_of(list.buyPrice.begin(), list.buyPrice.end(), zero) &&
         std::all_of(list.sellBar.begin(), list.sellBar.end(), zero) &&
         std::all_of(list.sellPrice.begin(), list.sellPrice.end(), zero);
}

// Reset clears what the list held however it was filled: a few entries, a side filled past its
// capacity (the refused entries write nothing), a last entry moved to an older bar.
TEST(SignalList, ResetLeavesEveryEntryZero) {
  struct Case {
    const char* name;
    int buys, sells;
    bool moveLast;
  };
  for (const Case& c : {Case{"few", 3, 1, false}, Case{"full buys", 250, 2, false},
                        Case{"full sells", 0, 200, true}, Case{"moved last", 4, 5, true}}) {
    SCOPED_TRACE(c.name);
    SignalList list;
    for (int k = 0; k < c.buys; ++k) list.AddBuy(k, 10.0 + k, 0.1);
    for (int k = 0; k < c.sells; ++k) list.AddSell(k + 1, 20.0 + k, 0.2);
    if (c.moveLast && list.sellCount > 0) {
      list.sellBar[static_cast<std::size_t>(list.sellCount - 1)] = 399;
      list.sellPrice[static_cast<std::size_t>(list.sellCount - 1)] = 7.5;
    }
    list.Reset();
    EXPECT_TRUE(AllZero(list));
    EXPECT_EQ(list.buyCount + list.sellCount + list.buyTodayCount + list.sellTodayCount, 0);
    EXPECT_EQ(list.buyScore, 0.5);
    EXPECT_EQ(list.sellScore, 0.5);
    // A list reset twice, or refilled with fewer entries and reset, stays clear.
    list.AddBuy(5, 1.0);
    list.Reset();
    list.Reset();
    EXPECT_TRUE(AllZero(list));
  }
}

}  // namespace
}  // namespace tarvex
