#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velmora {

class UpdateFileSystem;

// Checks that an executable is a universal Mach-O file with an x86-64 and an arm64 slice and a
// sound slice table. It reads the file's facts and its first 4,096 bytes, never more, and
// never loads or runs the file. Every unwanted or malformed file is VelmoraError(invalidData).
struct UniversalBinaryPolicy {
  UniversalBinaryPolicy() = delete;

  static constexpr std::size_t headerReadBytes = 4'096;
  static constexpr std::uint32_t cpuTypeX86_64 = 0x01000007;
  static constexpr std::uint32_t cpuTypeARM64 = 0x0100000C;

  // A regular file (not a link) of 1 byte to 512 MiB whose header passes validateHeader.
  // Open and read failures propagate as std::system_error.
  static void verify(const std::filesystem::path& executable);
  static void verify(const std::filesystem::path& executable, UpdateFileSystem& files);

  // The fat header and slice table in `bytes` (the file's leading bytes) against a file of
  // `fileSize` bytes.
  static void validateHeader(std::string_view bytes, std::uint64_t fileSize);
};

}  // namespace velmora
