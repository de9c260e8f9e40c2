#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex {

// Maps a data-folder file name as the program spells it ("\param450.txt", "\Currency\X.csv")
// onto a path below `folder`: leading backslash dropped, inner backslashes become "/".
std::string JoinDataPath(const std::string& folder, const std::string& name);

// The folder that holds every settings file, list and report of a document. It is one of the
// services a document is given (the executables take it from `--data-dir`, tests use a
// temporary folder); by default it is the absolute path of "K-Q2" under the current directory,
// as there is no drive C here.
class DataFolder {
 public:
  // Trailing slashes are dropped.
  explicit DataFolder(std::string path);
  static DataFolder Default();

  const std::string& Path() const { return path_; }
  // The path of a data-folder file name ("\List\List3Track.csv") below the folder; creates
  // nothing.
  std::string File(const std::string& name) const { return JoinDataPath(path_, name); }

 private:
  std::string path_;
};

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates one folder level; true when the folder exists afterwards.
bool MakeDirectory(const std::string& path);

// Reads at most `maxBytes` of a file into `out`; false when the file cannot be opened.
bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::string& out);
// Reads a file into a caller's buffer in chunks of `chunk` bytes until a read returns nothing
// or at least `stopAfter` bytes have been read; never writes past `capacity - 1` and always
// leaves the text zero-terminated. Returns the number of bytes read, or -1 when the file cannot
// be opened.
long ReadFileChunked(const std::string& path, char* buffer, std::size_t capacity, std::size_t chunk,
                     std::size_t stopAfter);

// The size of a regular file in bytes; false when the path names no regular file.
bool RegularFileSize(const std::string& path, std::uint64_t& size);
// Reads up to `count` bytes from `offset` on into `out` (fewer at the end of the file); false
// when the file cannot be opened or read.
bool ReadFileRange(const std::string& path, std::uint64_t offset, std::size_t count,
                   std::string& out);

// Reads a whole regular file of at most `maxBytes` into `out`; false when it cannot be read or
// is larger.
bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& out);

// Replaces a file atomically: the bytes go into a temporary file in the same folder, which is
// then renamed over the target, so a crash never leaves a half-written file.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);

// Replaces a generated report atomically like WriteFileAtomic, but without forcing it to disk
// first: a report is regenerated on demand and is written on every analysis run, so it only
// has to be never seen half-written, not to survive a power loss.
bool WriteReportFile(const std::string& path, const std::string& bytes);

// Creates an empty file when nothing exists at the path; true when a file exists afterwards.
bool CreateEmptyFile(const std::string& path);

// Failures the file layer can be told to produce, so that tests can check what every writer
// does when the disk turns against it: no file is ever left half-written or empty, the old one
// stays, and the user is told.
enum class WriteFault {
  kNone,
  kDiskFull,  // a write stops part-way: no space left on the device
  kReadOnly,  // the data folder takes no new file or folder
};
// Every following file replacement, file creation and folder creation fails this way, until
// kNone is set again. For tests only.
void InjectWriteFault(WriteFault fault);

// True when a text can be used as one component of a file name: not empty, no path separator,
// no "..", no control character. Symbols typed by the user pass through this before they become
// part of a path.
bool IsSafeFileComponent(const std::string& text);

}  // namespace tarvex
