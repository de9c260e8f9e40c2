/*
 * Gives each indicator id a fixed table of exported columns, each pairing a column head with a
 * captureless lambda that returns a reference to a line kept in an IndicatorSet. kOutputs holds
 * the tables in id order, so OutputsOf indexes it directly by the id's value. NewestLevelledValue
 * then picks the row's output from that table and reads its bar 0.
 */
#include "indicators/IndicatorOutputs.h"

#include <array>

#include "indicators/IndicatorSet.h"

namespace tarvex {

namespace {

// A line of the set.
#define TARVEX_LINE(pane, line) [](const IndicatorSet& set) -> const Line& { return set.pane.line; }

// Seven average columns, MA.a to MA.g, mapped in order to ma[0] through ma[6] of the averages
// pane.
constexpr IndicatorOutput kMa[] = {
    {"MA.a", TARVEX_LINE(averages, ma[0])}, {"MA.b", TARVEX_LINE(averages, ma[1])},
    {"MA.c", TARVEX_LINE(averages, ma[2])}, {"MA.d", TARVEX_LINE(averages, ma[3])},
    {"MA.e", TARVEX_LINE(averages, ma[4])}, {"MA.f", TARVEX_LINE(averages, ma[5])},
    {"MA.g", TARVEX_LINE(averages, ma[6])}};
constexpr IndicatorOutput kIta[] = {{"ITA", TARVEX_LINE(composites, ita)}};
// The MACD's columns come from the oscillators pane: dif, its average dea, and the histogram, in
// that column order.
constexpr IndicatorOutput kMacd[] = {{"MACD", TARVEX_LINE(oscillators, dif)},
                                     {"MACD_EMA", TARVEX_LINE(oscillators, dea)},
                                     {"Diverg", TARVEX_LINE(oscillators, macdHist)}};
constexpr IndicatorOutput kSo[] = {{"Fast_K", TARVEX_LINE(oscillators, stochK)},
                                   {"Slow_D", TARVEX_LINE(oscillators, stochD)}};
constexpr IndicatorOutput kRsi[] = {{"RSI", TARVEX_LINE(oscillators, rsi)},
                                    {"RSI_MA", TARVEX_LINE(oscillators, rsiMa)}};
// The CCI and its average are the flow pane's lines, which stay zero when the flow pane skipped
// the CCI for a short series.
constexpr IndicatorOutput kCci[] = {{"CCI", TARVEX_LINE(flow, cci)},
                                    {"CCI_MA", TARVEX_LINE(flow, cciMa)}};
constexpr IndicatorOutput kDmi[] = {{"DMI+", TARVEX_LINE(flow, diPlus)},
                                    {"DMI-", TARVEX_LINE(flow, diMinus)},
                                    {"ADX", TARVEX_LINE(flow, adx)}};
// TXI has no average line: its average's column stays empty.
constexpr IndicatorOutput kTxi[] = {{"TXI", TARVEX_LINE(oscillators, txi)}, {"TXI_MA", nullptr}};
constexpr IndicatorOutput kRoc[] = {{"ROC", TARVEX_LINE(oscillators, roc)},
                                    {"ROC_MA", TARVEX_LINE(oscillators, rocMa)}};
// The force index itself is exported, though its panel draws only the two averages.
constexpr IndicatorOutput kEfi[] = {{"EFI", TARVEX_LINE(flow, efiForce)},
                                    {"EFI_MA", TARVEX_LINE(flow, efiMa)},
                                    {"EFI_MA_MA", TARVEX_LINE(flow, efiSignal)}};
constexpr IndicatorOutput kWms[] = {{"WMS", TARVEX_LINE(oscillators, wms)}};
constexpr IndicatorOutput kMfi[] = {{"MFI", TARVEX_LINE(flow, mfi)},
                                    {"MFI_MA", TARVEX_LINE(flow, mfiMa)}};
constexpr IndicatorOutput kObv[] = {{"OBV", TARVEX_LINE(composites, obv)},
                                    {"OBV_MA", TARVEX_LINE(composites, obvMa)}};
constexpr IndicatorOutput kPvt[] = {{"PVT", TARVEX_LINE(composites, pvt)},
                                    {"PVT_MA", TARVEX_LINE(composites, pvtMa)}};
constexpr IndicatorOutput kBbi[] = {{"BBI", TARVEX_LINE(composites, bbiVote)},
                                    {"BBI_MA.a", TARVEX_LINE(composites, bbiShort)},
                                    {"BBI_MA.b", TARVEX_LINE(composites, bbiLong)}};
constexpr IndicatorOutput kBollinger[] = {{"BB.up", TARVEX_LINE(averages, bollUpper)},
                                          {"BB.low", TARVEX_LINE(averages, bollLower)}};
constexpr IndicatorOutput kEnvelope[] = {{"MA_Env.up", TARVEX_LINE(averages, envUpper)},
                                         {"MA_Env.low", TARVEX_LINE(averages, envLower)}};

#undef TARVEX_LINE

// In id order.
constexpr std::array<std::span<const IndicatorOutput>, kIndicatorCount> kOutputs = {
    kMa,  kIta, kMacd,       kSo,  kRsi, kCci, kDmi, kTxi,       kRoc,
    kEfi, kWms, kPpoOutputs, kMfi, kObv, kPvt, kBbi, kBollinger, kEnvelope};

}  // namespace

// The id's numeric value is the position in kOutputs, so the tables there must stay in the same
// order as the ids.
std::span<const IndicatorOutput> OutputsOf(IndicatorId id) {
  return kOutputs[static_cast<std::size_t>(id)];
}

// The row's levels name an output by its index in the indicator's table. For example, a CCI row
// with output 1 reads flow.cciMa[0]. Bar 0 is the newest bar, since the lines' loops run from
// older bars down to 0.
double NewestLevelledValue(const IndicatorSet& set, const IndicatorRow& row) {
  return OutputsOf(row.id)[static_cast<std::size_t>(row.levels->output)].line(set)[0];
}

}  // namespace tarvex
