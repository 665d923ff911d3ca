#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace velmora {

// What the updater learns of a file from the open descriptor itself, so that nothing can be
// swapped in between checking the file and reading it.
struct UpdateFileFacts {
  bool isRegularFile = false;
  std::uint64_t size = 0;
};

// One file open for reading. Failures are std::system_error carrying the system's error code.
class UpdateFile {
 public:
  virtual ~UpdateFile() = default;
  virtual UpdateFileFacts facts() const = 0;
  // Up to `capacity` bytes into `into`; 0 at the end of the file.
  virtual std::size_t read(char* into, std::size_t capacity) = 0;
};

// The reads the updater makes of downloaded images and of what is inside them.
class UpdateFileSystem {
 public:
  virtual ~UpdateFileSystem() = default;
  // The file at `path`, or nullptr when its final component is a symbolic link (which is never
  // followed). Any other failure to open is a std::system_error.
  virtual std::unique_ptr<UpdateFile> openForReading(const std::filesystem::path& path) = 0;
};

// open(O_RDONLY | O_NOFOLLOW) and fstat on the descriptor; FIFOs and devices are opened without
// blocking and then refused by their facts.
class PosixUpdateFileSystem final : public UpdateFileSystem {
 public:
  std::unique_ptr<UpdateFile> openForReading(const std::filesystem::path& path) override;
};

// The file system of this process.
UpdateFileSystem& systemUpdateFileSystem();

// The whole regular file at `path`, at most `maximumBytes` long. A symbolic link, another kind
// of item or a larger file (by its facts or by the bytes read) is VelmoraError(invalidData);
// open and read failures propagate as std::system_error.
std::string readUpdateFile(UpdateFileSystem& files, const std::filesystem::path& path,
                           std::size_t maximumBytes);

}  // namespace velmora
