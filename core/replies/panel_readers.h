#pragma once

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/model/catalog.h"
#include "core/model/content_rating.h"
#include "core/model/media_kind.h"

namespace velmora {

// Readers of the IPTV panel's catalogue replies: the category and stream lists of one kind
// become a Catalog. This is where the client decides what a viewer may see (adult categories,
// the general-audience film categories, names that are inline images or encoded junk, the
// container a stream plays in) and, on the built-in panel, which films form the Turkish-audio
// film catalogue.

// The most streams or categories one catalogue reply may hold.
inline constexpr std::size_t kMaximumCatalogEntries = 50'000;

// The container extensions a stream may be played with, in lower case.
inline constexpr std::array<std::string_view, 5> allowedStreamExtensions = {"mp4", "mkv", "avi",
                                                                            "m3u8", "ts"};
bool isAllowedStreamExtension(std::string_view extension) noexcept;

// The category that collects entries marked adult outside an adult category.
inline constexpr std::string_view flaggedAdultCategoryID = "flagged-adult";
inline constexpr std::string_view flaggedAdultCategoryTitle = "+18";

// One kind's catalogue from the panel's streams and categories (the object elements of the two
// replies, in order). Every entry carries `scope`. `origin` is the provider session's panel
// origin and `includesAdult` its paid-adult grant.
// Throws VelmoraError::limit for more than 50,000 streams or categories, and
// VelmoraError::invalidData for one category id with two names or for the episode kind (episodes
// come from series details, never from a stream list). Any other defect drops one entry.
Catalog parseStreams(MediaKind kind, std::span<const simdjson::dom::object> streams,
                     std::span<const simdjson::dom::object> categories, std::string_view scope,
                     std::string_view origin, bool includesAdult);

// Whether the films of a category may be offered. Panels other than the built-in one are
// matched against their general-audience name table and never offer adult categories; the
// built-in panel's "TR | …" categories are matched against its own table.
bool isAllowedMovieCategory(std::string_view name, std::string_view origin, bool adultAllowed);

// A category name in the form the other panels' film table holds: folded, without a leading
// "TR |" or "TR:", trimmed.
std::string movieCategoryKey(std::string_view name);

// The first usable rating of a stream or an "info" object, on a scale of 10.
std::optional<ContentRating> parseRating(simdjson::dom::object object);

// The fields `parseRating` reads, for a reader that gathers every field of an object in one
// pass over its members. The last of duplicate keys wins, as with a lookup by key.
struct RatingFields {
  std::array<std::optional<simdjson::dom::element>, 5> values;  // in the order they are tried

  // Keeps `value` when `key` is one of these fields; true when it is.
  bool take(std::string_view key, simdjson::dom::element value) noexcept;
};
std::optional<ContentRating> parseRating(const RatingFields& fields);

namespace detail {
// parseStreams reading every built-in panel film stream in full before the merge; the results
// are parseStreams' own.
Catalog parseStreamsInFull(MediaKind kind, std::span<const simdjson::dom::object> streams,
                           std::span<const simdjson::dom::object> categories,
                           std::string_view scope, std::string_view origin, bool includesAdult);
// displayText(value, maximum), taking a shortcut for texts that need no cleaning.
std::string panelDisplayText(const std::optional<simdjson::dom::element>& value,
                             std::size_t maximum);
// The same into `out`, whose buffer a clean text reuses.
void assignPanelDisplayText(std::string& out, const std::optional<simdjson::dom::element>& value,
                            std::size_t maximum);
// httpsURLString(value), taking a shortcut for plain https URLs.
std::string panelArtworkURL(const std::optional<simdjson::dom::element>& value);
// Whether `text` is a plain https URL: one that panelArtworkURL gives back unchanged.
bool isPlainArtworkURL(std::string_view text) noexcept;
}  // namespace detail

}  // namespace velmora
