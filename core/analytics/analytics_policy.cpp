/*
 * Decides which analytics events and parameters reach the sink. event() checks consent, epoch and
 * name, then tests each parameter by its type and key: numbers against a maximum, fixed texts
 * against lists or forms, and free titles through catalogLabel(). A refused parameter is left out
 * while the event goes on; a refused event ends silently. choice() changes the epoch and enabled
 * flag that event() reads, so an event stamped before a new choice no longer passes.
 */
#include "core/analytics/analytics_policy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

// Names are compared exactly, case included; an event missing here is dropped without a message.
constexpr std::array<std::string_view, 23> kEventNames = {"login",
                                                          "logout",
                                                          "screen_view",
                                                          "search",
                                                          "select_content",
                                                          "category_select",
                                                          "catalog_page_loaded",
                                                          "add_to_wishlist",
                                                          "remove_from_wishlist",
                                                          "trial_select",
                                                          "welcome_offer_select",
                                                          "select_item",
                                                          "package_open",
                                                          "update_offered",
                                                          "update_selected",
                                                          "update_downloaded",
                                                          "playback_request",
                                                          "video_start",
                                                          "video_progress",
                                                          "video_complete",
                                                          "playback_buffer",
                                                          "playback_error",
                                                          "playback_end"};

constexpr std::array<std::string_view, 10> kScreenNames = {
    "home",    "live",  "movies",  "series", "favorites",
    "account", "login", "welcome", "player", "settings"};

constexpr std::array<std::string_view, 4> kContentTypes = {"live", "movie", "series", "episode"};

constexpr std::array<std::string_view, 8> kReasons = {
    "closed", "completed", "replaced", "network", "decoder", "access", "recovery", "unknown"};

// A number passes from 0 up to and including `maximum`.
struct NumberRule {
  std::string_view key;
  double maximum;
};

constexpr std::array<NumberRule, 8> kNumberRules = {{
    {"query_length", 500},
    {"result_count", 100'000},
    {"progress_percent", 100},
    {"package_users", 2},
    {"package_months", 12},
    {"startup_ms", 86'400'000},
    {"buffer_ms", 86'400'000},
    {"watch_ms", 86'400'000},
}};

// The two name limits count user-perceived characters and cut the text; the byte limit refuses it
// outright.
constexpr std::size_t kContentNameMaximum = 100;
constexpr std::size_t kCategoryNameMaximum = 80;
constexpr std::size_t kLabelMaximumBytes = 4096;

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Nothing means the key takes no number at all, which event() treats as a reason to drop the
// parameter.
std::optional<double> numberMaximum(std::string_view key) {
  for (const NumberRule& rule : kNumberRules) {
    if (rule.key == key) return rule.maximum;
  }
  return std::nullopt;
}

// 24 lower-case hexadecimal digits, nothing else.
bool isHashedID(std::string_view text) {
  return text.size() == 24 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Whether `value` satisfies the text rule of `key`; false for keys without one.
bool keepsTextRule(std::string_view key, std::string_view value) {
  if (key == "screen_name") return isOneOf(value, kScreenNames);
  if (key == "content_type") return isOneOf(value, kContentTypes);
  if (key == "reason") return isOneOf(value, kReasons);
  if (key == "offer_id") return value == "welcome-monthly-50-v1";
  if (key == "content_id" || key == "category_id") return isHashedID(value);
  return false;
}

// Control, format, line and paragraph separators anywhere in the text.
bool containsRejectedScalar(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    // nextScalar() moves `i` forward, which is why the loop has no step of its own.
    const int8_t type = u_charType(text::nextScalar(utf8, i));
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
        type == U_PARAGRAPH_SEPARATOR) {
      return true;
    }
  }
  return false;
}

bool containsASCIICaseless(std::string_view text, std::string_view needle) {
  // Only ASCII letters lower-case into the needles ("://", "www.", "@"), so an ASCII fold of
  // the text finds exactly what a full Unicode lower-casing would.
  return std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
           // Only the text is folded, so needles must be given in lower case.
           const char lower = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
           return lower == b;
         }) != text.end();
}

bool isTokenCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == '+' || c == '/' || c == '=';
}

// A stand-alone run of 24 or more base64, base64url or hex characters mixing letters and
// digits: what access and refresh tokens, signed web tokens and keys look like. No title of a
// film or channel is written like that, and no other rule catches a bare token.
bool containsTokenLikeRun(std::string_view text) {
  // Counted in bytes; token characters are all ASCII, so a space or any byte of an accented letter
  // ends a run.
  constexpr std::size_t kMinimumTokenLength = 24;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isTokenCharacter(text[i])) {
      ++i;
      continue;
    }
    const std::size_t begin = i;
    bool letter = false, digit = false;
    for (; i < text.size() && isTokenCharacter(text[i]); ++i) {
      const char c = text[i];
      digit = digit || (c >= '0' && c <= '9');
      letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    // Both kinds are required: 24 letters in a row pass, as do 24 digits, but 23 letters followed
    // by one digit are refused.
    if (i - begin >= kMinimumTokenLength && letter && digit) return true;
  }
  return false;
}

// One iterator per thread, because it carries the text and position of its current use. Creation
// is tried once in each thread; after a failure this keeps returning null and firstGraphemes()
// takes its other branch.
icu::BreakIterator* characterIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(created) : nullptr;
  }();
  return iterator.get();
}

// The first `maximum` extended grapheme clusters of valid UTF-8.
std::string firstGraphemes(std::string_view utf8, std::size_t maximum) {
  // Short texts return here unchanged, without the conversion to UTF-16.
  if (text::hasAtMostGraphemes(utf8, maximum)) return std::string(utf8);
  icu::UnicodeString buffer;
  text::assignUTF8(buffer, utf8);
  int32_t end = 0;
  if (icu::BreakIterator* iterator = characterIterator()) {
    iterator->setText(buffer);
    // `end` is a UTF-16 offset that moves one boundary per cluster. For "abc" and a maximum of 2
    // it goes 0, 1, 2 and the result is "ab"; when the text runs out first, it stays at the last
    // boundary.
    end = iterator->first();
    for (std::size_t taken = 0; taken < maximum; ++taken) {
      const int32_t next = iterator->next();
      if (next == icu::BreakIterator::DONE) break;
      end = next;
    }
    static const icu::UnicodeString empty;
    // The iterator refers to the text it was given and outlives `buffer`, so it is pointed at a
    // static string before `buffer` is destroyed.
    iterator->setText(empty);
  } else {
    // Without an iterator the cut counts code points, so it may split a cluster but never a
    // surrogate pair. The limit is clamped because the ICU index is 32 bits wide.
    end = buffer.moveIndex32(0, static_cast<int32_t>(std::min<std::size_t>(maximum, INT32_MAX)));
  }
  std::string result;
  text::appendUTF8(result, buffer.tempSubString(0, end));
  return result;
}

}  // namespace

AnalyticsPolicy::AnalyticsPolicy(bool configured, Sink sink)
    : enabled_(configured), configured_(configured), sink_(std::move(sink)) {}

void AnalyticsPolicy::choice(bool accepted, int version) {
  // A counter of consent choices never gets near the end of its range; should it, failing
  // loudly beats a wrapped epoch that would admit stale events again.
  if (epoch_ == INT64_MAX) std::abort();
  // Every choice advances the epoch, a refusal or a repeated acceptance too. After the first
  // choice it is 1, and an event stamped 0 is dropped.
  ++epoch_;
  // The parameter hides the class constant of the same name, hence the qualified name.
  enabled_ = accepted && configured_ && version == AnalyticsPolicy::version;
}

void AnalyticsPolicy::event(std::string_view name, const AnalyticsParameters& parameters,
                            std::optional<std::int64_t> epoch) {
  if (!enabled_) return;
  if (epoch && *epoch != epoch_) return;
  if (!isOneOf(name, kEventNames)) return;

  AnalyticsParameters kept;
  for (const auto& [key, value] : parameters) {
    // The variant keeps bool apart from the integers, so true cannot slip in as 1.
    if (std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value)) {
      const auto maximum = numberMaximum(key);
      if (!maximum) continue;
      const double number = std::holds_alternative<double>(value)
                                ? std::get<double>(value)
                                : static_cast<double>(std::get<std::int64_t>(value));
      // Checked before the fraction is cut off: a progress_percent of 100.4 is dropped, not stored
      // as 100, and -0.5 does not become 0. The check also keeps the cast below within range.
      if (!std::isfinite(number) || number < 0 || number > *maximum) continue;
      kept.emplace(key, static_cast<std::int64_t>(number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      // These two keys carry free text; other text keys must match a fixed list, value or form in
      // keepsTextRule().
      if (key == "content_name" || key == "category_name") {
        const std::size_t maximum =
            key == "content_name" ? kContentNameMaximum : kCategoryNameMaximum;
        if (auto label = catalogLabel(*text, maximum)) kept.emplace(key, std::move(*label));
      } else if (keepsTextRule(key, *text)) {
        kept.emplace(key, *text);
      }
    }
    // Booleans and lists never pass.
  }
  // An event whose parameters were all dropped is still delivered, with an empty map. With no sink
  // it ends here.
  if (sink_) sink_(name, kept);
}

std::optional<std::string> AnalyticsPolicy::catalogLabel(std::string_view text,
                                                         std::size_t maximum) {
  // The size test comes first so that no later scan or pattern runs over a huge text.
  if (text.size() > kLabelMaximumBytes) return std::nullopt;
  // Ill-formed bytes are no title at all; they would also break every writer after us.
  if (!text::isValidUTF8(text)) return std::nullopt;
  const std::string_view trimmed = text::trimmed(text);
  if (trimmed.empty()) return std::nullopt;
  // Scans the untrimmed text, so a line break at either end refuses the title instead of being
  // trimmed away.
  if (containsRejectedScalar(text)) return std::nullopt;
  // The scheme may stand anywhere and needs no slashes after it, so "see mailto:x" is refused.
  if (regexSearch(trimmed, "(?i)(?:https?|ftp|mailto|data|file|javascript):")) return std::nullopt;
  if (containsASCIICaseless(trimmed, "://") || containsASCIICaseless(trimmed, "www.") ||
      trimmed.find('@') != std::string_view::npos) {
    return std::nullopt;
  }
  // "100% Live" passes, since no two hexadecimal digits follow the percent sign; "a%20b" does not.
  if (regexSearch(trimmed, "(?i)%[0-9a-f]{2}")) return std::nullopt;
  // The word alone is fine; the sign after it decides. "The Secret" passes and "token = x" is
  // refused.
  if (regexSearch(trimmed, "(?i)(?:username|password|token|secret|session)(?:_id)?\\s*[=:]")) {
    return std::nullopt;
  }
  // Exactly 16, as the lookarounds forbid a letter or digit on either side: ABCD1234EFGH5678 is
  // refused here, while a run of 17 is left to the other rules.
  if (regexSearch(trimmed, "(?<![A-Za-z0-9])[A-Z0-9]{16}(?![A-Za-z0-9])")) return std::nullopt;
  if (containsTokenLikeRun(trimmed)) return std::nullopt;
  // Cut last, so the rules above have seen the whole title, including the part that is cut off.
  return firstGraphemes(trimmed, maximum);
}

// The view points at a constant with static storage, so it stays valid for the whole program.
std::span<const std::string_view> AnalyticsPolicy::eventNames() {
  return kEventNames;
}

std::span<const std::string_view> AnalyticsPolicy::screenNames() {
  return kScreenNames;
}

}  // namespace velmora
