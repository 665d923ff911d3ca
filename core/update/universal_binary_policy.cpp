/*
 * Checks that an executable is a universal binary holding both an x86_64 and an ARM64 slice.
 * verify opens the file, bounds its size and reads its first bytes; validateHeader then judges
 * those bytes against the size of the whole file. Only the header and slice table are examined,
 * not the code inside the slices. A broken rule ends in invalidData.
 */
#include "core/update/universal_binary_policy.h"

#include <array>
#include <memory>

#include "core/model/velmora_error.h"
#include "core/update/native_update_policy.h"
#include "core/update/update_file_system.h"

namespace velmora {

namespace {

// The magic is read most significant byte first. Each Cigam value is the matching magic with its
// bytes reversed, which tells that the remaining fields are reversed too.
constexpr std::uint32_t kFatMagic = 0xCAFEBABE;
constexpr std::uint32_t kFatCigam = 0xBEBAFECA;
constexpr std::uint32_t kFatMagic64 = 0xCAFEBABF;
constexpr std::uint32_t kFatCigam64 = 0xBFBAFECA;
constexpr std::uint64_t kFewestSlices = 2;
constexpr std::uint64_t kMostSlices = 8;
constexpr std::size_t kPreambleBytes = 8;
// Both entry forms start with the CPU type and have the offset at byte 8; the size follows at byte
// 12 in the narrow form and byte 16 in the wide one.
constexpr std::size_t kNarrowEntryBytes = 20;
constexpr std::size_t kWideEntryBytes = 32;

[[noreturn]] void refuse() {
  throw VelmoraError(VelmoraError::invalidData);
}

// Reads unsigned fields of `width` bytes in the header's byte order.
class HeaderBytes {
 public:
  HeaderBytes(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

  std::uint64_t field(std::size_t at, std::size_t width) const {
    // Subtracting after the first test avoids the wrap that at + width could have.
    if (at > bytes_.size() || width > bytes_.size() - at) refuse();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      // Swapped fields are walked from their last byte, so 02 00 00 00 gives 2.
      const std::size_t index = swapped_ ? at + width - 1 - i : at + i;
      value = (value << 8) | static_cast<unsigned char>(bytes_[index]);
    }
    return value;
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

struct Slice {
  std::uint64_t cpuType;
  std::uint64_t offset;
  std::uint64_t size;
};

}  // namespace

void UniversalBinaryPolicy::validateHeader(std::string_view bytes, std::uint64_t fileSize) {
  if (bytes.size() < kPreambleBytes) refuse();
  const std::uint64_t magic = HeaderBytes(bytes, false).field(0, 4);
  if (magic != kFatMagic && magic != kFatCigam && magic != kFatMagic64 && magic != kFatCigam64) {
    refuse();
  }
  const bool swapped = magic == kFatCigam || magic == kFatCigam64;
  const bool wide = magic == kFatMagic64 || magic == kFatCigam64;
  const HeaderBytes header(bytes, swapped);

  const std::uint64_t count = header.field(4, 4);
  if (count < kFewestSlices || count > kMostSlices) refuse();
  const std::size_t entryBytes = wide ? kWideEntryBytes : kNarrowEntryBytes;
  // The count is at most 8, so this is at most 8 + 8 * 32 = 264 and cannot overflow. The test
  // below then covers each field read in the loop.
  const std::uint64_t tableEnd = kPreambleBytes + entryBytes * count;
  if (bytes.size() < tableEnd) refuse();

  std::array<Slice, kMostSlices> slices{};
  bool hasX86_64 = false;
  bool hasARM64 = false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = kPreambleBytes + i * entryBytes;
    Slice slice{};
    slice.cpuType = header.field(start, 4);
    slice.offset = wide ? header.field(start + 8, 8) : header.field(start + 8, 4);
    slice.size = wide ? header.field(start + 16, 8) : header.field(start + 12, 4);

    for (std::size_t j = 0; j < i; ++j) {
      if (slices[j].cpuType == slice.cpuType) refuse();
    }
    if (slice.offset < tableEnd) refuse();
    if (slice.size == 0) refuse();
    // Written as a subtraction because a 64-bit offset plus size could wrap round and appear to
    // fit.
    if (slice.size > fileSize || slice.offset > fileSize - slice.size) refuse();
    // Both slices lie inside the file, so neither end overflows.
    for (std::size_t j = 0; j < i; ++j) {
      const Slice& earlier = slices[j];
      // The ranges exclude their ends, so a slice at 4,096 of 1,000 bytes may be followed directly
      // by one at 5,096.
      if (slice.offset < earlier.offset + earlier.size &&
          earlier.offset < slice.offset + slice.size) {
        refuse();
      }
    }
    slices[i] = slice;
    hasX86_64 = hasX86_64 || slice.cpuType == cpuTypeX86_64;
    hasARM64 = hasARM64 || slice.cpuType == cpuTypeARM64;
  }
  // Slices for further CPU types are tolerated as long as these two are present.
  if (!hasX86_64 || !hasARM64) refuse();
}

void UniversalBinaryPolicy::verify(const std::filesystem::path& executable) {
  verify(executable, systemUpdateFileSystem());
}

void UniversalBinaryPolicy::verify(const std::filesystem::path& executable,
                                   UpdateFileSystem& files) {
  const std::unique_ptr<UpdateFile> file = files.openForReading(executable);
  if (!file) refuse();  // a symbolic link
  const UpdateFileFacts facts = file->facts();
  if (!facts.isRegularFile || facts.size < 1 ||
      facts.size > static_cast<std::uint64_t>(NativeUpdatePolicy::maximumDownloadBytes)) {
    refuse();
  }
  std::array<char, headerReadBytes> header{};
  const std::size_t got = file->read(header.data(), header.size());
  if (got == 0) refuse();
  // Passes the count actually read, so the zeros filling the rest of the buffer are not taken for
  // header bytes.
  validateHeader(std::string_view(header.data(), got), facts.size);
}

}  // namespace velmora
