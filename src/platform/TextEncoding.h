#pragma once
#include <string>
#include <string_view>

namespace tarvex {

// Texts are UTF-8 in memory. Files and pages declared as GBK (gb2312) are converted on the way
// out and in. Characters that have no GBK form become "?"; bytes that are no valid GBK become
// U+FFFD, so a damaged file never stops a reader.
std::string Utf8ToGbk(const std::string& utf8);
std::string GbkToUtf8(const std::string& gbk);
// The same for pages declared as windows-1252.
std::string Utf8ToWindows1252(const std::string& utf8);

// A value for a URL query: letters, digits and "-._~" stay, every other byte becomes %XX, so a
// typed symbol can never add a parameter, leave the path or change the host.
std::string EncodeQueryValue(std::string_view text);

// Appends text to an HTML page so that it can only show as text: & < > " ' are escaped.
void AppendHtmlEscaped(std::string& out, std::string_view text);

}  // namespace tarvex
