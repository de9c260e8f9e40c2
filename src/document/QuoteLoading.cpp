/*
 * Connects the document to its quote loaders and its quote saver. Each load wrapper copies the
 * document's settings into a QuoteRequest and bundles callbacks into the document as
 * QuoteServices. It then runs a loader on the document's series and hands the result to
 * KeepQuoteLoad. The service lambdas capture the document by reference, so they must not outlive
 * it. SaveListQuotes drives RunAnalysis and then SaveQuotes for each slot, with the saver's saving
 * flag set so that RunAnalysis returns right after loading.
 */
#include "document/QuoteLoading.h"

#include <algorithm>

#include "document/CZorvanDoc.h"
#include "document/DocumentSettings.h"
#include "platform/UserInterface.h"
#include "quotes/HistoryFileLoader.h"
#include "quotes/ProviderLoaders.h"

namespace tarvex {

// The request is filled field by field from the document as it stands at the call, three of the
// texts coming from the Options slots.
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
      doc.services(),
      [&doc](const std::string& key, std::string& prefix, std::string& suffix) {
        return LoadFilePath(doc, key, prefix, suffix);
      },
      [&doc]() -> const CUrlSettings& { return doc.urlSettings; },
      [&doc] {
        // The URL file is read on first use only; once m_webUrlLoaded is "1", later loads reuse
        // the settings already held.
        if (doc.m_webUrlLoaded != "1") LoadUrls(doc);
      },
      [&doc] { EditUrls(doc); },
  };
}

void KeepQuoteLoad(CZorvanDoc& doc, const QuoteLoad& load) {
  doc.m_quotesAskedFrom = load.askedFrom;
  doc.m_quotesHint = load.hint;
  // The flag is only ever raised here: a load without a history leaves an earlier 1 in place.
  if (load.historyLoaded) doc.eodReader.m_historyLoaded = 1;
}

void LoadEndOfDay(CZorvanDoc& doc) {
  KeepQuoteLoad(doc, doc.eodReader.Load(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.quotes));
}

void LoadWebQuotes(CZorvanDoc& doc) {
  KeepQuoteLoad(doc, doc.downloader.Load(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.quotes));
}

void LoadHistoricalFile(CZorvanDoc& doc) {
  KeepQuoteLoad(doc, LoadHistoricalFile(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.downloader,
                                        doc.quotes));
}

std::string HistoricalFilePath(CZorvanDoc& doc) {
  return HistoricalFilePath(QuoteRequestOf(doc), QuoteServicesOf(doc));
}

std::vector<std::string> HistoricalFolderSymbols(CZorvanDoc& doc) {
  return HistoricalFolderSymbols(QuoteRequestOf(doc), QuoteServicesOf(doc));
}

ListQuoteLoad LoadList(CZorvanDoc& doc, int n) {
  // An out-of-range list number returns an empty result before the Options are read or anything is
  // loaded.
  if (n < 1 || n > kListCount) return {};
  LoadOptions(doc);
  const ListPositionTracking track = [&doc](ListRows& rows, int list) {
    return doc.TrackListPositions(rows, list);
  };
  ListQuoteLoad load =
      doc.lists.LoadList(QuoteRequestOf(doc), QuoteServicesOf(doc), doc.listQuotes, track, n);
  // Only a load that chose an entry code changes the document's; an empty optional keeps the
  // current one.
  if (load.entryCode) doc.m_entryCode = *load.entryCode;
  return load;
}

bool SaveQuotes(CZorvanDoc& doc) {
  const CQuoteSaver::SaveOutcome outcome =
      doc.saver.SaveQuotes(doc.m_entryLabel, doc.quotes, doc.ui());
  // The next run of the batch then loads nothing.
  if (outcome == CQuoteSaver::SaveOutcome::kNoFolder) doc.m_quoteSource = 200;
  // Any outcome other than kSaved, kNoFolder included, returns false.
  return outcome == CQuoteSaver::SaveOutcome::kSaved;
}

void SaveListQuotes(CZorvanDoc& doc, std::span<const SaveSlot> slots) {
  CQuoteSaver& saver = doc.saver;
  doc.m_quoteSource = kWebDownloadSource;
  doc.m_displayMode = -1;
  // With m_saving at 1, RunAnalysis returns after loading and reports too few quotes only below
  // three bars.
  saver.m_saving = 1;
  saver.PrepareSave(doc.ui(), doc.dataFolder());
  // Layout 1 writes the delivered close beside the adjusted close, so the download keeps the
  // prices as delivered.
  doc.downloader.m_keepDeliveredPrices = saver.m_layout == 1 ? 1 : 0;
  // Slots beyond kListSlots are ignored, so a span of 12 with kListSlots 10 saves at most 10.
  const std::size_t slotCount = std::min(slots.size(), static_cast<std::size_t>(kListSlots));
  std::size_t k = 0;
  // k ends as the number of slots finished. For example, a cancel during the third slot breaks
  // with k at 2, and the message reads "after 2 of 10".
  for (; k < slotCount && !doc.ui().Cancelled(); ++k) {
    doc.m_entryLabel = slots[k].label;
    doc.m_entryCode = slots[k].code;
    doc.m_symbol = slots[k].label;
    // The label and code are set even for an empty slot, so the document keeps the last slot's
    // values, empty or not.
    if (slots[k].label.empty()) continue;
    RunAnalysis(doc);
    // A download cut short by a cancel must not replace the symbol's file with what little
    // arrived.
    if (doc.ui().Cancelled()) break;
    SaveQuotes(doc);
  }
  // Both flags are cleared before either message, on the cancelled path as well as the normal one.
  saver.m_saving = 0;
  doc.downloader.m_keepDeliveredPrices = 0;
  if (doc.ui().Cancelled()) {
    doc.ui().ShowStatus(
        "Saving was cancelled after " + std::to_string(k) + " of " + std::to_string(slotCount) +
        " list slots; the files saved so far are complete in folder " + saver.m_folder);
    return;
  }
  doc.ui().Message("Stock quotes were saved in folder " + saver.m_folder);
}

ProviderAccess ProviderAccessOf(CZorvanDoc& doc) {
  return ProviderAccessFor(QuoteRequestOf(doc), QuoteServicesOf(doc));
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
