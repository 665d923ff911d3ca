#pragma once

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/model/account_details.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/category.h"
#include "core/model/content_rating.h"
#include "core/json/json_writer.h"
#include "core/model/media_kind.h"
#include "core/model/personal_library.h"
#include "core/model/programme.h"
#include "core/model/season.h"
#include "core/model/series_detail.h"
#include "core/model/uuid.h"
#include "core/model/viewer_profile.h"

namespace velmora {

// A coded value that lacks a required key, holds another JSON type or names an unknown case.
// Decoding fails as a whole; no partial value is produced.
class JSONDecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value that has no JSON form: a NaN or infinite number, or text that is not UTF-8.
class JSONEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stored JSON form of a value: keys are the field names, absent optionals are left out,
// a null optional reads as absent, unknown keys are ignored, a duplicated key's last occurrence
// wins, and dates are seconds since 2001-01-01 as JSON numbers.
template <class T>
struct JSONCoding;

#define VELMORA_JSON_CODING(Type)                    \
  template <>                                        \
  struct JSONCoding<Type> {                          \
    static nlohmann::json encode(const Type& value); \
    static Type decode(simdjson::dom::element json); \
  }

// Types with large coded forms also write straight to text, with the bytes of
// encode(value).dump() and without building the tree.
#define VELMORA_JSON_CODING_WRITING(Type)                     \
  template <>                                                 \
  struct JSONCoding<Type> {                                   \
    static nlohmann::json encode(const Type& value);          \
    static void write(JSONWriter& writer, const Type& value); \
    static Type decode(simdjson::dom::element json);          \
  }

VELMORA_JSON_CODING_WRITING(MediaKind);
VELMORA_JSON_CODING_WRITING(UUID);  // upper-case text; either case reads
VELMORA_JSON_CODING_WRITING(ContentRating);
VELMORA_JSON_CODING_WRITING(Category);
VELMORA_JSON_CODING_WRITING(CatalogItem);
VELMORA_JSON_CODING_WRITING(Catalog);
VELMORA_JSON_CODING_WRITING(Season);
VELMORA_JSON_CODING_WRITING(SeriesDetail);
VELMORA_JSON_CODING(Programme);
VELMORA_JSON_CODING(PersonalLibrary);
VELMORA_JSON_CODING(ViewerProfile);
VELMORA_JSON_CODING(AccountDetails);

#undef VELMORA_JSON_CODING
#undef VELMORA_JSON_CODING_WRITING

// A coding whose values can be written without a tree.
template <class T>
concept DirectlyWritableJSON = requires(JSONWriter& writer, const T& value) {
  JSONCoding<T>::write(writer, value);
};

// Writes `value` as one JSON value: directly where the coding can, else through its tree.
// Throws JSONEncodingError.
template <class T>
void writeJSON(JSONWriter& writer, const T& value) {
  if constexpr (DirectlyWritableJSON<T>) {
    JSONCoding<T>::write(writer, value);
  } else {
    writer.raw(JSONCoding<T>::encode(value).dump());
  }
}

// The compact text of `value`, byte for byte encode(value).dump(). Throws JSONEncodingError.
template <class T>
std::string encodeJSONText(const T& value) {
  std::string out;
  JSONWriter writer(out);
  writeJSON(writer, value);
  return out;
}

// Throws JSONEncodingError.
template <class T>
nlohmann::json encodeJSON(const T& value) {
  return JSONCoding<T>::encode(value);
}

// Throws JSONDecodingError.
template <class T>
T decodeJSON(simdjson::dom::element json) {
  return JSONCoding<T>::decode(json);
}

// A catalogue read from outside that must also pass a rule for each item: decodeJSON<Catalog>
// with `accepts` put to every item on the thread that decoded it, while the item is still in
// that thread's cache, instead of in a second pass over the list. Nothing when an item is
// refused (the items after it are then left undecoded, so a fault among them may go unseen);
// otherwise the catalogue decodeJSON<Catalog> gives, or its error. `accepts` is called
// concurrently.
std::optional<Catalog> decodeCheckedCatalog(simdjson::dom::element json,
                                            const std::function<bool(const CatalogItem&)>& accepts);

}  // namespace velmora
