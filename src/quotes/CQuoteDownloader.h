#pragma once
#include <string>

namespace tarvex {

class CZorvanDoc;

// Quote source 2: histories and snapshots from the quote service.
class CQuoteDownloader {
 public:
  void Load(CZorvanDoc& doc);
  // Forgets the live snapshot of the previous run.
  void ResetSnapshot() {
    m_snapshotVolume = m_snapshotLow = m_snapshotHigh = m_snapshotOpen = 0.0;
    m_snapshotLabel.clear();
  }

  double m_snapshotVolume = 0.0;
  double m_snapshotLow = 0.0;
  double m_snapshotHigh = 0.0;
  double m_snapshotOpen = 0.0;
  std::string m_snapshotLabel;
  int m_snapshotMerged = 0;
};

}  // namespace tarvex
