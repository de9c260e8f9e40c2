#pragma once
#include <string>

namespace tarvex {

// Texts are UTF-8 in memory. Files and pages declared as GBK (gb2312) are converted on the way
// out and in. Characters that have no GBK form become "?"; bytes that are no valid GBK become
// U+FFFD, so a damaged file never stops a reader.
std::string Utf8ToGbk(const std::string& utf8);
std::string GbkToUtf8(const std::string& gbk);
// The same for pages declared as windows-1252.
std::string Utf8ToWindows1252(const std::string& utf8);

}  // namespace tarvex
