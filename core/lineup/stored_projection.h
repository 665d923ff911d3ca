#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/lineup/live_projection.h"
#include "core/model/catalog.h"
#include "core/model/date.h"
#include "core/platform/files.h"
#include "core/storage/lineup_cache_keys.h"

namespace velmora {
class MetadataCache;
}

// The projection of the last memo pass, kept in the metadata cache beside the memo, so that a
// start over an unchanged list reads its line-up back instead of projecting it again. The
// entry names everything the projection was made from; a pass takes it only when all of that
// is its own, and projects as before otherwise.
namespace velmora::LiveLineup::detail {

// A change of this entry's form needs a new key: an entry of another form is then never read.
inline constexpr std::string_view kProjectionCacheKey = kLineupProjectionCacheKey;

// 128 bits over what a projection reads of each item (its id, category id and the texts its
// analysis is made from), in list order.
struct ItemsPrint {
  std::uint64_t count = 0;
  std::array<std::uint64_t, 2> hash{};
  friend bool operator==(const ItemsPrint&, const ItemsPrint&) = default;
};
ItemsPrint itemsPrint(const std::vector<CatalogItem>& items);

// What one projection was made from: the items, the excluded ids, the memo file the analyses
// came from (as it lay on disk, with the dates of its envelope) and the version of the memo's
// rules.
struct ProjectionSource {
  ItemsPrint items;
  std::vector<std::string> excluded;  // sorted
  FileIdentity memo;
  Date memoSavedAt = 0;
  Date memoExpiresAt = 0;
  std::string rules;
};
ProjectionSource projectionSource(const std::vector<CatalogItem>& items,
                                  const std::unordered_set<std::string>& excluded,
                                  const FileIdentity& memo);

// The check over a stored line-up (each canonical item's index, its name, each given item's
// position) that the entry carries, so that a damaged number or name is never taken.
std::uint64_t contentCheck(const std::vector<std::uint32_t>& lineup,
                           const std::vector<std::string>& names,
                           const std::vector<std::int64_t>& canonical);

// The stored projection of `given` when the entry is readable under the cache's rules, was
// made from what `projectionSource(given.items(), excluded, memo)` gives, and its memo's
// envelope would still be read at `now` (a memo too old to read gives no analyses, so neither
// does the projection made from it); its catalogue's
// categories are those of `categories` its items use, as a projection gives them. Nothing
// when anything about the entry does not fit. `givenPrint`, when given, receives
// `itemsPrint(given.items())`, which the check makes anyway.
std::optional<LiveProjection> readStoredProjection(
    const Catalog& given, const std::vector<Category>& categories,
    const std::unordered_set<std::string>& excluded, const FileIdentity& memo,
    const MetadataCache& cache, std::string_view scope, Date expiresAt, Date now,
    ItemsPrint* givenPrint = nullptr);

// Stores `projection`, made from `given` (whose ids are distinct) and `source`. A projection
// whose items are not all found in `given` under their ids is not stored.
void storeProjection(const LiveProjection& projection, const Catalog& given,
                     const ProjectionSource& source, const MetadataCache& cache,
                     std::string_view scope, Date expiresAt, Date now);

}  // namespace velmora::LiveLineup::detail
