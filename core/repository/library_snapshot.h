#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "core/json/json_coding.h"
#include "core/model/catalog_item.h"
#include "core/repository/personal_reference.h"

namespace velmora {

// The personal library as the metadata cache keeps it between launches.
struct LibrarySnapshot {
  PersonalReferenceSet references;    // the favourites
  std::set<std::string> watched;      // confirmed watched keys, PersonalReference::key() form
  std::vector<CatalogItem> resolved;  // the favourites as catalogue items when it was written

  friend bool operator==(const LibrarySnapshot&, const LibrarySnapshot&) = default;
};

// {"references", "watched", "resolved"}: all three written and required. The two sets are
// arrays in no particular order and read back as sets; the items keep their own coded form.
template <>
struct JSONCoding<LibrarySnapshot> {
  static nlohmann::json encode(const LibrarySnapshot& value);
  static LibrarySnapshot decode(simdjson::dom::element json);
};

}  // namespace velmora
