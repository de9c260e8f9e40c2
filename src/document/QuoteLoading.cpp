#include "document/QuoteLoading.h"

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"

namespace tarvex {

QuoteRequest QuoteRequestOf(const CZorvanDoc& doc) {
  QuoteRequest r;
  r.entryLabel = doc.m_entryLabel;
  r.entryCode = doc.m_entryCode;
  r.batchRun = doc.InBatchRun();
  r.barsMode = doc.m_barsMode;
  r.eodPathChoice = doc.m_eodPathChoice;
  r.histPathChoice = doc.m_histPathChoice;
  r.intradayPathChoice = doc.m_intradayPathChoice;
  r.priceAdjustment = doc.m_priceAdjustment;
  r.online = doc.m_online;
  r.liveQuoteMode = doc.m_liveQuoteMode;
  r.forecastOn = doc.m_forecastOn;
  r.forecastPercent = doc.m_forecastPercent;
  r.historySource = doc.options.texts[COptionsDlg::kHistSource];
  r.liveSource = doc.options.texts[COptionsDlg::kLatestSource];
  r.intradaySource = doc.options.texts[COptionsDlg::kIntradaySource];
  r.timeFrame = doc.options.texts[COptionsDlg::kTimeFrame];
  r.quoteHostOverride = doc.m_quoteHostOverride;
  r.providerUrls = doc.m_providerUrls;
  return r;
}

QuoteServices QuoteServicesOf(CZorvanDoc& doc) {
  return QuoteServices{
      doc.ui(),
      doc.clock(),
      doc.http(),
      doc.dataFolder(),
      [&doc](const std::string& key, std::string& prefix, std::string& suffix) {
        return LoadFilePath(doc, key, prefix, suffix);
      },
      [&doc]() -> const CUrlSettings& { return doc.urlSettings; },
      [&doc] {
        if (doc.m_webUrlLoaded != "1") LoadUrls(doc);
      },
      [&doc] { EditUrls(doc); },
  };
}

void KeepQuoteLoad(CZorvanDoc& doc, const QuoteLoad& load) {
  doc.m_quotesAskedFrom = load.askedFrom;
  doc.m_quotesHint = load.hint;
  if (load.historyLoaded) doc.eodReader.m_historyLoaded = 1;
}

void LoadEndOfDay(CZorvanDoc& doc) {
  KeepQuoteLoad(doc, doc.eodReader.Load(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.quotes));
}

void LoadCurrencyFile(CZorvanDoc& doc) {
  KeepQuoteLoad(doc,
                doc.currencyLoader.Load(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.quotes));
}

void LoadIntradayFile(CZorvanDoc& doc) {
  KeepQuoteLoad(doc,
                doc.intradayReader.Load(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.quotes));
}

}  // namespace tarvex
