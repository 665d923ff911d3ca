/*
 * Filters catalogue items by selector, country and query, folding the query once per call and
 * testing the selector and country before any text. One road folds each item's text as it goes;
 * the other searches texts folded beforehand and gathers candidate indexes, which lead back to the
 * items. Both depend on query and item text being prepared alike: Turkish folding for films and
 * series, line-up search keys for live items.
 */
#include "app/state/item_filter.h"

#include <algorithm>
#include <string>

#include "app/state/selector_text.h"
#include "core/lineup/live_lineup.h"
#include "core/text/folding.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

// Both forms of one query. When `folded` is empty, `normalized` stays empty too and isn't needed,
// since itemMatches returns before choosing a needle.
struct PreparedQuery {
  std::string folded;
  std::string normalized;
};

// Once per call, never per item.
PreparedQuery prepare(std::string_view query) {
  PreparedQuery prepared{std::string(text::trimmed(turkishFold(query))), {}};
  if (!prepared.folded.empty()) prepared.normalized = LiveLineup::search(query);
  return prepared;
}

std::string joinedText(const CatalogItem& item) {
  std::string joined;
  // Room for both titles and the space between them: 4 and 9 bytes reserve 14, so the appends need
  // no second allocation.
  joined.reserve(item.title.size() + 1 + item.sourceTitle.size());
  return joined.append(item.title).append(" ").append(item.sourceTitle);
}

// The text an item's query test reads, folded.
std::string matchText(const CatalogItem& item) {
  const std::string joined = joinedText(item);
  return item.kind == MediaKind::live ? LiveLineup::search(joined) : turkishFold(joined);
}

// With a country set, films and series fail at the kind test, so the line-up is asked about live
// items only.
bool passesCountry(const CatalogItem& item, std::string_view country) {
  return country.empty() || (item.kind == MediaKind::live &&
                             text::canonicallyEqual(LiveLineup::info(item).countryID, country));
}

}  // namespace

ItemFilterTexts::ItemFilterTexts(const std::vector<CatalogItem>& items) {
  for (const CatalogItem& item : items) {
    // One record per item, in list order and with none skipped: record i must stand for items[i],
    // because filterItems uses the record index on the list.
    buffer_.beginRecord();
    buffer_.addText(matchText(item));
    (item.kind == MediaKind::live ? holdsLive_ : holdsOther_) = true;
  }
  buffer_.finish();
}

bool matchesSelector(const CatalogItem& item, std::string_view category) {
  if (category.empty()) return true;
  if (category.starts_with(kKindSelectorPrefix)) {
    // Cutting the 6-character prefix from "@kind/movie" leaves "movie", which must equal the
    // kind's raw value exactly.
    return category.substr(kKindSelectorPrefix.size()) == rawValue(item.kind);
  }
  if (category.starts_with(kLiveCategorySelectorPrefix)) {
    return item.kind == MediaKind::live &&
           text::canonicallyEqual(LiveLineup::info(item).categoryID,
                                  category.substr(kLiveCategorySelectorPrefix.size()));
  }
  return item.belongsTo(category);
}

bool itemMatches(const CatalogItem& item, std::string_view category, std::string_view country,
                 std::string_view foldedQuery, std::string_view normalizedQuery) {
  if (!matchesSelector(item, category) || !passesCountry(item, country)) return false;
  if (foldedQuery.empty()) return true;
  // The needle must be of the same form as what matchText gives for this kind.
  const std::string_view needle = item.kind == MediaKind::live ? normalizedQuery : foldedQuery;
  // An empty needle is never contained: a punctuation-only query finds no channel.
  return !needle.empty() && matchText(item).find(needle) != std::string::npos;
}

std::vector<CatalogItem> filterItems(const std::vector<CatalogItem>& items, std::string_view query,
                                     std::string_view category, std::string_view country) {
  const PreparedQuery prepared = prepare(query);
  std::vector<CatalogItem> out;
  for (const CatalogItem& item : items) {
    if (itemMatches(item, category, country, prepared.folded, prepared.normalized)) {
      out.push_back(item);
    }
  }
  return out;
}

std::vector<CatalogItem> filterItems(const std::vector<CatalogItem>& items,
                                     const ItemFilterTexts& texts, std::string_view query,
                                     std::string_view category, std::string_view country) {
  const PreparedQuery prepared = prepare(query);
  // Texts made for another list, or a needle the buffer's separators could fake, take the
  // per-item road.
  if (texts.size() != items.size() || prepared.folded.empty() ||
      prepared.folded.find('\0') != std::string::npos) {
    return filterItems(items, query, category, country);
  }
  // The two needles find their candidates in one pass each; the selector and country tests
  // run on the candidates only.
  std::vector<std::size_t> films;
  if (texts.holdsOther()) {
    texts.buffer().forEachHolding(prepared.folded, [&](std::size_t i) {
      // The buffer mixes both forms of text, so this needle can also turn up in a live item's key.
      // Such a hit is dropped here; channels are matched by the other needle alone.
      if (items[i].kind != MediaKind::live) films.push_back(i);
      return true;
    });
  }
  std::vector<std::size_t> channels;
  if (texts.holdsLive()) {
    texts.buffer().forEachHolding(prepared.normalized, [&](std::size_t i) {
      if (items[i].kind == MediaKind::live) channels.push_back(i);
      return true;
    });
  }
  std::vector<std::size_t> candidates;
  candidates.reserve(films.size() + channels.size());
  // Restores input order: films {0, 3} and channels {1} give {0, 1, 3}. This needs both lists
  // ascending, so it rests on the buffer reporting its records in list order. No index occurs
  // twice, as an item has one kind.
  std::merge(films.begin(), films.end(), channels.begin(), channels.end(),
             std::back_inserter(candidates));
  std::vector<CatalogItem> out;
  for (const std::size_t i : candidates) {
    if (matchesSelector(items[i], category) && passesCountry(items[i], country)) {
      out.push_back(items[i]);
    }
  }
  return out;
}

}  // namespace velmora
