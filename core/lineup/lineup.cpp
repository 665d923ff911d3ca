/*
 * Gives titles for category and country ids, builds the key that identifies an item's analysis,
 * serves analyses through one shared cache, and converts them to and from JSON. A request turns
 * the item into a key and asks the cache; on a miss the item is described, classified from that
 * description, and the result stored. The JSON part has tree encoders, a streaming writer for memo
 * maps, and decoders that throw on a missing or mistyped member. Tree and streamed forms spell out
 * the same members separately, so a change to one has to be made in the other and in the decoder.
 */
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

#include "core/lineup/lineup_internal.h"
#include "core/lineup/lineup_json.h"
#include "core/text/folding.h"
#include "core/text/unicode.h"

namespace velmora::LiveLineup {

namespace {

// Counts runs of analyse, not cache hits. It publishes no other data between threads, so relaxed
// ordering is enough.
std::atomic<std::uint64_t> analysedNames{0};

struct TitledID {
  std::string_view id;
  std::string_view title;
};

// Row order is visible outside: categoryIDs() returns the ids in exactly this sequence.
constexpr TitledID kCategories[] = {
    {"national", "Ulusal"},      {"news", "Haber"},  {"sports", "Spor"}, {"kids", "Çocuk"},
    {"documentary", "Belgesel"}, {"music", "Müzik"}, {"local", "Yerel"}, {"themed", "7/24"},
    {"radio", "Radyo"},          {"adult", "+18"},
};

constexpr TitledID kCountries[] = {
    {"tr", "Türkiye"},    {"de", "Almanya"},     {"fr", "Fransa"},
    {"gb", "İngiltere"},  {"us", "ABD"},         {"it", "İtalya"},
    {"es", "İspanya"},    {"pt", "Portekiz"},    {"bg", "Bulgaristan"},
    {"gr", "Yunanistan"}, {"se", "İsveç"},       {"dk", "Danimarka"},
    {"ru", "Rusya"},      {"br", "Brezilya"},    {"latam", "Latin Amerika"},
    {"arabic", "Arapça"}, {"kurdish", "Kürtçe"}, {"other", "Diğer"},
};

template <std::size_t N>
std::vector<std::string> ids(const TitledID (&rows)[N]) {
  std::vector<std::string> out;
  for (const TitledID& row : rows) out.emplace_back(row.id);
  return out;
}

}  // namespace

const std::vector<std::string>& countries() {
  // Built on the first call, which C++ makes thread-safe; later calls return the same vector, so
  // the reference stays usable without a copy.
  static const std::vector<std::string> list = ids(kCountries);
  return list;
}

const std::vector<std::string>& categoryIDs() {
  static const std::vector<std::string> list = ids(kCategories);
  return list;
}

std::string categoryTitle(std::string_view id) {
  for (const TitledID& row : kCategories) {
    if (row.id == id) return std::string(row.title);
  }
  // An unknown or empty id is not an error; it gets this title, which no row of the table carries.
  return "Tümü";
}

std::string countryTitle(std::string_view id) {
  for (const TitledID& row : kCountries) {
    if (row.id == id) return std::string(row.title);
  }
  // An unknown id becomes indistinguishable from the "other" row, whose title is the same.
  return "Diğer";
}

std::string search(std::string_view text) {
  return foldedKey(foldSmallCapitals(text));
}

std::string memoKey(const CatalogItem& item) {
  std::string key;
  detail::appendMemoKey(key, item);
  return key;
}

AnalysisCache& analysisCache() {
  // Runs on every access, not only the first, and before the cache is handed out.
  detail::awaitLearning();
  // Never destroyed: worker threads may still look up while statics go away.
  static AnalysisCache* const cache = new AnalysisCache();
  return *cache;
}

namespace detail {

namespace {

// The normalisation quick check: a text whose scalars all have combining class 0 and NFC_QC=Yes
// is in NFC. Every scalar below U+0300 has both, so most names are decided byte by byte; the
// others take two property look-ups per scalar above it. False means "ask the normaliser".
bool passesQuickCheck(std::string_view utf8) noexcept {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  // The usual case in one pass that the compiler vectorises.
  std::uint8_t top = 0;
  for (int32_t i = 0; i < length; ++i) top = std::max(top, bytes[i]);
  // 0xCC is the lead byte of U+0300, and trail bytes stop at 0xBF, so a smaller maximum proves
  // that no scalar reaches U+0300. "Çocuk" peaks at 0xC3 and is settled here without asking ICU.
  if (top < 0xCC) return true;
  int32_t i = 0;
  while (i < length) {
    // ASCII, the lead bytes of U+0080...U+02FF and their trail bytes.
    if (bytes[i] < 0xCC) {
      ++i;
      continue;
    }
    UChar32 c;
    // Moves i past the whole sequence and makes c negative when it is ill-formed.
    U8_NEXT(bytes, i, length, c);
    // A "maybe" from the property also ends here. For example, "e" followed by U+0301 fails
    // because the accent has a non-zero combining class, and the normaliser then decides.
    if (c < 0 || u_getCombiningClass(c) != 0 ||
        u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) != UNORM_YES) {
      return false;
    }
  }
  return true;
}

// Whether NFC leaves the text as it is, decided without a copy. Ill-formed text is left as
// received: it has no canonical equivalents.
bool isCanonical(std::string_view utf8) {
  // The size test has to come first: it keeps the int32_t casts, here and in passesQuickCheck,
  // within range. A text that long counts as canonical and is used as received.
  if (utf8.size() >= static_cast<std::size_t>(INT32_MAX) || passesQuickCheck(utf8)) return true;
  if (!text::isValidUTF8(utf8)) return true;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // If ICU cannot supply its normaliser, the text passes as canonical, so key building goes on
  // with the raw bytes instead of failing.
  if (U_FAILURE(status) || nfc == nullptr) return true;
  const bool normalized = nfc->isNormalizedUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())), status);
  return U_FAILURE(status) || normalized;
}

}  // namespace

void appendMemoKey(std::string& out, const CatalogItem& item) {
  const bool hasSource = !item.sourceTitle.empty();
  // Two spellings of one text (precomposed or decomposed marks) are one text, so they make one
  // key: the key is built from the NFC forms. Most names already are in NFC and serve as they
  // stand; only the others are copied.
  std::string_view name = hasSource ? item.sourceTitle : item.title;
  std::string_view category = item.categoryName;
  // These own the composed bytes that the views may point at after the next lines, so they have to
  // live until the final appends.
  std::string composedName;
  std::string composedCategory;
  if (!isCanonical(name)) name = composedName = text::nfc(name);
  if (!isCanonical(category)) category = composedCategory = text::nfc(category);
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, name.size());
  // Room for exactly the flag, the colon, the digits, the name and the category, on top of what
  // the caller already has in the buffer.
  out.reserve(out.size() + 2 + static_cast<std::size_t>(end - digits) + name.size() +
              category.size());
  // The flag keeps a source title apart from an equal display title, and the byte length marks
  // where the name ends. Source title "TRT 1" in category "Ulusal" gives "15:TRT 1Ulusal". Without
  // the length, name "ab" with category "c" and name "a" with category "bc" would share a key;
  // with it they differ as "02:abc" and "01:abc".
  out.push_back(hasSource ? '1' : '0');
  if (error == std::errc()) out.append(digits, end);
  out.push_back(':');
  out.append(name);
  out.append(category);
}

// Describes and classifies, counting the run.
std::shared_ptr<const Analysis> analyse(const CatalogItem& item) {
  analysedNames.fetch_add(1, std::memory_order_relaxed);
  // Order matters: classify reads the description, which is moved into the result only afterwards.
  Description details = describe(item);
  LiveInfo info = classify(details, item);
  return std::make_shared<const Analysis>(Analysis{std::move(details), std::move(info)});
}
}  // namespace detail

std::shared_ptr<const Analysis> analysis(const CatalogItem& item) {
  const std::string key = memoKey(item);
  // No lock spans the look-up and the store, so two threads missing the same key may both analyse
  // it, each counting a run and returning its own object. Compare contents, not pointers.
  if (auto cached = analysisCache().object(key)) return cached;
  auto computed = detail::analyse(item);
  analysisCache().setObject(key, computed);
  return computed;
}

LiveInfo info(const CatalogItem& item) {
  // The temporary shared pointer keeps the analysis alive until its info has been copied out.
  return analysis(item)->info;
}

std::uint64_t analysedNameCount() {
  return analysedNames.load(std::memory_order_relaxed);
}

}  // namespace velmora::LiveLineup

namespace velmora {

namespace {

using simdjson::dom::element;

using LiveLineup::detail::decodingFailure;
using LiveLineup::detail::jsonInteger;
using LiveLineup::detail::jsonMember;
using LiveLineup::detail::jsonNumber;
using LiveLineup::detail::jsonObjectOf;
using LiveLineup::detail::jsonRequired;

// Copies the text, because the view points into memory owned by the simdjson parser.
std::string stringOf(element json, std::string_view key) {
  return std::string(LiveLineup::detail::jsonText(json, key));
}

}  // namespace

nlohmann::json JSONCoding<LiveInfo>::encode(const LiveInfo& value) {
  // JSON has no form for NaN or infinity. nlohmann would dump null, which the decoder rejects as a
  // number, so the failure is raised while writing.
  if (!std::isfinite(value.position)) throw JSONEncodingError("LiveInfo position not finite");
  return nlohmann::json{{"countryID", value.countryID},
                        {"categoryID", value.categoryID},
                        {"name", value.name},
                        {"position", value.position}};
}

LiveInfo JSONCoding<LiveInfo>::decode(element json) {
  const auto object = jsonObjectOf(json, "LiveInfo");
  LiveInfo info;
  info.countryID = stringOf(jsonRequired(object, "countryID"), "countryID");
  info.categoryID = stringOf(jsonRequired(object, "categoryID"), "categoryID");
  info.name = stringOf(jsonRequired(object, "name"), "name");
  info.position = jsonNumber(jsonRequired(object, "position"), "position");
  return info;
}

nlohmann::json JSONCoding<LiveLineup::Description>::encode(const LiveLineup::Description& value) {
  nlohmann::json json{{"name", value.name}, {"groupKey", value.groupKey}, {"score", value.score}};
  // Without a country the member is left out altogether, not written as null.
  if (value.country) json["country"] = *value.country;
  return json;
}

LiveLineup::Description JSONCoding<LiveLineup::Description>::decode(element json) {
  const auto object = jsonObjectOf(json, "description");
  LiveLineup::Description description;
  description.name = stringOf(jsonRequired(object, "name"), "name");
  description.groupKey = stringOf(jsonRequired(object, "groupKey"), "groupKey");
  // A missing member and an explicit null both leave the country unset; any other value that is
  // not a string fails the decoding.
  if (auto country = jsonMember(object, "country"); country && !country->is_null()) {
    description.country = stringOf(*country, "country");
  }
  simdjson::dom::array score;
  if (jsonRequired(object, "score").get_array().get(score) != simdjson::SUCCESS)
    decodingFailure("score array");
  // Keeps the array's order. An element written 2.0 reads as 2, while 2.5 or a value outside int
  // fails the whole description.
  for (element value : score) description.score.push_back(jsonInteger(value, "score"));
  return description;
}

nlohmann::json JSONCoding<LiveLineup::Memo>::encode(const LiveLineup::Memo& value) {
  return nlohmann::json{{"details", encodeJSON(value.details)}, {"info", encodeJSON(value.info)}};
}

LiveLineup::Memo JSONCoding<LiveLineup::Memo>::decode(element json) {
  const auto object = jsonObjectOf(json, "memo");
  return LiveLineup::Memo{decodeJSON<LiveLineup::Description>(jsonRequired(object, "details")),
                          decodeJSON<LiveInfo>(jsonRequired(object, "info"))};
}

nlohmann::json JSONCoding<LiveLineup::MemoMap>::encode(const LiveLineup::MemoMap& value) {
  // Starts as an explicit object so that an empty map encodes as {}; a default-constructed value
  // would be null, which decode refuses.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, memo] : value) json[key] = encodeJSON(memo);
  return json;
}

void JSONCoding<LiveLineup::MemoMap>::write(JSONWriter& writer, const LiveLineup::MemoMap& value) {
  // A std::map is in byte order already, as nlohmann's objects are.
  writer.beginObject();
  for (const auto& [key, memo] : value) {
    writer.key(key);
    LiveLineup::detail::writeMemoMember(writer, memo.details, memo.info);
  }
  writer.endObject();
}

void LiveLineup::detail::writeMemoMember(JSONWriter& writer, const Description& details,
                                         const LiveInfo& info) {
  // Checked before this member's first brace, but the map writer has already opened its object and
  // written the key, so after a throw the output is incomplete and has to be discarded.
  if (!std::isfinite(info.position)) throw JSONEncodingError("LiveInfo position not finite");
  // Members in byte order, as nlohmann's objects keep them.
  writer.beginObject();
  writer.key("details");
  writer.beginObject();
  if (details.country) {
    writer.key("country");
    writer.string(*details.country);
  }
  writer.key("groupKey");
  writer.string(details.groupKey);
  writer.key("name");
  writer.string(details.name);
  writer.key("score");
  writer.beginArray();
  for (const int score : details.score) writer.integer(score);
  writer.endArray();
  writer.endObject();
  writer.key("info");
  writer.beginObject();
  // "categoryID" sorts before "countryID" at the second letter. The decoder takes members in any
  // order, but swapping them here would change the bytes from those of the tree encoder.
  writer.key("categoryID");
  writer.string(info.categoryID);
  writer.key("countryID");
  writer.string(info.countryID);
  writer.key("name");
  writer.string(info.name);
  writer.key("position");
  writer.number(info.position);
  writer.endObject();
  writer.endObject();
}

LiveLineup::MemoMap JSONCoding<LiveLineup::MemoMap>::decode(element json) {
  LiveLineup::MemoMap map;
  for (const auto& field : jsonObjectOf(json, "memo map")) {
    // A repeated key keeps its last memo, yet each occurrence is decoded, so a malformed earlier
    // one still fails the whole map.
    map.insert_or_assign(std::string(field.key), decodeJSON<LiveLineup::Memo>(field.value));
  }
  return map;
}

}  // namespace velmora
