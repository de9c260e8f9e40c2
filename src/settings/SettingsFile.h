#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"

namespace tarvex {

// Every settings file holds one record: a length-prefixed string "qBn46PuV," followed by each
// field value and a comma. The reader ignores everything before the marker.
inline constexpr const char* kSettingsMarker = "qBn46PuV,";

// The bytes of a settings file a reader considers (the file-path files consider fewer).
inline constexpr std::size_t kSettingsReadLimit = 4096;

// How one kind of settings file is read.
struct SettingsReadRules {
  std::size_t readLimit = kSettingsReadLimit;  // bytes of the file considered
  std::size_t scratchSize = 440;               // a longer field is cut to this length
  bool removeSpaces = false;                   // drop every blank of each field while storing it
};

inline constexpr SettingsReadRules kParameterFileRules{kSettingsReadLimit, 440, false};
inline constexpr SettingsReadRules kExtraParameterFileRules{kSettingsReadLimit, 440, true};
inline constexpr SettingsReadRules kSmallSettingsRules{kSettingsReadLimit, 200,
                                                       false};  // Options, BBI, MAIO
inline constexpr SettingsReadRules kFilePathRules{999, 240, false};

// The full path of a data-folder file name ("\param450.txt"). Creates the data folder (one
// level) and an empty file at that path when they are missing, so that every later open for
// reading succeeds.
std::string ResolveDataPath(const DataFolder& folder, const std::string& name);

// While an object of this class lives, the settings files its thread resolves and reads are
// looked for and read once: a later read of the same file takes the bytes read the first time.
// A scan analyses thousands of symbols one after another with the same settings, and every
// analysis run reads them all again; the files then cost one read per thread, not per symbol.
// Only for runs that write no settings file: what they wrote would not be seen.
class SettingsReadOnce {
 public:
  SettingsReadOnce();
  ~SettingsReadOnce();
  SettingsReadOnce(const SettingsReadOnce&) = delete;
  SettingsReadOnce& operator=(const SettingsReadOnce&) = delete;

 private:
  bool outermost_;  // an inner one of the same thread leaves the outer one's reads in place
};

// Reads the record of a settings file and stores up to `capacity` fields into
// fields[firstIndex...] (never beyond the end of `fields`). Fields not present in the file keep
// their values. Returns whether the marker was found.
bool ReadSettingsFields(const std::string& path, std::size_t capacity, std::size_t firstIndex,
                        std::span<std::string> fields, const SettingsReadRules& rules = {});

// The same on a text already in memory.
bool ParseSettingsFields(const std::string& text, std::size_t capacity, std::size_t firstIndex,
                         std::span<std::string> fields, const SettingsReadRules& rules = {});

// The bytes of a record: length prefix, marker, each field followed by a comma. Commas and zero
// bytes inside a value are left out, so the record always reads back field for field.
std::string EncodeSettingsRecord(std::span<const std::string> fields);

// Replaces the file atomically with the record of `fields`. False when it could not be written.
bool WriteSettingsRecord(const std::string& path, std::span<const std::string> fields);

// Decimal conversion as the settings readers use it: leading blanks skipped, text that is not a
// number gives 0; integers are truncated toward zero and clamped to the 32-bit range.
double ParseReal(const std::string& text);
int ParseInt(const std::string& text);

}  // namespace tarvex
