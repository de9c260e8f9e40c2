#pragma once
// The quote loaders as the document drives them: each wrapper builds the loader's request from
// the document's settings, calls it on the document's series and keeps what it hands back.
#include "quotes/QuoteRequest.h"

namespace tarvex {

class CZorvanDoc;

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

}  // namespace tarvex
