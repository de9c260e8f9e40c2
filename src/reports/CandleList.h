#pragma once
#include <string>

namespace tarvex {

class AnalysisPane;
class CandlestickPane;
class DataFolder;

// The candle list page: the patterns of the 28 newest bars of `candles`, dated by the series,
// under the symbol's name (UTF-8; the file holds its GBK form).
std::string CandleListPage(const std::string& symbol, const AnalysisPane& q,
                           const CandlestickPane& candles);

// "\CandleList.html" in the data folder: the page of the newest run, written in place (GBK,
// replaced atomically). During a batch run every symbol's page would replace the one before;
// only the last is kept and written once when the batch ends (Flush), which spares a synced file
// replacement per symbol.
class CandleListFile {
 public:
  // Writes the page, or keeps it for Flush when `deferred`. False when it could not be written;
  // the old page then stays.
  bool Write(const DataFolder& folder, const std::string& page, bool deferred);
  // Writes the page kept during a batch run, if any (the last analysed symbol's).
  bool Flush();
  // The page's file: the one written by this document or, before its first run, the page of an
  // earlier session at its fixed place (an empty page, which resolving the name creates).
  std::string PathToOpen(const DataFolder& folder) const;
  // Forgets the page written by the last run (a new run starts).
  void Clear() { path_.clear(); }

 private:
  std::string path_;
  std::string deferredPage_;
  bool pageDeferred_ = false;
};

}  // namespace tarvex
