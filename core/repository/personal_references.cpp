/*
 * Turns the service's lists of personal entries into reference sets and matches those sets against
 * catalogue items. Parsing is strict about the list as a whole but lenient about single entries: a
 * wrong shape or size throws, a bad entry is dropped. The resulting set feeds the key list and the
 * filter, which both leave it unchanged; sorting works in place on a vector, since the set has no
 * order.
 */
#include "core/repository/personal_references.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "core/lineup/live_projection.h"
#include "core/model/velmora_error.h"
#include "core/text/unicode.h"

namespace velmora {

namespace {

// The two lists never overlap: watched holds episodes, favourites every other kind, so a series
// can be a favourite but not watched.
bool kindBelongsTo(MediaKind kind, bool watchedList) {
  return watchedList ? kind == MediaKind::episode : kind != MediaKind::episode;
}

// One entry of the list as a reference, or nothing when any of its checks fails.
std::optional<PersonalReference> readEntry(simdjson::dom::element entry,
                                           const ProviderSession& session, bool watchedList) {
  simdjson::dom::object object;
  if (entry.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;

  const auto source = jsonString(field(object, "source"));
  if (!source || *source != "personal") return std::nullopt;
  // The session's version is checked ASCII, but the reply's text is outside text.
  const auto sourceVersion = jsonString(field(object, "sourceVersion"));
  // Canonical equality accepts the same text in another Unicode composition, which a byte
  // comparison would reject.
  if (!sourceVersion || !text::canonicallyEqual(*sourceVersion, session.sourceVersion)) {
    return std::nullopt;
  }
  const auto kindText = jsonString(field(object, "kind"));
  const std::optional<MediaKind> kind = kindText ? mediaKindFromRawValue(*kindText) : std::nullopt;
  if (!kind || !kindBelongsTo(*kind, watchedList)) return std::nullopt;

  std::string id = panelIdentifier(field(object, "id"));
  // An empty result stands for an identifier that is missing or does not read.
  if (id.empty()) return std::nullopt;

  const JSONField seriesField = field(object, "seriesId");
  std::string seriesID;
  if (*kind == MediaKind::episode) {
    seriesID = panelIdentifier(seriesField);
    if (seriesID.empty()) return std::nullopt;
  } else if (seriesField) {
    return std::nullopt;  // present at all, even as null, is not an entry of this kind
  }
  // Stores the session's own spelling of the version, not the reply's, so that byte-wise equality
  // and hashing agree across entries.
  return PersonalReference{*kind, std::move(id), std::move(seriesID), session.sourceVersion};
}

}  // namespace

PersonalReferenceSet parsePersonalReferences(const JSONField& value, const ProviderSession& session,
                                             bool watchedList) {
  simdjson::dom::array array;
  if (!value || value->get_array().get(array) != simdjson::SUCCESS) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  const std::size_t count = array.size();
  // Counts raw entries before any is checked, so 501 favourites throw even if all but one would be
  // skipped. simdjson saturates size() at 0xFFFFFF, far above both limits, so a huge array still
  // fails here.
  if (count > (watchedList ? kMaximumWatchedReferences : kMaximumFavoriteReferences)) {
    throw VelmoraError(VelmoraError::invalidData);
  }
  PersonalReferenceSet out;
  out.reserve(count);
  for (simdjson::dom::element entry : array) {
    if (auto reference = readEntry(entry, session, watchedList)) out.insert(std::move(*reference));
  }
  return out;
}

std::vector<std::string> referenceKeys(const PersonalReferenceSet& references) {
  std::vector<std::string> keys;
  keys.reserve(references.size());
  for (const PersonalReference& reference : references) keys.push_back(reference.key());
  return keys;
}

void sortPersonalReferences(std::vector<PersonalReference>& references) {
  // std::string compares as unsigned bytes, and UTF-8 byte order is scalar order.
  std::stable_sort(
      references.begin(), references.end(),
      [](const PersonalReference& a, const PersonalReference& b) { return a.id < b.id; });
}

PersonalReferenceSet filterPersonalReferences(const PersonalReferenceSet& references,
                                              const CatalogItem& item,
                                              const LiveProjection* projection) {
  const auto denotes = [&](const PersonalReference& reference) {
    if (reference.kind != item.kind) return false;
    if (reference.kind == MediaKind::live) {
      if (!projection) return false;
      // The reference's id is mapped to its canonical channel but item.id is compared as it is, so
      // the item must already carry the canonical id. If 7 and 9 both map to 9, item 9 matches
      // both references.
      const std::optional<CatalogItem> canonical = projection->canonicalItem(reference.id);
      return canonical && canonical->id == item.id;
    }
    return reference.id == item.id ||
           (item.movieAliases && item.movieAliases->count(reference.id) != 0);
  };
  PersonalReferenceSet out;
  for (const PersonalReference& reference : references) {
    // Matches keep their own ids, so one film can yield several references, one for each alias.
    if (denotes(reference)) out.insert(reference);
  }
  return out;
}

}  // namespace velmora
