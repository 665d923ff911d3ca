#include "core/text/regex_cache.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "core/text/icu_support.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

// Most recently used first; the index points into the list, whose nodes never move.
struct CacheEntry {
  std::string text;
  std::shared_ptr<const icu::RegexPattern> pattern;
};

std::shared_ptr<const icu::RegexPattern> compile(std::string_view patternText) {
  // A pattern is program text: ill-formed UTF-8 in one is a fault, not something to repair.
  if (!text::isValidUTF8(patternText)) return nullptr;
  icu::UnicodeString source;
  text::assignUTF8(source, patternText);
  UParseError where{};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, 0, where, status));
  if (U_FAILURE(status)) return nullptr;
  return compiled;
}

}  // namespace

struct RegularExpressionCache::State {
  std::mutex mutex;
  std::list<CacheEntry> entries;
  std::unordered_map<std::string_view, std::list<CacheEntry>::iterator, TextHash, std::equal_to<>>
      index;
};

RegularExpressionCache& RegularExpressionCache::shared() {
  static RegularExpressionCache cache;
  return cache;
}

RegularExpressionCache::State& RegularExpressionCache::state() {
  // Never destroyed: threads that outlive main's statics may still match.
  static State* const instance = new State;
  return *instance;
}

std::size_t RegularExpressionCache::count() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.entries.size();
}

std::shared_ptr<const icu::RegexPattern> RegularExpressionCache::pattern(
    std::string_view patternText) {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    if (auto found = s.index.find(patternText); found != s.index.end()) {
      s.entries.splice(s.entries.begin(), s.entries, found->second);
      return found->second->pattern;
    }
  }

  // Compile outside the lock; another thread may have stored the same text meanwhile.
  std::shared_ptr<const icu::RegexPattern> compiled = compile(patternText);
  if (!compiled) return nullptr;

  std::lock_guard lock(s.mutex);
  if (auto found = s.index.find(patternText); found != s.index.end()) {
    s.entries.splice(s.entries.begin(), s.entries, found->second);
    return found->second->pattern;
  }
  if (s.entries.size() >= capacity) {
    s.index.erase(s.entries.back().text);
    s.entries.pop_back();
  }
  s.entries.push_front(CacheEntry{std::string(patternText), compiled});
  s.index.emplace(s.entries.front().text, s.entries.begin());
  return compiled;
}

namespace {

// A matcher is costly to create, so each thread keeps one per pattern text. The slot holds
// the pattern too: the matcher points into it, and the shared cache may drop it at any time.
struct MatcherSlot {
  std::shared_ptr<const icu::RegexPattern> pattern;
  std::unique_ptr<icu::RegexMatcher> matcher;  // destroyed before `pattern`
};

constexpr std::size_t threadMatcherLimit = 64;

using MatcherSlots = std::unordered_map<std::string, MatcherSlot, TextHash, std::equal_to<>>;

MatcherSlots& threadMatchers() {
  thread_local MatcherSlots slots;
  return slots;
}

// Runs `body(matcher, status)` on this thread's matcher for the pattern, reset on `input`.
// Returns nullopt when the pattern does not compile or ICU reports any failure (time-out,
// backtracking stack); a matcher that failed is thrown away so no state carries over.
template <typename Body>
auto withMatcher(std::string_view patternText, const icu::UnicodeString& input,
                 RegexOptions options, Body&& body)
    -> std::optional<decltype(body(std::declval<icu::RegexMatcher&>(),
                                   std::declval<UErrorCode&>()))> {
  MatcherSlots& slots = threadMatchers();
  auto slot = slots.find(patternText);
  if (slot == slots.end()) {
    auto compiled = regularExpressionCache().pattern(patternText);
    if (!compiled) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    if (U_FAILURE(status) || !matcher) return std::nullopt;
    if (slots.size() >= threadMatcherLimit) slots.clear();
    slot =
        slots
            .emplace(std::string(patternText), MatcherSlot{std::move(compiled), std::move(matcher)})
            .first;
  }

  icu::RegexMatcher& matcher = *slot->second.matcher;
  UErrorCode status = U_ZERO_ERROR;
  matcher.reset(input);
  matcher.setTimeLimit(std::max<std::int32_t>(options.timeLimit, 0), status);
  if (U_SUCCESS(status)) {
    auto result = body(matcher, status);
    if (U_SUCCESS(status)) {
      // Leave the matcher on an empty text rather than a pointer into the caller's string.
      static const icu::UnicodeString empty;
      matcher.reset(empty);
      return result;
    }
  }
  slots.erase(slot);
  return std::nullopt;
}

// Per-thread UTF-16 buffer for texts given in UTF-8.
icu::UnicodeString& inputBuffer(std::string_view utf8) {
  thread_local icu::UnicodeString buffer;
  text::assignUTF8(buffer, utf8);
  return buffer;
}

}  // namespace

bool regexMatchesWholeUTF16(const icu::UnicodeString& text, std::string_view pattern,
                            RegexOptions options) {
  auto matched = withMatcher(pattern, text, options, [](icu::RegexMatcher& m, UErrorCode& status) {
    return static_cast<bool>(m.matches(status));
  });
  return matched.value_or(false);
}

bool regexSearchUTF16(const icu::UnicodeString& text, std::string_view pattern,
                      RegexOptions options) {
  auto found = withMatcher(pattern, text, options, [](icu::RegexMatcher& m, UErrorCode& status) {
    return static_cast<bool>(m.find(status));
  });
  return found.value_or(false);
}

bool regexMatchesWhole(std::string_view text, std::string_view pattern, RegexOptions options) {
  return regexMatchesWholeUTF16(inputBuffer(text), pattern, options);
}

bool regexSearch(std::string_view text, std::string_view pattern, RegexOptions options) {
  return regexSearchUTF16(inputBuffer(text), pattern, options);
}

std::optional<std::string> regexCapture(std::string_view text, std::string_view pattern, int group,
                                        RegexOptions options) {
  auto captured =
      withMatcher(pattern, inputBuffer(text), options,
                  [group](icu::RegexMatcher& m, UErrorCode& status) -> std::optional<std::string> {
                    if (!m.find(status) || U_FAILURE(status)) return std::nullopt;
                    if (group < 0 || group > m.groupCount()) return std::nullopt;
                    if (m.start(group, status) < 0 || U_FAILURE(status)) return std::nullopt;
                    const icu::UnicodeString value = m.group(group, status);
                    if (U_FAILURE(status)) return std::nullopt;
                    std::string out;
                    text::appendUTF8(out, value);
                    return out;
                  });
  return captured.value_or(std::nullopt);
}

std::string regexReplaceAll(std::string_view text, std::string_view pattern,
                            std::string_view replacement, RegexOptions options) {
  const icu::UnicodeString& input = inputBuffer(text);
  icu::UnicodeString replacementText;
  text::assignUTF8(replacementText, replacement);
  auto replaced = withMatcher(pattern, input, options,
                              [&replacementText](icu::RegexMatcher& m, UErrorCode& status) {
                                return m.replaceAll(replacementText, status);
                              });
  std::string out;
  text::appendUTF8(out, replaced ? *replaced : input);
  return out;
}

}  // namespace velmora
