#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Small Unicode helpers over UTF-8 text, all on ICU.
namespace velmora::text {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool isValidUTF8(std::string_view utf8) noexcept;

// User-perceived characters (extended grapheme clusters). Invalid UTF-8 counts each
// replacement as one character.
std::size_t graphemeCount(std::string_view utf8);

// Whether the text has at most `maximum` grapheme clusters. Cheap when the byte count
// already proves it (a cluster is at least one byte).
bool hasAtMostGraphemes(std::string_view utf8, std::size_t maximum);

// Length in UTF-16 code units.
std::size_t utf16Length(std::string_view utf8);

std::string nfc(std::string_view utf8);
std::string nfkc(std::string_view utf8);

// Removes leading and trailing Unicode white space and line breaks.
std::string_view trimmed(std::string_view utf8);

// Splits at Unicode white space (line breaks included) and drops empty pieces.
std::vector<std::string_view> whitespaceSeparated(std::string_view utf8);

// True when any scalar is of general category Cc or Cf.
bool containsControlCharacter(std::string_view utf8);

}  // namespace velmora::text
