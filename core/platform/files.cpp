#include "core/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <velmora/build_settings.h>

#include "core/platform/huge_pages.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateDirectoryMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (it can report a failed write-back).
  bool reset() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool isDirectory(const fs::path& path, bool followLink) {
  struct stat st {};
  const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return rc == 0 && S_ISDIR(st.st_mode);
}

bool ensureDirectory(const fs::path& path, bool finalComponent) {
  struct stat st {};
  const int rc = finalComponent ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (rc == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;

  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path && !ensureDirectory(parent, false)) return false;

  if (::mkdir(path.c_str(), kPrivateDirectoryMode) != 0) {
    // Someone else made it meanwhile: fine if it is a directory.
    return errno == EEXIST && isDirectory(path, !finalComponent);
  }
  // The umask may have narrowed the mode; set it exactly, on the directory just made.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  return fd.valid() && ::fchmod(fd.get(), kPrivateDirectoryMode) == 0;
}

fs::path standardLocation(QStandardPaths::StandardLocation location) {
  const QString base = QStandardPaths::writableLocation(location);
  return fs::path(QFile::encodeName(base).toStdString()) / build::appID;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ensurePrivateDirectory(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
    normal = normal.parent_path();  // "a/b/" names "a/b"
  }
  if (normal.empty()) return false;
  return ensureDirectory(normal, true);
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes,
                         WriteDurability durability) {
  const bool sync = durability == WriteDurability::synced;
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return false;
  const fs::path directory = path.has_parent_path() ? path.parent_path() : fs::path(".");

  // Hidden and with a suffix no caller uses for its own files, so listings can ignore it.
  // (Built by appending: GCC 12 at -O3 warns falsely about `"." + name` here.)
  std::string leaf = ".";
  leaf.append(name, 0, 200).append(".tmp-XXXXXX");
  std::string temporary = (directory / leaf).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd.valid()) return false;

  const bool written = ::fchmod(fd.get(), kPrivateFileMode) == 0 && writeAll(fd.get(), bytes) &&
                       (!sync || ::fsync(fd.get()) == 0);
  if (!fd.reset() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (!sync) return true;
  // Make the rename itself durable; the replacement has happened either way.
  FileDescriptor directoryFD(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directoryFD.valid()) ::fsync(directoryFD.get());
  return true;
}

namespace {

// Opens `path` for reading when it is a regular file (never through a link) of at most
// `maxBytes` by fstat; `size` is that size. An invalid descriptor otherwise.
FileDescriptor openForReading(const fs::path& path, std::size_t maxBytes, std::size_t& size) {
  FileDescriptor fd(
      ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return fd;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    fd.reset();
    return fd;
  }
  size = static_cast<std::size_t>(st.st_size);
  return fd;
}

}  // namespace

std::optional<std::string> readFileNoFollow(const fs::path& path, std::size_t maxBytes) {
  std::size_t expected = 0;
  const FileDescriptor fd = openForReading(path, maxBytes, expected);
  if (!fd.valid()) return std::nullopt;

  std::string content;
  // Spare room past the end lets the JSON readers parse the bytes in place, without a copy.
  content.reserve(expected + kReadSpareCapacity);
  adviseHugePages(content.data(), expected);
  // The size fstat gave goes straight into the string; what the file grew by since comes
  // through a buffer (the cap holds for the bytes actually read).
  content.resize(expected);
  std::size_t size = 0;
  char buffer[4096];
  for (;;) {
    const bool direct = size < expected;
    char* into = direct ? content.data() + size : buffer;
    const std::size_t room = direct ? expected - size : sizeof buffer;
    const ssize_t got = ::read(fd.get(), into, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    if (static_cast<std::size_t>(got) > maxBytes - size) return std::nullopt;
    if (!direct) content.append(buffer, static_cast<std::size_t>(got));
    size += static_cast<std::size_t>(got);
  }
  content.resize(size);  // the file may have shrunk
  return content;
}

std::optional<std::size_t> readFileNoFollowInto(const fs::path& path, char* into,
                                                std::size_t maxBytes) {
  std::size_t expected = 0;
  const FileDescriptor fd = openForReading(path, maxBytes, expected);
  if (!fd.valid()) return std::nullopt;
  std::size_t size = 0;
  for (;;) {
    // Once the room is full, one byte more tells a file that grew past the cap.
    char probe = 0;
    const bool full = size == maxBytes;
    const ssize_t got = ::read(fd.get(), full ? &probe : into + size, full ? 1 : maxBytes - size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return size;
    if (full) return std::nullopt;
    size += static_cast<std::size_t>(got);
  }
}

std::optional<std::vector<DirectoryEntry>> listDirectory(const fs::path& path) {
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  const int directoryFD = ::dirfd(directory);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(directoryFD, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    DirectoryEntry item;
    item.name = entry->d_name;
    item.isRegularFile = S_ISREG(st.st_mode);
    item.size = static_cast<std::int64_t>(st.st_size);
    item.modificationTimeNanoseconds =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    entries.push_back(std::move(item));
  }
  const bool failed = errno != 0;
  ::closedir(directory);
  if (failed) return std::nullopt;
  return entries;
}

std::optional<FileIdentity> fileIdentity(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  auto nanoseconds = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim),
                      nanoseconds(st.st_ctim)};
}

bool removeFile(const fs::path& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

fs::path cachesDirectory() {
  return standardLocation(QStandardPaths::GenericCacheLocation);
}

fs::path applicationSupportDirectory() {
  return standardLocation(QStandardPaths::GenericDataLocation);
}

fs::path configurationDirectory() {
  return standardLocation(QStandardPaths::GenericConfigLocation);
}

}  // namespace velmora
