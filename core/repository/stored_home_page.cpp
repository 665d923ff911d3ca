/*
 * Converts a built home page to JSON for the metadata cache and back. Both directions go through
 * the same item helpers, so hero and shelf items share one coded form, and arrays keep shelves and
 * items in page order. Decoding checks the shape alone; whether the items fit the current source
 * is decided afterwards in readStoredHomePage.
 */
#include "core/repository/stored_home_page.h"

#include "core/storage/json_fields.h"

namespace velmora {

namespace {

nlohmann::json encodeItems(const std::vector<CatalogItem>& items) {
  nlohmann::json out = nlohmann::json::array();
  for (const CatalogItem& item : items) out.push_back(encodeJSON(item));
  return out;
}

std::vector<CatalogItem> decodeItems(simdjson::dom::element json, std::string_view key) {
  const simdjson::dom::array array = storage_json::readArray(json, key);
  std::vector<CatalogItem> items;
  items.reserve(array.size());
  for (simdjson::dom::element item : array) items.push_back(decodeJSON<CatalogItem>(item));
  return items;
}

}  // namespace

nlohmann::json JSONCoding<StoredHomePage>::encode(const StoredHomePage& value) {
  nlohmann::json shelves = nlohmann::json::array();
  for (const Shelf& shelf : value.shelves) {
    // Three pairs that start with a string become one JSON object per shelf, so the keys here must
    // match those decode asks for.
    shelves.push_back({{"id", storage_json::text(shelf.id)},
                       {"title", storage_json::text(shelf.title)},
                       {"items", encodeItems(shelf.items)}});
  }
  return {{"day", storage_json::text(value.dayKey)},
          {"hero", encodeItems(value.hero)},
          {"shelves", std::move(shelves)}};
}

StoredHomePage JSONCoding<StoredHomePage>::decode(simdjson::dom::element json) {
  // The names passed along with the values label what is being read; the keys themselves are
  // looked up by required().
  const storage_json::Members members(json, "stored home page");
  StoredHomePage out;
  out.dayKey = storage_json::readString(members.required("day"), "day");
  out.hero = decodeItems(members.required("hero"), "hero");
  for (simdjson::dom::element shelf :
       storage_json::readArray(members.required("shelves"), "shelves")) {
    const storage_json::Members fields(shelf, "stored home page shelf");
    out.shelves.push_back(Shelf{storage_json::readString(fields.required("id"), "id"),
                                storage_json::readString(fields.required("title"), "title"),
                                decodeItems(fields.required("items"), "items")});
  }
  return out;
}

}  // namespace velmora
