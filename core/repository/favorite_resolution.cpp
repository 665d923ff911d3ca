/*
 * Resolves personal references of one kind to catalogue items and appends them to a list the
 * caller owns. Live references go through the projection and leave the catalogue untouched; other
 * kinds use an index built for just the wanted ids.
 */
#include "core/repository/favorite_resolution.h"

#include <algorithm>
#include <optional>

#include "core/repository/catalog_index.h"
#include "core/repository/personal_references.h"

namespace velmora {

bool hasReferenceOfKind(const PersonalReferenceSet& references, MediaKind kind) {
  return std::any_of(references.begin(), references.end(),
                     [kind](const PersonalReference& reference) { return reference.kind == kind; });
}

void appendFavorites(MediaKind kind, const PersonalReferenceSet& references, const Catalog& catalog,
                     const LiveProjection* projection, std::unordered_set<std::string>& seen,
                     std::vector<CatalogItem>& out) {
  std::vector<PersonalReference> ofKind;
  for (const PersonalReference& reference : references) {
    if (reference.kind == kind) ofKind.push_back(reference);
  }
  if (ofKind.empty()) return;
  sortPersonalReferences(ofKind);

  const auto append = [&](const CatalogItem& item) {
    // `seen` belongs to the caller, so an item added by an earlier call with the same set is not
    // appended again.
    if (seen.insert(item.key()).second) out.push_back(item);
  };
  if (kind == MediaKind::live) {
    if (!projection) return;
    for (const PersonalReference& reference : ofKind) {
      if (const std::optional<CatalogItem> item = projection->canonicalItem(reference.id)) {
        append(*item);
      }
    }
    return;
  }
  WantedIDs wanted;
  for (const PersonalReference& reference : ofKind) wanted.insert(reference.id);
  const CatalogIndex index = favoriteIndex(catalog, wanted);
  // Walks the sorted references rather than the index, which keeps the output in their order.
  for (const PersonalReference& reference : ofKind) {
    const auto found = index.find(reference.id);
    if (found != index.end()) append(*found->second);
  }
}

}  // namespace velmora
