#include "core/replies/catalog_release_year.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/json/json_readers.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora::CatalogReleaseYear {
namespace {

constexpr std::string_view kBracketedYear = R"(\(((?:19|20)[0-9]{2})\)|\[((?:19|20)[0-9]{2})\])";
constexpr std::string_view kPlainYear = R"(^(?:19|20)[0-9]{2}$)";
constexpr std::string_view kDate =
    R"(^((?:19|20)[0-9]{2})-([0-9]{2})-([0-9]{2})(?:T(?:[01][0-9]|2[0-3]):[0-5][0-9](?::[0-5][0-9](?:\.[0-9]{1,3})?)?(?:Z|[+-](?:[01][0-9]|2[0-3]):[0-5][0-9]))?$)";

bool isAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

std::int64_t decimal(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// A matcher of the bracketed-year pattern kept per thread: creating one costs microseconds and
// this runs for every film of a catalogue. It holds its own reference to the compiled pattern.
icu::RegexMatcher* bracketedYearMatcher() {
  struct Holder {
    std::shared_ptr<const icu::RegexPattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
  };
  thread_local Holder holder;
  if (!holder.matcher) {
    holder.pattern = regularExpressionCache().pattern(kBracketedYear);
    if (!holder.pattern) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    holder.matcher.reset(holder.pattern->matcher(status));
    if (U_FAILURE(status)) holder.matcher.reset();
  }
  return holder.matcher.get();
}

}  // namespace

// The one bracketed year of the text, when the last match closes the text.
std::int64_t detail::closingBracketedYearByPattern(const std::string& text) {
  icu::RegexMatcher* matcher = bracketedYearMatcher();
  if (!matcher) return 0;
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  matcher->reset(unicode);
  std::set<std::int64_t> years;
  std::int32_t lastEnd = -1;
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int group = matcher->start(1, status) >= 0 ? 1 : 2;
    const std::int32_t start = matcher->start(group, status);
    const std::int32_t end = matcher->end(group, status);
    lastEnd = matcher->end(status);
    if (U_FAILURE(status) || start < 0 || end <= start) continue;
    std::string digits;
    unicode.tempSubStringBetween(start, end).toUTF8String(digits);
    years.insert(decimal(digits));
  }
  matcher->reset(icu::UnicodeString());  // drop the reference to this call's text
  if (U_FAILURE(status) || years.size() != 1 || lastEnd != unicode.length()) return 0;
  return *years.begin();
}

// The same by a byte scan. Every match of the pattern is six ASCII characters, and no byte of a
// multi-byte UTF-8 sequence is ASCII, so scanning bytes finds the matches ICU finds in UTF-16:
// leftmost first, then on from the end of each one (a match cannot overlap the next, which
// would have to open inside its digits or closing bracket).
std::int64_t detail::closingBracketedYear(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::int64_t year = 0;
  bool several = false;
  std::size_t lastEnd = std::string_view::npos;
  for (std::size_t i = 0; i + 6 <= text.size();) {
    const char open = text[i];
    const char close = open == '(' ? ')' : open == '[' ? ']' : '\0';
    const std::string_view century = text.substr(i + 1, 2);
    if (close == '\0' || (century != "19" && century != "20") || !digit(text[i + 3]) ||
        !digit(text[i + 4]) || text[i + 5] != close) {
      ++i;
      continue;
    }
    const std::int64_t found = decimal(text.substr(i + 1, 4));
    if (year != 0 && found != year) several = true;
    year = found;
    i += 6;
    lastEnd = i;
  }
  if (several || lastEnd != text.size()) return 0;
  return year;
}

bool detail::isPlainYearByPattern(std::string_view text) {
  return regexMatchesWhole(text, kPlainYear);
}

bool detail::isDateByPattern(std::string_view text) {
  return regexMatchesWhole(text, kDate);
}

// Both patterns admit only ASCII characters, each matched by one byte (no byte of a multi-byte
// UTF-8 sequence, nor of an ill-formed one, is ASCII), and must span the whole text, so their
// answers follow from the bytes in order.
namespace {

bool isDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// "19" or "20" and two digits at `at`.
bool isCenturyYear(std::string_view text, std::size_t at) noexcept {
  if (text.size() < at + 4) return false;
  const std::string_view century = text.substr(at, 2);
  return (century == "19" || century == "20") && isDigit(text[at + 2]) && isDigit(text[at + 3]);
}

// Two digits at `at`, the first at most `highFirst`.
bool isTwoDigits(std::string_view text, std::size_t at, char highFirst = '9') noexcept {
  return text.size() >= at + 2 && text[at] >= '0' && text[at] <= highFirst && isDigit(text[at + 1]);
}

// An hour: [01][0-9] or 2[0-3].
bool isHour(std::string_view text, std::size_t at) noexcept {
  if (text.size() < at + 2) return false;
  if (text[at] == '2') return text[at + 1] >= '0' && text[at + 1] <= '3';
  return isTwoDigits(text, at, '1');
}

}  // namespace

bool detail::isPlainYear(std::string_view text) noexcept {
  return text.size() == 4 && isCenturyYear(text, 0);
}

bool detail::isDate(std::string_view text) noexcept {
  if (!isCenturyYear(text, 0) || text.size() < 10 || text[4] != '-' || !isTwoDigits(text, 5) ||
      text[7] != '-' || !isTwoDigits(text, 8)) {
    return false;
  }
  if (text.size() == 10) return true;
  // T hh:mm, then :ss and .f{1,3} if present, then Z or ±hh:mm, ending the text.
  std::size_t i = 10;
  if (text[i] != 'T' || !isHour(text, i + 1) || text.size() < i + 6 || text[i + 3] != ':' ||
      !isTwoDigits(text, i + 4, '5')) {
    return false;
  }
  i += 6;
  if (i < text.size() && text[i] == ':') {
    if (!isTwoDigits(text, i + 1, '5')) return false;
    i += 3;
    if (i < text.size() && text[i] == '.') {
      std::size_t digits = 0;
      while (i + 1 + digits < text.size() && digits < 4 && isDigit(text[i + 1 + digits])) ++digits;
      if (digits == 0 || digits > 3) return false;
      i += 1 + digits;
    }
  }
  if (i < text.size() && text[i] == 'Z') return i + 1 == text.size();
  if (i >= text.size() || (text[i] != '+' && text[i] != '-')) return false;
  return isHour(text, i + 1) && text.size() == i + 6 && text[i + 3] == ':' &&
         isTwoDigits(text, i + 4, '5');
}

namespace {

// A whole-number year within range, as the year fields carry it.
std::optional<std::int64_t> yearNumber(simdjson::dom::element value) {
  double number = 0;
  switch (value.type()) {
    case simdjson::dom::element_type::INT64:
      number = static_cast<double>(value.get_int64().value_unsafe());
      break;
    case simdjson::dom::element_type::UINT64:
      number = static_cast<double>(value.get_uint64().value_unsafe());
      break;
    case simdjson::dom::element_type::DOUBLE: number = value.get_double().value_unsafe(); break;
    default: return std::nullopt;
  }
  if (!std::isfinite(number) || number != std::round(number) || number < 1900 || number > 2099) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(number);
}

bool isValidCalendarDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = month == 2 && leap ? 29 : kDays[month - 1];
  return day <= days;
}

// The year of a release-date text, or nothing when the text is not a valid date.
std::optional<std::int64_t> dateYear(std::string_view trimmedText) {
  if (!detail::isDate(trimmedText)) return std::nullopt;
  // The pattern admits only ASCII, so ten bytes are ten characters.
  const std::string_view head = trimmedText.substr(0, 10);
  std::vector<std::int64_t> numbers;
  std::size_t start = 0;
  while (start <= head.size()) {
    const std::size_t dash = std::min(head.find('-', start), head.size());
    const std::string_view piece = head.substr(start, dash - start);
    if (!piece.empty() && piece.size() <= 9 &&
        piece.find_first_not_of("0123456789") == std::string_view::npos) {
      numbers.push_back(decimal(piece));
    }
    start = dash + 1;
  }
  if (numbers.size() != 3 || !isValidCalendarDate(numbers[0], numbers[1], numbers[2])) {
    return std::nullopt;
  }
  return numbers[0];
}

}  // namespace

std::int64_t title(std::string_view rawTitle) {
  // A title whose last character is plain ASCII other than a closing bracket or a space keeps
  // that character last through normalisation and trimming, so no bracketed year can close it.
  if (!rawTitle.empty()) {
    const auto last = static_cast<unsigned char>(rawTitle.back());
    const bool space = last == ' ' || (last >= '\t' && last <= '\r');
    if (last < 0x80 && last != ')' && last != ']' && !space) return 0;
  }
  const std::string normalized = isAscii(rawTitle) ? std::string(rawTitle) : text::nfkc(rawTitle);
  const std::string_view trimmedTitle = text::trimmed(normalized);
  // The last bracketed year must close the title, so the title must end in a closing bracket.
  if (trimmedTitle.empty() || (trimmedTitle.back() != ')' && trimmedTitle.back() != ']')) return 0;
  return detail::closingBracketedYear(trimmedTitle);
}

bool YearFields::take(std::string_view key, simdjson::dom::element value) noexcept {
  for (std::size_t i = 0; i < kYearKeys.size(); ++i) {
    if (key == kYearKeys[i]) {
      years[i] = value;
      return true;
    }
  }
  for (std::size_t i = 0; i < kDateKeys.size(); ++i) {
    if (key == kDateKeys[i]) {
      dates[i] = value;
      return true;
    }
  }
  return false;
}

std::int64_t metadata(simdjson::dom::object entry, std::string_view entryTitle) {
  YearFields fields;
  for (std::size_t i = 0; i < fields.years.size(); ++i) {
    fields.years[i] = field(entry, YearFields::kYearKeys[i]);
  }
  for (std::size_t i = 0; i < fields.dates.size(); ++i) {
    fields.dates[i] = field(entry, YearFields::kDateKeys[i]);
  }
  return metadata(fields, entryTitle);
}

std::int64_t metadata(const YearFields& fields, std::string_view entryTitle) {
  std::set<std::int64_t> years;

  const auto present = [](const JSONField& value) -> JSONField {
    if (!value || value->is_null()) return std::nullopt;
    if (auto text = jsonString(value); text && text::trimmed(*text).empty()) return std::nullopt;
    return value;
  };

  for (const JSONField& field : fields.years) {
    const JSONField value = present(field);
    if (!value) continue;
    if (auto number = yearNumber(*value)) {
      years.insert(*number);
    } else if (auto text = jsonString(value); text && detail::isPlainYear(text::trimmed(*text))) {
      years.insert(decimal(text::trimmed(*text)));
    } else {
      return 0;
    }
  }
  for (const JSONField& field : fields.dates) {
    const JSONField value = present(field);
    if (!value) continue;
    const auto text = jsonString(value);
    if (!text) return 0;
    const auto year = dateYear(text::trimmed(*text));
    if (!year) return 0;
    years.insert(*year);
  }
  if (years.size() > 1) return 0;
  if (years.size() == 1) return *years.begin();
  return title(entryTitle);
}

}  // namespace velmora::CatalogReleaseYear
