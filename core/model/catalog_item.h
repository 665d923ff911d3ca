#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/boxed_optional.h"
#include "core/model/category.h"
#include "core/model/content_rating.h"
#include "core/model/media_kind.h"

namespace velmora {

// One entry of a catalogue: a live channel, a film, a series or an episode.
struct CatalogItem {
  std::string id;  // the panel's identifier; also the identity in lists
  MediaKind kind = MediaKind::live;
  std::string title;
  std::string categoryID;
  std::string categoryName;
  std::string artworkURL;  // may be empty
  std::string extension;   // container extension of the stream address
  std::string scope;       // "<provider account>:<source version>" the entry was read under
  std::string seriesID;    // an episode's series; empty for stream-list entries
  std::int64_t season = 0;
  std::int64_t episode = 0;
  std::string description;
  std::string sourceTitle;  // the title as the source named it; searched besides `title`
  std::optional<ContentRating> rating;
  std::int64_t releaseYear = 0;                                    // 1900...2099, or 0 for none
  // Set by the film merge, so absent from nearly every item: kept on the heap when present.
  BoxedOptional<std::vector<Category>> otherMovieCategories;
  BoxedOptional<std::map<std::string, std::string>> movieAliases;

  CatalogItem() = default;

  // An empty `sourceTitle` falls back to `title`; rating, other categories and aliases start
  // absent.
  CatalogItem(std::string id, MediaKind kind, std::string title, std::string categoryID,
              std::string categoryName, std::string artworkURL, std::string extension,
              std::string scope, std::string seriesID, std::int64_t season, std::int64_t episode,
              std::string description, std::string sourceTitle, std::int64_t releaseYear);

  // A copy of `from` under `title`, every other field as it is there; the title of `from` is
  // never copied. A line-up's canonical item is a given item under its display name.
  static CatalogItem retitled(const CatalogItem& from, std::string title);

  // "<kind>:<seriesID>:<id>": the identity used across catalogues, stores and the player.
  std::string key() const;

  // Primary category or, for a merged film, one of its other categories. Text equality
  // (canonical equivalence); nothing is folded or trimmed.
  bool belongsTo(std::string_view categoryID) const;

  // Every field in declaration order; texts under canonical equivalence, so an NFC and an NFD
  // spelling of a title are one title. Aliases: same count, and every key of one map in the
  // other with an equal value.
  friend bool operator==(const CatalogItem& a, const CatalogItem& b);
};

}  // namespace velmora
