#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small Unicode helpers over UTF-8 text, all on ICU. Ill-formed UTF-8 never fails: each
// ill-formed sequence reads as U+FFFD. Functions that hand text to ICU throw
// VelmoraError::limit for texts of 2 GiB or more (ICU lengths are 32-bit).
namespace velmora::text {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool isValidUTF8(std::string_view utf8) noexcept;

// User-perceived characters (extended grapheme clusters). Invalid UTF-8 counts each
// replacement as one character.
std::size_t graphemeCount(std::string_view utf8);

// Whether the text has at most `maximum` grapheme clusters. Cheap when the byte count
// already proves it (a cluster is at least one byte).
bool hasAtMostGraphemes(std::string_view utf8, std::size_t maximum);

// Length in UTF-16 code units (an ill-formed sequence counts as its U+FFFD).
std::size_t utf16Length(std::string_view utf8);

// Normal forms; ill-formed sequences come back as U+FFFD.
std::string nfc(std::string_view utf8);
std::string nfkc(std::string_view utf8);

// Canonical equivalence, the equality of text that comes from outside: two spellings of one text
// (precomposed or decomposed marks) are equal. ASCII and texts already in NFC compare as bytes
// without allocating. Use canonicalKey() to key sets and maps by such text; stored forms stay as
// received.
bool canonicallyEqual(std::string_view a, std::string_view b);
std::string canonicalKey(std::string_view utf8);

// Orders texts by their NFC forms (a strict weak order consistent with canonicallyEqual).
struct CanonicalLess {
  bool operator()(std::string_view a, std::string_view b) const;
};

// The last `count` user-perceived characters (all of the text when it has fewer).
std::string lastGraphemes(std::string_view utf8, std::size_t count);

// The text without its first `count` user-perceived characters; "" when it has no more than
// that. A cluster is never split, so neither is a non-ASCII character.
std::string droppingGraphemes(std::string_view utf8, std::size_t count);

// Removes leading and trailing Unicode white space and line breaks.
std::string_view trimmed(std::string_view utf8);

// Splits at Unicode white space (line breaks included) and drops empty pieces.
std::vector<std::string_view> whitespaceSeparated(std::string_view utf8);

// True when any scalar is of general category Cc or Cf.
bool containsControlCharacter(std::string_view utf8);

namespace detail {
// The cluster count by ICU's break rules alone, without the ASCII shortcut (tests hold the two
// together); stops once the count passes `stopAbove`.
std::size_t graphemeCountICU(std::string_view utf8, std::size_t stopAbove = SIZE_MAX);
}  // namespace detail

}  // namespace velmora::text
