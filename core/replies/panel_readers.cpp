#include "core/replies/panel_readers.h"

#include <QtConcurrent/QtConcurrentMap>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <clocale>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <locale.h>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/movies/turkish_movie_catalog.h"
#include "core/platform/free_memory.h"
#include "core/replies/catalog_release_year.h"
#include "core/replies/service_readers.h"
#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// ---------------------------------------------------------------------------------------------
// Film-category tables: the one place where the category names are kept.

// General-audience film categories of the other panels, as the panels write them; they are
// compared in key form (movieCategoryKey). The operator's comedian category is not listed yet:
// its exact name has to come from the panel's own category list.
constexpr std::string_view kMovieCategoryNames[] = {
    "Vizyondaki Filmler",
    "Yüksek Puanlı Filmler",
    "Yerli Filmler",
    "Yeşilçam Filmleri",
    "Film Serileri / Box Setler",
    "Aksiyon - Macera Filmleri",
    "Macera",
    "Komedi",
    "Dram - Romantik",
    "Romantik",
    "Korku - Gerilim",
    "Suç / Polisiye",
    "Bilim Kurgu - Fantastik Filmler",
    "Fantastik",
    "Tarih / Savaş",
    "Gerçek Hikâye / Biyografi",
    "Vahşi Batı / Western",
    "Müzikal",
    "Belgesel",
    "Aile",
    "Animasyon / Çizgi Film",
    "Anime",
    "Aksiyon (Yabancı)",
    "Aksiyon (Yerli)",
    "Amazon",
    "Animasyon",
    "Apple TV+",
    "Bilim Kurgu",
    "Disney+",
    "Dram (Yabancı)",
    "Dram (Yerli)",
    "Filmler",
    "Gerilim (Yabancı)",
    "HBO Max",
    "Komedi (Yabancı)",
    "Komedi (Yerli)",
    "Korku (Yabancı)",
    "Korku (Yerli)",
    "MUBI FILMLER",
    "Müzik",
    "Netflix",
    "Savaş",
    "Seri Filmler",
    "Sinema",
    "Suç",
    "Tabii",
};

// Film categories of the built-in panel, already folded and without the "tr |" prefix. The
// panel also groups the films of some performers; those rows are added once their names are
// taken from the categories the panel serves.
constexpr std::string_view kBuiltInMovieCategories[] = {
    "vizyon filmler (yabanci)",
    "vizyon filmler (yerli)",
    "netflix film (yabanci)",
    "netflix film (yerli)",
    "netflix docu & reality",
    "disney+ film",
    "amazon prime film",
    "hbomax film",
    "bein movies & tod",
    "mubi film",
    "exxen film",
    "tabii film",
    "seri filmler",
    "imdb top list",
    "marvel",
    "yerli aksiyon & suc",
    "yerli fantastik & macera",
    "yerli bilim kurgu",
    "yerli komedi",
    "yerli romantik",
    "yerli dram",
    "yerli tarih & savas",
    "yerli korku & gerilim",
    "animasyon",
    "aile",
    "yabanci aksiyon",
    "yabanci bilim kurgu",
    "yabanci dram",
    "yabanci gerilim",
    "yabanci gizem",
    "yabanci fantastik",
    "yabanci macera",
    "yabanci komedi",
    "yabanci romantik",
    "yabanci savas",
    "yabanci korku",
    "yabanci suc",
    "belgesel filmler",
    "western filmler",
    "bollywood",
    "yesilcam",
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

const TextSet& movieCategoryKeys() {
  static const TextSet keys = [] {
    TextSet set;
    for (std::string_view name : kMovieCategoryNames) set.insert(movieCategoryKey(name));
    return set;
  }();
  return keys;
}

const TextSet& builtInMovieCategories() {
  static const TextSet names = [] {
    TextSet set;
    for (std::string_view name : kBuiltInMovieCategories) set.emplace(name);
    return set;
  }();
  return names;
}

// ---------------------------------------------------------------------------------------------
// Text checks. Where a literal check stands before a pattern it is a necessary condition of
// that pattern, so it changes no answer, only how often the pattern runs.

bool startsWith(std::string_view text, std::string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

char asciiLower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool isASCIISpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string unicodeLower(std::string_view utf8) {
  icu::UnicodeString text;
  text::assignUTF8(text, utf8);
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text::appendUTF8(out, text);
  return out;
}

// Lower-cased text, exactly as Unicode lower-casing gives it; ASCII needs no ICU.
std::string lowerCased(std::string_view text) {
  if (!text::isASCII(text)) return unicodeLower(text);
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

// A name that is an inline image: a data URL, or the Base64 form of a JPEG, PNG or GIF header.
bool isInlineImage(std::string_view name) {
  constexpr std::string_view prefixes[] = {"data:image/", "/9j/", "ivborw0kggo", "r0lgod"};
  constexpr std::size_t longest = 11;
  const std::string_view head = name.substr(0, longest);
  std::string lowered;
  if (text::isASCII(head)) {
    // Lower-casing maps ASCII to ASCII one to one, so the head decides alone.
    lowered.assign(head);
    for (char& c : lowered) c = asciiLower(c);
  } else {
    // A few non-ASCII letters lower-case to ASCII (the Kelvin sign to "k"). Every character
    // lower-cases to at least one, so the first `longest` characters decide; the rest of a
    // long title is never converted.
    std::size_t end = 0;
    for (std::size_t characters = 0; characters < longest && end < name.size(); ++characters) {
      ++end;
      while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    }
    lowered = unicodeLower(name.substr(0, end));
  }
  for (std::string_view prefix : prefixes) {
    if (startsWith(lowered, prefix)) return true;
  }
  return false;
}

// A long name made only of the Base64 alphabet and blanks.
bool isBase64Like(std::string_view name) {
  constexpr std::size_t minimum = 160;
  if (name.size() < minimum) return false;  // fewer bytes than characters cannot be
  if (!text::isASCII(name)) {
    return !text::hasAtMostGraphemes(name, minimum - 1) &&
           regexMatchesWhole(name, R"(^[A-Za-z0-9+/=\s]+$)");
  }
  std::size_t characters = name.size();
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!alphabet && !isASCIISpace(c)) return false;
    if (c == '\r' && i + 1 < name.size() && name[i + 1] == '\n') --characters;  // one cluster
  }
  return characters >= minimum;
}

// A folded category name that begins with "tr", optional blanks and "|".
bool hasTurkishPrefix(std::string_view folded) {
  return startsWith(folded, "tr") && regexSearch(folded, R"(^tr\s*\|)");
}

// Spaces and tabs only: line breaks stay.
std::string_view trimBlanks(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// The whole text as one number in strtod's notation, or nothing.
std::optional<double> wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 256) return std::nullopt;
  char buffer[257];
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  if (isASCIISpace(buffer[0]) || buffer[0] == '\v') return std::nullopt;
  char* end = nullptr;
  const double value = strtod_l(buffer, &end, cLocale());
  if (end != buffer + text.size()) return std::nullopt;
  return value;
}

// displayText of a value, without its cleaning pass when the text is already clean: no
// control characters, no white space but single blanks between words, and few enough bytes
// that the character count cannot exceed the maximum. Anything else goes to displayText.
}  // namespace

void detail::assignPanelDisplayText(std::string& out, const JSONField& value,
                                    std::size_t maximum) {
  const auto text = jsonString(value);
  if (!text || text->size() > maximum) {
    out = displayText(value, maximum);
    return;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text->data());
  const std::size_t size = text->size();
  if (size == 0) {
    out.clear();
    return;
  }
  if (bytes[0] == ' ' || bytes[size - 1] == ' ') {
    out = displayText(value, maximum);
    return;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0x20 || c == 0x7F || (c == ' ' && i + 1 < size && bytes[i + 1] == ' ')) {
      out = displayText(value, maximum);
      return;
    }
    if (c < 0x80) continue;
    // Lead bytes of C1 controls, U+00A0 and the other non-ASCII white space (U+1680,
    // U+2000-U+205F, U+3000) send the text the long way.
    const unsigned char next = i + 1 < size ? bytes[i + 1] : 0;
    if ((c == 0xC2 && next <= 0xA0) || (c == 0xE1 && next == 0x9A) ||
        (c == 0xE2 && (next == 0x80 || next == 0x81)) || (c == 0xE3 && next == 0x80)) {
      out = displayText(value, maximum);
      return;
    }
  }
  out.assign(*text);  // into the buffer `out` already has
}

std::string detail::panelDisplayText(const JSONField& value, std::size_t maximum) {
  std::string out;
  assignPanelDisplayText(out, value, maximum);
  return out;
}

namespace {

bool isLowerAlnum(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Characters a path may hold as they stand: unreserved, sub-delimiters, ":", "@" and "/". "%",
// "?", "#" and everything else leave the decision to QUrl.
bool isPlainPathCharacter(char c) noexcept {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/': return true;
    default: return false;
  }
}

// Whether `text` is an https URL of the plain shape nearly every panel icon has: a host of
// lower-case LDH labels whose last label starts with a letter (no IDNA, no address), an
// optional port, a path of plain characters, no user, query or fragment. Every such text is
// one QUrl accepts in strict mode with a host, so it needs no QUrl; false says nothing.
bool isPlainHTTPSURL(std::string_view text) noexcept {
  constexpr std::string_view scheme = "https://";
  if (text.size() > 2048 || text.substr(0, scheme.size()) != scheme) return false;
  std::size_t i = scheme.size();
  const std::size_t hostStart = i;
  std::size_t labelStart = i;
  while (true) {
    while (i < text.size() && (isLowerAlnum(text[i]) || text[i] == '-')) ++i;
    const std::string_view label = text.substr(labelStart, i - labelStart);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    if (label.size() >= 4 && label[2] == '-' && label[3] == '-') return false;  // "xn--" and kin
    if (i < text.size() && text[i] == '.') {
      labelStart = ++i;
      continue;
    }
    if (label.front() < 'a') return false;  // the last label must not read as a number
    break;
  }
  if (i - hostStart > 253) return false;
  if (i < text.size() && text[i] == ':') {
    const std::size_t portStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::string_view port = text.substr(portStart, i - portStart);
    if (port.empty() || port.size() > 5 || port.front() == '0') return false;
    if (port.size() == 5 && port > "65535") return false;
  }
  if (i == text.size()) return true;
  if (text[i] != '/') return false;
  for (; i < text.size(); ++i) {
    if (!isPlainPathCharacter(text[i])) return false;
  }
  return true;
}

}  // namespace

std::string detail::panelArtworkURL(const JSONField& value) {
  const auto text = jsonString(value);
  if (text && isPlainHTTPSURL(*text)) return std::string(*text);
  return httpsURLString(value);
}

bool detail::isPlainArtworkURL(std::string_view text) noexcept {
  return isPlainHTTPSURL(text);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Streams.

// The stream fields the reader looks at, gathered in one pass over the object (the last
// duplicate wins, as with field()).
struct StreamFields {
  JSONField id, name, categoryID, isAdult, extension, streamIcon, cover, plot;
  std::string_view idKey;

  explicit StreamFields(std::string_view idKey) : idKey(idKey) {}
  StreamFields(object stream, std::string_view idKey) : idKey(idKey) {
    for (const auto& member : stream) take(member.key, member.value);
  }

  // Keeps `value` when `key` is one of these fields; true when it is.
  bool take(std::string_view key, element value) noexcept {
    // The id's key depends on the kind, so it is not among the fixed lengths below.
    if (key == idKey) return keep(id, value);
    switch (key.size()) {
      case 4:
        if (key == "name") return keep(name, value);
        if (key == "plot") return keep(plot, value);
        return false;
      case 5:
        if (key == "cover") return keep(cover, value);
        return false;
      case 8:
        if (key == "is_adult") return keep(isAdult, value);
        return false;
      case 11:
        if (key == "category_id") return keep(categoryID, value);
        if (key == "stream_icon") return keep(streamIcon, value);
        return false;
      case 19:
        if (key == "container_extension") return keep(extension, value);
        return false;
      default: return false;
    }
  }

 private:
  static bool keep(JSONField& slot, element value) noexcept {
    slot = value;
    return true;
  }
};

// Every field the film road reads of a stream before the merge, gathered in one pass over its
// members; each rule reads its own fields from here as it would look them up by key.
struct FilmStreamFields {
  StreamFields stream;
  CatalogReleaseYear::YearFields year;
  TurkishMovieCatalog::IdentityFields identity;

  FilmStreamFields(object object, std::string_view idKey) : stream(idKey) {
    for (const auto& member : object) {
      // Each is offered every key: what one keeps never depends on the others' keys.
      stream.take(member.key, member.value);
      year.take(member.key, member.value);
      identity.take(member.key, member.value);
    }
  }
};

// Open-addressed table from panel identifiers (numbers from 1 on, so 0 marks a free slot) to
// small values: no allocation per entry, which the node-based maps cost on 50,000 streams.
class IdentifierTable {
 public:
  explicit IdentifierTable(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    mask_ = capacity - 1;
    keys_.assign(capacity, 0);
    values_.assign(capacity, 0);
  }

  // The value stored for `key`, or nothing.
  std::optional<int> find(std::uint64_t key) const noexcept {
    for (std::size_t slot = hash(key);; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) return values_[slot];
      if (keys_[slot] == 0) return std::nullopt;
    }
  }

  // Stores `value` unless `key` is present; true when stored. Holds at most half its capacity.
  bool insert(std::uint64_t key, int value) noexcept {
    for (std::size_t slot = hash(key);; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) return false;
      if (keys_[slot] == 0) {
        keys_[slot] = key;
        values_[slot] = value;
        return true;
      }
    }
  }

 private:
  std::size_t hash(std::uint64_t key) const noexcept {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask_;
  }

  std::size_t mask_ = 0;
  std::vector<std::uint64_t> keys_;
  std::vector<int> values_;
};

std::uint64_t identifierNumber(std::string_view digits) noexcept {
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

struct CategoryInfo {
  std::string id;
  std::string name;
  bool adult = false;
  bool foreignAdult = false;
  bool film = false;
};

// What one parseStreams call knows once the categories are read.
struct Reading {
  MediaKind kind;
  std::string_view scope;
  bool paidAdult = false;
  bool turkishPath = false;
  std::vector<CategoryInfo> categories;  // in the order first met
  // Category ids are panel identifiers: decimal digits without a leading zero, so the number
  // names the text one to one.
  IdentifierTable indexByID{0};

  // The index of a known category, or -1.
  int indexOf(std::string_view id) const {
    if (id.empty()) return -1;
    return indexByID.find(identifierNumber(id)).value_or(-1);
  }
};

constexpr int kFlaggedAdult = -2;  // entry category index of "flagged-adult"
constexpr int kUnknown = -1;

// The outcome of reading one stream on its own; what depends on other streams (the first
// stream with an id wins) is decided afterwards, in stream order.
struct Candidate {
  bool keep = false;
  std::uint64_t id = 0;  // the panel identifier as a number (at most 15 digits)
  int entryCategory = kUnknown;
  int streamCategory = kUnknown;  // the stream's own category, before any "+18" flagging
};

std::string streamExtension(const JSONField& field, MediaKind kind) {
  std::string extension;
  bool missing = !field || field->is_null();
  if (auto text = jsonString(field)) {
    extension = lowerCased(*text);
    missing = text->empty();
  }
  if (isAllowedStreamExtension(extension)) return extension;
  if (kind == MediaKind::live) return missing ? "ts" : "m3u8";
  return {};
}

// What decides whether a stream is kept: its id, name, category and container.
struct Head {
  std::string id;
  std::string name;
  std::string categoryID;
  std::string_view categoryName;  // the category's own, or the flagged-adult title
  std::string extension;
  int entryCategory = kUnknown;
  int streamCategory = kUnknown;  // the stream's own category, before any "+18" flagging
};

// Reads the head of a stream. False when the stream is dropped for a reason of its own.
bool readHead(const Reading& r, const StreamFields& f, Head& head) {
  head.id = panelIdentifier(f.id);
  if (head.id.empty()) return false;
  // A reader that keeps one head for many streams keeps the name's buffer too.
  detail::assignPanelDisplayText(head.name, f.name, 512);
  if (head.name.empty()) return false;
  if (isInlineImage(head.name) || isBase64Like(head.name)) return false;

  const bool adultMark = strictBool(f.isAdult).value_or(false) || panelIdentifier(f.isAdult) == "1";
  head.categoryID = panelIdentifier(f.categoryID);
  const int index = r.indexOf(head.categoryID);
  const CategoryInfo* category =
      index >= 0 ? &r.categories[static_cast<std::size_t>(index)] : nullptr;
  const bool adultCategory = category && category->adult;
  if (!r.paidAdult && (adultCategory || adultMark)) return false;

  head.extension = streamExtension(f.extension, r.kind);
  if (r.kind == MediaKind::movie && (!category || !category->film || head.extension.empty())) {
    return false;
  }

  head.entryCategory = index;
  head.streamCategory = index;
  head.categoryName = {};
  if (adultMark && !adultCategory) {
    head.entryCategory = kFlaggedAdult;
    head.categoryID.assign(flaggedAdultCategoryID);
    head.categoryName = flaggedAdultCategoryTitle;
  } else if (category) {
    head.categoryName = category->name;
  }
  return true;
}

// Sets the fields of `item` a head decides, as the constructor would set them (the name is
// never empty, so it is also the source title), without a temporary item to move from.
void setHead(const Reading& r, Head&& head, CatalogItem& item) {
  item.id = std::move(head.id);
  item.kind = r.kind;
  item.sourceTitle = head.name;
  item.title = std::move(head.name);
  item.categoryID = std::move(head.categoryID);
  item.categoryName.assign(head.categoryName);
  item.extension = std::move(head.extension);
  item.scope.assign(r.scope);
  item.seriesID.clear();
  item.season = 0;
  item.episode = 0;
  item.otherMovieCategories.reset();
  item.movieAliases.reset();
}

// A stream icon that is present decides the artwork, even when it is unusable.
std::string artworkOf(const StreamFields& f) {
  return detail::panelArtworkURL(f.streamIcon && !f.streamIcon->is_null() ? f.streamIcon : f.cover);
}

bool isTitled(MediaKind kind) noexcept {
  return kind == MediaKind::movie || kind == MediaKind::series;
}

// The rest of an item whose head was set: artwork, description, release year and rating.
void readDetails(const StreamFields& f, CatalogItem& item, std::int64_t releaseYear,
                 std::optional<ContentRating> rating) {
  item.artworkURL = artworkOf(f);
  item.description = detail::panelDisplayText(f.plot, 8192);
  item.releaseYear = releaseYear;
  item.rating = rating;
}

std::string_view idKeyOf(const Reading& r) {
  return r.kind == MediaKind::series ? "series_id" : "stream_id";
}

// Reads one stream into `item`, each rule looking its fields up by key. False when the stream
// is dropped for a reason of its own.
bool readStream(const Reading& r, object stream, CatalogItem& item, Candidate& candidate) {
  const StreamFields f(stream, idKeyOf(r));
  Head head;
  if (!readHead(r, f, head)) return false;
  candidate.id = identifierNumber(head.id);
  candidate.entryCategory = head.entryCategory;
  candidate.streamCategory = head.streamCategory;
  candidate.keep = true;
  setHead(r, std::move(head), item);
  const bool titled = isTitled(r.kind);
  const std::int64_t year = titled ? CatalogReleaseYear::metadata(stream, item.title) : 0;
  readDetails(f, item, year, titled ? parseRating(stream) : std::nullopt);
  return true;
}

// Runs `work(begin, end)` over [0, count) in chunks, on the shared thread pool when the list is
// long enough to pay for it. Each chunk writes only its own slots, so the outcome is that of
// one pass in order; the first failure by position is the one rethrown.
template <typename Work>
void forEachChunk(std::size_t count, Work&& work) {
  constexpr std::size_t kMinimumParallel = 4096;
  constexpr std::size_t kChunk = 1024;
  if (count < kMinimumParallel || std::thread::hardware_concurrency() < 2) {
    work(std::size_t{0}, count);
    return;
  }
  struct Chunk {
    std::size_t begin, end;
    std::exception_ptr failure;
  };
  std::vector<Chunk> chunks;
  for (std::size_t begin = 0; begin < count; begin += kChunk) {
    chunks.push_back({begin, std::min(count, begin + kChunk), nullptr});
  }
  QtConcurrent::blockingMap(chunks, [&work](Chunk& chunk) {
    try {
      work(chunk.begin, chunk.end);
    } catch (...) {
      chunk.failure = std::current_exception();
    }
  });
  for (const Chunk& chunk : chunks) {
    if (chunk.failure) std::rethrow_exception(chunk.failure);
  }
}

void readCategories(Reading& r, std::span<const object> categories, std::string_view origin) {
  r.categories.reserve(categories.size());
  r.indexByID = IdentifierTable(categories.size());
  for (const object& category : categories) {
    std::string id = panelIdentifier(field(category, "category_id"));
    std::string name = displayText(field(category, "category_name"), 256);
    if (id.empty() || name.empty()) continue;
    if (const int known = r.indexOf(id); known >= 0) {
      // Two spellings of one name (precomposed or decomposed marks) are the same name; the
      // first naming is kept as sent.
      if (!text::canonicallyEqual(r.categories[static_cast<std::size_t>(known)].name, name)) {
        throw VelmoraError(VelmoraError::invalidData);
      }
      continue;
    }
    CategoryInfo info;
    info.adult = containsAdultKeyword(name);
    info.foreignAdult = info.adult && !hasTurkishPrefix(foldText(name));
    info.film = r.kind == MediaKind::movie && isAllowedMovieCategory(name, origin, r.paidAdult);
    r.indexByID.insert(identifierNumber(id), static_cast<int>(r.categories.size()));
    info.id = std::move(id);
    info.name = std::move(name);
    r.categories.push_back(std::move(info));
  }
}

// The built-in panel's films with every stream read in full before the merge: the plain road,
// which the road below must agree with.
template <typename Mark>
std::vector<CatalogItem> filmsInFull(const Reading& r, std::span<const object> streams,
                                     Mark&& markUsed) {
  auto results = hugePageList<std::optional<TurkishMovieCatalog::Entry>>(streams.size());
  std::vector<int> entryCategories(streams.size(), kUnknown);
  forEachChunk(streams.size(), [&](std::size_t begin, std::size_t end) {
    CatalogItem item;
    for (std::size_t i = begin; i < end; ++i) {
      Candidate candidate;
      if (!readStream(r, streams[i], item, candidate)) continue;
      const int index = candidate.streamCategory;
      const bool foreignAdult =
          index >= 0 && r.categories[static_cast<std::size_t>(index)].foreignAdult;
      auto entry = TurkishMovieCatalog::entry(std::move(item), streams[i]);
      if (!entry || (foreignAdult && !entry->explicitTurkish)) continue;
      results[i] = std::move(entry);
      entryCategories[i] = candidate.entryCategory;
    }
  });
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i]) markUsed(entryCategories[i]);
  }
  return TurkishMovieCatalog::merge(results);
}

// A film stream that passed its checks, with what the merge reads of it.
struct FilmCandidate {
  std::string id;
  std::string extension;
  int entryCategory = kUnknown;
  TurkishMovieCatalog::Identity identity;
  std::size_t idHash = 0;
  std::size_t tmdbHash = 0;
  std::size_t fallbackHash = 0;
};

std::string_view entryCategoryID(const Reading& r, int entryCategory) {
  if (entryCategory == kFlaggedAdult) return flaggedAdultCategoryID;
  return r.categories[static_cast<std::size_t>(entryCategory)].id;
}

std::string_view entryCategoryName(const Reading& r, int entryCategory) {
  if (entryCategory == kFlaggedAdult) return flaggedAdultCategoryTitle;
  return r.categories[static_cast<std::size_t>(entryCategory)].name;
}

// The same films, reading before the merge only what it needs and building the item of each
// film's representative alone, afterwards: most of the memory and time of the plain road goes
// to items the merge then drops. Each pass reads a stream's members once, into the fields every
// rule takes its own from. Assumes reading a stream twice gives the same item (every field is
// a function of the stream and the categories), that a film stream's category is a known
// one, so its id and name are the category's own, and that the artwork keys a film only when
// the stream's metadata gives no year (a year, from there or the title, comes first).
template <typename Mark>
std::vector<CatalogItem> filmsOfRepresentatives(const Reading& r, std::span<const object> streams,
                                                Mark&& markUsed) {
  auto candidates = hugePageList<std::optional<FilmCandidate>>(streams.size());
  forEachChunk(streams.size(), [&](std::size_t begin, std::size_t end) {
    Head head;
    for (std::size_t i = begin; i < end; ++i) {
      const FilmStreamFields f(streams[i], idKeyOf(r));
      if (!readHead(r, f.stream, head)) continue;
      const int index = head.streamCategory;
      const bool foreignAdult =
          index >= 0 && r.categories[static_cast<std::size_t>(index)].foreignAdult;
      const std::int64_t year = CatalogReleaseYear::metadata(f.year, head.name);
      const std::string artwork = year == 0 ? artworkOf(f.stream) : std::string();
      auto identity = TurkishMovieCatalog::identity(head.name, head.id, artwork, year, f.identity);
      if (!identity || (foreignAdult && !identity->explicitTurkish)) continue;
      FilmCandidate& c = candidates[i].emplace(FilmCandidate{
          std::move(head.id), std::move(head.extension), head.entryCategory, std::move(*identity)});
      c.idHash = TurkishMovieCatalog::textHash(c.id);
      c.tmdbHash = TurkishMovieCatalog::textHash(c.identity.tmdb);
      c.fallbackHash = TurkishMovieCatalog::textHash(c.identity.fallback);
    }
  });

  std::vector<TurkishMovieCatalog::Film> films;
  // Per film: the stream of its representative.
  std::vector<std::size_t> sources;
  {
    std::size_t present = 0;
    for (const std::optional<FilmCandidate>& c : candidates) present += c.has_value();
    std::vector<TurkishMovieCatalog::Listing> listings;
    std::vector<std::size_t> streamOf;
    listings.reserve(present);
    adviseHugePages(listings.data(), present * sizeof(TurkishMovieCatalog::Listing));
    streamOf.reserve(present);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (!candidates[i]) continue;
      const FilmCandidate& c = *candidates[i];
      markUsed(c.entryCategory);
      listings.push_back(TurkishMovieCatalog::Listing{
          c.id, c.identity.tmdb, c.identity.fallback, c.idHash, c.tmdbHash, c.fallbackHash,
          c.identity.explicitTurkish, entryCategoryID(r, c.entryCategory),
          entryCategoryName(r, c.entryCategory), c.extension, nullptr, nullptr});
      streamOf.push_back(i);
    }
    films = TurkishMovieCatalog::mergeListings(listings);
    sources.reserve(films.size());
    for (const TurkishMovieCatalog::Film& film : films) {
      sources.push_back(streamOf[film.representative]);
    }
  }
  std::vector<std::int64_t> years(films.size());
  for (std::size_t k = 0; k < films.size(); ++k) {
    years[k] = candidates[sources[k]]->identity.releaseYear;
  }
  forEachChunk(candidates.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) candidates[i].reset();
  });
  candidates = {};
  // The candidates' texts were freed in the workers' arenas, which keep the pages; handing
  // them back before the output is built keeps the reply's peak to the output's own size.
  releaseFreeMemory();

  // Each representative's head is read again here rather than kept from its candidate: kept
  // beside the output, the heads raised the reply's peak memory.
  auto items = hugePageList<CatalogItem>(films.size());
  forEachChunk(films.size(), [&](std::size_t begin, std::size_t end) {
    Head head;
    for (std::size_t k = begin; k < end; ++k) {
      const object stream = streams[sources[k]];
      CatalogItem& item = items[k];
      StreamFields f(idKeyOf(r));
      RatingFields rating;
      for (const auto& member : stream) {
        f.take(member.key, member.value);
        rating.take(member.key, member.value);
      }
      readHead(r, f, head);
      setHead(r, std::move(head), item);
      readDetails(f, item, years[k], parseRating(rating));
      if (TurkishMovieCatalog::Film& film = films[k]; film.merged) {
        TurkishMovieCatalog::applyMergedLists(item, std::move(*film.merged));
        film.merged.reset();
      }
    }
  });
  return items;
}

std::vector<Category> usedCategories(const Reading& r, const std::vector<bool>& used,
                                     bool flaggedUsed) {
  std::vector<Category> categories;
  for (std::size_t i = 0; i < r.categories.size(); ++i) {
    if (used[i]) categories.push_back(Category{r.categories[i].id, r.categories[i].name});
  }
  if (flaggedUsed) {
    categories.push_back(
        Category{std::string(flaggedAdultCategoryID), std::string(flaggedAdultCategoryTitle)});
  }
  return categories;
}

}  // namespace

bool isAllowedStreamExtension(std::string_view extension) noexcept {
  for (std::string_view allowed : allowedStreamExtensions) {
    if (extension == allowed) return true;
  }
  return false;
}

std::string movieCategoryKey(std::string_view name) {
  std::string folded = foldText(name);
  if (startsWith(folded, "tr")) folded = regexReplaceAll(folded, R"(^tr\s*[|:]\s*)", "");
  return std::string(text::trimmed(folded));
}

bool isAllowedMovieCategory(std::string_view name, std::string_view origin, bool adultAllowed) {
  if (origin != builtInPanelOrigin()) return movieCategoryKeys().contains(movieCategoryKey(name));

  const std::string folded = foldText(name);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = folded.find('|', start);
    parts.push_back(trimBlanks(std::string_view(folded).substr(start, bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (adultAllowed && containsAdultKeyword(name)) {
    if (parts.size() == 1 || parts[0] == "tr") return true;
    return containsAdultKeyword(parts[0]);
  }
  return parts.size() == 2 && parts[0] == "tr" && builtInMovieCategories().contains(parts[1]);
}

namespace {

struct RatingSource {
  std::string_view key;
  double scale;
};
constexpr RatingSource kRatingSources[] = {{"imdb_rating", 10},
                                           {"rating_imdb", 10},
                                           {"rating", 10},
                                           {"vote_average", 10},
                                           {"rating_5based", 5}};
static_assert(std::size(kRatingSources) == std::tuple_size_v<decltype(RatingFields::values)>);

}  // namespace

bool RatingFields::take(std::string_view key, simdjson::dom::element value) noexcept {
  for (std::size_t i = 0; i < std::size(kRatingSources); ++i) {
    if (key == kRatingSources[i].key) {
      values[i] = value;
      return true;
    }
  }
  return false;
}

std::optional<ContentRating> parseRating(object object) {
  RatingFields fields;
  for (const auto& member : object) fields.take(member.key, member.value);
  return parseRating(fields);
}

std::optional<ContentRating> parseRating(const RatingFields& fields) {
  for (std::size_t i = 0; i < std::size(kRatingSources); ++i) {
    const JSONField& value = fields.values[i];
    if (!value) continue;
    std::optional<double> number;
    switch (value->type()) {
      case element_type::INT64:
        number = static_cast<double>(value->get_int64().value_unsafe());
        break;
      case element_type::UINT64:
        number = static_cast<double>(value->get_uint64().value_unsafe());
        break;
      case element_type::DOUBLE: number = value->get_double().value_unsafe(); break;
      case element_type::STRING: {
        std::string text(text::trimmed(value->get_string().value_unsafe()));
        for (char& c : text) {
          if (c == ',') c = '.';
        }
        number = wholeNumber(text);
        break;
      }
      default:  // null, Booleans, lists and objects say nothing about a rating
        break;
    }
    const RatingSource& source = kRatingSources[i];
    if (!number || !std::isfinite(*number) || *number <= 0 || *number > source.scale) continue;
    return ContentRating{*number * 10 / source.scale,
                         source.key.find("imdb") != std::string_view::npos};
  }
  return std::nullopt;
}

namespace {

Catalog readStreams(MediaKind kind, std::span<const object> streams,
                    std::span<const object> categories, std::string_view scope,
                    std::string_view origin, bool includesAdult, bool inFull) {
  if (streams.size() > kMaximumCatalogEntries || categories.size() > kMaximumCatalogEntries) {
    throw VelmoraError(VelmoraError::limit);
  }
  if (kind == MediaKind::episode) throw VelmoraError(VelmoraError::invalidData);

  const bool builtIn = origin == builtInPanelOrigin();
  Reading r{kind,
            scope,
            includesAdult && builtIn,
            kind == MediaKind::movie && builtIn,
            {},
            IdentifierTable(0)};
  readCategories(r, categories, origin);

  std::vector<bool> used(r.categories.size(), false);
  bool flaggedUsed = false;
  const auto markUsed = [&](int entryCategory) {
    if (entryCategory == kFlaggedAdult) {
      flaggedUsed = true;
    } else if (entryCategory >= 0) {
      used[static_cast<std::size_t>(entryCategory)] = true;
    }
  };

  if (r.turkishPath) {
    std::vector<CatalogItem> items =
        inFull ? filmsInFull(r, streams, markUsed) : filmsOfRepresentatives(r, streams, markUsed);
    return Catalog(kind, std::move(items), usedCategories(r, used, flaggedUsed));
  }

  std::vector<CatalogItem> items = hugePageList<CatalogItem>(streams.size());
  std::vector<Candidate> candidates(streams.size());
  forEachChunk(streams.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) readStream(r, streams[i], items[i], candidates[i]);
  });

  // In stream order: the first stream with an id wins. Kept items move forward in place.
  IdentifierTable accepted(streams.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!candidates[i].keep || !accepted.insert(candidates[i].id, 0)) continue;
    markUsed(candidates[i].entryCategory);
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
  return Catalog(kind, std::move(items), usedCategories(r, used, flaggedUsed));
}

}  // namespace

Catalog parseStreams(MediaKind kind, std::span<const object> streams,
                     std::span<const object> categories, std::string_view scope,
                     std::string_view origin, bool includesAdult) {
  return readStreams(kind, streams, categories, scope, origin, includesAdult, false);
}

Catalog detail::parseStreamsInFull(MediaKind kind, std::span<const object> streams,
                                   std::span<const object> categories, std::string_view scope,
                                   std::string_view origin, bool includesAdult) {
  return readStreams(kind, streams, categories, scope, origin, includesAdult, true);
}

}  // namespace velmora
