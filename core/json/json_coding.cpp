/*
 * Turns the catalogue, library and account models into JSON and back. Decoding starts from a
 * simdjson element: Fields gathers an object's members in one pass, small readers check each
 * value's type, and nested models and lists recurse through JSONCoding<T>::decode. Output has two
 * routes: encode builds an nlohmann tree, while write, for the types that have it, streams the
 * same members straight to a JSONWriter. Long item lists are decoded by several threads, which
 * share only a stop flag and a presized output vector. Bad input surfaces as a thrown
 * JSONDecodingError, and the parser's document must stay alive until decode returns.
 */
#include "core/json/json_coding.h"

#include <QtConcurrent/QtConcurrentMap>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/json/json_readers.h"

namespace velmora {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The decoding helpers end here when a value does not fit, so callers need no error path of their
// own. With a key the message reads: JSON decoding: "kind": unknown kind. An empty key leaves the
// quoted part out, as when the value itself is not an object.
[[noreturn]] void fail(std::string_view key, std::string_view problem) {
  std::string message = "JSON decoding: ";
  if (!key.empty()) message.append("\"").append(key).append("\": ");
  message.append(problem);
  throw JSONDecodingError(message);
}

// Sizes the value array of every Fields object, whatever its type, so a model with more keys than
// this must raise it. It cannot pass 32, because found keys are marked in a 32-bit mask.
constexpr std::size_t kMaximumKeys = 17;  // CatalogItem has the most fields

// Key equality by hand: member names are short, and a call to memcmp per member of every item
// of a catalogue costs more than the few bytes it compares.
inline bool sameKey(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The values of a fixed set of keys, gathered in one pass over the object. Later occurrences
// of a key overwrite earlier ones, so a duplicated key reads as its last value.
class Fields {
 public:
  // `keys_` is a view of the caller's array, not a copy, so that array must outlive the object;
  // the callers here pass constexpr arrays at namespace scope. `what` serves only the failure
  // message.
  template <std::size_t N>
  Fields(element json, const std::array<std::string_view, N>& keys, std::string_view what)
      : keys_(keys.data(), N) {
    static_assert(N <= kMaximumKeys && kMaximumKeys <= 32);
    simdjson::dom::object object;
    if (json.get_object().get(object) != simdjson::SUCCESS) {
      fail({}, std::string(what) + " must be an object");
    }
    // The search for each key starts after the key matched last, so keys that come in the
    // order of `keys` (the order our writer puts them in) match at the first comparison. The
    // keys are distinct, so where a search starts never changes what it finds.
    const std::size_t count = keys_.size();
    // With keys {"id", "title"} and an object that gives title first, title is compared with id,
    // matches at 1, and `next` wraps to 0, so id then matches at once. A member that matches no
    // key costs `count` comparisons, is ignored and leaves `next` where it was.
    std::size_t next = 0;
    for (const auto& [key, value] : object) {
      for (std::size_t tried = 0, i = next; tried < count;
           ++tried, i = i + 1 == count ? 0 : i + 1) {
        if (sameKey(key, keys_[i])) {
          values_[i] = value;
          // Bit i belongs to keys_[i], so key 0 sets 1 and key 10 sets 1024. Setting it again for
          // a duplicate changes nothing, while the value above has been replaced.
          found_ |= 1u << i;
          next = i + 1 == count ? 0 : i + 1;
          break;
        }
      }
    }
  }

  // A member that is present but null counts as found, so it passes here and is then turned down
  // by the typed reader, with "expected a string" for instance, rather than as "missing".
  element required(std::size_t i) const {
    if (!found(i)) fail(keys_[i], "missing");
    return values_[i];
  }

  // Absent and null are the same for an optional field.
  std::optional<element> optional(std::size_t i) const {
    // The found test has to come first: without its bit, the slot in `values_` was never filled
    // and must not be inspected.
    if (!found(i) || values_[i].is_null()) return std::nullopt;
    return values_[i];
  }

  std::string_view key(std::size_t i) const { return keys_[i]; }

 private:
  // The bounds test runs before the shift, so an index past the key list is simply not found and
  // the shift stays below 32.
  bool found(std::size_t i) const { return i < keys_.size() && ((found_ >> i) & 1u) != 0; }

  std::span<const std::string_view> keys_;
  // A bit per key found rather than optionals, so an item does not start by clearing them all.
  std::uint32_t found_ = 0;
  // A slot has meaning only when its bit in `found_` is set; required() and optional() both check
  // that before reading.
  std::array<element, kMaximumKeys> values_;
};

// Copies the text out, because the view points into the parser's own storage and would dangle once
// the document is gone. `key` is only used to name the member in a failure.
std::string readString(element json, std::string_view key) {
  std::string_view text;
  if (json.get_string().get(text) != simdjson::SUCCESS) fail(key, "expected a string");
  return std::string(text);
}

// Same check as readString, but it assigns into a string the caller owns, so list slots are filled
// in place without a temporary string.
void readStringInto(element json, std::string_view key, std::string& out) {
  std::string_view text;
  if (json.get_string().get(text) != simdjson::SUCCESS) fail(key, "expected a string");
  out.assign(text);
}

// Fills a default-constructed item field by field; JSONCoding<CatalogItem>::decode is this
// into a fresh item. Lists decode into their own slots instead of moving a finished item in.
void decodeItemInto(element json, CatalogItem& item);

// Only JSON true and false pass; 0, 1 and "true" are failures.
bool readBool(element json, std::string_view key) {
  bool value = false;
  if (json.get_bool().get(value) != simdjson::SUCCESS) fail(key, "expected a Boolean");
  return value;
}

// JSON integers in range, and doubles that are whole and fit; never Booleans or text.
std::int64_t readInteger(element json, std::string_view key) {
  // 2024 and 2024.0 both give 2024, while 2024.5 fails. The parser reports an integer as UINT64
  // only when it is too large for a signed 64-bit value, so that case can be refused without
  // looking at the number. Testing the type first is what permits value_unsafe.
  switch (json.type()) {
    case element_type::INT64: return json.get_int64().value_unsafe();
    case element_type::DOUBLE: {
      const double value = json.get_double().value_unsafe();
      // 2^63 is exactly representable; anything at or above it does not fit.
      if (std::isfinite(value) && value == std::trunc(value) && value >= -9223372036854775808.0 &&
          value < 9223372036854775808.0) {
        // The range test must precede this cast, since converting a double that does not fit is
        // undefined behaviour in C++. The lower bound is inclusive because -2^63 itself fits.
        return static_cast<std::int64_t>(value);
      }
      fail(key, "number is not a 64-bit integer");
    }
    case element_type::UINT64: fail(key, "number is not a 64-bit integer");
    default: fail(key, "expected an integer");
  }
}

// Whole numbers are accepted too, since 7 and 7.0 are the same number in JSON but arrive as
// different element types. Integers beyond 2^53 may be rounded to the nearest double.
double readDouble(element json, std::string_view key) {
  switch (json.type()) {
    case element_type::INT64: return static_cast<double>(json.get_int64().value_unsafe());
    case element_type::UINT64: return static_cast<double>(json.get_uint64().value_unsafe());
    case element_type::DOUBLE: return json.get_double().value_unsafe();
    default: fail(key, "expected a number");
  }
}

simdjson::dom::array readArray(element json, std::string_view key) {
  simdjson::dom::array array;
  if (json.get_array().get(array) != simdjson::SUCCESS) fail(key, "expected an array");
  return array;
}

// Decodes one element after another in document order, so the first bad element is the one
// reported and the partial list is dropped. An empty array gives an empty vector; null is not an
// array and fails.
template <class T>
std::vector<T> readList(element json, std::string_view key) {
  const simdjson::dom::array array = readArray(json, key);
  std::vector<T> out;
  out.reserve(array.size());
  for (element value : array) out.push_back(JSONCoding<T>::decode(value));
  return out;
}

// Catalogue items of a long list are decoded in chunks on the shared thread pool. Each chunk
// fills its own slots, so the list is the one a single pass gives; the first failure by
// position is the one thrown, as a single pass would have thrown it.
// With `accepts`, each item is also checked as it is decoded, and `refused` is set when one
// fails; the rest of the list is then left undecoded.
using ItemCheck = std::function<bool(const CatalogItem&)>;
// `accepts` and `refused` go together: the check writes through `refused` whenever `accepts` is
// set, so passing the first without the second would dereference null. Declared ahead because the
// specialisation below calls it.
std::vector<CatalogItem> readItems(element json, std::string_view key, const ItemCheck* accepts,
                                   std::atomic<bool>* refused);

// Sends item lists, including the episodes of a season and the favourites of a library, through
// readItems with no check. The specialisation has to be declared before anything uses
// readList<CatalogItem>, or the program is ill-formed.
template <>
std::vector<CatalogItem> readList<CatalogItem>(element json, std::string_view key) {
  return readItems(json, key, nullptr, nullptr);
}

std::vector<CatalogItem> readItems(element json, std::string_view key, const ItemCheck* accepts,
                                   std::atomic<bool>* refused) {
  // Relaxed order is enough because the flag carries no other data: it only asks the loops to
  // stop. The result is read after the blocking map has returned.
  const auto check = [accepts, refused](const CatalogItem& item) {
    if (accepts && !(*accepts)(item)) refused->store(true, std::memory_order_relaxed);
  };
  // Asked before each item, so an item already being decoded in another chunk is still finished
  // after a refusal. Without a flag it always says to go on.
  const auto goOn = [refused] { return !refused || !refused->load(std::memory_order_relaxed); };
  constexpr std::size_t kMinimumParallel = 4096;
  constexpr std::size_t kChunk = 1024;
  const simdjson::dom::array array = readArray(json, key);
  const std::size_t count = array.size();
  // Short lists stay on the calling thread, where handing out chunks would cost more than it
  // gains. hardware_concurrency may return 0 when the count is unknown, which also lands here.
  if (count < kMinimumParallel || std::thread::hardware_concurrency() < 2) {
    std::vector<CatalogItem> out;
    out.reserve(count);
    for (element value : array) {
      if (!goOn()) break;
      // The item is created in the vector first and filled there. If decoding throws, the whole
      // vector goes with it, so a half-filled item never reaches the caller.
      decodeItemInto(value, out.emplace_back());
      check(out.back());
    }
    return out;
  }
  // One unit of work: handles to the elements, the output index of the first one, and the
  // exception that stopped it, if one did.
  struct Chunk {
    std::vector<element> values;
    std::size_t begin = 0;
    std::exception_ptr failure;
  };
  std::vector<Chunk> chunks;
  chunks.reserve(count / kChunk + 1);
  // This pass is sequential because a simdjson array is walked forwards, not indexed. It copies
  // only element handles, so the costly decoding is left for the threads. A list of 5000 items
  // gives five chunks, the last holding 904.
  for (element value : array) {
    if (chunks.empty() || chunks.back().values.size() == kChunk) {
      chunks.emplace_back();
      chunks.back().values.reserve(kChunk);
      // The new chunk is already counted in chunks.size(), hence the minus one: the third chunk
      // begins at 2 * 1024 = 2048.
      chunks.back().begin = (chunks.size() - 1) * kChunk;
    }
    chunks.back().values.push_back(value);
  }
  // The vector must have its full length before the map starts and must not grow during it, as the
  // threads write by index. Chunks cover separate index ranges, so those writes need no lock.
  std::vector<CatalogItem> out = hugePageList<CatalogItem>(count);
  QtConcurrent::blockingMap(chunks, [&out, &check, &goOn](Chunk& chunk) {
    try {
      for (std::size_t i = 0; i < chunk.values.size() && goOn(); ++i) {
        decodeItemInto(chunk.values[i], out[chunk.begin + i]);
        check(out[chunk.begin + i]);
      }
    } catch (...) {
      // Kept instead of thrown, so the other chunks run on and an earlier one can still report its
      // own failure. Within a chunk the first bad item ends the loop, so what is kept is that
      // chunk's earliest failure.
      chunk.failure = std::current_exception();
    }
  });
  // Chunks are in list order, so the first stored exception belongs to the lowest failing
  // position, whichever thread finished first. A stored failure is thrown even if `refused` was
  // also set.
  for (const Chunk& chunk : chunks) {
    if (chunk.failure) std::rethrow_exception(chunk.failure);
  }
  // After a refusal the list is incomplete: shorter on the single-threaded path, with undecoded
  // slots on this one. The caller has to look at `refused` before using it.
  return out;
}

// nlohmann would only notice broken UTF-8 at dump time; fail where the value is encoded instead.
const std::string& checkedText(const std::string& text) {
  // Returns its argument by reference, so it can wrap map keys as well as values without a copy;
  // the argument must outlive the use.
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    throw JSONEncodingError("JSON encoding: text is not valid UTF-8");
  }
  return text;
}

nlohmann::json writeText(const std::string& text) {
  return nlohmann::json(checkedText(text));
}

nlohmann::json writeNumber(double value) {
  // JSON has no form for NaN or infinity, and nlohmann would dump them as null, which readDouble
  // would then refuse on the way back.
  if (!std::isfinite(value)) throw JSONEncodingError("JSON encoding: number is not finite");
  return nlohmann::json(value);
}

template <class T>
nlohmann::json writeList(const std::vector<T>& values) {
  nlohmann::json out = nlohmann::json::array();
  // The json type offers no reserve of its own, so the underlying array is reached to avoid
  // regrowth on long lists.
  out.get_ref<nlohmann::json::array_t&>().reserve(values.size());
  for (const T& value : values) out.push_back(JSONCoding<T>::encode(value));
  return out;
}

// Streaming counterpart of writeList: elements go to the writer one at a time and no tree is held
// in memory. An empty vector still writes an empty array.
template <class T>
void writeArray(JSONWriter& writer, const std::vector<T>& values) {
  writer.beginArray();
  for (const T& value : values) JSONCoding<T>::write(writer, value);
  writer.endArray();
}

}  // namespace

// MediaKind

nlohmann::json JSONCoding<MediaKind>::encode(const MediaKind& value) {
  return nlohmann::json(rawValue(value));
}

void JSONCoding<MediaKind>::write(JSONWriter& writer, const MediaKind& value) {
  writer.string(rawValue(value));
}

// An unrecognised kind is a failure, not a default, so one such item fails the list it is in. This
// decoder is given no key, so its messages always say "kind".
MediaKind JSONCoding<MediaKind>::decode(element json) {
  std::string_view text;
  if (json.get_string().get(text) != simdjson::SUCCESS) fail("kind", "expected a string");
  const auto kind = mediaKindFromRawValue(text);
  if (!kind) fail("kind", "unknown kind");
  return *kind;
}

// UUID

nlohmann::json JSONCoding<UUID>::encode(const UUID& value) {
  return nlohmann::json(value.upperString());
}

void JSONCoding<UUID>::write(JSONWriter& writer, const UUID& value) {
  writer.string(value.upperString());
}

// As with MediaKind, the message names a fixed key, here "id". Text that is a string but does not
// parse as a UUID is a separate failure from a value of another type.
UUID JSONCoding<UUID>::decode(element json) {
  std::string_view text;
  if (json.get_string().get(text) != simdjson::SUCCESS) fail("id", "expected a string");
  const auto uuid = UUID::parse(text);
  if (!uuid) fail("id", "not a UUID");
  return *uuid;
}

// ContentRating

namespace {
// decode addresses these by position, so reordering them means changing its indices. The writer
// emits isIMDb first: it matches here on the second comparison, the search wraps to 0, and value
// then matches at once.
constexpr std::array<std::string_view, 2> kRatingKeys = {"value", "isIMDb"};
}

nlohmann::json JSONCoding<ContentRating>::encode(const ContentRating& value) {
  return {{"value", writeNumber(value.value)}, {"isIMDb", value.isIMDb}};
}

// The writers below put keys in byte order, the order of nlohmann's objects.
void JSONCoding<ContentRating>::write(JSONWriter& writer, const ContentRating& value) {
  writer.beginObject();
  writer.key("isIMDb");
  writer.boolean(value.isIMDb);
  writer.key("value");
  writer.number(value.value);
  writer.endObject();
}

ContentRating JSONCoding<ContentRating>::decode(element json) {
  const Fields fields(json, kRatingKeys, "rating");
  // Braced initialisers are evaluated left to right, so a bad value is reported before a bad
  // isIMDb.
  return {readDouble(fields.required(0), fields.key(0)),
          readBool(fields.required(1), fields.key(1))};
}

// Category

namespace {
constexpr std::array<std::string_view, 2> kCategoryKeys = {"id", "title"};
}

nlohmann::json JSONCoding<Category>::encode(const Category& value) {
  return {{"id", writeText(value.id)}, {"title", writeText(value.title)}};
}

void JSONCoding<Category>::write(JSONWriter& writer, const Category& value) {
  writer.beginObject();
  writer.key("id");
  writer.string(value.id);
  writer.key("title");
  writer.string(value.title);
  writer.endObject();
}

Category JSONCoding<Category>::decode(element json) {
  const Fields fields(json, kCategoryKeys, "category");
  return {readString(fields.required(0), fields.key(0)),
          readString(fields.required(1), fields.key(1))};
}

// CatalogItem

namespace {

// In byte order, the order the writer below puts them in.
enum ItemKey : std::size_t {
  // Each enumerator is the index of its name in kItemKeys, so the two lists must change together.
  // The closing count is 17, which fills kMaximumKeys exactly: one more field stops Fields from
  // compiling until that limit is raised.
  kArtworkURL,
  kCategoryID,
  kCategoryName,
  kDescription,
  kEpisode,
  kExtension,
  kID,
  kKind,
  kMovieAliases,
  kOtherMovieCategories,
  kRating,
  kReleaseYear,
  kScope,
  kSeason,
  kSeriesID,
  kSourceTitle,
  kTitle,
  kItemKeyCount,
};

// One name too many does not compile, but one too few would leave an empty last name without an
// error. Counting from 0, "rating" is at 10, the value of kRating.
constexpr std::array<std::string_view, kItemKeyCount> kItemKeys = {
    "artworkURL", "categoryID", "categoryName", "description",          "episode", "extension",
    "id",         "kind",       "movieAliases", "otherMovieCategories", "rating",  "releaseYear",
    "scope",      "season",     "seriesID",     "sourceTitle",          "title",
};

}  // namespace

nlohmann::json JSONCoding<CatalogItem>::encode(const CatalogItem& value) {
  nlohmann::json out = {
      {"id", writeText(value.id)},
      {"kind", JSONCoding<MediaKind>::encode(value.kind)},
      {"title", writeText(value.title)},
      {"categoryID", writeText(value.categoryID)},
      {"categoryName", writeText(value.categoryName)},
      {"artworkURL", writeText(value.artworkURL)},
      {"extension", writeText(value.extension)},
      {"scope", writeText(value.scope)},
      {"seriesID", writeText(value.seriesID)},
      {"season", value.season},
      {"episode", value.episode},
      {"description", writeText(value.description)},
      {"sourceTitle", writeText(value.sourceTitle)},
      {"releaseYear", value.releaseYear},
  };
  // An unset optional is left out rather than written as null; decoding treats both as unset.
  if (value.rating) out["rating"] = JSONCoding<ContentRating>::encode(*value.rating);
  if (value.otherMovieCategories)
    out["otherMovieCategories"] = writeList(*value.otherMovieCategories);
  if (value.movieAliases) {
    nlohmann::json aliases = nlohmann::json::object();
    for (const auto& [key, alias] : *value.movieAliases) {
      // The key is text from the model too, so it gets the same UTF-8 check as the alias.
      aliases[checkedText(key)] = writeText(alias);
    }
    out["movieAliases"] = std::move(aliases);
  }
  return out;
}

// Optional members are written at their sorted place, not appended at the end, so the byte order
// holds whether or not they are present. A new field must be slotted in the same way, and into
// encode as well.
void JSONCoding<CatalogItem>::write(JSONWriter& writer, const CatalogItem& value) {
  writer.beginObject();
  writer.key("artworkURL");
  writer.string(value.artworkURL);
  writer.key("categoryID");
  writer.string(value.categoryID);
  writer.key("categoryName");
  writer.string(value.categoryName);
  writer.key("description");
  writer.string(value.description);
  writer.key("episode");
  writer.integer(value.episode);
  writer.key("extension");
  writer.string(value.extension);
  writer.key("id");
  writer.string(value.id);
  writer.key("kind");
  JSONCoding<MediaKind>::write(writer, value.kind);
  // Tests presence, not content: an empty map is written as an empty object and decodes to a set
  // but empty map, distinct from an unset one.
  if (value.movieAliases) {
    writer.key("movieAliases");
    writer.beginObject();
    // std::map orders its keys as nlohmann's objects do.
    for (const auto& [key, alias] : *value.movieAliases) {
      writer.key(key);
      writer.string(alias);
    }
    writer.endObject();
  }
  if (value.otherMovieCategories) {
    writer.key("otherMovieCategories");
    writeArray(writer, *value.otherMovieCategories);
  }
  if (value.rating) {
    writer.key("rating");
    JSONCoding<ContentRating>::write(writer, *value.rating);
  }
  writer.key("releaseYear");
  writer.integer(value.releaseYear);
  writer.key("scope");
  writer.string(value.scope);
  writer.key("season");
  writer.integer(value.season);
  writer.key("seriesID");
  writer.string(value.seriesID);
  writer.key("sourceTitle");
  writer.string(value.sourceTitle);
  writer.key("title");
  writer.string(value.title);
  writer.endObject();
}

CatalogItem JSONCoding<CatalogItem>::decode(element json) {
  CatalogItem item;
  decodeItemInto(json, item);
  return item;
}

namespace {

// Expects a default-constructed item, because an absent rating, category list or alias map leaves
// that member untouched and an old value would survive. When several members are bad, the order of
// reads below decides which is reported: id first, then kind.
void decodeItemInto(element json, CatalogItem& item) {
  const Fields fields(json, kItemKeys, "item");
  const auto text = [&](ItemKey key, std::string& out) {
    readStringInto(fields.required(key), fields.key(key), out);
  };
  const auto integer = [&](ItemKey key) {
    return readInteger(fields.required(key), fields.key(key));
  };

  // Built field by field: decoding keeps an empty sourceTitle, unlike construction.
  text(kID, item.id);
  item.kind = JSONCoding<MediaKind>::decode(fields.required(kKind));
  text(kTitle, item.title);
  text(kCategoryID, item.categoryID);
  text(kCategoryName, item.categoryName);
  text(kArtworkURL, item.artworkURL);
  text(kExtension, item.extension);
  text(kScope, item.scope);
  text(kSeriesID, item.seriesID);
  item.season = integer(kSeason);
  item.episode = integer(kEpisode);
  text(kDescription, item.description);
  text(kSourceTitle, item.sourceTitle);
  if (const auto rating = fields.optional(kRating)) {
    item.rating = JSONCoding<ContentRating>::decode(*rating);
  }
  item.releaseYear = integer(kReleaseYear);
  if (const auto categories = fields.optional(kOtherMovieCategories)) {
    item.otherMovieCategories = readList<Category>(*categories, fields.key(kOtherMovieCategories));
  }
  if (const auto aliases = fields.optional(kMovieAliases)) {
    simdjson::dom::object object;
    if (aliases->get_object().get(object) != simdjson::SUCCESS) {
      fail(fields.key(kMovieAliases), "expected an object");
    }
    // Filled apart and moved in only when complete. A single alias that is not a string fails the
    // whole item, and the message names movieAliases, not the inner key.
    std::map<std::string, std::string> map;
    for (const auto& [key, alias] : object) {
      // insert_or_assign: a duplicated key keeps its last value, as everywhere else.
      map.insert_or_assign(std::string(key), readString(alias, fields.key(kMovieAliases)));
    }
    item.movieAliases = std::move(map);
  }
}

}  // namespace

// Catalog

namespace {
constexpr std::array<std::string_view, 3> kCatalogKeys = {"kind", "items", "categories"};
}

nlohmann::json JSONCoding<Catalog>::encode(const Catalog& value) {
  return {{"kind", JSONCoding<MediaKind>::encode(value.kind())},
          {"items", writeList(value.items())},
          {"categories", writeList(value.categories())}};
}

void JSONCoding<Catalog>::write(JSONWriter& writer, const Catalog& value) {
  writer.beginObject();
  writer.key("categories");
  writeArray(writer, value.categories());
  writer.key("items");
  writeArray(writer, value.items());
  writer.key("kind");
  JSONCoding<MediaKind>::write(writer, value.kind());
  writer.endObject();
}

Catalog JSONCoding<Catalog>::decode(element json) {
  const Fields fields(json, kCatalogKeys, "catalog");
  // The kind is read before the lists, so a catalogue with a bad kind fails before any item is
  // decoded.
  const MediaKind kind = JSONCoding<MediaKind>::decode(fields.required(0));
  auto items = readList<CatalogItem>(fields.required(1), fields.key(1));
  auto categories = readList<Category>(fields.required(2), fields.key(2));
  return Catalog(kind, std::move(items), std::move(categories));
}

// Three outcomes: a catalogue, nothing when `accepts` turned an item down, or an exception for
// malformed input. On long lists `accepts` is called from several threads at once, so it must
// tolerate that, and it must not be an empty function.
std::optional<Catalog> decodeCheckedCatalog(element json,
                                            const std::function<bool(const CatalogItem&)>& accepts) {
  const Fields fields(json, kCatalogKeys, "catalog");
  const MediaKind kind = JSONCoding<MediaKind>::decode(fields.required(0));
  // Can live on this stack frame because readItems returns only after its threads are done with
  // it.
  std::atomic<bool> refused = false;
  auto items = readItems(fields.required(1), fields.key(1), &accepts, &refused);
  // Has to come before `items` is used, since a stopped list is incomplete. Categories are not
  // looked at after a refusal, so an error in them goes unreported.
  if (refused.load()) return std::nullopt;
  auto categories = readList<Category>(fields.required(2), fields.key(2));
  return Catalog(kind, std::move(items), std::move(categories));
}

// Season

namespace {
constexpr std::array<std::string_view, 2> kSeasonKeys = {"number", "episodes"};
}

nlohmann::json JSONCoding<Season>::encode(const Season& value) {
  return {{"number", value.number}, {"episodes", writeList(value.episodes)}};
}

void JSONCoding<Season>::write(JSONWriter& writer, const Season& value) {
  writer.beginObject();
  writer.key("episodes");
  writeArray(writer, value.episodes);
  writer.key("number");
  writer.integer(value.number);
  writer.endObject();
}

Season JSONCoding<Season>::decode(element json) {
  const Fields fields(json, kSeasonKeys, "season");
  const std::int64_t number = readInteger(fields.required(0), fields.key(0));
  // Episodes are full catalogue items and follow the readItems path, so a season's list obeys the
  // same rules on order and failures.
  return {number, readList<CatalogItem>(fields.required(1), fields.key(1))};
}

// SeriesDetail

namespace {
constexpr std::array<std::string_view, 2> kSeriesDetailKeys = {"series", "seasons"};
}

nlohmann::json JSONCoding<SeriesDetail>::encode(const SeriesDetail& value) {
  return {{"series", JSONCoding<CatalogItem>::encode(value.series)},
          {"seasons", writeList(value.seasons)}};
}

void JSONCoding<SeriesDetail>::write(JSONWriter& writer, const SeriesDetail& value) {
  writer.beginObject();
  writer.key("seasons");
  writeArray(writer, value.seasons);
  writer.key("series");
  JSONCoding<CatalogItem>::write(writer, value.series);
  writer.endObject();
}

SeriesDetail JSONCoding<SeriesDetail>::decode(element json) {
  const Fields fields(json, kSeriesDetailKeys, "series detail");
  // The series is decoded before the seasons, so its failure is the one thrown when both are bad.
  CatalogItem series = JSONCoding<CatalogItem>::decode(fields.required(0));
  return {std::move(series), readList<Season>(fields.required(1), fields.key(1))};
}

// Programme

namespace {
constexpr std::array<std::string_view, 3> kProgrammeKeys = {"title", "startsAt", "endsAt"};
}

nlohmann::json JSONCoding<Programme>::encode(const Programme& value) {
  return {{"title", writeText(value.title)},
          {"startsAt", writeNumber(value.startsAt)},
          {"endsAt", writeNumber(value.endsAt)}};
}

// Times are plain numbers, so 1000 and 1000.5 are both accepted. Start and end are not compared:
// an entry whose end is not after its start still decodes, and isOnAir is then false for it at
// every instant.
Programme JSONCoding<Programme>::decode(element json) {
  const Fields fields(json, kProgrammeKeys, "programme");
  std::string title = readString(fields.required(0), fields.key(0));
  const Date startsAt = readDouble(fields.required(1), fields.key(1));
  const Date endsAt = readDouble(fields.required(2), fields.key(2));
  return {std::move(title), startsAt, endsAt};
}

// PersonalLibrary

namespace {
constexpr std::array<std::string_view, 2> kLibraryKeys = {"favorites", "watchedEpisodeKeys"};
}

nlohmann::json JSONCoding<PersonalLibrary>::encode(const PersonalLibrary& value) {
  nlohmann::json keys = nlohmann::json::array();
  // Written by hand because writeList goes through JSONCoding<T> for its elements, while these are
  // bare strings.
  for (const std::string& key : value.watchedEpisodeKeys) keys.push_back(writeText(key));
  return {{"favorites", writeList(value.favorites)}, {"watchedEpisodeKeys", std::move(keys)}};
}

PersonalLibrary JSONCoding<PersonalLibrary>::decode(element json) {
  const Fields fields(json, kLibraryKeys, "library");
  PersonalLibrary library;
  library.favorites = readList<CatalogItem>(fields.required(0), fields.key(0));
  for (element key : readArray(fields.required(1), fields.key(1))) {
    // Array elements have no name of their own, so a non-string among them is reported under the
    // list's key.
    library.watchedEpisodeKeys.insert(readString(key, fields.key(1)));
  }
  return library;
}

// ViewerProfile

namespace {
constexpr std::array<std::string_view, 2> kProfileKeys = {"id", "name"};
}

nlohmann::json JSONCoding<ViewerProfile>::encode(const ViewerProfile& value) {
  return {{"id", JSONCoding<UUID>::encode(value.id)}, {"name", writeText(value.name)}};
}

ViewerProfile JSONCoding<ViewerProfile>::decode(element json) {
  const Fields fields(json, kProfileKeys, "profile");
  const UUID id = JSONCoding<UUID>::decode(fields.required(0));
  return {id, readString(fields.required(1), fields.key(1))};
}

// AccountDetails

namespace {
// Positions are used as indices in decode: 0 to 4 are required and 5, canSetPassword, is optional.
constexpr std::array<std::string_view, 6> kDetailsKeys = {
    "firstName", "lastName", "email", "phone", "profiles", "canSetPassword"};
}

nlohmann::json JSONCoding<AccountDetails>::encode(const AccountDetails& value) {
  nlohmann::json out = {{"firstName", writeText(value.firstName)},
                        {"lastName", writeText(value.lastName)},
                        {"email", writeText(value.email)},
                        {"phone", writeText(value.phone)},
                        {"profiles", writeList(value.profiles)}};
  // The optional is tested, not the Boolean in it, so a stored false is written as false and only
  // an unset one is omitted.
  if (value.canSetPassword) out["canSetPassword"] = *value.canSetPassword;
  return out;
}

AccountDetails JSONCoding<AccountDetails>::decode(element json) {
  const Fields fields(json, kDetailsKeys, "account details");
  AccountDetails details;
  details.firstName = readString(fields.required(0), fields.key(0));
  details.lastName = readString(fields.required(1), fields.key(1));
  details.email = readString(fields.required(2), fields.key(2));
  details.phone = readString(fields.required(3), fields.key(3));
  details.profiles = readList<ViewerProfile>(fields.required(4), fields.key(4));
  // Absent or null leaves the member unset, which stays distinct from false. A present value of
  // another type, such as 1, still fails.
  if (const auto canSetPassword = fields.optional(5)) {
    details.canSetPassword = readBool(*canSetPassword, fields.key(5));
  }
  return details;
}

}  // namespace velmora
