#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_coding.h"
#include "core/model/catalog_item.h"
#include "core/model/shelf.h"

namespace velmora {

// The home page last built over all three stored catalogues of a source, kept beside them.
// A start on the same Istanbul day shows it while those catalogues are read and decoded; the
// page's own build over them then takes its place (the same hero and shelves, unless the
// catalogues changed since).
struct StoredHomePage {
  std::string dayKey;  // Discovery::dayKey of the day it was built for
  std::vector<CatalogItem> hero;
  std::vector<Shelf> shelves;

  friend bool operator==(const StoredHomePage&, const StoredHomePage&) = default;
};

// {"day", "hero", "shelves": [{"id", "title", "items"}]}: all required; the items keep their
// own coded form.
template <>
struct JSONCoding<StoredHomePage> {
  static nlohmann::json encode(const StoredHomePage& value);
  static StoredHomePage decode(simdjson::dom::element json);
};

}  // namespace velmora
