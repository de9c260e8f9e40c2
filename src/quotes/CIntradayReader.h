#pragma once
#include <string>

namespace tarvex {

class CZorvanDoc;

// Quote source 8: a tab-separated intraday file per symbol. The symbol label ends in the bar
// period ("-1", "-5", "-15", "-30", "-60", "-120" minutes, "-w" weekly), which chooses the
// columns and the time-axis marks.
class CIntradayReader {
 public:
  void Load(CZorvanDoc& doc);
  // Reads the label's file into the download buffer; `m_readResult` -1 when it does not exist.
  void ReadIntradayFile(CZorvanDoc& doc);
  // Parses the intraday text in the download buffer into the series with its axis marks (also
  // used for the text of an intraday download).
  void ParseIntraday(CZorvanDoc& doc);

  int m_readResult = 1;
};

// The full path of the label's intraday file ("<data>/txt/<label>.txt", or the specified
// prefix + label + suffix); empty when the specified path is incomplete.
std::string IntradayFilePath(CZorvanDoc& doc);

}  // namespace tarvex
