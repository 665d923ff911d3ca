// The panel's catalogue readers. One input is a JSON array whose objects serve as the stream
// list and the category list at once (a stream reads "stream_id"/"series_id", "name", ...; a
// category reads "category_id" and "category_name"), read as every kind, on the built-in panel
// and another one, with and without the adult grant. Checked:
//   - the readers throw only VelmoraError(invalidData) (a category id with two names);
//   - every item is of the kind asked for, carries the scope, a panel identifier unique in the
//     catalogue, a title, an https artwork address or none, and a container extension from the
//     allowed list (live and film streams always have one);
//   - nothing lands in the flagged-adult category without the adult grant on the built-in panel;
//   - the catalogue's coded form is the tree encoder's byte for byte and decodes to an equal
//     catalogue;
//   - the fast paths for display texts and artwork give what the general readers give, for
//     every value of the input;
//   - the built-in panel's film road gives what reading every stream in full gives.
#include <set>
#include <string>
#include <vector>

#include "core/json/json_coding.h"
#include "core/json/json_readers.h"
#include "core/replies/panel_readers.h"
#include "core/replies/service_readers.h"
#include "fuzz_support.h"

using namespace velmora;
using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

constexpr std::string_view kScope = "acc:v1";
constexpr std::string_view kOtherOrigin = "https://panel.example.com";

void compareFastPaths(element value) {
  const JSONField field = value;
  for (const std::size_t maximum : {std::size_t{256}, std::size_t{512}, std::size_t{8192}}) {
    FUZZ_CHECK(detail::panelDisplayText(field, maximum) == displayText(field, maximum));
  }
  FUZZ_CHECK(detail::panelArtworkURL(field) == httpsURLString(field));
  if (value.type() == element_type::ARRAY) {
    const simdjson::dom::array array = value.get_array().value_unsafe();
    for (element item : array) compareFastPaths(item);
  } else if (value.type() == element_type::OBJECT) {
    const simdjson::dom::object object = value.get_object().value_unsafe();
    for (const auto member : object) compareFastPaths(member.value);
  }
}

void checkCatalog(const Catalog& catalog, MediaKind kind, bool builtIn, bool includesAdult) {
  FUZZ_CHECK(catalog.kind() == kind);
  std::set<std::string> ids;
  for (const CatalogItem& item : catalog.items()) {
    FUZZ_CHECK(item.kind == kind);
    FUZZ_CHECK(item.scope == kScope);
    FUZZ_CHECK(isPanelIdentifierText(item.id));
    FUZZ_CHECK(ids.insert(item.id).second);
    FUZZ_CHECK(!item.title.empty());
    FUZZ_CHECK(item.artworkURL.empty() || item.artworkURL.starts_with("https:"));
    FUZZ_CHECK(item.extension.empty() || isAllowedStreamExtension(item.extension));
    if (kind != MediaKind::series) FUZZ_CHECK(!item.extension.empty());
    if (!(builtIn && includesAdult)) FUZZ_CHECK(item.categoryID != flaggedAdultCategoryID);
  }
  std::set<std::string> categoryIDs;
  for (const Category& category : catalog.categories()) {
    FUZZ_CHECK(categoryIDs.insert(category.id).second);
  }

  const std::string coded = encodeJSONText(catalog);
  FUZZ_CHECK(coded == encodeJSON(catalog).dump());
  const JSONDocument document = JSONDocument::parse(coded);
  FUZZ_CHECK(decodeJSON<Catalog>(document.root()) == catalog);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<JSONArrayReply> reply;
  if (!fuzzing::refusedOnlyAs({VelmoraError::invalidData, VelmoraError::limit}, [&] {
        reply.emplace(jsonArray(fuzzing::bytesOf(data, size), kMaximumCatalogEntries));
      })) {
    return 0;
  }
  compareFastPaths(reply->document.root());

  const std::span<const simdjson::dom::object> objects(reply->objects);
  for (const MediaKind kind : {MediaKind::live, MediaKind::movie, MediaKind::series}) {
    for (const bool builtIn : {true, false}) {
      for (const bool includesAdult : {false, true}) {
        const std::string_view origin =
            builtIn ? std::string_view(builtInPanelOrigin()) : kOtherOrigin;
        std::optional<Catalog> catalog;
        if (fuzzing::refusedOnlyAs({VelmoraError::invalidData}, [&] {
              catalog.emplace(parseStreams(kind, objects, objects, kScope, origin, includesAdult));
            })) {
          checkCatalog(*catalog, kind, builtIn, includesAdult);
          if (kind == MediaKind::movie && builtIn) {
            const Catalog plain =
                detail::parseStreamsInFull(kind, objects, objects, kScope, origin, includesAdult);
            FUZZ_CHECK(plain == *catalog);
            for (std::size_t i = 0; i < plain.items().size(); ++i) {
              FUZZ_CHECK(plain.items()[i].title == catalog->items()[i].title);
            }
          }
        }
      }
    }
  }
  return 0;
}
