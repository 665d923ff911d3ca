#include "core/lineup/technical_tag_scan.h"

#include "core/lineup/lineup_patterns.h"
#include "core/text/icu_support.h"

#include <unicode/uchar.h>

namespace velmora::LiveLineup::detail {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}
constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
// Every byte of a letter outside ASCII counts: only such letters reach the scan.
constexpr bool isWord(char c) {
  const char l = lower(c);
  return (l >= 'a' && l <= 'z') || isDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// A letter outside ASCII that no part of the pattern can match and that \b reads as any other
// word character: alphabetic, neither a combining character nor a format character (which \b
// skips), and with no ASCII in its full case folding (as the Kelvin sign, the long s, "ß" and
// the ligatures have).
bool isInertLetter(UChar32 c) {
  if (!u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) ||
      u_charType(c) == U_FORMAT_CHAR) {
    return false;
  }
  icu::UnicodeString folded(c);
  folded.foldCase();
  for (int32_t i = 0; i < folded.length(); ++i) {
    if (folded.charAt(i) < 0x80) return false;
  }
  return true;
}

// Whether every character outside ASCII is an inert letter (ill-formed bytes read as U+FFFD,
// which is not one).
bool onlyInertLettersBeyondASCII(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (!isInertLetter(text::nextScalar(text, i))) return false;
  }
  return true;
}
// [\s_-]
constexpr bool isJoiner(char c) {
  return isSpace(c) || c == '_' || c == '-';
}

class TagScan {
 public:
  explicit TagScan(std::string_view text) : text_(text) {}

  // Where the first alternative that matches at `at` ends, followed by a word boundary; in the
  // pattern's order, each alternative's optional parts tried present first, as the engine
  // backtracks. Runs of \d, \s and [\s_-] are taken whole: a shorter run would leave a digit or
  // blank where the next part needs something else.
  std::size_t matchAt(std::size_t at) const {
    if (has(at, "full")) {
      const std::size_t j = skip(at + 4, isJoiner);
      if (has(j, "hd") && bounded(j + 2)) return j + 2;
    }
    if (has(at, "fhd") && bounded(at + 3)) return at + 3;
    if (has(at, "1080") && oneOf(at + 4, "pi") && bounded(at + 5)) return at + 5;
    for (std::string_view number : {"720", "480", "576", "2160"}) {
      if (!has(at, number)) continue;
      const std::size_t end = at + number.size();
      if (oneOf(end, "pi") && bounded(end + 1)) return end + 1;
      if (bounded(end)) return end;
    }
    for (std::string_view word : {"4k", "uhd", "hd", "sd", "raw", "hevc"}) {
      if (has(at, word) && bounded(at + word.size())) return at + word.size();
    }
    if (has(at, "h")) {
      const std::size_t j = at + 1;
      if (j < text_.size() && (text_[j] == '.' || isJoiner(text_[j])) && has(j + 1, "26") &&
          oneOf(j + 3, "45") && bounded(j + 4)) {
        return j + 4;
      }
      if (has(j, "26") && oneOf(j + 2, "45") && bounded(j + 3)) return j + 3;
    }
    if (has(at, "x26") && oneOf(at + 3, "45") && bounded(at + 4)) return at + 4;
    if (has(at, "avc") && bounded(at + 3)) return at + 3;
    if (has(at, "mpeg")) {
      const std::size_t j = skip(at + 4, isJoiner);
      if (has(j, "ts") && bounded(j + 2)) return j + 2;
    }
    for (std::string_view word : {"m3u8", "hls"}) {
      if (has(at, word) && bounded(at + word.size())) return at + word.size();
    }
    for (std::string_view rate : {"25", "30", "50", "60", "100", "120"}) {
      if (!has(at, rate)) continue;
      const std::size_t j = skip(at + rate.size(), isSpace);
      if (has(j, "fps") && bounded(j + 3)) return j + 3;
      if (has(j, "hz") && bounded(j + 2)) return j + 2;
    }
    if (at < text_.size() && isDigit(text_[at])) {
      const std::size_t digits = skip(at, isDigit);
      if (oneOf(digits, ".,") && digits + 1 < text_.size() && isDigit(text_[digits + 1])) {
        const std::size_t end = bitrateUnitEnd(skip(digits + 1, isDigit));
        if (end != kNone) return end;
      }
      const std::size_t end = bitrateUnitEnd(digits);
      if (end != kNone) return end;
    }
    return kNone;
  }

 private:
  // \s*(?:kbps|mbps|mbit) from `at`, followed by a word boundary.
  std::size_t bitrateUnitEnd(std::size_t at) const {
    const std::size_t j = skip(at, isSpace);
    for (std::string_view unit : {"kbps", "mbps", "mbit"}) {
      if (has(j, unit) && bounded(j + 4)) return j + 4;
    }
    return kNone;
  }

  // Whether the text at `at` reads `word` (lower-case), ASCII case ignored.
  bool has(std::size_t at, std::string_view word) const {
    if (at > text_.size() || text_.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (lower(text_[at + i]) != word[i]) return false;
    }
    return true;
  }
  bool oneOf(std::size_t at, std::string_view set) const {
    return at < text_.size() && set.find(lower(text_[at])) != kNone;
  }
  std::size_t skip(std::size_t at, bool (*part)(char)) const {
    while (at < text_.size() && part(text_[at])) ++at;
    return at;
  }
  // \b after a match, whose last character is always a word character.
  bool bounded(std::size_t end) const { return end >= text_.size() || !isWord(text_[end]); }

  std::string_view text_;
};

}  // namespace

std::optional<std::string> replacedTechnicalTags(std::string_view text) {
  if (patterns::technicalTag != kScannedTechnicalTag) return std::nullopt;
  if (!text::isASCII(text) && !onlyInertLettersBeyondASCII(text)) return std::nullopt;
  const TagScan scan(text);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Every alternative starts with a word character, so \b before it means none before.
    if (!isWord(text[at]) || (at > 0 && isWord(text[at - 1]))) continue;
    const std::size_t end = scan.matchAt(at);
    if (end == kNone) continue;
    out.append(text.substr(copied, at - copied));
    out.push_back(' ');
    copied = end;
    at = end - 1;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace velmora::LiveLineup::detail
