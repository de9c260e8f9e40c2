#pragma once
#include <array>
#include <cstddef>
#include <limits>
#include <string>

#include "core/AnalysisPane.h"

namespace tarvex {

inline constexpr double kNoExtraMax = std::numeric_limits<double>::infinity();

// The 23 fields of the chart-type indicators' ExtraParameters ("\param450.txt"), in file order
// from 1: the name used in code, whether the value is real, the dialog box's name (empty when
// the field is not in the dialog), label and group, the default text, the load check's range (a
// value outside it takes the default), the dialog's range and how OK writes the value.
// clang-format off
#define TARVEX_EXTRA_PARAMETER_FIELDS(X)                                                                              \
  X(EvBarsPerBox,      false, "ev",               "EV",                     "",                  "1",     1,     kNoExtraMax, 1,    15,  "%3u")   \
  X(EvAverage1,        false, "sl1",              "SL1",                    "",                  "2",     1,     kNoExtraMax, 1,    10,  "%3u")   \
  X(EvAverage2,        false, "sl2",              "SL2",                    "",                  "5",     2,     kNoExtraMax, 2,    20,  "%3u")   \
  X(PfBoxPercent,      true,  "pandf-percent",    "PandF (%)",              "",                  "2",     0.01,  kNoExtraMax, 0.01, 100, "%2.2g")  \
  X(PfReversal,        false, "pandf-second-box", "PandF (second box)",     "",                  "2",     1,     kNoExtraMax, 1,    100, "%2u")   \
  X(T3Period,          false, "",                 "T3",                     "",                  "3",     1,     kNoExtraMax, 0,    0,   "%3u")   \
  X(T3VolumeFactor,    true,  "",                 "T3 volume factor",       "",                  "0.618", 0.001, kNoExtraMax, 0,    0,   "%4.4g")  \
  X(T3OfT3Period,      false, "",                 "T3 of T3",               "",                  "8",     2,     kNoExtraMax, 0,    0,   "%3u")   \
  X(T3OfT3Factor,      true,  "",                 "T3 of T3 volume factor", "",                  "0.618", 0.001, kNoExtraMax, 0,    0,   "%4.4g")  \
  X(Gmma1,             false, "gmma-1",           "GMMA",                   "GMMA (first row)",  "3",     1,     300,         1,    100, "%3u")   \
  X(Gmma2,             false, "gmma-2",           "GMMA",                   "GMMA (first row)",  "5",     1,     300,         1,    100, "%3u")   \
  X(Gmma3,             false, "gmma-3",           "GMMA",                   "GMMA (first row)",  "8",     1,     300,         1,    100, "%3u")   \
  X(Gmma4,             false, "gmma-4",           "GMMA",                   "GMMA (first row)",  "10",    1,     300,         1,    100, "%3u")   \
  X(Gmma5,             false, "gmma-5",           "GMMA",                   "GMMA (first row)",  "12",    1,     300,         1,    100, "%3u")   \
  X(Gmma6,             false, "gmma-6",           "GMMA",                   "GMMA (first row)",  "15",    1,     300,         1,    100, "%3u")   \
  X(Gmma7,             false, "gmma-7",           "GMMA",                   "GMMA (second row)", "30",    1,     300,         1,    300, "%3u")   \
  X(Gmma8,             false, "gmma-8",           "GMMA",                   "GMMA (second row)", "35",    1,     300,         1,    300, "%3u")   \
  X(Gmma9,             false, "gmma-9",           "GMMA",                   "GMMA (second row)", "40",    1,     300,         1,    300, "%3u")   \
  X(Gmma10,            false, "gmma-10",          "GMMA",                   "GMMA (second row)", "45",    1,     300,         1,    300, "%3u")   \
  X(Gmma11,            false, "gmma-11",          "GMMA",                   "GMMA (second row)", "50",    1,     300,         1,    300, "%3u")   \
  X(Gmma12,            false, "gmma-12",          "GMMA",                   "GMMA (second row)", "60",    1,     300,         1,    300, "%3u")   \
  X(GmmaWidthT3,       false, "stw",              "STW",                    "",                  "3",     1,     100,         1,    100, "%3u")   \
  X(HeikenAshiT3,      false, "h-a",              "H-A",                    "",                  "3",     1,     200,         1,    200, "%3u")
// clang-format on

// An ExtraParameters field by its name; the value is its position in the file (from 1).
enum class Extra : int {
  kNone = 0,  // position 0 of the block is never used
#define TARVEX_EXTRA_NAME(name, ...) name,
  TARVEX_EXTRA_PARAMETER_FIELDS(TARVEX_EXTRA_NAME)
#undef TARVEX_EXTRA_NAME
};

inline constexpr int kExtraParameterFields = 23;
static_assert(static_cast<int>(Extra::HeikenAshiT3) == kExtraParameterFields);

struct ExtraField {
  Extra id;
  bool real;
  const char* name;  // dialog field name; empty when the field is not in the dialog
  const char* label;
  const char* group;
  const char* defaultText;
  double loadMin;
  double loadMax;
  double dialogMin;
  double dialogMax;
  const char* format;  // how OK writes the value
};

inline constexpr std::array<ExtraField, kExtraParameterFields> kExtraFields = {{
#define TARVEX_EXTRA_FIELD(id, real, name, label, group, defaultText, loadMin, loadMax, dialogMin, \
                           dialogMax, format)                                                      \
  {Extra::id, real,    name,      label,     group, defaultText,                                   \
   loadMin,   loadMax, dialogMin, dialogMax, format},
    TARVEX_EXTRA_PARAMETER_FIELDS(TARVEX_EXTRA_FIELD)
#undef TARVEX_EXTRA_FIELD
}};

constexpr std::size_t ExtraSlot(Extra e) {
  return static_cast<std::size_t>(e);
}
constexpr const ExtraField& ExtraFieldOf(Extra e) {
  return kExtraFields[ExtraSlot(e) - 1];
}

// The GMMA's twelve periods, k from 0.
inline constexpr int kGmmaPeriods = 12;
constexpr Extra GmmaPeriod(int k) {
  return static_cast<Extra>(static_cast<int>(Extra::Gmma1) + k);
}

// The text of a field as typed, and its parsed value: a whole number in `intParams2`, a real
// one in `realParams2`, at the field's position.
inline std::string& ExtraText(QuoteSeries& q, Extra e) {
  return q.textParams2[ExtraSlot(e)];
}
inline const std::string& ExtraText(const QuoteSeries& q, Extra e) {
  return q.textParams2[ExtraSlot(e)];
}
inline int& ExtraInt(QuoteSeries& q, Extra e) {
  return q.intParams2[ExtraSlot(e)];
}
inline int ExtraInt(const QuoteSeries& q, Extra e) {
  return q.intParams2[ExtraSlot(e)];
}
inline double& ExtraReal(QuoteSeries& q, Extra e) {
  return q.realParams2[ExtraSlot(e)];
}
inline double ExtraReal(const QuoteSeries& q, Extra e) {
  return q.realParams2[ExtraSlot(e)];
}

// The value of a field whatever its kind, and its store (an integer field truncates).
inline double ExtraValue(const QuoteSeries& q, Extra e) {
  return ExtraFieldOf(e).real ? ExtraReal(q, e) : ExtraInt(q, e);
}
inline void SetExtraValue(QuoteSeries& q, Extra e, double v) {
  if (ExtraFieldOf(e).real)
    ExtraReal(q, e) = v;
  else
    ExtraInt(q, e) = static_cast<int>(v);
}

}  // namespace tarvex
