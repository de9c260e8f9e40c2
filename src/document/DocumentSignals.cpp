#include "document/DocumentSignals.h"

#include "document/CZorvanDoc.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "reports/TaSummaryPage.h"
#include "settings/SettingsFile.h"
#include "signals/ResultsExport.h"

namespace tarvex {

SignalInputs SignalInputsOf(const CZorvanDoc& doc) {
  return {.quotes = doc.quotes,
          .indicators = doc.indicators,
          .candles = doc.candles,
          .symbol = doc.m_symbol,
          .label = doc.m_entryLabel,
          .historyLoaded = doc.eodReader.m_historyLoaded == 1,
          .parameterSetName = doc.m_paramSetName,
          .multiLength = MultiLengthSummary(doc),
          .backTestSummary = doc.m_btSummary};
}

std::string WriteResults(const CZorvanDoc& doc) {
  return WriteResults(doc.dataFolder(), SignalInputsOf(doc));
}

std::string FormatResults(const CZorvanDoc& doc) {
  return FormatResults(SignalInputsOf(doc));
}

bool MultiLengthSummary(const CZorvanDoc& doc) {
  return doc.m_multiAioMode == 1;
}

void CollectSummaryRow(CZorvanDoc& doc, int row) {
  doc.taSummary.CollectRow(SignalInputsOf(doc), row);
}

int SummaryRowCount(const CZorvanDoc& doc) {
  return doc.taSummary.RowCount(MultiLengthSummary(doc));
}

std::string SummaryPageText(const CZorvanDoc& doc) {
  return TaSummaryPage(doc.taSummary, MultiLengthSummary(doc), doc.btHeader);
}

std::string WriteSummaryPage(const CZorvanDoc& doc, const std::string& fileName) {
  const std::string path = ResolveDataPath(doc.dataFolder(), fileName);
  if (!WriteFileAtomic(path, Utf8ToGbk(SummaryPageText(doc)))) return {};
  return path;
}

}  // namespace tarvex
