#include "providers/QuoteLines.h"

#include "platform/Text.h"
#include "platform/TextEncoding.h"

namespace tarvex::providers {

std::vector<QuoteLine> ReadQuoteLines(const std::string& gbkBody, std::string_view prefix,
                                      char separator) {
  // GBK keeps ASCII as it is, so the text is split after one conversion of the whole answer.
  const std::string body = GbkToUtf8(gbkBody);
  std::vector<QuoteLine> lines;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    const std::string_view line = TrimBlanks(std::string_view(body).substr(start, end - start));
    start = end + 1;
    const std::size_t at = line.find(prefix);
    const std::size_t equals = line.find('=');
    if (at == std::string_view::npos || equals == std::string_view::npos || at > equals) continue;
    const std::size_t open = line.find('"', equals);
    const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos) continue;
    QuoteLine quoteLine;
    quoteLine.name =
        std::string(TrimBlanks(line.substr(at + prefix.size(), equals - at - prefix.size())));
    const std::string_view value = line.substr(open + 1, close - open - 1);
    if (!value.empty())
      for (std::string_view field : SplitFields(value, separator))
        quoteLine.fields.emplace_back(field);
    lines.push_back(std::move(quoteLine));
  }
  return lines;
}

}  // namespace tarvex::providers
