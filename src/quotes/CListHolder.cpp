#include "quotes/CListHolder.h"

#include <cctype>

#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "platform/UserInterface.h"
#include "quotes/CEodReader.h"
#include "quotes/CListQuoteLoader.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::size_t kListReadLimit = 4096;
constexpr std::size_t kNamesReadLimit = 4096;
constexpr const char* kNoListMessage = "请在个股行情表中输入股票代码";

bool IsBlank(char c) {
  // Line ends count as blanks too, so that a list file edited by hand with one code per line
  // reads the same as one written by the dialog.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text as the settings files store it: a length prefix (one byte below 255, else 0xFF and
// a 16-bit or a 32-bit little-endian length) and the bytes. Readers skip to the marker.
std::string LengthPrefixed(const std::string& bytes) {
  std::string out;
  const std::size_t n = bytes.size();
  auto put = [&out](std::size_t value, int width) {
    for (int k = 0; k < width; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  if (n < 255) {
    put(n, 1);
  } else if (n < 0xFFFE) {
    put(0xFF, 1);
    put(n, 2);
  } else {
    put(0xFF, 1);
    put(0xFFFF, 2);
    put(n, 4);
  }
  return out + bytes;
}

// The text of a data-folder file that holds Chinese texts in GBK, as UTF-8, from its first
// marker on: the length prefix before it is no text, and decoded as GBK a length byte from 0x81
// on would take the marker's first letter for the second half of a character.
std::string ReadGbkFile(const DataFolder& folder, const std::string& name, std::size_t limit) {
  std::string bytes;
  ReadFilePrefix(ResolveDataPath(folder, name), limit, bytes);
  const std::size_t marker = bytes.find(kListMarker);
  return GbkToUtf8(marker == std::string::npos ? bytes : bytes.substr(marker));
}

bool WriteGbkFile(const DataFolder& folder, const std::string& name, const std::string& utf8) {
  return WriteFileAtomic(ResolveDataPath(folder, name), LengthPrefixed(Utf8ToGbk(utf8)));
}

std::string JoinEntries(const std::array<std::string, 100>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    if (entry.empty()) continue;
    if (!text.empty()) text += ' ';
    text += entry;
  }
  return text;
}

}  // namespace

std::string ListFileName(int n) {
  // "%1u" below 10 and "%2u" from 10 give the plain decimal number.
  return "\\List" + std::to_string(n) + ".csv";
}

void CListHolder::SplitEntry(const std::string& text, std::string& label, std::string& code) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos) {
    label = code = text;
    return;
  }
  const std::size_t close = text.find(')', open + 1);
  if (close == std::string::npos) return;
  const std::string before = text.substr(0, open);
  const std::string inside = text.substr(open + 1, close - open - 1);
  if (!before.empty() && before.size() <= 79) label = before;
  code = inside.size() >= 2 && inside.size() <= 78 ? inside : label;
}

std::array<std::string, 100> CListHolder::ParseEntries(std::string_view text) {
  std::array<std::string, 100> entries;
  const std::size_t marker = text.find(kListMarker);
  if (marker == std::string_view::npos) return entries;
  std::size_t pos = marker;
  while (pos < text.size() && !IsBlank(text[pos])) ++pos;  // the marker's own text is ignored
  std::size_t count = 0;
  std::string entry;
  for (; pos <= text.size() && count < kMaxListEntries; ++pos) {
    if (pos == text.size() || IsBlank(text[pos])) {
      if (!entry.empty()) entries[count++] = entry;
      entry.clear();
    } else {
      entry += text[pos];
    }
  }
  return entries;
}

void CListHolder::ClearSlots() {
  for (std::string& e : m_entries) e.clear();
  for (std::string& l : m_slotLabels) l.clear();
  for (ListRow& row : m_slotRows)
    for (std::string& t : row) t.clear();
  for (ListRow& row : m_displayRows)
    for (std::string& t : row) t.clear();
}

void CListHolder::ReadListFile(const DataFolder& folder, int n) {
  m_entries = ParseEntries(ReadGbkFile(folder, ListFileName(n), kListReadLimit));
}

ListQuoteLoad CListHolder::LoadList(const QuoteRequest& request, const QuoteServices& services,
                                    CListQuoteLoader& listQuotes, const ListPositionTracking& track,
                                    int n) {
  ListQuoteLoad load;
  if (n < 1 || n > kListCount) return load;
  m_listNumber = n;
  ClearSlots();
  ReadListFile(services.dataFolder, n);
  if (m_entries[0].empty() && m_entries[1].empty() && m_entries[2].empty()) {
    services.ui.Message(kNoListMessage);
    return load;
  }
  // Entries beyond the 40th stay in `m_entries` but get no slot.
  for (int i = 0; i < kListSlots; ++i) SplitEntry(m_entries[i], m_slotLabels[i], m_slotRows[i][0]);

  const bool online = request.online == 1;
  if (online) {
    load = listQuotes.FetchList(request, services, m_slotRows);
  } else {
    std::string dayFile;
    if (ReadNewestDayFile(request, services, dayFile)) {
      EodLineFields fields;
      for (ListRow& row : m_slotRows)
        if (!row[0].empty() && TakeListLine(dayFile, row[0], fields))
          WriteListRawColumns(fields, row);
    }
  }
  track(m_slotRows, n);
  FillDisplayRows(online);
  return load;
}

void CListHolder::FillDisplayRows(bool online) {
  for (int i = 0; i < kListSlots; ++i) {
    const ListRow& r = m_slotRows[i];
    ListRow& d = m_displayRows[i];
    for (std::string& t : d) t.clear();
    if (r[0].empty()) continue;
    d[0] = r[0];
    d[1] = r[1];
    if (!online) {
      d[2] = r[1];
      d[3] = r[13];
      d[4] = r[15];
      d[5] = r[14];
      d[6] = r[5];
      d[7] = r[9];
      continue;
    }
    auto without = [](std::string text, const std::string& part) {
      for (std::size_t at; (at = text.find(part)) != std::string::npos;)
        text.erase(at, part.size());
      return text;
    };
    d[2] = without(r[4], "SGT");
    d[3] = without(r[5], "CNY");
    d[4] = r[6] + "(" + r[7] + ")";
    d[5] = r[11];
    d[6] = r[12];
    d[7] = r[9];
    d[8] = r[10];
    d[9] = "News";
    d[10] = r[13];
    d[11] = r[8];
    if (!r[15].empty()) d[12] = r[14] + "~" + r[15];
    if (!r[17].empty()) d[13] = r[16] + "~" + r[17];
    d[14] = r[21];
    d[15] = r[22];
    d[16] = r[18];
    d[17] = r[28];
    d[18] = r[27];
    d[19] = r[26];
    d[20] = r[32];
  }
}

ListNames ReadListNames(const DataFolder& folder) {
  const std::string text = ReadGbkFile(folder, kListNamesFile, kNamesReadLimit);
  const std::string_view marker = kListMarker;
  ListNames names;
  std::size_t at = text.find(marker);
  for (std::size_t k = 0; k < names.size() && at != std::string::npos; ++k) {
    const std::size_t start = at + marker.size();
    at = text.find(marker, start);
    names[k] = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
  }
  return names;
}

ListNames ListMenuTexts(const ListNames& names) {
  // A name is shown whole; the menu itself shortens what does not fit.
  ListNames texts;
  for (int k = 0; k < kListCount; ++k) {
    texts[k] = "List " + std::to_string(k + 1);
    if (!names[k].empty()) texts[k] += ": " + names[k];
  }
  return texts;
}

void CListHolder::LoadListNames(const DataFolder& folder) {
  m_listNames = ReadListNames(folder);
}

void CListHolder::ShowListNames() {
  m_menuTexts = ListMenuTexts(m_listNames);
}

bool CListHolder::WriteListFile(const DataFolder& folder, int n, const std::string& codes) {
  if (n < 1 || n > kListCount) return false;
  return WriteGbkFile(folder, ListFileName(n), std::string(kListMarker) + " " + codes);
}

bool CListHolder::WriteListNames(const DataFolder& folder) const {
  std::string text;
  for (const std::string& name : m_listNames) text += kListMarker + name;
  return WriteGbkFile(folder, kListNamesFile, text);
}

bool CListHolder::EditLists(UserInterface& ui, const DataFolder& folder) {
  DialogModel choose("选择一个表  ");
  DialogField list;
  list.name = "list";
  list.label = "List";
  list.group = "Please select  a  List";
  list.kind = FieldKind::Radio;
  // The field takes the number of the list, as its label shows it.
  list.firstCode = 1;
  for (int k = 1; k <= kListCount; ++k) list.choices.push_back("List " + std::to_string(k));
  list.value = std::to_string(m_listNumber >= 1 && m_listNumber <= kListCount ? m_listNumber : 1);
  choose.Add(list);
  if (!ui.RunDialog(choose)) return false;
  const int n = ParseInt(choose.Value("list"));
  if (n < 1 || n > kListCount) return false;

  LoadListNames(folder);
  DialogModel edit("输入或修改股票代码表  ");
  DialogField& codes =
      edit.AddText("codes", "在下面输入最多40个代码,代码用空格分开  ", "Edit List");
  codes.value = JoinEntries(ParseEntries(ReadGbkFile(folder, ListFileName(n), kListReadLimit)));
  codes.multiLine = true;
  edit.AddText("name", "表名:  ", "Edit List").value = m_listNames[n - 1];
  if (!ui.RunDialog(edit)) return false;

  // The marker separates the names, so a name cannot hold it.
  std::string name = edit.Value("name");
  for (std::size_t at; (at = name.find(kListMarker)) != std::string::npos;)
    name.erase(at, std::string_view(kListMarker).size());
  m_listNames[n - 1] = name;
  const bool written = WriteListFile(folder, n, edit.Value("codes")) && WriteListNames(folder);
  ShowListNames();
  if (!written) ui.Message("The list could not be written.");
  return written;
}

}  // namespace tarvex
