/*
 * Gives a personal reference its text key, its hash and its stored JSON form. The key leaves out
 * sourceVersion, while hash and JSON carry it, so two references can share a key and still be
 * distinct set members.
 */
#include "core/repository/personal_reference.h"

#include <string_view>

#include "core/storage/json_fields.h"

namespace velmora {

std::string PersonalReference::key() const {
  const std::string_view kindText = rawValue(kind);
  std::string out;
  // The 2 is for the colons, which are written even when seriesID is empty: a film with id 42 ends
  // in "::42".
  out.reserve(kindText.size() + seriesID.size() + id.size() + 2);
  out.append(kindText).append(1, ':').append(seriesID).append(1, ':').append(id);
  return out;
}

std::size_t PersonalReferenceHash::operator()(const PersonalReference& reference) const noexcept {
  // The boost-style mix; the fields' own hashes are good, only their order must count.
  std::size_t seed = std::hash<MediaKind>{}(reference.kind);
  const auto mix = [&seed](const std::string& text) {
    // The shifted seed makes position count, so swapping id and seriesID normally gives another
    // hash.
    seed ^= std::hash<std::string>{}(text) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  };
  mix(reference.id);
  mix(reference.seriesID);
  mix(reference.sourceVersion);
  return seed;
}

nlohmann::json JSONCoding<PersonalReference>::encode(const PersonalReference& value) {
  return {{"kind", JSONCoding<MediaKind>::encode(value.kind)},
          {"id", storage_json::text(value.id)},
          {"seriesID", storage_json::text(value.seriesID)},
          {"sourceVersion", storage_json::text(value.sourceVersion)}};
}

PersonalReference JSONCoding<PersonalReference>::decode(simdjson::dom::element json) {
  const storage_json::Members members(json, "reference");
  PersonalReference out;
  // Members are looked up by name, so their order in the stored object does not matter.
  out.kind = JSONCoding<MediaKind>::decode(members.required("kind"));
  out.id = storage_json::readString(members.required("id"), "id");
  out.seriesID = storage_json::readString(members.required("seriesID"), "seriesID");
  out.sourceVersion = storage_json::readString(members.required("sourceVersion"), "sourceVersion");
  return out;
}

}  // namespace velmora
