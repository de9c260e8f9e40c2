#pragma once
// The GBK quote lines of the Chinese quote sites: one script assignment per symbol,
// NAME="f0SEPf1SEP...";  (Tencent: v_sh600000="...~...", Sina: var hq_str_sh600000="...,...").
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::providers {

struct QuoteLine {
  std::string name;                 // the variable's name without the site's prefix ("sh600000")
  std::vector<std::string> fields;  // UTF-8
};

// The lines of a GBK answer whose variable starts with `prefix`, their values split at
// `separator`. A line that is cut off (no closing quote) is left out.
std::vector<QuoteLine> ReadQuoteLines(const std::string& gbkBody, std::string_view prefix,
                                      char separator);

}  // namespace tarvex::providers
