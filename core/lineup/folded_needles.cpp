#include "core/lineup/folded_needles.h"

#include <string>

#include "core/text/icu_support.h"

namespace velmora::LiveLineup::detail {

namespace {

constexpr char kNoLetter = '\x80';  // what a scalar no needle holds reads as
constexpr char kUndecided = '\0';

char lowerASCII(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

// The letter a scalar above ASCII reads as. Undecided for the scalars whose simple or full case
// folding holds an ASCII letter, which are exactly these (the Unicode case folding tables).
char letterOf(UChar32 c) noexcept {
  switch (c) {
    case 0x00FC:  // ü Ü
    case 0x00DC: return 'u';
    case 0x015F:  // ş Ş
    case 0x015E: return 's';
    case 0x00E7:  // ç Ç
    case 0x00C7: return 'c';
    case 0x00F6:  // ö Ö
    case 0x00D6: return 'o';
    case 0x011F:  // ğ Ğ
    case 0x011E: return 'g';
    case 0x0131:  // ı İ (whose folding is "i" and a combining dot)
    case 0x0130: return 'i';
    case 0x00DF:  // ß
    case 0x0149:  // ŉ
    case 0x017F:  // ſ
    case 0x01F0:  // ǰ
    case 0x1E9E:  // ẞ
    case 0x212A:  // Kelvin sign
      return kUndecided;
    default: break;
  }
  if (c >= 0x1E96 && c <= 0x1E9A) return kUndecided;  // ẖ ẗ ẘ ẙ ẚ
  if (c >= 0xFB00 && c <= 0xFB06) return kUndecided;  // ﬀ ﬁ ﬂ ﬃ ﬄ ﬅ ﬆ
  return kNoLetter;
}

bool containsLowered(std::string_view text, std::initializer_list<std::string_view> needles) {
  for (std::string_view needle : needles) {
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
      std::size_t i = 0;
      while (i < needle.size() && lowerASCII(text[at + i]) == needle[i]) ++i;
      if (i == needle.size()) return true;
    }
  }
  return false;
}

}  // namespace

bool mayHoldFolded(std::string_view text, std::initializer_list<std::string_view> needles) {
  if (text::isASCII(text)) return containsLowered(text, needles);
  thread_local std::string letters;
  letters.clear();
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      letters.push_back(lowerASCII(text[i++]));
      continue;
    }
    const char letter = letterOf(text::nextScalar(text, i));
    if (letter == kUndecided) return true;
    letters.push_back(letter);
  }
  return containsLowered(letters, needles);
}

bool mayStartFolded(std::string_view text, std::string_view letters) {
  if (text.empty()) return false;
  if (static_cast<unsigned char>(text[0]) < 0x80) {
    return letters.find(lowerASCII(text[0])) != std::string_view::npos;
  }
  std::size_t i = 0;
  const char first = letterOf(text::nextScalar(text, i));
  return first == kUndecided || letters.find(first) != std::string_view::npos;
}

}  // namespace velmora::LiveLineup::detail
