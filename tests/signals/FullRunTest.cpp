// A full analysis of real histories: every line finite, nothing beyond the loaded bars, signal
// lists within their capacity, and a complete results file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "document/CZorvanDoc.h"
#include "document/DocumentSignals.h"
#include "platform/TextEncoding.h"
#include "support/QuoteFixtures.h"
#include "support/TestSupport.h"

namespace tarvex {
namespace {

std::vector<std::pair<const char*, const Line*>> AllLines(const CZorvanDoc& d) {
  std::vector<std::pair<const char*, const Line*>> lines;
  const auto& a = d.indicators.averages;
  const auto& o = d.indicators.oscillators;
  const auto& f = d.indicators.flow;
  const auto& c = d.indicators.composites;
  const auto& t = d.indicators.chartTypes;
  for (const auto& l : a.ma) lines.push_back({"ma", &l});
  for (const auto& l : a.volMa) lines.push_back({"volMa", &l});
  for (const auto& l : t.gmma) lines.push_back({"gmma", &l});
  const std::pair<const char*, const Line*> named[] = {
      {"bollUpper", &a.bollUpper},
      {"bollLower", &a.bollLower},
      {"envUpper", &a.envUpper},
      {"envLower", &a.envLower},
      {"dif", &o.dif},
      {"dea", &o.dea},
      {"macdHist", &o.macdHist},
      {"rsi", &o.rsi},
      {"rsiMa", &o.rsiMa},
      {"stochK", &o.stochK},
      {"stochD", &o.stochD},
      {"stochJ", &o.stochJ},
      {"wms", &o.wms},
      {"txi", &o.txi},
      {"txiInput", &o.txiInput},
      {"roc", &o.roc},
      {"rocMa", &o.rocMa},
      {"mfi", &f.mfi},
      {"mfiMa", &f.mfiMa},
      {"efiForce", &f.efiForce},
      {"efiMa", &f.efiMa},
      {"efiSignal", &f.efiSignal},
      {"diPlus", &f.diPlus},
      {"diMinus", &f.diMinus},
      {"adx", &f.adx},
      {"cci", &f.cci},
      {"cciMa", &f.cciMa},
      {"obv", &c.obv},
      {"obvMa", &c.obvMa},
      {"pvt", &c.pvt},
      {"pvtMa", &c.pvtMa},
      {"itaT3", &c.itaT3},
      {"ita", &c.ita},
      {"bbiVote", &c.bbiVote},
      {"bbiShort", &c.bbiShort},
      {"bbiLong", &c.bbiLong},
      {"ppo", &d.indicators.ppo.line},
      {"ppoSignal", &d.indicators.ppo.signal},
      {"ppoHist", &d.indicators.ppo.hist},
      {"t3", &t.t3},
      {"t3OfT3", &t.t3OfT3},
      {"haOpen", &t.haOpen},
      {"haClose", &t.haClose},
      {"diffCo", &t.diffCo},
      {"diffCoT3", &t.diffCoT3},
  };
  lines.insert(lines.end(), std::begin(named), std::end(named));
  return lines;
}

template <typename List>
void ExpectWithinCapacity(const List& s, const char* name) {
  EXPECT_GE(s.buyCount, 0) << name;
  EXPECT_LE(s.buyCount, List::kCapacity) << name;
  EXPECT_LE(s.sellCount, List::kCapacity) << name;
  EXPECT_LE(s.buyTodayCount, s.buyCount) << name;
  EXPECT_LE(s.sellTodayCount, s.sellCount) << name;
  for (int k = 0; k < s.buyCount; ++k) EXPECT_TRUE(std::isfinite(s.buyPrice[k])) << name;
}

TEST(FullRun, RealHistoriesGiveFiniteLinesAndACompleteResultsFile) {
  for (const char* history : {"600519.SS.csv", "000001.SS.csv", "399001.SZ.csv", "000858.SZ.csv"}) {
    SCOPED_TRACE(history);
    test::TempDataFolder folder;
    const auto rows = test::WriteCurrencyFile(folder, history, "REAL", "2099-12-31", 400);
    ASSERT_EQ(rows.size(), 400u);
    test::TestDocument t;
    CZorvanDoc& d = *t.doc;
    d.m_entryLabel = d.m_symbol = "REAL";
    d.m_quoteSource = 9;
    RunAnalysis(d);
    EXPECT_TRUE(t.ui.messages.empty()) << t.ui.messages.front();
    const int n = d.quotes.barCount;
    ASSERT_GT(n, 300);
    EXPECT_EQ(t.ui.redraws, 1);

    for (const auto& [name, line] : AllLines(d)) {
      for (int i = 0; i < kMaxBars; ++i) {
        ASSERT_TRUE(std::isfinite((*line)[i])) << name << " bar " << i;
        if (i >= n) ASSERT_EQ((*line)[i], 0.0) << name << " bar " << i << " beyond " << n;
      }
    }
    const auto& a = d.indicators.averages;
    const auto& o = d.indicators.oscillators;
    const auto& f = d.indicators.flow;
    const auto& c = d.indicators.composites;
    const auto& ct = d.indicators.chartTypes;
    const auto& ppo = d.indicators.ppo;
    for (const auto& [name, list] : std::vector<std::pair<const char*, const SignalList*>>{
             {"maCross", &a.maCross},  {"bollinger", &a.bollinger}, {"envelope", &a.envelope},
             {"macd", &o.macdSignals}, {"rsi", &o.rsiSignals},      {"so", &o.soSignals},
             {"wms", &o.wmsSignals},   {"txi", &o.txiSignals},      {"roc", &o.rocSignals},
             {"mfi", &f.mfiSignals},   {"efi", &f.efiSignals},      {"dmi", &f.dmiSignals},
             {"cci", &f.cciSignals},   {"obv", &c.obvSignals},      {"pvt", &c.pvtSignals},
             {"ita", &c.itaSignals},   {"bbi", &c.bbiSignals},      {"ppo", &ppo.signals},
             {"t3", &ct.t3Signals},    {"gmma", &ct.gmmaSignals},   {"ha", &ct.haSignals}})
      ExpectWithinCapacity(*list, name);
    ExpectWithinCapacity(ct.evSignals, "ev");
    // Every trend word is set after a full run of a long history.
    for (const char* trend : {a.maTrend, o.macdTrend, o.rsiTrend, f.cciTrend, c.bbiTrend})
      EXPECT_TRUE(std::string(trend) == kTrendUp || std::string(trend) == kTrendDown);

    ASSERT_FALSE(WriteResults(d).empty());
    std::istringstream lines(GbkToUtf8(folder.Read("results.txt")));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      ASSERT_EQ(std::count(line.begin(), line.end(), ','), 55) << "line " << count;
    }
    EXPECT_EQ(count, 391);
  }
}

}  // namespace
}  // namespace tarvex
