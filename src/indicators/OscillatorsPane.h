#pragma once
#include "core/Series.h"
#include "core/SignalList.h"
#include "core/Trend.h"

namespace tarvex {

class CZorvanDoc;

// MACD, RSI, the stochastic oscillator, Williams %R, the TXI filter and ROC.
class OscillatorsPane {
 public:
  // Computes every line, signal list and trend of the component from the document's series.
  void Compute(CZorvanDoc& doc);

  Line dif{}, dea{}, macdHist{};
  Line rsi{}, rsiMa{};
  Line stochK{}, stochD{}, stochJ{};
  Line wms{};
  Line txi{}, txiInput{};
  Line roc{}, rocMa{};
  SignalList macdSignals, rsiSignals, soSignals, wmsSignals, txiSignals, rocSignals;
  const char* macdTrend = kTrendNone;
  const char* rsiTrend = kTrendNone;
  const char* soTrend = kTrendNone;
  const char* wmsTrend = kTrendNone;
  const char* txiTrend = kTrendNone;
  const char* rocTrend = kTrendNone;
};

}  // namespace tarvex
