#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/json/json_readers.h"
#include "core/model/catalog_item.h"
#include "core/model/provider_session.h"
#include "core/repository/personal_reference.h"

namespace velmora {

class LiveProjection;

inline constexpr std::size_t kMaximumFavoriteReferences = 500;
inline constexpr std::size_t kMaximumWatchedReferences = 20'000;

// The "favorites" (watchedList false) or "watched" (true) value of the personal-library reply.
// A value that is not an array, or holds more than 500 favourites or 20000 watched entries,
// throws VelmoraError(invalidData). Entries that are not this session's personal entries of a
// kind the list may hold, or whose identifiers do not read, are skipped; duplicates collapse.
PersonalReferenceSet parsePersonalReferences(const JSONField& value, const ProviderSession& session,
                                             bool watchedList);

// PersonalReference::key() of each reference, in no particular order.
std::vector<std::string> referenceKeys(const PersonalReferenceSet& references);

// Stable sort by id in text order (Unicode scalars from the left, so "100" before "42").
void sortPersonalReferences(std::vector<PersonalReference>& references);

// The references that denote `item`: same kind and, for live, the same canonical channel in
// `projection` (none without one); for other kinds the item's id or one of its film aliases.
PersonalReferenceSet filterPersonalReferences(const PersonalReferenceSet& references,
                                              const CatalogItem& item,
                                              const LiveProjection* projection);

}  // namespace velmora
