#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "core/AnalysisPane.h"

namespace tarvex {

// How a ParameterSet field is held once parsed: a whole number in `intParams`, a real number
// in `realParams`, or only as its text (the MA kind).
enum class ParamStorage { Integer, Real, Text };

// The check a field's value passes after every load; a failing value takes the default.
enum class ParamCheck {
  None,
  Below,        // fails below `limit`
  NotNegative,  // fails at 0 or above (the WMS levels must be negative)
  NotPositive,  // fails at 0 or below
};

// The 48 fields of a ParameterSet ("\param4321.txt" to "\param4324.txt"), in file order: the
// name used in code, the storage and the index there, the default text, the dialog box's name,
// label and row, the load check with its limit, and the box's longest text (0: no limit).
// clang-format off
#define TARVEX_PARAMETER_SET_FIELDS(X)                                                            \
  X(Ma1,              Integer,  0, "5",    "ma-1",         "MA (1)",         "MA",         Below, 1, 0) \
  X(Ma2,              Integer,  1, "10",   "ma-2",         "MA (2)",         "MA",         None,  0, 0) \
  X(Ma3,              Integer,  2, "20",   "ma-3",         "MA (3)",         "MA",         Below, 2, 0) \
  X(Ma4,              Integer,  3, "30",   "ma-4",         "MA (4)",         "MA",         Below, 2, 0) \
  X(Ma5,              Integer,  4, "50",   "ma-5",         "MA (5)",         "MA",         Below, 2, 0) \
  X(Ma6,              Integer,  5, "100",  "ma-6",         "MA (6)",         "MA",         Below, 2, 0) \
  X(Ma7,              Integer,  6, "200",  "ma-7",         "MA (7)",         "MA",         Below, 2, 0) \
  X(BollWindow,       Integer,  7, "20",   "bb-2",         "BB (2)",         "BB",         Below, 2, 0) \
  X(VolMa3,           Integer,  8, "20",   "vol-ma-3",     "Vol. MA (3)",    "Vol. MA",    Below, 2, 0) \
  X(VolMa4,           Integer,  9, "50",   "vol-ma-4",     "Vol. MA (4)",    "Vol. MA",    Below, 2, 0) \
  X(MacdFast,         Integer, 10, "12",   "macd-1",       "MACD (1)",       "MACD",       Below, 2, 0) \
  X(MacdSlow,         Integer, 11, "26",   "macd-2",       "MACD (2)",       "MACD",       Below, 2, 0) \
  X(MacdSignal,       Integer, 12, "9",    "macd-ema",     "MACD EMA",       "MACD EMA",   Below, 2, 0) \
  X(SoWindow,         Integer, 13, "10",   "so-1",         "SO (1)",         "SO",         Below, 2, 0) \
  X(RsiPeriod,        Integer, 14, "14",   "rsi",          "RSI",            "RSI",        Below, 2, 0) \
  X(RsiAverage,       Integer, 15, "10",   "rsi-ma",       "RSI MA",         "RSI MA",     Below, 2, 0) \
  X(BollMiddle,       Integer, 16, "20",   "bb-1",         "BB (1)",         "BB",         Below, 2, 0) \
  X(SoKSmoothing,     Integer, 17, "5",    "so-2",         "SO (2)",         "SO",         Below, 1, 0) \
  X(CciPeriod,        Integer, 18, "15",   "cci",          "CCI",            "CCI",        Below, 2, 0) \
  X(CciAverage,       Integer, 19, "7",    "cci-ma",       "CCI MA",         "CCI MA",     Below, 2, 0) \
  X(DmiPeriod,        Integer, 20, "14",   "dmi",          "DMI",            "DMI",        Below, 2, 0) \
  X(TxiAlpha,         Integer, 21, "1100", "txi-1",        "TXI (1)",        "TXI",        None,  0, 0) \
  X(TxiBeta,          Integer, 22, "1200", "txi-2",        "TXI (2)",        "TXI",        None,  0, 0) \
  X(RocPeriod,        Integer, 23, "10",   "roc",          "ROC",            "ROC",        Below, 2, 0) \
  X(RocAverage,       Integer, 24, "8",    "roc-ma",       "ROC MA",         "ROC MA",     Below, 2, 0) \
  X(EfiAverage,       Integer, 25, "10",   "efi-1",        "EFI (1)",        "EFI",        Below, 2, 0) \
  X(WmsWindow,        Integer, 26, "10",   "wms",          "WMS",            "WMS",        Below, 2, 0) \
  X(WmsLower,         Integer, 27, "-80",  "criterions-1", "Criterions (1)", "Criterions", NotNegative, 0, 0) \
  X(WmsUpper,         Integer, 28, "-20",  "criterions-2", "Criterions (2)", "Criterions", NotNegative, 0, 0) \
  X(MfiPeriod,        Integer, 29, "14",   "mfi",          "MFI",            "MFI",        Below, 2, 0) \
  X(MfiAverage,       Integer, 30, "10",   "mfi-ma",       "MFI MA",         "MFI MA",     Below, 2, 0) \
  X(EfiSignal,        Integer, 31, "5",    "efi-ma",       "EFI MA",         "EFI MA",     Below, 2, 0) \
  X(ObvAverage,       Integer, 32, "12",   "obv-ma",       "OBV MA",         "OBV MA",     Below, 2, 0) \
  X(PvtAverage,       Integer, 33, "12",   "pvt-ma",       "PVT MA",         "PVT MA",     Below, 2, 0) \
  X(ItaT3Period,      Real,     0, "2",    "ita-1",        "ITA (1)",        "ITA",        NotPositive, 0, 0) \
  X(ItaSmoothWindow,  Real,     1, "24",   "ita-2",        "ITA (2)",        "ITA",        NotPositive, 0, 0) \
  X(ItaConfirmWindow, Real,     2, "22",   "ita-3",        "ITA (3)",        "ITA",        NotPositive, 0, 0) \
  X(BbiShort,         Real,     3, "3",    "bbi-1",        "BBI (1)",        "BBI",        NotPositive, 0, 0) \
  X(BbiLong,          Real,     4, "5",    "bbi-2",        "BBI (2)",        "BBI",        NotPositive, 0, 0) \
  X(TxiGamma,         Real,     5, "1500", "txi-3",        "TXI (3)",        "TXI",        None,  0, 0) \
  X(VolMa1,           Integer, 35, "5",    "vol-ma-1",     "Vol. MA (1)",    "Vol. MA",    Below, 1, 0) \
  X(VolMa2,           Integer, 36, "10",   "vol-ma-2",     "Vol. MA (2)",    "Vol. MA",    Below, 2, 0) \
  X(PpoFast,          Integer, 37, "3",    "ppo-1",        "PPO (1)",        "PPO",        Below, 1, 3) \
  X(PpoSlow,          Integer, 38, "12",   "ppo-2",        "PPO (2)",        "PPO",        Below, 2, 3) \
  X(PpoSignal,        Integer, 39, "6",    "ppo-ema",      "PPO EMA",        "PPO EMA",    Below, 1, 3) \
  X(TxiInputPeriod,   Real,     6, "2",    "txi-4",        "TXI (4)",        "TXI",        None,  0, 0) \
  X(SoDSmoothing,     Integer, 40, "5",    "so-3",         "SO (3)",         "SO",         Below, 1, 0) \
  X(MaKind,           Text,     0, "0",    "ma-kind",      "SMA / EMA",      "SMA / EMA",  None,  0, 0)
// clang-format on

// A ParameterSet field by its name; the value is its position in the file.
enum class Param : int {
#define TARVEX_PARAM_NAME(name, ...) name,
  TARVEX_PARAMETER_SET_FIELDS(TARVEX_PARAM_NAME)
#undef TARVEX_PARAM_NAME
};

inline constexpr int kParameterSetFields = 48;

// One field of the table.
struct ParamField {
  ParamStorage storage;
  int slot;  // index in intParams or realParams
  const char* defaultText;
  const char* dialogName;
  const char* label;  // the dialog box's label: row and position
  const char* row;    // the labelled row of the dialog
  ParamCheck check;
  double limit;
  int maxChars;  // the dialog box's longest text; 0: no limit
};

inline constexpr std::array<ParamField, kParameterSetFields> kParamFields = {{
#define TARVEX_PARAM_FIELD(name, storage, slot, defaultText, dialogName, label, row, check, limit, \
                           maxChars)                                                          \
  {ParamStorage::storage, slot, defaultText, dialogName, label, row, ParamCheck::check, limit,    \
   maxChars},
    TARVEX_PARAMETER_SET_FIELDS(TARVEX_PARAM_FIELD)
#undef TARVEX_PARAM_FIELD
}};
static_assert(static_cast<int>(Param::MaKind) == kParameterSetFields - 1);

constexpr int FieldIndex(Param p) {
  return static_cast<int>(p);
}
constexpr const ParamField& FieldOf(Param p) {
  return kParamFields[static_cast<std::size_t>(p)];
}

// The parsed value of an integer or real field. Integer fields are read from `intParams`, real
// ones from `realParams`; these accessors are the only places that know which.
inline int& IntParam(QuoteSeries& q, Param p) {
  return q.intParams[static_cast<std::size_t>(FieldOf(p).slot)];
}
inline int IntParam(const QuoteSeries& q, Param p) {
  return q.intParams[static_cast<std::size_t>(FieldOf(p).slot)];
}
inline double& RealParam(QuoteSeries& q, Param p) {
  return q.realParams[static_cast<std::size_t>(FieldOf(p).slot)];
}
inline double RealParam(const QuoteSeries& q, Param p) {
  return q.realParams[static_cast<std::size_t>(FieldOf(p).slot)];
}

// The value of a numeric field whatever its storage (0 for the text field).
inline double ParamValue(const QuoteSeries& q, Param p) {
  switch (FieldOf(p).storage) {
    case ParamStorage::Integer:
      return IntParam(q, p);
    case ParamStorage::Real:
      return RealParam(q, p);
    case ParamStorage::Text:
      break;
  }
  return 0.0;
}
// Stores a value in a numeric field, truncated towards zero in an integer one.
inline void SetParamValue(QuoteSeries& q, Param p, double value) {
  switch (FieldOf(p).storage) {
    case ParamStorage::Integer:
      IntParam(q, p) = static_cast<int>(value);
      break;
    case ParamStorage::Real:
      RealParam(q, p) = value;
      break;
    case ParamStorage::Text:
      break;
  }
}

// The text of a field as typed (or as the optimiser formatted it).
inline std::string& ParamText(QuoteSeries& q, Param p) {
  return q.textParams1[static_cast<std::size_t>(p)];
}
inline const std::string& ParamText(const QuoteSeries& q, Param p) {
  return q.textParams1[static_cast<std::size_t>(p)];
}

// A label in which each "#" stands for the text of the next of its fields: "MACD(#,#)" with the
// two MACD periods gives "MACD(12,26)". A "#" beyond the fields repeats the last one.
template <std::size_t N>
std::string WithParamTexts(const QuoteSeries& q, const char* label,
                           const std::array<Param, N>& fields) {
  std::string text;
  std::size_t next = 0;
  for (const char* c = label; *c != '\0'; ++c) {
    if (*c == '#')
      text += ParamText(q, fields[std::min(next++, N - 1)]);
    else
      text += *c;
  }
  return text;
}

}  // namespace tarvex
