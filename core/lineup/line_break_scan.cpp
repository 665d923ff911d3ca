/*
 * Copies the text byte by byte into a new string, putting one blank for each line-break tag or
 * control character. It gives nothing when it cannot decide, so a caller must tell that apart from
 * an empty result.
 */
#include "core/lineup/line_break_scan.h"

#include "core/text/unicode.h"

namespace velmora::LiveLineup::detail {

namespace {

// "\s" on ASCII, the vertical tab aside (refused before the scan).
bool isBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isASCIIControl(unsigned char c) noexcept {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

std::optional<std::string> replacedLineBreaks(std::string_view text) {
  // Valid UTF-8 is also what lets the 0xC2 test below check only the upper bound of the next byte.
  if (text.find('\v') != std::string_view::npos || !text::isValidUTF8(text)) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '<' && i + 2 < n && (text[i + 1] | 0x20) == 'b' && (text[i + 2] | 0x20) == 'r') {
      // Greedy blanks, an optional slash, blanks: backtracking finds no other match.
      std::size_t k = i + 3;
      while (k < n && isBlank(text[k])) ++k;
      if (k < n && text[k] == '/') ++k;
      while (k < n && isBlank(text[k])) ++k;
      if (k < n && static_cast<unsigned char>(text[k]) >= 0x80) return std::nullopt;
      if (k < n && text[k] == '>') {
        out.push_back(' ');
        i = k + 1;
        continue;
      }
    }
    if (isASCIIControl(c)) {
      out.push_back(' ');
      ++i;
    } else if (c == 0xC2 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out.push_back(' ');  // U+0080...U+009F
      i += 2;
    } else {
      // A "<" that opens no complete tag is copied alone and scanning resumes right after it, so
      // "<br<br>" becomes "<br ".
      out.push_back(static_cast<char>(c));
      ++i;
    }
  }
  return out;
}

}  // namespace velmora::LiveLineup::detail
