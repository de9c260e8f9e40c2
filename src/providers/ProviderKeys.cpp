#include "providers/ProviderKeys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Files.h"
#include "platform/Text.h"
#include "providers/ProviderTable.h"

namespace tarvex {

namespace {

constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

const char* const kTemplate =
    "# Keys of the quote providers: one line NAME=KEY for each provider that needs one\n"
    "# (stooq, alphavantage, tiingo, eodhd, twelvedata, polygon). A variable TARVEX_KEY_NAME of\n"
    "# the environment takes the place of the line. This file must stay private to its owner.\n";

std::string KeyFilePath(const std::string& dataFolder) {
  return JoinDataPath(dataFolder, std::string("\\") + kProviderKeysFile);
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '+' || c == '/' || c == '=';
}

// Why the key file may not be used, or empty when it may.
std::string Unprivate(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return "is no regular file";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  if (st.st_mode & (S_IRWXG | S_IRWXO)) return "can be read or changed by other users";
  return {};
}

// Writes the file anew beside itself and renames it into place, owner-only from the start.
bool WritePrivateFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".tmpXXXXXX";
  const int fd = ::mkstemp(temporary.data());  // created with mode 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// Creates the file with its comment, owner-only, when nothing is at the path.
void CreateKeyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return;
  const std::string text = kTemplate;
  const ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;  // an empty key file is as good as one with its comment
  ::close(fd);
}

// The lines of a key file and the providers' names they set, read as they are.
struct KeyLine {
  std::string text;
  std::string provider;  // lower case; empty for a comment or a blank line
  std::string key;
};

std::vector<KeyLine> ReadKeyLines(const std::string& text) {
  std::vector<KeyLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    KeyLine line;
    line.text = std::string(WithoutLineEnd(std::string_view(text).substr(start, end - start)));
    start = end + 1;
    const std::string_view trimmed = TrimBlanks(line.text);
    const std::size_t equals = trimmed.find('=');
    if (!trimmed.empty() && trimmed.front() != '#' && equals != std::string_view::npos) {
      line.provider = ToLower(std::string(TrimBlanks(trimmed.substr(0, equals))));
      line.key = std::string(TrimBlanks(trimmed.substr(equals + 1)));
    } else if (!trimmed.empty() && trimmed.front() != '#') {
      line.provider = "?";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

bool IsPlainKey(std::string_view key) {
  if (key.size() < 4 || key.size() > 256) return false;
  for (char c : key)
    if (!IsKeyChar(c)) return false;
  return true;
}

const std::string& ProviderKeys::Find(std::string_view provider) const {
  static const std::string kNone;
  const auto it = keys_.find(ToLower(std::string(provider)));
  return it == keys_.end() ? kNone : it->second;
}

void ProviderKeys::Set(const std::string& provider, std::string key) {
  keys_[ToLower(provider)] = std::move(key);
}

std::vector<std::string> ProviderKeys::All() const {
  std::vector<std::string> keys;
  for (const auto& [provider, key] : keys_) keys.push_back(key);
  return keys;
}

std::optional<std::string> SystemEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

LoadedKeys LoadProviderKeys(const std::string& dataFolder, const EnvironmentLookup& environment) {
  LoadedKeys loaded;
  const std::string path = KeyFilePath(dataFolder);
  if (!FileExists(path)) CreateKeyFile(path);
  struct stat st {};
  std::string text;
  if (::stat(path.c_str(), &st) == 0) {
    const std::string why = Unprivate(st);
    if (!why.empty())
      loaded.messages.push_back(std::string(kProviderKeysFile) + " " + why +
                                ", so no key is taken from it; make it private to you "
                                "(chmod 600 " +
                                kProviderKeysFile + ")");
    else if (!ReadWholeFile(path, kMaxKeyFileBytes, text))
      loaded.messages.push_back(std::string(kProviderKeysFile) + " cannot be read");
  }
  int number = 0;
  for (const KeyLine& line : ReadKeyLines(text)) {
    ++number;
    if (line.provider.empty()) continue;
    const std::string where = std::string(kProviderKeysFile) + " line " + std::to_string(number);
    if (!FindProvider(line.provider))
      loaded.messages.push_back(where + " names no provider (NAME=KEY, NAME as in Providers.txt)");
    else if (!IsPlainKey(line.key))
      loaded.messages.push_back(where + ": the key of " + line.provider +
                                " is empty or holds characters no key has");
    else
      loaded.keys.Set(line.provider, line.key);
  }
  for (const ProviderRow& row : Providers()) {
    const std::optional<std::string> value = environment(KeyVariableName(row));
    if (!value || value->empty()) continue;
    if (IsPlainKey(*value))
      loaded.keys.Set(row.name, *value);
    else
      loaded.messages.push_back(KeyVariableName(row) + " holds characters no key has");
  }
  return loaded;
}

bool SaveProviderKey(const std::string& dataFolder, std::string_view provider, std::string_view key,
                     std::string& message) {
  const ProviderRow* row = FindProvider(provider);
  if (!row) {
    message = "No provider is called " + std::string(provider).substr(0, 40) + ".";
    return false;
  }
  if (!key.empty() && !IsPlainKey(key)) {
    message = "A key has 4 to 256 letters, digits or the characters - . _ ~ + / =.";
    return false;
  }
  const std::string path = KeyFilePath(dataFolder);
  std::string text = kTemplate;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!Unprivate(st).empty() || !ReadWholeFile(path, kMaxKeyFileBytes, text)) {
      message = std::string(kProviderKeysFile) + " is not private to you or cannot be read.";
      return false;
    }
  }
  std::string out;
  bool written = false;
  for (const KeyLine& line : ReadKeyLines(text)) {
    if (line.provider == row->name) {
      if (!written && !key.empty()) out += std::string(row->name) + "=" + std::string(key) + "\n";
      written = true;
      continue;
    }
    out += line.text + "\n";
  }
  if (!written && !key.empty()) out += std::string(row->name) + "=" + std::string(key) + "\n";
  if (!WritePrivateFile(path, out)) {
    message = std::string(kProviderKeysFile) + " could not be written.";
    return false;
  }
  return true;
}

}  // namespace tarvex
