#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "quotes/ListRows.h"
#include "quotes/QuoteRequest.h"

namespace tarvex {

// What a list's live-quote load hands back.
struct ListQuoteLoad {
  // What the load had to say (symbols without a quote, where it asked, how to choose
  // providers); empty when all went well.
  std::string note;
  // When the quote service was asked: the list's first code with a market suffix ("YHOO" when
  // none has one), which the analysis takes as its entry code.
  std::optional<std::string> entryCode;
};

// Live snapshots of a symbol list: one request to the quote service for all codes of the list,
// joined by "+", and the answer's values written into the raw columns of the list rows.
class CListQuoteLoader {
 public:
  // Fetches and parses the snapshots of the rows' codes by the live-quote data source: the ECN
  // parser for "Real-Time ECN", the quote-page reader for "Data Source 1", the CSV parser for
  // any other source. Lists without a Shanghai/Shenzhen code fetch nothing.
  ListQuoteLoad FetchList(const QuoteRequest& request, const QuoteServices& services,
                          ListRows& rows);

  // "+A.SS+B.SS+C.SZ": "+" and the code of every row that has one, each code percent-encoded so
  // that a list entry stays inside its query value.
  static std::string CodesText(const ListRows& rows);
  // Host and path of the request for the data source; false when there is nothing to request
  // (no Shanghai/Shenzhen code, or a specified URL without a host). Sets `entryCode` to the
  // list's first code with a market suffix ("YHOO" when none has one).
  bool BuildRequest(const QuoteRequest& request, const QuoteServices& services,
                    const ListRows& rows, std::string& path, std::string& entryCode);

  // Delayed snapshot lines ("sl1d1t1c1ohgv"): line k belongs to the k-th row with a code.
  static void ParseCsv(std::string_view text, ListRows& rows);
  // Real-time lines ("st5l9c6p4b1a3"), found by each row's code.
  static void ParseEcn(std::string_view text, ListRows& rows);
  // The HTML quote page: one block per symbol, read by its labels.
  static void ReadQuotePage(std::string_view text, ListRows& rows);

  std::string m_host;
};

}  // namespace tarvex
