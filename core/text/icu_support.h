#pragma once

// Conversions between UTF-8 and ICU strings shared by the text helpers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace velmora::text {

// Replaces `out` with the UTF-16 form of `utf8`, reusing its buffer; every ill-formed
// sequence becomes U+FFFD. Texts too long for ICU's 32-bit lengths throw VelmoraError::limit.
void assignUTF8(icu::UnicodeString& out, std::string_view utf8);

// Appends the UTF-8 form of `text` to `out`.
void appendUTF8(std::string& out, const icu::UnicodeString& text);

// Appends one scalar value in UTF-8.
void appendScalar(std::string& out, UChar32 c);

// True when every byte is ASCII.
inline bool isASCII(std::string_view utf8) noexcept {
  // A branch-free reduction: the compiler vectorises it.
  unsigned char bits = 0;
  for (char c : utf8) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

// Decodes the scalar at `i` and advances past it; an ill-formed sequence reads as U+FFFD.
inline UChar32 nextScalar(std::string_view utf8, std::size_t& i) noexcept {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t length = utf8.size();
  UChar32 c;
  U8_NEXT(bytes, i, length, c);
  return c < 0 ? 0xFFFD : c;
}

}  // namespace velmora::text
