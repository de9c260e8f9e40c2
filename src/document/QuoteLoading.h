#pragma once
// The quote loaders as the document drives them: each wrapper builds the loader's request from
// the document's settings, calls it on the document's series and keeps what it hands back.
#include <span>
#include <string>
#include <vector>

#include "quotes/CListQuoteLoader.h"
#include "quotes/QuoteRequest.h"

namespace tarvex {

class CZorvanDoc;
struct SaveSlot;

// The document's symbol and choices as a loader reads them.
QuoteRequest QuoteRequestOf(const CZorvanDoc& doc);
// The document's services, and its settings files as a loader reads them.
QuoteServices QuoteServicesOf(CZorvanDoc& doc);
// Keeps what a load handed back: where it asked, the hint, and that a history was loaded.
void KeepQuoteLoad(CZorvanDoc& doc, const QuoteLoad& load);

// The loaders of the quote sources, on the document's series.
void LoadEndOfDay(CZorvanDoc& doc);
void LoadCurrencyFile(CZorvanDoc& doc);
void LoadIntradayFile(CZorvanDoc& doc);
void LoadWebQuotes(CZorvanDoc& doc);
void LoadHistoricalFile(CZorvanDoc& doc);

// The document's historical file and the symbols of its historical folder (quotes/
// HistoryFileLoader).
std::string HistoricalFilePath(CZorvanDoc& doc);
std::vector<std::string> HistoricalFolderSymbols(CZorvanDoc& doc);

// Loads list n into the document's list holder, the Options read first (they choose online or
// offline and the live-quote source), and keeps the entry code the live-quote load chose.
// Returns what the load had to say.
ListQuoteLoad LoadList(CZorvanDoc& doc, int n);

// Writes the document's series through its quote saver; when the save folder is missing, the
// next run of a list save loads nothing (quote source 200). True when the file was written.
bool SaveQuotes(CZorvanDoc& doc);
// Saves the historical quotes of every non-empty slot: web download, analysis run stopped after
// loading, save; then tells the user the folder.
void SaveListQuotes(CZorvanDoc& doc, std::span<const SaveSlot> slots);

// The quote providers as the document reaches them.
ProviderAccess ProviderAccessOf(CZorvanDoc& doc);

}  // namespace tarvex
