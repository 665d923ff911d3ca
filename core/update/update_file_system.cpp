/*
 * Reads whole files for the updater through a single open descriptor. openForReading opens the
 * path, takes the facts with fstat and hands the descriptor to a PosixUpdateFile, which owns and
 * closes it. readUpdateFile judges those facts before its first read, then counts the bytes that
 * really arrive, so a file that grows in between is still held to the limit.
 */
#include "core/update/update_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/model/velmora_error.h"

namespace velmora {

namespace {

[[noreturn]] void throwSystemError(int code, const char* what) {
  throw std::system_error(code, std::generic_category(), what);
}

class PosixUpdateFile final : public UpdateFile {
 public:
  PosixUpdateFile(int fd, UpdateFileFacts facts) : fd_(fd), facts_(facts) {}
  ~PosixUpdateFile() override { ::close(fd_); }  // a close error changes nothing for a reader
  // A copy would close the same descriptor twice.
  PosixUpdateFile(const PosixUpdateFile&) = delete;
  PosixUpdateFile& operator=(const PosixUpdateFile&) = delete;

  UpdateFileFacts facts() const override { return facts_; }

  std::size_t read(char* into, std::size_t capacity) override {
    for (;;) {
      const ssize_t got = ::read(fd_, into, capacity);
      if (got >= 0) return static_cast<std::size_t>(got);
      // EINTR means a signal came before any data, so the read is tried again. Other errors are
      // thrown, which leaves 0 to mean the end of the file.
      if (errno != EINTR) throwSystemError(errno, "read");
    }
  }

 private:
  int fd_;
  UpdateFileFacts facts_;
};

}  // namespace

std::unique_ptr<UpdateFile> PosixUpdateFileSystem::openForReading(
    const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_CLOEXEC keeps the descriptor
  // out of programs started by exec.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ELOOP) return nullptr;
    throwSystemError(errno, "open");
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int code = errno;
    ::close(fd);
    throwSystemError(code, "fstat");
  }
  // Reads of a regular file never wait; blocking mode keeps short reads to the end of file.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  UpdateFileFacts facts;
  facts.isRegularFile = S_ISREG(st.st_mode);
  facts.size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
  return std::make_unique<PosixUpdateFile>(fd, facts);
}

UpdateFileSystem& systemUpdateFileSystem() {
  static PosixUpdateFileSystem files;
  return files;
}

std::string readUpdateFile(UpdateFileSystem& files, const std::filesystem::path& path,
                           std::size_t maximumBytes) {
  const std::unique_ptr<UpdateFile> file = files.openForReading(path);
  if (!file) throw VelmoraError(VelmoraError::invalidData);
  const UpdateFileFacts facts = file->facts();
  if (!facts.isRegularFile || facts.size > maximumBytes) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  std::string bytes;
  // With 10 bytes in the facts the buffer holds 11. If the file grew to 15, the first 11 fill it,
  // it doubles to 22 and the other 4 follow. An empty file still gets 1 byte: a read with capacity
  // 0 would return 0 and pass for the end of the file.
  bytes.resize(static_cast<std::size_t>(facts.size) + 1);  // one more shows growth
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) {
      if (size > maximumBytes) throw VelmoraError(VelmoraError::invalidData);
      bytes.resize(size * 2);
    }
    const std::size_t got = file->read(bytes.data() + size, bytes.size() - size);
    if (got == 0) break;
    size += got;
    if (size > maximumBytes) throw VelmoraError(VelmoraError::invalidData);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace velmora
