#include "core/lineup/lineup_regex.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/regex.h>

#include "core/lineup/lineup_patterns.h"
#include "core/lineup/literal_alternatives.h"
#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"

namespace velmora::LiveLineup::detail {

namespace {

// A map keyed by the address of a pattern constant: open addressing over a power-of-two table,
// so the forty-odd look-ups of one name cost a multiplication and a compare each (a standard
// map divides by a prime and follows a node). No deletion; values never move once the table
// stops growing, and references are taken only until the next insertion.
template <class Value>
class AddressMap {
 public:
  // The value of `key`, inserted (value-initialised) when missing.
  Value& operator[](const char* key) {
    if (2 * (count_ + 1) > keys_.size()) grow();
    std::size_t at = slotOf(key);
    while (keys_[at] != nullptr && keys_[at] != key) at = (at + 1) & (keys_.size() - 1);
    if (keys_[at] == nullptr) {
      keys_[at] = key;
      ++count_;
    }
    return values_[at];
  }
  // The value of `key`, else null.
  const Value* find(const char* key) const {
    if (keys_.empty()) return nullptr;
    for (std::size_t at = slotOf(key);; at = (at + 1) & (keys_.size() - 1)) {
      if (keys_[at] == key) return &values_[at];
      if (keys_[at] == nullptr) return nullptr;
    }
  }

 private:
  std::size_t slotOf(const char* key) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & (keys_.size() - 1);
  }
  void grow() {
    std::vector<const char*> keys(std::max<std::size_t>(64, keys_.size() * 2), nullptr);
    std::vector<Value> values(keys.size());
    keys.swap(keys_);
    values.swap(values_);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == nullptr) continue;
      std::size_t at = slotOf(keys[i]);
      while (keys_[at] != nullptr) at = (at + 1) & (keys_.size() - 1);
      keys_[at] = keys[i];
      values_[at] = std::move(values[i]);
    }
  }

  std::vector<const char*> keys_;
  std::vector<Value> values_;
  std::size_t count_ = 0;
};

struct Slot {
  std::shared_ptr<const icu::RegexPattern> pattern;
  std::unique_ptr<icu::RegexMatcher> matcher;  // destroyed before `pattern`
  bool failed = false;                         // did not compile: never retried on this thread
};

icu::RegexMatcher* matcherFor(std::string_view pattern) {
  thread_local AddressMap<Slot> slots;
  Slot& slot = slots[pattern.data()];
  if (slot.failed) return nullptr;
  if (!slot.matcher) {
    slot.pattern = regularExpressionCache().pattern(pattern);
    UErrorCode status = U_ZERO_ERROR;
    if (slot.pattern) slot.matcher.reset(slot.pattern->matcher(status));
    if (!slot.pattern || !slot.matcher || U_FAILURE(status)) {
      slot.matcher.reset();
      slot.failed = true;
      return nullptr;
    }
  }
  return slot.matcher.get();
}

// Resets the matcher on `text` with the time limit; false when ICU refuses.
bool prepare(icu::RegexMatcher& matcher, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  matcher.reset(text);
  matcher.setTimeLimit(kNameTimeLimit, status);
  return U_SUCCESS(status);
}

void release(icu::RegexMatcher& matcher) {
  static const icu::UnicodeString empty;
  matcher.reset(empty);
}

// One name meets forty-odd patterns in a row: its UTF-16 form is made once, not per pattern.
const icu::UnicodeString& buffer(std::string_view utf8) {
  thread_local icu::UnicodeString text;  // the form of `converted`; both start empty
  thread_local std::string converted;
  if (utf8 != converted) {
    velmora::text::assignUTF8(text, utf8);
    converted.assign(utf8);
  }
  return text;
}

}  // namespace

bool search(std::string_view pattern, const icu::UnicodeString& text) {
  icu::RegexMatcher* matcher = matcherFor(pattern);
  if (!matcher || !prepare(*matcher, text)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool found = matcher->find(status);
  release(*matcher);
  return found && U_SUCCESS(status);
}

// The registered patterns that are only fixed spellings, read once: a search for one of them
// is a text search (see LiteralAlternatives for when that is exact), the engine otherwise.
const LiteralAlternatives* literalForm(std::string_view pattern) {
  static const auto forms = [] {
    AddressMap<std::optional<std::pair<std::string_view, LiteralAlternatives>>> found;
    for (const patterns::NamedPattern& named : patterns::all) {
      if (auto form = LiteralAlternatives::of(named.text)) {
        found[named.text.data()].emplace(named.text, std::move(*form));
      }
    }
    return found;
  }();
  const auto* form = forms.find(pattern.data());
  if (!form || !*form || (*form)->first.size() != pattern.size()) return nullptr;
  return &(*form)->second;
}

bool search(std::string_view pattern, std::string_view text) {
  if (const LiteralAlternatives* form = literalForm(pattern)) {
    if (const std::optional<bool> found = form->foundIn(text)) return *found;
  }
  return search(pattern, buffer(text));
}

std::optional<std::string> capture(std::string_view pattern, std::string_view utf8, int group) {
  const icu::UnicodeString& text = buffer(utf8);
  icu::RegexMatcher* matcher = matcherFor(pattern);
  if (!matcher || !prepare(*matcher, text)) return std::nullopt;
  std::optional<std::string> result;
  UErrorCode status = U_ZERO_ERROR;
  if (matcher->find(status) && U_SUCCESS(status) && group >= 0 && group <= matcher->groupCount() &&
      matcher->start(group, status) >= 0 && U_SUCCESS(status)) {
    const icu::UnicodeString value = matcher->group(group, status);
    if (U_SUCCESS(status)) {
      std::string out;
      velmora::text::appendUTF8(out, value);
      result = std::move(out);
    }
  }
  release(*matcher);
  return result;
}

std::string replaceAll(std::string_view pattern, std::string_view utf8,
                       std::string_view replacement) {
  const icu::UnicodeString& text = buffer(utf8);
  icu::RegexMatcher* matcher = matcherFor(pattern);
  if (!matcher || !prepare(*matcher, text)) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  // Most names match few of the patterns: skip building a copy when there is nothing to do.
  if (!matcher->find(status) || U_FAILURE(status)) {
    release(*matcher);
    return std::string(utf8);
  }
  matcher->reset();
  icu::UnicodeString replacementText;
  velmora::text::assignUTF8(replacementText, replacement);
  const icu::UnicodeString replaced = matcher->replaceAll(replacementText, status);
  release(*matcher);
  if (U_FAILURE(status)) return std::string(utf8);
  std::string out;
  velmora::text::appendUTF8(out, replaced);
  return out;
}

std::optional<FirstMatch> firstMatch(std::string_view pattern, const icu::UnicodeString& text) {
  icu::RegexMatcher* matcher = matcherFor(pattern);
  if (!matcher || !prepare(*matcher, text)) return std::nullopt;
  std::optional<FirstMatch> result;
  UErrorCode status = U_ZERO_ERROR;
  if (matcher->find(status) && U_SUCCESS(status)) {
    FirstMatch match;
    match.end = matcher->end(status);
    for (int group = 1; group <= matcher->groupCount(); ++group) {
      if (matcher->start(group, status) < 0) {
        match.groups.emplace_back();
        continue;
      }
      std::string value;
      velmora::text::appendUTF8(value, matcher->group(group, status));
      match.groups.emplace_back(std::move(value));
    }
    if (U_SUCCESS(status)) result = std::move(match);
  }
  release(*matcher);
  return result;
}

std::vector<GroupMatch> findAll(std::string_view pattern, const icu::UnicodeString& text) {
  std::vector<GroupMatch> matches;
  icu::RegexMatcher* matcher = matcherFor(pattern);
  if (!matcher || !prepare(*matcher, text)) return matches;
  UErrorCode status = U_ZERO_ERROR;
  while (matcher->find(status) && U_SUCCESS(status)) {
    GroupMatch match;
    match.start = matcher->start(status);
    match.end = matcher->end(status);
    for (int group = 1; group <= matcher->groupCount(); ++group) {
      if (matcher->start(group, status) >= 0) {
        match.groupText = matcher->group(group, status);
        break;
      }
    }
    if (U_FAILURE(status)) break;
    matches.push_back(std::move(match));
  }
  release(*matcher);
  if (U_FAILURE(status)) matches.clear();
  return matches;
}

std::vector<GroupMatch> bracketGroups(const icu::UnicodeString& text) {
  std::vector<GroupMatch> matches;
  const std::int32_t length = text.length();
  constexpr char16_t openers[] = {u'[', u'(', u'{'};
  constexpr char16_t closers[] = {u']', u')', u'}'};
  // Where each closer next occurs at or after the scan (-1: nowhere), moved on only forwards.
  std::int32_t next[] = {0, 0, 0};
  auto nextCloser = [&](int kind, std::int32_t from) {
    if (next[kind] >= 0 && next[kind] < from) next[kind] = text.indexOf(closers[kind], from);
    return next[kind];
  };
  for (int kind = 0; kind < 3; ++kind) next[kind] = text.indexOf(closers[kind]);
  for (std::int32_t i = 0; i < length; ++i) {
    const char16_t c = text.charAt(i);
    for (int kind = 0; kind < 3; ++kind) {
      if (c != openers[kind]) continue;
      const std::int32_t close = nextCloser(kind, i + 1);
      if (close < 0) break;
      GroupMatch match;
      match.start = i;
      match.end = close + 1;
      match.groupText = text.tempSubStringBetween(i + 1, close);
      matches.push_back(std::move(match));
      i = close;
      break;
    }
  }
  return matches;
}

}  // namespace velmora::LiveLineup::detail
