#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

// ICU's `icu` is a namespace alias (icu_72), so forward declarations go through its macros.
U_NAMESPACE_BEGIN
class RegexPattern;
class UnicodeString;
U_NAMESPACE_END

namespace velmora {

// Process-wide cache of compiled ICU patterns keyed by pattern text (at most 256 entries).
// Safe for concurrent use; a pattern that fails to compile (or is not well-formed UTF-8) is
// not cached and gives nullptr. Patterns are compiled without flags; the least recently used
// entry goes when the cache is full.
class RegularExpressionCache {
 public:
  static RegularExpressionCache& shared();

  std::shared_ptr<const icu::RegexPattern> pattern(std::string_view patternText);

  // Entries held now (at most `capacity`).
  std::size_t count();

  static constexpr std::size_t capacity = 256;

 private:
  RegularExpressionCache() = default;
  struct State;
  State& state();
};

inline RegularExpressionCache& regularExpressionCache() {
  return RegularExpressionCache::shared();
}

// Matching through the cache, with a matcher reused per thread and pattern. A pattern that
// does not compile never matches. A positive `timeLimit` (ICU steps, see
// RegexMatcher::setTimeLimit) bounds the work on hostile input; running out counts as no match.
struct RegexOptions {
  std::int32_t timeLimit = 0;
};

// The whole text matches the pattern (ICU matches(): a trailing line terminator never passes).
bool regexMatchesWhole(std::string_view text, std::string_view pattern, RegexOptions options = {});

// The pattern matches somewhere in the text (ICU find()).
bool regexSearch(std::string_view text, std::string_view pattern, RegexOptions options = {});

// Text of capture group `group` (0: whole match) of the first match, when that group took part.
std::optional<std::string> regexCapture(std::string_view text, std::string_view pattern, int group,
                                        RegexOptions options = {});

// Replaces every match with `replacement` (ICU replaceAll syntax: $1 refers to a group).
// When the pattern does not compile, the replacement is malformed or the time runs out, the
// text comes back unchanged (ill-formed UTF-8 always comes back as U+FFFD).
std::string regexReplaceAll(std::string_view text, std::string_view pattern,
                            std::string_view replacement, RegexOptions options = {});

// The same checks over text that is already UTF-16, for callers that work in ICU strings.
// (Own names: a string literal would make overloads on string_view and UnicodeString ambiguous.)
bool regexSearchUTF16(const icu::UnicodeString& text, std::string_view pattern,
                      RegexOptions options = {});
bool regexMatchesWholeUTF16(const icu::UnicodeString& text, std::string_view pattern,
                            RegexOptions options = {});

}  // namespace velmora
