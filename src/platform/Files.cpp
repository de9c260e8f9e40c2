#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tarvex {

namespace {
std::atomic<WriteFault> injectedFault{WriteFault::kNone};

// A read-only data folder refuses new files and folders.
bool RefusedAsReadOnly() {
  if (injectedFault.load() != WriteFault::kReadOnly) return false;
  errno = EROFS;
  return true;
}
}  // namespace

void InjectWriteFault(WriteFault fault) {
  injectedFault.store(fault);
}

DataFolder::DataFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

DataFolder DataFolder::Default() {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return DataFolder("K-Q2");
  std::string base(cwd);
  if (base.empty() || base.back() != '/') base += '/';
  return DataFolder(base + "K-Q2");
}

std::string JoinDataPath(const std::string& folder, const std::string& name) {
  std::string path = folder;
  std::size_t start = 0;
  while (start < name.size() && (name[start] == '\\' || name[start] == '/')) ++start;
  if (start == name.size()) return path;
  if (path.empty() || path.back() != '/') path += '/';
  for (std::size_t i = start; i < name.size(); ++i) path += name[i] == '\\' ? '/' : name[i];
  return path;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string& path) {
  if (DirectoryExists(path)) return true;
  if (RefusedAsReadOnly()) return false;
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  return errno == EEXIST && DirectoryExists(path);
}

bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::string& out) {
  out.clear();
  if (DirectoryExists(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  // Read in pieces: a limit of a megabyte costs nothing for a file of a few bytes.
  char piece[65536];
  while (out.size() < maxBytes) {
    const std::size_t want = std::min(sizeof piece, maxBytes - out.size());
    const std::size_t got = std::fread(piece, 1, want, f);
    out.append(piece, got);
    if (got < want) break;
  }
  std::fclose(f);
  return true;
}

long ReadFileChunked(const std::string& path, char* buffer, std::size_t capacity, std::size_t chunk,
                     std::size_t stopAfter) {
  if (capacity == 0 || DirectoryExists(path)) return -1;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::size_t total = 0;
  while (total < stopAfter && total + 1 < capacity) {
    std::size_t want = chunk;
    if (want > capacity - 1 - total) want = capacity - 1 - total;
    std::size_t got = std::fread(buffer + total, 1, want, f);
    if (got == 0) break;
    total += got;
  }
  buffer[total] = '\0';
  std::fclose(f);
  return static_cast<long>(total);
}

bool RegularFileSize(const std::string& path, std::uint64_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool ReadFileRange(const std::string& path, std::uint64_t offset, std::size_t count,
                   std::string& out) {
  out.clear();
  std::uint64_t size = 0;
  if (!RegularFileSize(path, size)) return false;
  // Room for the bytes the file holds past the offset only: a reader that asks for a generous
  // head of a small file pays for no more.
  count =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, size > offset ? size - offset : 0));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = ::fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
  if (ok) {
    out.resize(count);
    const std::size_t got = count ? std::fread(out.data(), 1, count, f) : 0;
    ok = got == count || !std::ferror(f);
    out.resize(got);
  }
  std::fclose(f);
  return ok;
}

bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& out) {
  std::uint64_t size = 0;
  out.clear();
  return RegularFileSize(path, size) && size <= maxBytes &&
         ReadFileRange(path, 0, static_cast<std::size_t>(size), out) && out.size() == size;
}

namespace {

// write(), or when the disk is made full, a write that stops half-way through.
ssize_t WriteSome(int fd, const char* p, std::size_t left, std::size_t written) {
  if (injectedFault.load() == WriteFault::kDiskFull) {
    if (written > 0 || left < 2) {
      errno = ENOSPC;
      return -1;
    }
    left /= 2;
  }
  return ::write(fd, p, left);
}

bool ReplaceFile(const std::string& path, const std::string& bytes, bool durable) {
  if (RefusedAsReadOnly()) return false;
  std::string tmp = path + ".tmpXXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = WriteSome(fd, p, left, bytes.size() - left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && durable && ::fsync(fd) != 0) ok = false;
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return ReplaceFile(path, bytes, true);
}

bool WriteReportFile(const std::string& path, const std::string& bytes) {
  return ReplaceFile(path, bytes, false);
}

bool CreateEmptyFile(const std::string& path) {
  if (FileExists(path)) return true;
  if (DirectoryExists(path) || RefusedAsReadOnly()) return false;
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool IsSafeFileComponent(const std::string& text) {
  if (text.empty() || text == "." || text == "..") return false;
  if (text.find("..") != std::string::npos) return false;
  for (unsigned char c : text)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f || c == ':') return false;
  return true;
}

}  // namespace tarvex
