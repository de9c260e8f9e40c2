#include "settings/CUrlSettings.h"

#include <string_view>

#include "platform/DialogModel.h"
#include "platform/Files.h"
#include "platform/UserInterface.h"
#include "settings/SettingsAccess.h"
#include "settings/SettingsFile.h"

namespace tarvex {

namespace {

constexpr std::string_view kMarkerText = CUrlSettings::kMarker;
constexpr const char* kRowLabels[] = {"最新股价URL:", "历史股价URL:", "分时股价URL:"};
// Shown between the two parts of a row: the request is part 1 + code + part 2.
constexpr const char* kJoinText = "+代码+";

std::string WithoutMarker(std::string value) {
  for (std::size_t at; (at = value.find(kMarkerText)) != std::string::npos;)
    value.erase(at, kMarkerText.size());
  return value;
}

}  // namespace

CUrlSettings::Fields CUrlSettings::ParseUrlFile(const std::string& text) {
  Fields fields;
  std::size_t at = text.find(kMarkerText);
  for (std::size_t k = 0; k < kMaxFieldsTaken && at != std::string::npos; ++k) {
    const std::size_t start = at + kMarkerText.size();
    at = text.find(kMarkerText, start);
    if (k < fields.size())
      fields[k] = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
  }
  return fields;
}

std::string CUrlSettings::EncodeUrlFile(const Fields& fields) {
  std::string text;
  for (const auto& field : fields) text += std::string(kMarkerText) + WithoutMarker(field);
  return text;
}

CUrlSettings::Fields CUrlSettings::AllFields() const {
  Fields fields{m_liveUrl,       m_liveSuffix,  m_historyUrl,
                m_historySuffix, m_intradayUrl, m_intradaySuffix};
  for (std::size_t i = 0; i < m_unused.size(); ++i) fields[kShownFields + i] = m_unused[i];
  return fields;
}

void CUrlSettings::SetAllFields(const Fields& fields) {
  m_liveUrl = fields[0];
  m_liveSuffix = fields[1];
  m_historyUrl = fields[2];
  m_historySuffix = fields[3];
  m_intradayUrl = fields[4];
  m_intradaySuffix = fields[5];
  for (std::size_t i = 0; i < m_unused.size(); ++i) m_unused[i] = fields[kShownFields + i];
}

void CUrlSettings::LoadUrls(const DataFolder& folder) {
  std::string text;
  ReadFilePrefix(ResolveDataPath(folder, kFileName), kReadLimit, text);
  SetAllFields(ParseUrlFile(text));
}

bool CUrlSettings::EditUrls(const SettingsAccess& access) {
  // Fill the dialog from the file as it is now, so that the fields the dialog does not show
  // are written back as they are on disk, whether or not a run has read the file yet.
  LoadUrls(access.folder);
  const Fields current = AllFields();
  DialogModel model(kDialogTitle);
  model.Notes() = {"Set URL", "Part 1", "Part 2"};
  for (std::size_t k = 0; k < kShownFields; ++k) {
    DialogField& field =
        model.AddText(kFieldNames[k], k % 2 == 0 ? kRowLabels[k / 2] : kJoinText, "Set URL");
    field.value = current[k];
  }
  if (!access.ui.RunDialog(model)) return false;
  Fields edited = current;
  for (std::size_t k = 0; k < kShownFields; ++k) edited[k] = model.Value(kFieldNames[k]);
  SetAllFields(edited);
  const std::string text = EncodeUrlFile(edited);
  // Longer than a read takes, the last URLs would come back cut: the old file is kept.
  if (text.size() > kReadLimit) {
    access.ui.Message("The download URLs are too long to be read back and were not saved.");
    return false;
  }
  if (!WriteFileAtomic(ResolveDataPath(access.folder, kFileName), text)) {
    access.ui.Message("The download URLs could not be saved.");
    return false;
  }
  return true;
}

}  // namespace tarvex
