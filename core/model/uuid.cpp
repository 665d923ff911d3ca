/*
 * Creates, parses and prints 16-byte identifiers. Parsing rebuilds the bytes from text two hex
 * digits at a time, and both printers share one formatter, differing only in the digit table they
 * pass. Printed text in either case parses back to the same bytes.
 */
#include "core/model/uuid.h"

#include <QRandomGenerator>

namespace velmora {

namespace {

constexpr bool isHyphenPosition(std::size_t i) {
  return i == 8 || i == 13 || i == 18 || i == 23;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string format(const UUID& uuid, const char* digits) {
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, which the
    // parser requires.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(digits[uuid.bytes[i] >> 4]);
    out.push_back(digits[uuid.bytes[i] & 0x0F]);
  }
  return out;
}

}  // namespace

UUID UUID::random() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  UUID uuid;
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::size_t b = 0; b < 4; ++b) {
      // Shifting takes the low byte first whatever the machine's endianness: 0x04030201 is stored
      // as 01 02 03 04.
      uuid.bytes[i * 4 + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
    }
  }
  uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);  // version 4
  uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return uuid;
}

std::optional<UUID> UUID::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  UUID uuid;
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isHyphenPosition(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int value = hexValue(text[i]);
    if (value < 0) return std::nullopt;
    // Counts hex digits only; 36 characters less 4 hyphens leave 32, so the index stops at 15.
    auto& byte = uuid.bytes[nibble / 2];
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
    ++nibble;
  }
  return uuid;
}

std::string UUID::upperString() const {
  return format(*this, "0123456789ABCDEF");
}

std::string UUID::lowerString() const {
  return format(*this, "0123456789abcdef");
}

}  // namespace velmora
