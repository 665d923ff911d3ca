/*
 * Builds, renames, identifies and compares catalogue items. Comparisons of text go through
 * canonical equivalence, so two Unicode spellings of one text count as the same, while key() joins
 * the raw bytes. Two items that are equal under == can therefore still have different keys.
 */
#include "core/model/catalog_item.h"

#include <algorithm>
#include <utility>

#include "core/text/unicode.h"

namespace velmora {

// The fallback reads this->title because the parameter has already been moved from, so title must
// be declared before sourceTitle. An item built with title "A" and no source title gets "A" for
// both. The rating, the other categories and the aliases are not parameters and have to be set
// afterwards.
CatalogItem::CatalogItem(std::string id, MediaKind kind, std::string title, std::string categoryID,
                         std::string categoryName, std::string artworkURL, std::string extension,
                         std::string scope, std::string seriesID, std::int64_t season,
                         std::int64_t episode, std::string description, std::string sourceTitle,
                         std::int64_t releaseYear)
    : id(std::move(id)),
      kind(kind),
      title(std::move(title)),
      categoryID(std::move(categoryID)),
      categoryName(std::move(categoryName)),
      artworkURL(std::move(artworkURL)),
      extension(std::move(extension)),
      scope(std::move(scope)),
      seriesID(std::move(seriesID)),
      season(season),
      episode(episode),
      description(std::move(description)),
      sourceTitle(sourceTitle.empty() ? this->title : std::move(sourceTitle)),
      releaseYear(releaseYear) {}

// retitled() names every field: a new one must be copied there as well.
static_assert(sizeof(CatalogItem) == 392, "a field was added: copy it in retitled()");

// Fills an empty item field by field, so the old title is never copied only to be replaced.
CatalogItem CatalogItem::retitled(const CatalogItem& from, std::string title) {
  CatalogItem out;
  out.id = from.id;
  out.kind = from.kind;
  out.title = std::move(title);
  out.categoryID = from.categoryID;
  out.categoryName = from.categoryName;
  out.artworkURL = from.artworkURL;
  out.extension = from.extension;
  out.scope = from.scope;
  out.seriesID = from.seriesID;
  out.season = from.season;
  out.episode = from.episode;
  out.description = from.description;
  // Kept as it is, even when empty: the new title does not become the source title, unlike in the
  // constructor.
  out.sourceTitle = from.sourceTitle;
  out.rating = from.rating;
  out.releaseYear = from.releaseYear;
  out.otherMovieCategories = from.otherMovieCategories;
  out.movieAliases = from.movieAliases;
  return out;
}

// An empty seriesID keeps its place, so id "42" without a series ends in "::42". The 2 in the
// reserve counts the colons.
std::string CatalogItem::key() const {
  const std::string_view kindText = rawValue(kind);
  std::string out;
  out.reserve(kindText.size() + seriesID.size() + id.size() + 2);
  out.append(kindText).append(1, ':').append(seriesID).append(1, ':').append(id);
  return out;
}

// The item's own category decides first; the additional ones are searched only when that list is
// present.
bool CatalogItem::belongsTo(std::string_view category) const {
  if (text::canonicallyEqual(categoryID, category)) return true;
  if (!otherMovieCategories) return false;
  return std::any_of(
      otherMovieCategories->begin(), otherMovieCategories->end(),
      [&](const Category& other) { return text::canonicallyEqual(other.id, category); });
}

namespace {

using Aliases = std::map<std::string, std::string>;

// The map is ordered by bytes, so a key in another spelling is looked for by hand. Alias keys
// are panel identifiers (ASCII digits), so the exact lookup nearly always decides.
Aliases::const_iterator findAlias(const Aliases& aliases, const std::string& key) {
  const auto exact = aliases.find(key);
  if (exact != aliases.end()) return exact;
  return std::find_if(aliases.begin(), aliases.end(), [&](const Aliases::value_type& entry) {
    return text::canonicallyEqual(entry.first, key);
  });
}

// The map's own == would compare bytes. With equal sizes, looking up each key of one map in the
// other is enough, provided neither map holds two spellings of one key.
bool aliasesEqual(const BoxedOptional<Aliases>& a, const BoxedOptional<Aliases>& b) {
  // An absent map equals only an absent one, not a present but empty one.
  if (!a || !b) return !a && !b;
  if (a->size() != b->size()) return false;
  for (const auto& [key, value] : *a) {
    const auto other = findAlias(*b, key);
    if (other == b->end() || !text::canonicallyEqual(value, other->second)) return false;
  }
  return true;
}

}  // namespace

// An item with a NaN rating is unequal even to itself. A new field must be added here too, or
// items differing only in it compare equal.
bool operator==(const CatalogItem& a, const CatalogItem& b) {
  using text::canonicallyEqual;
  return canonicallyEqual(a.id, b.id) && a.kind == b.kind && canonicallyEqual(a.title, b.title) &&
         canonicallyEqual(a.categoryID, b.categoryID) &&
         canonicallyEqual(a.categoryName, b.categoryName) &&
         canonicallyEqual(a.artworkURL, b.artworkURL) &&
         canonicallyEqual(a.extension, b.extension) && canonicallyEqual(a.scope, b.scope) &&
         canonicallyEqual(a.seriesID, b.seriesID) && a.season == b.season &&
         a.episode == b.episode && canonicallyEqual(a.description, b.description) &&
         canonicallyEqual(a.sourceTitle, b.sourceTitle) && a.rating == b.rating &&
         a.releaseYear == b.releaseYear && a.otherMovieCategories == b.otherMovieCategories &&
         aliasesEqual(a.movieAliases, b.movieAliases);
}

}  // namespace velmora
