/*
 * Turns a catalogue into the rows of a category picker and filters them by a search text.
 * categoryRows() counts items per category id in a hash map, makes a readable title from each raw
 * name, sorts by Turkish collation and puts rows per media kind in front when at least two kinds
 * occur. The map holds views and pointers into the items and into IdKeys, so both must stay in
 * place until the rows have copied what they need. visibleCategoryRows() returns positions in the
 * row list, not rows.
 */
#include "core/browse/category_rows.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <unordered_map>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/turkish_collator.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

constexpr UChar32 kCapitalDottedI = 0x0130;
constexpr UChar32 kDotlessI = 0x0131;

// A to Z and the Turkish capitals outside ASCII; lower case never starts a country prefix.
bool isPrefixCapital(UChar32 c) noexcept {
  if (c >= 'A' && c <= 'Z') return true;
  switch (c) {
    case 0x00C7: case 0x011E: case 0x0130: case 0x00D6: case 0x015E: case 0x00DC: return true;
    default: return false;
  }
}

// The regular-expression class \s: tab, line feed, form feed, carriage return and \p{Z}.
bool isBlank(UChar32 c) noexcept {
  if (c == '\t' || c == '\n' || c == '\f' || c == '\r') return true;
  const int8_t type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isPrefixSeparator(UChar32 c) noexcept {
  return c == ':' || c == '|' || c == 0x2022 || c == '-';
}

// nextScalar moves the index it is given, so a copy is advanced and kept only when the character
// was blank. The result stays on a character boundary, at most at the end of the text.
std::size_t skipBlanks(std::string_view text, std::size_t i) noexcept {
  while (i < text.size()) {
    std::size_t next = i;
    if (!isBlank(text::nextScalar(text, next))) break;
    i = next;
  }
  return i;
}

// Root upper case: the picker's word checks must not meet Turkish "İ" in "BEINSPORT".
std::string rootUpper(std::string_view text) {
  std::string out(text);
  // For plain ASCII the root mapping only shifts a to z, so ICU is not needed.
  if (text::isASCII(text)) {
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
  }
  icu::UnicodeString unicode;
  text::assignUTF8(unicode, text);
  unicode.toUpper(icu::Locale::getRoot());
  out.clear();
  text::appendUTF8(out, unicode);
  return out;
}

// Turkish single-letter case mappings: i ↔ İ and ı ↔ I, the rest as Unicode maps them.
UChar32 turkishUpper(UChar32 c) noexcept {
  return c == 'i' ? kCapitalDottedI : u_toupper(c);
}
UChar32 turkishLower(UChar32 c) noexcept {
  if (c == 'I') return kDotlessI;
  if (c == kCapitalDottedI) return 'i';
  return u_tolower(c);
}

// First character of every blank-separated word upper case, the rest lower case, Turkish rules.
std::string capitalisedWords(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  bool wordStart = true;
  for (std::size_t i = 0; i < text.size();) {
    const UChar32 c = text::nextScalar(text, i);
    if (isBlank(c)) {
      text::appendScalar(out, c);
      wordStart = true;
      continue;
    }
    text::appendScalar(out, wordStart ? turkishUpper(c) : turkishLower(c));
    wordStart = false;
  }
  return out;
}

// Without a collator the title itself is the key, so sorting falls back to byte order instead of
// failing.
std::string sortKey(icu::Collator* collator, std::string_view title) {
  if (collator == nullptr) return std::string(title);
  icu::UnicodeString unicode;
  text::assignUTF8(unicode, title);
  std::string key(64, '\0');
  for (;;) {
    const int32_t length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                                static_cast<int32_t>(key.size()));
    // getSortKey returns the length it needs even when the buffer is too small. A key of 100 bytes
    // fails the first pass with 64, the buffer grows to 100 and the second pass fits.
    if (length <= static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(length));
      return key;
    }
    key.resize(static_cast<std::size_t>(length));
  }
}

struct Slot {
  std::int64_t count = 0;
  const std::string* name = nullptr;  // the last item's name for this id
};

// Category ids as map keys, compared in NFC; ASCII ids (nearly all) are used as they stand.
class IdKeys {
 public:
  std::string_view operator()(const std::string& id) {
    if (text::isASCII(id)) return id;
    // A deque never moves its elements when it grows at the end, so views handed out earlier stay
    // valid. In a vector, short strings would move along with their characters.
    return normalized_.emplace_back(text::nfc(id));
  }

 private:
  std::deque<std::string> normalized_;
};

constexpr std::array<std::pair<MediaKind, std::string_view>, 3> kKindRows = {{
    {MediaKind::live, "Canlı TV"},
    {MediaKind::movie, "Filmler"},
    {MediaKind::series, "Diziler"},
}};

}  // namespace

namespace detail {

// Returns how many bytes to drop from the front, 0 when there is no prefix. "TR: Spor" gives 4:
// two capitals, the colon and the blank. "TR Spor" gives 0 for want of a separator, and "TURK:
// Spor" gives 0 because the fourth letter follows the three capitals that are read.
std::size_t countryPrefixLength(std::string_view name) noexcept {
  std::size_t i = 0;
  int capitals = 0;
  while (capitals < 3 && i < name.size()) {
    std::size_t next = i;
    if (!isPrefixCapital(text::nextScalar(name, next))) break;
    i = next;
    ++capitals;
  }
  // Fewer capitals never help: the next character would be a capital, neither blank nor
  // separator.
  if (capitals < 2) return 0;
  i = skipBlanks(name, i);
  if (i >= name.size()) return 0;
  std::size_t next = i;
  if (!isPrefixSeparator(text::nextScalar(name, next))) return 0;
  return skipBlanks(name, next);
}

}  // namespace detail

std::string categoryRowTitle(std::string_view name) {
  std::string rest(name.substr(detail::countryPrefixLength(name)));
  std::replace(rest.begin(), rest.end(), '_', ' ');
  // A name that is only a prefix, such as "TR:", leaves nothing and gets the title for other
  // categories.
  if (rest.empty()) return "Diğer";
  const std::string upper = rootUpper(rest);
  // Both fixed titles match anywhere in the name, so several categories can end up with the same
  // title. Their rows are not merged.
  if (upper.find("ULUSAL") != std::string::npos) return "Ulusal kanallar";
  if (upper.find("BEINSPORT") != std::string::npos) return "beIN Sports";
  return capitalisedWords(rest);
}

CategoryRows categoryRows(const std::vector<CatalogItem>& items) {
  std::unordered_map<std::string_view, Slot> slots;
  // Indexed by the numeric value of MediaKind, which must therefore stay below 4.
  std::array<std::int64_t, 4> kinds{};
  IdKeys keyOf;
  for (const CatalogItem& item : items) {
    Slot& own = slots[keyOf(item.categoryID)];
    ++own.count;
    own.name = &item.categoryName;
    // An item counts once in its own category and once for each further one listed, so the row
    // counts can add up to more than the total.
    if (item.otherMovieCategories) {
      for (const Category& other : *item.otherMovieCategories) {
        Slot& slot = slots[keyOf(other.id)];
        ++slot.count;
        slot.name = &other.title;
      }
    }
    ++kinds[static_cast<std::size_t>(item.kind)];
  }

  std::vector<CategoryRow> rows;
  rows.reserve(slots.size());
  for (const auto& [id, slot] : slots) {
    // Items without a category id get no row of their own but still count in the total and in
    // their kind.
    if (id.empty()) continue;
    // The id is copied because its view may point into keyOf, which ends with this function.
    rows.push_back({std::string(id), categoryRowTitle(slot.name ? *slot.name : ""), slot.count});
  }
  // Finder-like order: digit runs by value, case and accents only break ties.
  icu::Collator* collator = text::turkishNumericCollator(icu::Collator::TERTIARY);
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const CategoryRow& row : rows) keys.push_back(sortKey(collator, row.title));
  // Positions are sorted instead of rows, so keys[i] keeps belonging to rows[i] while the sort
  // compares.
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Equal titles fall back on the id, so the order never depends on the hash map's.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // std::string compares bytes as unsigned, which is the order ICU sort keys are made for.
    if (const int c = keys[a].compare(keys[b]); c != 0) return c < 0;
    return rows[a].id < rows[b].id;
  });

  CategoryRows result;
  result.total = static_cast<std::int64_t>(items.size());
  const auto present = std::count_if(kinds.begin(), kinds.end(), [](auto n) { return n > 0; });
  // With a single kind its row would only repeat the total, so kind rows need at least two kinds.
  if (present >= 2) {
    for (const auto& [kind, title] : kKindRows) {
      const std::int64_t count = kinds[static_cast<std::size_t>(kind)];
      if (count > 0) {
        result.rows.push_back({"@kind/" + std::string(rawValue(kind)), std::string(title), count});
      }
    }
  }
  result.rows.reserve(result.rows.size() + rows.size());
  // Each position occurs once in the order, so no row is moved from twice.
  for (const std::size_t i : order) result.rows.push_back(std::move(rows[i]));
  return result;
}

std::vector<std::size_t> visibleCategoryRows(const std::vector<CategoryRow>& rows,
                                             std::string_view query) {
  std::vector<std::size_t> visible;
  if (query.empty()) {
    visible.resize(rows.size());
    std::iota(visible.begin(), visible.end(), std::size_t{0});
    return visible;
  }
  // The query is folded once here, not again for each row. Matches keep the order of the rows.
  const std::string needle = turkishFold(query);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (turkishFoldContains(rows[i].title, needle)) visible.push_back(i);
  }
  return visible;
}

}  // namespace velmora
