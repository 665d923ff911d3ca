/*
 * Blanks out, one space per code point, whatever a negated character set would match, testing
 * Unicode categories directly instead of running a regular expression. Patterns of another form
 * and invalid UTF-8 yield nullopt.
 */
#include "core/lineup/character_class_scan.h"

#include <unicode/uchar.h>

#include "core/text/icu_support.h"
#include "core/text/unicode.h"

namespace velmora::LiveLineup::detail {

namespace {

// The listed characters of the form, or nothing when `pattern` is not of it.
std::optional<std::string_view> keptCharacters(std::string_view pattern) {
  constexpr std::string_view head = R"([^\p{L}\p{N})";
  constexpr std::string_view tail = R"(\s])";
  if (pattern.size() < head.size() + tail.size() || !pattern.starts_with(head) ||
      !pattern.ends_with(tail)) {
    return std::nullopt;
  }
  // "[^\p{L}\p{N}+\s]" gives "+"; with nothing between head and tail the view is empty, which
  // still counts as a match, unlike nullopt.
  const std::string_view kept =
      pattern.substr(head.size(), pattern.size() - head.size() - tail.size());
  for (char c : kept) {
    // "+" stands for itself inside a set; other characters may be syntax there.
    if (c != '+') return std::nullopt;
  }
  return kept;
}

bool stays(UChar32 c, std::string_view kept) {
  // The range test must precede the narrowing cast: U+222B would otherwise shrink to 0x2B, "+",
  // and be kept.
  if (c < 0x80 && kept.find(static_cast<char>(c)) != std::string_view::npos) return true;
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0 || u_isUWhiteSpace(c);
}

}  // namespace

std::optional<std::string> replacedOutsideClass(std::string_view pattern, std::string_view text) {
  const std::optional<std::string_view> kept = keptCharacters(pattern);
  if (!kept || !text::isValidUTF8(text)) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // Moves i past the whole sequence, so a three-byte dash becomes a single space and the output
    // never outgrows the reserved size.
    const UChar32 c = text::nextScalar(text, i);
    if (stays(c, *kept)) {
      out.append(text.substr(start, i - start));
    } else {
      out.push_back(' ');
    }
  }
  return out;
}

}  // namespace velmora::LiveLineup::detail
