#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "core/lineup/live_projection.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/media_kind.h"
#include "core/repository/personal_reference.h"

namespace velmora {

// Appends the favourites of `kind` among `references` to `out`, in the text order of their
// ids: a live reference as the canonical channel of its group in `projection` (none without
// one), a film or series as the item of `catalog` under its id or alias. References without an
// item are left out, and an item whose key is in `seen` already is listed once.
void appendFavorites(MediaKind kind, const PersonalReferenceSet& references, const Catalog& catalog,
                     const LiveProjection* projection, std::unordered_set<std::string>& seen,
                     std::vector<CatalogItem>& out);

// Whether any reference has `kind`.
bool hasReferenceOfKind(const PersonalReferenceSet& references, MediaKind kind);

}  // namespace velmora
