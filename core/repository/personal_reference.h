#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

#include "core/json/json_coding.h"
#include "core/model/media_kind.h"

namespace velmora {

// One favourite or watched entry of the personal library, in the service's terms. Every field
// is plain ASCII by construction (panel identifiers, a checked source version), so equality and
// hashing compare bytes.
struct PersonalReference {
  MediaKind kind = MediaKind::movie;
  std::string id;             // the entry's panel identifier
  std::string seriesID;       // an episode's series; empty for every other kind
  std::string sourceVersion;  // of the provider session the reference was read under

  // "<kind>:<seriesID>:<id>", the form of CatalogItem::key(), so watched keys and item keys meet.
  std::string key() const;

  friend bool operator==(const PersonalReference&, const PersonalReference&) = default;
};

// Over all four fields.
struct PersonalReferenceHash {
  std::size_t operator()(const PersonalReference& reference) const noexcept;
};

using PersonalReferenceSet = std::unordered_set<PersonalReference, PersonalReferenceHash>;

// {"kind", "id", "seriesID", "sourceVersion"}: all four written and all four required; a kind
// that is not a raw value fails.
template <>
struct JSONCoding<PersonalReference> {
  static nlohmann::json encode(const PersonalReference& value);
  static PersonalReference decode(simdjson::dom::element json);
};

}  // namespace velmora

template <>
struct std::hash<velmora::PersonalReference> : velmora::PersonalReferenceHash {};
