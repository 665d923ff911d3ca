#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/lineup/live_info.h"
#include "core/lineup/stored_projection.h"
#include "core/model/catalog.h"
#include "core/model/date.h"

namespace velmora {
class MetadataCache;
}

// The facts of a stored line-up's canonical items (what `LiveLineup::info` gives each), kept
// beside the stored projection, so that a start which reads the line-up back can index and
// order it before the analysis cache has learnt the memo. The entry names the given list, the
// canonical list and the memo it was made from; it is taken only when all of them still hold.
namespace velmora::LiveLineup::detail {

// A change of this entry's form needs a new key: an entry of another form is then never read.
inline constexpr std::string_view kFactsCacheKey = kLineupFactsCacheKey;

// Stores `facts`, entry i those of `lineup[i]` (the canonical items of a projection made from
// `source`).
void storeFacts(const std::vector<CatalogItem>& lineup, const std::vector<LiveInfo>& facts,
                const ProjectionSource& source, const MetadataCache& cache, std::string_view scope,
                Date expiresAt, Date now);

// The stored facts of `lineup`, entry i those of `lineup[i]`, when the entry is readable under
// the cache's rules and was made from a given list printing `given`, this very line-up and
// `memo` under the memo's current rules, and the memo's envelope would still be read at `now`.
std::optional<std::vector<LiveInfo>> readStoredFacts(
    const std::vector<CatalogItem>& lineup, const ItemsPrint& given, const FileIdentity& memo,
    const MetadataCache& cache, std::string_view scope, Date expiresAt, Date now);

// The line-up a pass read back, whose facts `LiveLineup::infos` then takes from the stored
// entry (read once, at its first use) instead of the cache. Each projecting pass and
// `forgetAnalyses` drop it: from then on the cache alone answers.
void rememberReadBack(const Catalog& given, const Catalog& lineup, const ItemsPrint& givenPrint,
                      const FileIdentity& memo, const MetadataCache& cache, std::string_view scope,
                      Date expiresAt, Date now);
void forgetReadBack();

// The line-up read back from `given` (the very list) when its stored facts do not hold, with
// the print of `given`; nothing otherwise.
struct ReadBackLineup {
  Catalog lineup;
  ItemsPrint given;
};
std::optional<ReadBackLineup> readBackWithoutFacts(const Catalog& given);

// The stored facts of `items` when they are, in order, every item of the line-up read back and
// its entry holds; null otherwise.
std::shared_ptr<const std::vector<LiveInfo>> readBackFacts(
    const std::vector<const CatalogItem*>& items);

}  // namespace velmora::LiveLineup::detail
