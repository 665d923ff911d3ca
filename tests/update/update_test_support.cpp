/*
 * Makes the inputs that update tests feed to the code under test: files on disk, repeatable bytes
 * with a reference hash, and fat headers. putField alone turns numbers into bytes, fatHeader
 * builds its fields through it, and universalExecutable pads a two-slice header to full length. No
 * state is kept between calls.
 */
#include "update_test_support.h"

#include <QCryptographicHash>

#include <fstream>

namespace velmora::testing {

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string patternBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  // The lowest bit is forced on because the shifts and xors below would keep a zero state at zero;
  // seeds 2 and 3 therefore give the same bytes.
  std::uint32_t state = seed | 1u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state & 0xFF);
  }
  return bytes;
}

std::string referenceSHA256(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

namespace {

void putField(std::string& out, std::uint64_t value, int width, bool littleEndian) {
  for (int i = 0; i < width; ++i) {
    // For width 4 the first byte uses shift 0 in little-endian order and 24 in big-endian.
    const int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

}  // namespace

std::string fatHeader(std::uint32_t magic, const std::vector<FatSlice>& slices,
                      std::optional<std::uint32_t> count) {
  const bool littleEndian = magic == 0xBEBAFECA || magic == 0xBFBAFECA;
  const bool wide = magic == 0xCAFEBABF || magic == 0xBFBAFECA;
  std::string out;
  putField(out, magic, 4, false);  // the magic is always read big-endian
  putField(out, count.value_or(static_cast<std::uint32_t>(slices.size())), 4, littleEndian);
  for (const FatSlice& slice : slices) {
    putField(out, slice.cpuType, 4, littleEndian);
    putField(out, 3, 4, littleEndian);  // cpusubtype: ignored
    putField(out, slice.offset, wide ? 8 : 4, littleEndian);
    putField(out, slice.size, wide ? 8 : 4, littleEndian);
    putField(out, 14, 4, littleEndian);  // align: ignored
    if (wide) putField(out, 0, 4, littleEndian);
  }
  return out;
}

std::string universalExecutable(std::size_t size) {
  const std::uint64_t half = size / 2;
  // The default 16,384 bytes give slices at 4096 (4096 long) and 8192 (8192 long), the second
  // ending with the file. Half must be at least 4096, or the unsigned subtraction wraps.
  std::string bytes =
      fatHeader(0xCAFEBABE, {{kCPUTypeX86_64, 4096, half - 4096}, {kCPUTypeARM64, half, half}});
  bytes.resize(size, '\x5A');
  return bytes;
}

}  // namespace velmora::testing
