#pragma once
// The analysis's web download and the lists' live quotes through today's quote providers. Once
// the user has chosen providers ("\Providers.txt" holds a record), every source of the Options
// that named the quote service's hosts goes to them instead: the history of quote source 2 (and
// so of the batch runs from the web and of the saving of a list's quotes) to the symbol's
// history providers, its live quote and the lists' live quotes to its live-quote providers. The
// user's own specified URLs and the intraday chart data stay as they are. Until providers are
// chosen nothing changes, but a download that gets nothing says how to choose them.
#include <string>
#include <vector>

#include "core/HistoryRows.h"
#include "providers/ProviderTypes.h"
#include "quotes/ListRows.h"
#include "quotes/QuoteRequest.h"

namespace tarvex {

class AnalysisPane;
class CQuoteDownloader;

// What a run that got nothing from the quote service tells the user.
inline constexpr const char* kChooseProvidersHint =
    "Quotes of today's markets come from the quote providers once they are chosen: "
    "设置 > Quote providers... (tarvex-cli --set history=yahoo quote-providers).";

// The providers as a request reaches them: the data folder's settings and keys, the request's
// base URLs, and the services' HTTP client and Cancel.
ProviderAccess ProviderAccessFor(const QuoteRequest& request, const QuoteServices& services);

// The web download of quote source 2 through the providers: the daily (or weekly) history of
// the request's entry code (in capitals, a terminal's sh600000 as 600000.SS) from its history
// providers, the newest bars adjusted for the
// history's splits and dividends as the Options choose (as quote source 6 reads a stored
// history), with the live quote in front as a bar of its own (the downloader's snapshot) when it
// is of a newer day than the newest bar (of a newer week for weekly bars). False, with nothing
// done, when the download does not go through the providers; then the hint is set in `load` for
// a run that gets nothing when providers are not chosen.
bool LoadWebHistoryFromProviders(const QuoteRequest& request, const QuoteServices& services,
                                 CQuoteDownloader& downloader, AnalysisPane& quotes,
                                 QuoteLoad& load);

// The live quotes of a list's rows through the providers, into the raw columns the snapshot
// parsers fill (date, time, last, change, percent change, previous close, volume, open, low,
// high); the rows without a quote are named in `note` and in the status line. False, with
// nothing done, when the lists' live quotes do not go through the providers.
bool FetchListFromProviders(const QuoteRequest& request, const QuoteServices& services,
                            ListRows& rows, std::string& note);

// Writes a quote into the raw columns of a list row.
void WriteQuoteColumns(const LiveQuote& quote, ListRow& row);

// Weekly bars (Monday to Sunday) of daily rows oldest first: the first open, the highest high,
// the lowest low, the last close and adjusted close, the summed volume, dated by the week's first
// day. The rows' prices are taken as they stand (adjust them first).
std::vector<HistoryRow> WeeklyBars(const std::vector<HistoryRow>& rows);

}  // namespace tarvex
