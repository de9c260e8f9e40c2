#pragma once
#include <string>

#include "quotes/QuoteRequest.h"

namespace tarvex {

class AnalysisPane;

// Quote source 8: a tab-separated intraday file per symbol. The symbol label ends in the bar
// period ("-1", "-5", "-15", "-30", "-60", "-120" minutes, "-w" weekly), which chooses the
// columns and the time-axis marks.
class CIntradayReader {
 public:
  QuoteLoad Load(const QuoteRequest& request, const QuoteServices& services, AnalysisPane& quotes);
  // Reads the label's file into the download buffer and names it in `load`; `m_readResult` -1
  // when it does not exist.
  void ReadIntradayFile(const QuoteRequest& request, const QuoteServices& services,
                        AnalysisPane& quotes, QuoteLoad& load);
  // Parses the intraday text in the download buffer into the series with its axis marks, the
  // label's period choosing the columns and the marks (also used for the text of an intraday
  // download).
  static void ParseIntraday(AnalysisPane& quotes, const std::string& entryLabel);

  int m_readResult = 1;
};

// The full path of the label's intraday file ("<data>/txt/<label>.txt", or the specified
// prefix + label + suffix); empty when the specified path is incomplete.
std::string IntradayFilePath(const QuoteRequest& request, const QuoteServices& services);

}  // namespace tarvex
