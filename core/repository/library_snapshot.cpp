/*
 * Converts the library snapshot to the JSON kept in the metadata cache and back. Decoding checks
 * only the shape of the data; whether its source, counts and items still fit the current session
 * is decided in restoreLibrarySnapshot before anything is installed.
 */
#include "core/repository/library_snapshot.h"

#include <string_view>

#include "core/storage/json_fields.h"

namespace velmora {

nlohmann::json JSONCoding<LibrarySnapshot>::encode(const LibrarySnapshot& value) {
  nlohmann::json references = nlohmann::json::array();
  for (const PersonalReference& reference : value.references) {
    references.push_back(JSONCoding<PersonalReference>::encode(reference));
  }
  nlohmann::json watched = nlohmann::json::array();
  for (const std::string& key : value.watched) watched.push_back(storage_json::text(key));
  nlohmann::json resolved = nlohmann::json::array();
  for (const CatalogItem& item : value.resolved) resolved.push_back(encodeJSON(item));
  // nlohmann makes an object of this braced list only because every element is a pair that starts
  // with a string; an element of another form would turn the whole into an array.
  return {{"references", std::move(references)},
          {"watched", std::move(watched)},
          {"resolved", std::move(resolved)}};
}

LibrarySnapshot JSONCoding<LibrarySnapshot>::decode(simdjson::dom::element json) {
  const storage_json::Members members(json, "library snapshot");
  LibrarySnapshot out;
  const simdjson::dom::array references =
      storage_json::readArray(members.required("references"), "references");
  out.references.reserve(references.size());
  for (simdjson::dom::element reference : references) {
    out.references.insert(JSONCoding<PersonalReference>::decode(reference));
  }
  for (simdjson::dom::element key :
       storage_json::readArray(members.required("watched"), "watched")) {
    out.watched.insert(storage_json::readString(key, "watched"));
  }
  const simdjson::dom::array resolved =
      storage_json::readArray(members.required("resolved"), "resolved");
  out.resolved.reserve(resolved.size());
  // A vector, unlike the two sets, keeps order and duplicates, so restored favourites appear in
  // the order in which they were resolved.
  for (simdjson::dom::element item : resolved)
    out.resolved.push_back(decodeJSON<CatalogItem>(item));
  return out;
}

}  // namespace velmora
