#pragma once
#include <string>
#include <vector>

#include "quotes/QuoteRequest.h"

namespace tarvex {

class AnalysisPane;
class CQuoteDownloader;

// Quote source 6: the symbol's own history file in the historical folder the request's
// `histPathChoice` names: "0" the data folder's "HIST", "1" its "amiP" (in both the first of
// LABEL.csv, LABEL.txt and LABEL.day that exists), "2" the prefix + label + suffix of
// "\FilePathHIST.txt". Empty when the label cannot be a file name or no file is named.
std::string HistoricalFilePath(const QuoteRequest& request, const QuoteServices& services);

// Every symbol that has a file in that folder, each once, in byte order of the symbols: the
// names of the LABEL.csv, LABEL.txt and LABEL.day files of "HIST" or "amiP"; with the specified
// path, the label of every prefix + label + suffix that names a file. Only labels the loader
// accepts are given.
std::vector<std::string> HistoricalFolderSymbols(const QuoteRequest& request,
                                                 const QuoteServices& services);

// The labels of the histories of a folder (LABEL.csv, .txt and .day; events files are none),
// in name order letter case aside; a label in two letter cases (files of an older import) is one
// symbol, given in capitals where it has them.
std::vector<std::string> HistoryFolderLabels(const std::string& folder);

// The loader of quote source 6, called by the analysis run: reads the newest bars of the file,
// whatever history layout it is in, into the series as the web download's history parser puts
// a history (`downloader`'s StoreHistoryRows). A missing file says "历史股价文件不存在."
// (not in batch runs); a file in none of the layouts says so and which layouts are read.
QuoteLoad LoadHistoricalFile(const QuoteRequest& request, const QuoteServices& services,
                             CQuoteDownloader& downloader, AnalysisPane& quotes);

}  // namespace tarvex
