#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/SignalList.h"
#include "document/CZorvanDoc.h"
#include "support/TestSupport.h"

namespace tarvex::test {

// A document whose series and parameters are set by hand: the built-in default parameters of
// the active set, simple moving averages, and bars whose high and low lie `halfRange` above and
// below the price.
class IndicatorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    q.ClearSeries();
    SetDefaultParameters(q);
  }

  // Prices newest first; volume 1000 unless given.
  void SetPrices(const std::vector<double>& prices, double halfRange = 2.0) {
    for (int i = 0; i < kMaxBars; ++i) {
      const double p = i < static_cast<int>(prices.size()) ? prices[i] : 0.0;
      q.adjClose[i] = q.close[i] = p;
      q.high[i] = p > 0 ? p + halfRange : 0.0;
      q.low[i] = p > 0 ? p - halfRange : 0.0;
      q.open[i] = p;
      q.volume[i] = p > 0 ? 1000.0 : 0.0;
    }
    q.barCount = static_cast<int>(prices.size());
  }

  static std::vector<double> Repeat(double value, int count) {
    return std::vector<double>(static_cast<std::size_t>(count), value);
  }

  TestDocument t;
  CZorvanDoc& doc = *t.doc;
  AnalysisPane& q = doc.quotes;
};

// The bars of one side of a signal list, in the order stored.
inline std::vector<int> Bars(const SignalList& list, bool buys) {
  const int count = buys ? list.buyCount : list.sellCount;
  std::vector<int> bars;
  for (int k = 0; k < count; ++k) bars.push_back(buys ? list.buyBar[k] : list.sellBar[k]);
  return bars;
}
inline std::vector<double> Prices(const SignalList& list, bool buys) {
  const int count = buys ? list.buyCount : list.sellCount;
  std::vector<double> prices;
  for (int k = 0; k < count; ++k) prices.push_back(buys ? list.buyPrice[k] : list.sellPrice[k]);
  return prices;
}

inline bool AllFinite(const Line& line) {
  for (double v : line)
    if (!std::isfinite(v)) return false;
  return true;
}
inline bool AllZero(const Line& line) {
  for (double v : line)
    if (v != 0.0) return false;
  return true;
}

}  // namespace tarvex::test
