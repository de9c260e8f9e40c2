// East Money: the daily kline answer of /api/qt/stock/kline/get for Shanghai and Shenzhen
// (secid 1.CODE for Shanghai, 0.CODE for Shenzhen, 116.CODE for Hong Kong; klt=101 daily bars,
// fqt=0 prices as traded; no key, unofficial). Each kline is a text
// "date,open,close,high,low,volume,amount" - note the close before the high - with the volume in
// lots of 100 shares. "data": null means the service has no such symbol.
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "providers/Adapters.h"
#include "providers/JsonAnswer.h"
#include "providers/ProviderDates.h"
#include "providers/ProviderParsing.h"

namespace tarvex::providers::eastmoney {

namespace {

// The fields of a kline, in the order fields2=f51,...,f57 asks for them.
enum KlineField { kDate, kOpen, kClose, kHigh, kLow, kVolume, kAmount };

constexpr double kSharesPerLot = 100;

}  // namespace

ProviderRequest HistoryRequest(const HistoryAsk& ask) {
  return {"/api/qt/stock/kline/get?" + QueryValue("secid", ask.spelled.code) +
              "&fields1=f1,f2,f3,f4,f5,f6&fields2=f51,f52,f53,f54,f55,f56,f57&klt=101&fqt=0&beg=" +
              CompactDay(ask.from) + "&end=" + CompactDay(ask.to),
          {}};
}

HistoryOutcome ParseHistory(const ProviderReply& reply, const HistoryAsk& ask) {
  const std::optional<Json> answer = ParseJsonAnswer(reply.body);
  if (auto failure = FailureFromStatus(reply, false)) return Failed<ProviderHistory>(*failure);
  if (!answer || !answer->is_object())
    return Failed<ProviderHistory>(
        Fail(FailureKind::kBadAnswer, "the answer is no JSON or is cut off"));
  if (const auto rc = NumberAt(*answer, "rc"); rc && *rc != 0)
    return Failed<ProviderHistory>(
        Fail(FailureKind::kProviderError,
             "the service answered with code " + std::to_string(static_cast<long>(*rc))));
  const Json* data = Member(*answer, "data");
  if (!data || data->is_null()) return Failed<ProviderHistory>(Fail(FailureKind::kNoData));
  const Json* klines = Member(*data, "klines");
  if (!klines || !klines->is_array())
    return Failed<ProviderHistory>(Fail(FailureKind::kBadAnswer, "the answer holds no klines"));
  HistoryCollector rows;
  for (const Json& kline : *klines) {
    if (!kline.is_string()) {
      rows.AddUnreadable("a kline that is no text");
      continue;
    }
    const std::string& text = kline.get_ref<const std::string&>();
    const std::vector<std::string_view> fields = SplitFields(text, ',');
    if (fields.size() < kAmount) {
      rows.AddUnreadable(text);
      continue;
    }
    const std::optional<double> lots = ReadNumber(fields[kVolume]);
    rows.AddPrices(ParseDay(fields[kDate]),
                   {ReadNumber(fields[kOpen]), ReadNumber(fields[kHigh]), ReadNumber(fields[kLow]),
                    ReadNumber(fields[kClose]), std::nullopt,
                    lots ? std::optional<double>(*lots * kSharesPerLot) : std::nullopt});
  }
  if (rows.rowCount()) rows.AddNote("volumes turned from lots of 100 shares into shares");
  return rows.Finish(ask, false, PriceBasis::kRaw);
}

}  // namespace tarvex::providers::eastmoney
