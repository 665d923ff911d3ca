#include "core/movies/turkish_movie_catalog.h"

#include <unicode/uchar.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/async/parallel_for.h"
#include "core/json/json_readers.h"
#include "core/text/folding.h"
#include "core/text/icu_support.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"
#include "core/text/view_table.h"

namespace velmora::TurkishMovieCatalog {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// A language tag that names Turkish, and one that names subtitles rather than audio.
constexpr std::string_view kTurkishTag = R"(\b(?:tr|tur|turkce|turkish)\b)";
constexpr std::string_view kSubtitleTag = R"(\b(?:subtitles?|subbed|altyazi(?:li)?)\b)";

// Titles that state Turkish audio, and titles that state subtitles or foreign audio.
constexpr std::string_view kTurkishTitle =
    R"(\b(?:turkce|tr)\s+(?:dublaj|ses)\b|\[(?:tr|turkce|turkish)\])";
constexpr std::string_view kForeignTitle =
    R"(\b(?:altyazili|alt yazili|turkce alt\s*yazi|orijinal (?:dil|ses)|original audio|(?:ingilizce|almanca|fransizca|hollandaca|kurtce) (?:ses|dublaj)|vostfr|subbed)\b|[\[(](?:en|eng|de|deu|fr|fra|nl|ku|english|deutsch|francais|ingilizce|almanca|fransizca|multi|dual|sub|tr sub)[\])])";

// Release tags at the end of a title, and a trailing year introduced by a dash or a bracket.
constexpr std::string_view kReleaseTags =
    R"((?:(?:\s*\[(?:3d|4k|uhd|hd|1080p|720p|uncut|extended|director's cut|turkce dublaj|tr|turkce|turkish)\])|(?:\s*[-|]\s*(?:turkce dublaj|tr dublaj)))+\s*$)";
constexpr std::string_view kTrailingYear =
    R"(\s*(?:[-–—]\s*|\(|\[)((?:19|20)[0-9]{2})(?:\)|\])?\s*$)";

bool contains(std::string_view text, std::string_view part) noexcept {
  return text.find(part) != std::string_view::npos;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts) noexcept {
  for (std::string_view part : parts) {
    if (contains(text, part)) return true;
  }
  return false;
}

bool endsWith(std::string_view text, std::string_view suffix) noexcept {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The literal checks below are necessary conditions of the patterns they guard: a text that
// fails one cannot match, so the pattern is run only on texts that might.

bool isTurkishAudioTag(std::string_view tag) {
  // The usual tags: a whole word of the pattern, and nothing of the subtitle pattern.
  if (tag == "tr" || tag == "tur" || tag == "turkce" || tag == "turkish") return true;
  if (!contains(tag, "tr") && !contains(tag, "tur")) return false;
  if (!regexSearch(tag, kTurkishTag)) return false;
  if (!contains(tag, "sub") && !contains(tag, "altyazi")) return true;
  return !regexSearch(tag, kSubtitleTag);
}

bool statesTurkishAudio(std::string_view title) {
  if (!contains(title, "dublaj") && !contains(title, "ses") && !contains(title, "[")) return false;
  return regexSearch(title, kTurkishTitle);
}

// An opening bracket followed by a letter that begins one of the bracketed language words.
bool hasBracketedWord(std::string_view title) noexcept {
  for (std::size_t i = title.find_first_of("[(");
       i != std::string_view::npos && i + 1 < title.size(); i = title.find_first_of("[(", i + 1)) {
    if (std::string_view("edfnkiamst").find(title[i + 1]) != std::string_view::npos) return true;
  }
  return false;
}

bool statesForeignAudio(std::string_view title) {
  if (!containsAny(title, {"alt", "orijinal", "original", "ses", "dublaj", "vostfr", "subbed"}) &&
      !hasBracketedWord(title)) {
    return false;
  }
  return regexSearch(title, kForeignTitle);
}

void appendTags(std::vector<std::string>& tags, element value, int depth = 0);

void appendObjectTags(std::vector<std::string>& tags, simdjson::dom::object object, int depth) {
  for (std::string_view key : {"language", "language_code", "lang", "tags"}) {
    if (JSONField value = field(object, key)) appendTags(tags, *value, depth + 1);
  }
}

// The folded language tags of one value: texts, lists of them, or objects that name a language.
void appendTags(std::vector<std::string>& tags, element value, int depth) {
  // The pre-scan bounds nesting already; this keeps a hand-built tree from recursing deeply.
  if (depth > 64) return;
  switch (value.type()) {
    case element_type::STRING: {
      const std::string_view text = value.get_string().value_unsafe();
      if (!text.empty()) tags.push_back(foldText(text));
      break;
    }
    case element_type::ARRAY: {
      simdjson::dom::array items;
      if (value.get_array().get(items) != simdjson::SUCCESS) break;
      for (element item : items) appendTags(tags, item, depth + 1);
      break;
    }
    case element_type::OBJECT: {
      simdjson::dom::object members;
      if (value.get_object().get(members) != simdjson::SUCCESS) break;
      appendObjectTags(tags, members, depth);
      break;
    }
    default: break;
  }
}

bool isLetterOrNumber(UChar32 c) noexcept {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// Every run of characters other than letters and numbers becomes one blank, and the ends are
// trimmed: words joined by single blanks.
std::string titleKey(std::string_view title) {
  std::string key;
  key.reserve(title.size());
  bool gap = false;
  std::size_t i = 0;
  while (i < title.size()) {
    const auto byte = static_cast<unsigned char>(title[i]);
    std::size_t start = i;
    bool keep = false;
    if (byte < 0x80) {
      keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
             (byte >= '0' && byte <= '9');
      ++i;
    } else {
      keep = isLetterOrNumber(text::nextScalar(title, i));
    }
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !key.empty()) key.push_back(' ');
    gap = false;
    if (byte < 0x80) {
      key.push_back(static_cast<char>(byte));
    } else {
      // Ill-formed input reads as U+FFFD, which is neither a letter nor a number, so a kept
      // scalar is always well formed and its bytes can be copied as they stand.
      key.append(title.substr(start, i - start));
    }
  }
  return key;
}

}  // namespace

bool IdentityFields::take(std::string_view key, simdjson::dom::element value) noexcept {
  if (key.empty()) return false;
  if (key[0] == 'a') {
    for (std::size_t i = 0; i < kAudioKeys.size(); ++i) {
      if (key == kAudioKeys[i]) {
        audio[i] = value;
        return true;
      }
    }
    return false;
  }
  if (key == "language") {
    language = value;
  } else if (key == "tmdb_id") {
    tmdbID = value;
  } else if (key == "tmdb") {
    tmdb = value;
  } else {
    return false;
  }
  return true;
}

std::optional<Identity> identity(std::string_view title, std::string_view id,
                                 std::string_view artworkURL, std::int64_t releaseYear,
                                 simdjson::dom::object stream) {
  IdentityFields fields;
  for (const auto& member : stream) fields.take(member.key, member.value);
  return identity(title, id, artworkURL, releaseYear, fields);
}

std::optional<Identity> identity(std::string_view title, std::string_view id,
                                 std::string_view artworkURL, std::int64_t releaseYear,
                                 const IdentityFields& fields) {
  std::string folded = foldText(title);

  std::vector<std::string> tags;
  for (const JSONField& value : fields.audio) {
    if (value) appendTags(tags, *value);
  }
  if (tags.empty() && fields.language) appendTags(tags, *fields.language);

  bool explicitTurkish = false;
  if (!tags.empty()) {
    bool turkish = false;
    for (const std::string& tag : tags) {
      if (isTurkishAudioTag(tag)) {
        turkish = true;
        break;
      }
    }
    if (!turkish) return std::nullopt;
    explicitTurkish = true;
  } else if (statesTurkishAudio(folded)) {
    explicitTurkish = true;
  } else if (statesForeignAudio(folded)) {
    return std::nullopt;
  }

  std::string tmdb = panelIdentifier(fields.tmdbID);
  if (tmdb.empty()) tmdb = panelIdentifier(fields.tmdb);

  // Release tags, then a trailing year, come off the end of the title before it becomes a key.
  std::string stripped;
  {
    const std::string_view end = text::trimmed(folded);
    if (endsWith(end, "]") || endsWith(end, "dublaj")) {
      stripped = regexReplaceAll(folded, kReleaseTags, "");
    } else {
      stripped = std::move(folded);  // not read again
    }
  }
  std::int64_t year = releaseYear;
  std::string keySource;
  {
    const std::string_view end = text::trimmed(stripped);
    const char last = end.empty() ? '\0' : end.back();
    std::optional<detail::TrailingYear> captured;
    if ((last >= '0' && last <= '9') || last == ')' || last == ']') {
      captured = detail::trailingYear(stripped);
    }
    if (captured) {
      if (year == 0) year = captured->year;
      keySource = std::move(captured->rest);
    } else {
      keySource = std::move(stripped);
    }
  }
  const std::string key = titleKey(keySource);

  std::string fallback;
  if (year > 0 && !key.empty()) {
    const std::string digits = std::to_string(year);
    fallback.reserve(6 + digits.size() + key.size());
    fallback.append("year:").append(digits).append(":").append(key);
  } else if (!artworkURL.empty() && !key.empty()) {
    fallback.append("poster:").append(artworkURL).append(":").append(key);
  } else {
    fallback.append("stream:").append(id);
  }
  return Identity{std::move(tmdb), std::move(fallback), explicitTurkish, year};
}

std::optional<Entry> entry(CatalogItem item, simdjson::dom::object stream) {
  std::optional<Identity> found =
      identity(item.title, item.id, item.artworkURL, item.releaseYear, stream);
  if (!found) return std::nullopt;
  item.releaseYear = found->releaseYear;
  return Entry{std::move(item), std::move(found->tmdb), std::move(found->fallback),
               found->explicitTurkish};
}

namespace detail {

std::optional<TrailingYear> trailingYearByPattern(std::string_view text) {
  const std::optional<std::string> digits = regexCapture(text, kTrailingYear, 1);
  if (!digits) return std::nullopt;
  // The group is four ASCII digits.
  std::int64_t value = 0;
  for (char c : *digits) value = value * 10 + (c - '0');
  return TrailingYear{value, regexReplaceAll(text, kTrailingYear, "")};
}

// The pattern read from the right, for ASCII texts without a vertical tab: there "\s" is tab,
// line feed, form feed, carriage return and space, the only dash is "-", and "$" (which also
// stands before one closing line break) ends the same match, since "\s*" takes such a break
// first. The year is then the last four digits, its opener is fixed by the byte before it, and
// the leftmost match starts where the blank run before the opener starts; the one match runs
// to the end, so removing it leaves the text before it.
std::optional<TrailingYear> trailingYear(std::string_view text) {
  if (!text::isASCII(text) || text.find('\v') != std::string_view::npos) {
    return trailingYearByPattern(text);
  }
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
  };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  if (end > 0 && (text[end - 1] == ')' || text[end - 1] == ']')) --end;
  if (end < 4) return std::nullopt;
  const std::size_t start = end - 4;
  const std::string_view century = text.substr(start, 2);
  if ((century != "19" && century != "20") || !digit(text[start + 2]) || !digit(text[start + 3])) {
    return std::nullopt;
  }
  std::size_t opener = start;
  if (opener > 0 && (text[opener - 1] == '(' || text[opener - 1] == '[')) {
    --opener;
  } else {
    while (opener > 0 && blank(text[opener - 1])) --opener;
    if (opener == 0 || text[opener - 1] != '-') return std::nullopt;
    --opener;
  }
  while (opener > 0 && blank(text[opener - 1])) --opener;
  std::int64_t value = 0;
  for (char c : text.substr(start, 4)) value = value * 10 + (c - '0');
  return TrailingYear{value, std::string(text.substr(0, opener))};
}

bool numericLess(std::string_view a, std::string_view b) noexcept {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && isDigit(a[ie])) ++ie;
      while (je < b.size() && isDigit(b[je])) ++je;
      std::string_view x = a.substr(i, ie - i), y = b.substr(j, je - j);
      while (x.size() > 1 && x[0] == '0') x.remove_prefix(1);
      while (y.size() > 1 && y[0] == '0') y.remove_prefix(1);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    }
    ++i;
    ++j;
  }
  return i == a.size() && j < b.size();
}

}  // namespace detail

void applyMergedLists(CatalogItem& item, MergedLists lists) {
  item.otherMovieCategories = lists.otherMovieCategories.empty()
                                  ? std::nullopt
                                  : std::optional(std::move(lists.otherMovieCategories));
  item.movieAliases =
      lists.movieAliases.empty() ? std::nullopt : std::optional(std::move(lists.movieAliases));
}

namespace {

// TMDB ids seen per fallback key: the first one, and whether another one differs from it.
struct FallbackIDs {
  std::string_view first;
  std::size_t firstHash = 0;
  bool several = false;
};

ViewTable<FallbackIDs> idsByFallbackOf(std::span<const Listing> listings) {
  ViewTable<FallbackIDs> idsByFallback(listings.size());
  for (const Listing& l : listings) {
    if (l.tmdb.empty()) continue;
    auto [slot, inserted] =
        idsByFallback.tryEmplace(l.fallback, l.fallbackHash, FallbackIDs{l.tmdb, l.tmdbHash});
    if (!inserted && slot->first != l.tmdb) slot->several = true;
  }
  return idsByFallback;
}

// A film as the merge folds its listings in: the representative so far, whether some listing
// of it states Turkish audio, and its lists once a second listing joined.
struct Folding {
  Film film;
  bool explicitTurkish = false;
};

// Listing `index` joins `target`: it may become the representative, and the lists take in the
// listing that does not represent the film.
void join(Folding& target, std::span<const Listing> listings, std::size_t index) {
  const Listing& current = listings[target.film.representative];
  const Listing& incoming = listings[index];

  bool incomingWins = false;
  if (current.id == incoming.id) {
    incomingWins = false;
  } else if (target.explicitTurkish != incoming.explicitTurkish) {
    incomingWins = incoming.explicitTurkish;
  } else {
    incomingWins = detail::numericLess(incoming.id, current.id);
  }

  // The representative's lists carry over whichever listing wins.
  std::unique_ptr<MergedLists>& merged = target.film.merged;
  if (!merged) {
    merged = std::make_unique<MergedLists>();
    if (current.otherMovieCategories) merged->otherMovieCategories = *current.otherMovieCategories;
    if (current.movieAliases) merged->movieAliases = *current.movieAliases;
  }
  std::vector<Category>& categories = merged->otherMovieCategories;
  std::map<std::string, std::string>& aliases = merged->movieAliases;
  const Listing& primary = incomingWins ? incoming : current;
  const Listing& secondary = incomingWins ? current : incoming;

  std::erase_if(categories, [&](const Category& c) { return c.id == primary.categoryID; });
  if (secondary.categoryID != primary.categoryID) {
    bool listed = false;
    for (const Category& c : categories) listed = listed || c.id == secondary.categoryID;
    if (!listed) {
      categories.push_back(
          Category{std::string(secondary.categoryID), std::string(secondary.categoryName)});
    }
  }
  if (secondary.id != primary.id) {
    aliases.insert_or_assign(std::string(secondary.id), std::string(secondary.extension));
  }
  if (incomingWins) aliases.erase(std::string(primary.id));

  if (incomingWins) target.film.representative = index;
  target.explicitTurkish = target.explicitTurkish || incoming.explicitTurkish;
}

// The film each listing belongs to, films numbered in the order each first appeared: a known
// id joins its film; otherwise the group key does, or the listing starts a film. Group keys
// are "tmdb:" + id or a fallback key, which never begins with "tmdb:"; the two kinds are kept
// in two tables keyed by views into the listings, so no key text is built.
template <typename Visit>
void groupListings(std::span<const Listing> listings, Visit&& visit) {
  ViewTable<FallbackIDs> idsByFallback = idsByFallbackOf(listings);
  ViewTable<std::size_t> positionByID(listings.size());
  ViewTable<std::size_t> positionByTMDB(listings.size());
  ViewTable<std::size_t> positionByFallback(listings.size());
  std::size_t films = 0;

  // The tables are probed at random: the slots of a listing a few places ahead are loaded while
  // this one is placed.
  constexpr std::size_t kAhead = 8;
  for (std::size_t index = 0; index < listings.size(); ++index) {
    if (index + kAhead < listings.size()) {
      const Listing& ahead = listings[index + kAhead];
      positionByID.prefetch(ahead.idHash);
      if (ahead.tmdb.empty()) {
        idsByFallback.prefetch(ahead.fallbackHash);
        positionByFallback.prefetch(ahead.fallbackHash);
      } else {
        positionByTMDB.prefetch(ahead.tmdbHash);
      }
    }
    const Listing& l = listings[index];
    std::string_view tmdb = l.tmdb;
    std::size_t tmdbHash = l.tmdbHash;
    if (tmdb.empty()) {
      const FallbackIDs* found = idsByFallback.find(l.fallback, l.fallbackHash);
      if (found && !found->several) {
        tmdb = found->first;
        tmdbHash = found->firstHash;
      }
    }

    // Each table is probed once: an absent key is stored right away with the film it is given.
    auto [byID, newID] = positionByID.tryEmplace(l.id, l.idHash, films);
    if (newID) {
      auto [byGroup, newGroup] =
          tmdb.empty() ? positionByFallback.tryEmplace(l.fallback, l.fallbackHash, films)
                       : positionByTMDB.tryEmplace(tmdb, tmdbHash, films);
      if (newGroup) {
        visit(index, films++, true);
        continue;
      }
      *byID = *byGroup;
    }
    visit(index, *byID, false);
  }
}

}  // namespace

std::vector<Film> mergeListings(std::span<const Listing> listings) {
  // Placing each listing in its film needs the tables and the order; folding a film's listings
  // needs only its own, so the folds run on all cores afterwards, each over its film's chain.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> next(listings.size(), kNone);  // the film's listing after this one
  std::vector<std::size_t> first;
  std::vector<std::size_t> last;
  first.reserve(listings.size());
  last.reserve(listings.size());
  groupListings(listings, [&](std::size_t index, std::size_t film, bool starts) {
    if (starts) {
      first.push_back(index);
      last.push_back(index);
    } else {
      next[last[film]] = index;
      last[film] = index;
    }
  });

  std::vector<Film> films(first.size());
  adviseHugePages(films.data(), films.size() * sizeof(Film));
  parallelFor(films.size(), [&](std::size_t film) {
    Folding folding{Film{first[film], nullptr}, listings[first[film]].explicitTurkish};
    for (std::size_t index = next[first[film]]; index != kNone; index = next[index]) {
      join(folding, listings, index);
    }
    films[film] = std::move(folding.film);
  });
  return films;
}

std::vector<Film> detail::mergeListingsInOrder(std::span<const Listing> listings) {
  std::vector<Folding> films;
  films.reserve(listings.size());
  groupListings(listings, [&](std::size_t index, std::size_t film, bool starts) {
    if (starts) {
      films.push_back(Folding{Film{index, nullptr}, listings[index].explicitTurkish});
    } else {
      join(films[film], listings, index);
    }
  });
  std::vector<Film> out;
  out.reserve(films.size());
  for (Folding& folding : films) out.push_back(std::move(folding.film));
  return out;
}

namespace {

// The listings of entries, as views into them.
std::vector<Listing> listingsOf(const std::vector<Entry*>& entries) {
  std::vector<Listing> listings;
  listings.reserve(entries.size());
  for (const Entry* e : entries) {
    const CatalogItem& item = e->item;
    listings.push_back(Listing{item.id, e->tmdb, e->fallback, textHash(item.id), textHash(e->tmdb),
                               textHash(e->fallback), e->explicitTurkish, item.categoryID,
                               item.categoryName, item.extension,
                               item.otherMovieCategories ? &*item.otherMovieCategories : nullptr,
                               item.movieAliases ? &*item.movieAliases : nullptr});
  }
  return listings;
}

// The merge over the accepted entries in reply order; each representative's item is moved out.
std::vector<CatalogItem> mergeInOrder(const std::vector<Entry*>& entries) {
  std::vector<Film> films = detail::mergeListingsInOrder(listingsOf(entries));
  std::vector<CatalogItem> output;
  output.reserve(films.size());
  adviseHugePages(output.data(), films.size() * sizeof(CatalogItem));
  for (Film& film : films) {
    CatalogItem& item = output.emplace_back(std::move(entries[film.representative]->item));
    if (film.merged) applyMergedLists(item, std::move(*film.merged));
  }
  return output;
}

}  // namespace

std::vector<CatalogItem> merge(std::vector<Entry> entries) {
  std::vector<Entry*> order;
  order.reserve(entries.size());
  for (Entry& e : entries) order.push_back(&e);
  return mergeInOrder(order);
}

std::vector<CatalogItem> merge(std::vector<std::optional<Entry>>& entries) {
  std::vector<Entry*> order;
  order.reserve(entries.size());
  for (std::optional<Entry>& e : entries) {
    if (e) order.push_back(&*e);
  }
  return mergeInOrder(order);
}

}  // namespace velmora::TurkishMovieCatalog
