#include "document/DocumentSettings.h"

#include "document/CZorvanDoc.h"
#include "platform/UserInterface.h"
#include "settings/BbiWeights.h"
#include "settings/COptionsDlg.h"
#include "settings/CUrlSettings.h"
#include "settings/ParameterSet.h"
#include "settings/ProviderSettings.h"

namespace tarvex {

namespace {

void SetDefaultDocumentState(CZorvanDoc& doc) {
  doc.m_paramSet = "1";
  doc.m_eodPathChoice = "0";
  doc.m_intradayPathChoice = "0";
  doc.m_histPathChoice = "0";
  doc.m_barsMode = 1;
  doc.m_liveQuoteMode = 1;
  doc.m_online = 1;
}

// Decodes fields 0 to 6 in field order; a text that matches no choice takes the last branch.
void DecodeOptions(CZorvanDoc& doc, const std::array<std::string, kMaxParams>& fields) {
  const std::string& set = fields[COptionsDlg::kParameterSet];
  for (int n = 1; n <= 4; ++n)
    if (set == "Parameter Set " + std::to_string(n)) doc.m_paramSet = std::to_string(n);

  // "Specified File Path 1" to "4" name the four end-of-day file-path slots; the commands that
  // choose a slot write them.
  const std::string& eod = fields[COptionsDlg::kEodPath];
  doc.m_eodPathChoice = eod == "K-Q\\EOD\\" ? "0" : "2";
  for (int slot = 1; slot <= 4; ++slot)
    if (eod == kSpecifiedFilePath + std::to_string(slot))
      doc.m_eodPathChoice = std::to_string(slot);

  const std::string& intraday = fields[COptionsDlg::kIntradayPath];
  doc.m_intradayPathChoice = intraday == "K-Q\\INTRADAY\\" ? "0"
                             : intraday == "K-Q\\amiP\\"   ? "1"
                             : intraday == "K-Q\\metaP\\"  ? "2"
                                                           : "3";

  const std::string& hist = fields[COptionsDlg::kHistPath];
  doc.m_histPathChoice = hist == "K-Q\\HIST\\" ? "0" : hist == "K-Q\\amiP\\" ? "1" : "2";

  doc.m_barsMode = fields[COptionsDlg::kBars] == "200 Data" ? -1 : 1;

  const std::string& quotes = fields[COptionsDlg::kQuotes];
  doc.m_liveQuoteMode = quotes == "Hist. and Delayed Quotes" ? 1
                        : quotes == "Only Hist. Quotes"      ? 0
                                                             : 2;

  doc.m_online = fields[COptionsDlg::kOnline] == "Online" ? 1 : -1;

  // Anything but the two other names (an empty field of an older file too) is the default.
  const std::string& adjustment = fields[COptionsDlg::kPriceAdjustment];
  doc.m_priceAdjustment = adjustment == kRawPrices     ? PriceAdjustment::kRaw
                          : adjustment == kTotalReturn ? PriceAdjustment::kTotalReturn
                                                       : PriceAdjustment::kSplits;
}

}  // namespace

void LoadOptions(CZorvanDoc& doc) {
  OptionsRecord fields;
  if (!ReadOptions(doc.dataFolder(), doc.options, fields)) SetDefaultDocumentState(doc);
  DecodeOptions(doc, fields);
}

bool EditOptions(CZorvanDoc& doc) {
  LoadOptions(doc);
  return EditOptions(doc.settings(), doc.options);
}

bool SaveOptionChoice(CZorvanDoc& doc, int field, int choice) {
  if (!IsOptionChoice(field, choice)) return false;
  LoadOptions(doc);
  const bool saved = SaveOptionChoice(doc.settings(), doc.options, field, choice);
  LoadOptions(doc);
  return saved;
}

void LoadParameterSet(CZorvanDoc& doc) {
  LoadParameterSet(doc.dataFolder(), doc.m_paramSet, doc.quotes);
  doc.m_paramSetName = "Set " + doc.m_paramSet;
}

bool EditParameterSet(CZorvanDoc& doc, int set) {
  if (set < 1 || set > 4) return false;
  doc.m_paramSet = std::to_string(set);
  LoadParameterSet(doc);
  return EditParameterSet(doc.settings(), set, doc.quotes);
}

void UseParameterSet(CZorvanDoc& doc, int set) {
  if (set < 1 || set > 4) return;
  // "Parameter Set n" is entry n - 1 of the Options dialog's list.
  if (!SaveOptionChoice(doc, COptionsDlg::kParameterSet, set - 1)) return;
  doc.ui().Message("Use Parameter Set " + doc.m_paramSet + ".");
}

void LoadExtraParameters(CZorvanDoc& doc) {
  LoadExtraParameters(doc.dataFolder(), doc.quotes);
}

bool EditExtraParameters(CZorvanDoc& doc) {
  return EditExtraParameters(doc.settings(), doc.quotes);
}

void LoadBbiWeights(CZorvanDoc& doc) {
  LoadBbiWeights(doc.dataFolder(), doc.quotes);
}

bool EditBbiWeights(CZorvanDoc& doc) {
  return EditBbiWeights(doc.settings(), doc.quotes);
}

bool EditTrendForecast(CZorvanDoc& doc) {
  return EditTrendForecast(doc.ui(), doc.m_forecastOn, doc.m_forecastPercent);
}

void LoadUrls(CZorvanDoc& doc) {
  doc.urlSettings.LoadUrls(doc.dataFolder());
  doc.m_webUrlLoaded = "1";
}

bool EditUrls(CZorvanDoc& doc) {
  // The dialog reads the file before it shows it.
  doc.m_webUrlLoaded = "1";
  return doc.urlSettings.EditUrls(doc.settings());
}

bool LoadFilePath(CZorvanDoc& doc, const std::string& key, std::string& prefix,
                  std::string& suffix) {
  const FilePathRecord record = ReadFilePath(doc.dataFolder(), key);
  prefix = doc.m_pathPrefix = record.prefix;
  suffix = doc.m_pathSuffix = record.suffix;
  if (record.complete) doc.m_eodPathVariant = "1";
  return record.complete;
}

bool EditFilePath(CZorvanDoc& doc, const std::string& key) {
  if (!IsFilePathKey(key)) return false;
  FilePathRecord shown;
  LoadFilePath(doc, key, shown.prefix, shown.suffix);
  if (!EditFilePath(doc.settings(), key, shown)) return false;
  doc.m_eodPathVariant = "0";
  return true;
}

bool SelectOptimisedIndicators(CZorvanDoc& doc) {
  return SelectOptimisedIndicators(doc.settings(), doc.m_optimiseFlags);
}

void LoadMultiAioCounts(CZorvanDoc& doc) {
  LoadMultiAioCounts(doc.dataFolder(), doc.m_multiAioCounts);
}

bool EditMultiAioCounts(CZorvanDoc& doc) {
  return EditMultiAioCounts(doc.settings(), doc.m_multiAioCounts);
}

bool EditProviderSettings(CZorvanDoc& doc) {
  return EditProviderSettings(doc.settings());
}

std::string QuoteHostFor(const CZorvanDoc& doc, QuoteHostRole role) {
  return QuoteHostFor(doc.dataFolder(), doc.m_quoteHostOverride, role);
}

}  // namespace tarvex
