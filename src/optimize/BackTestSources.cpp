#include "core/CZorvanDoc.h"
#include "optimize/BackTest.h"

namespace tarvex {

const SignalList& BackTestSignalList(const CZorvanDoc& doc, int indicator) {
  switch (indicator) {
    case 0:
      return doc.averages.maCross;
    case 1:
      return doc.composites.itaSignals;
    case 2:
      return doc.oscillators.macdSignals;
    case 3:
      return doc.oscillators.soSignals;
    case 4:
      return doc.oscillators.rsiSignals;
    case 5:
      return doc.flow.cciSignals;
    case 6:
      return doc.flow.dmiSignals;
    case 7:
      return doc.oscillators.txiSignals;
    case 8:
      return doc.oscillators.rocSignals;
    case 9:
      return doc.flow.efiSignals;
    case 10:
      return doc.oscillators.wmsSignals;
    case 11:
      return doc.composites.ppoSignals;
    case 12:
      return doc.flow.mfiSignals;
    case 13:
      return doc.composites.obvSignals;
    case 14:
      return doc.composites.pvtSignals;
    default:
      return doc.composites.bbiSignals;
  }
}

}  // namespace tarvex
