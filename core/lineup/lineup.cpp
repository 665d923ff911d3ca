#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/lineup/lineup_internal.h"
#include "core/text/folding.h"

namespace velmora::LiveLineup {

namespace {

std::atomic<std::uint64_t> analysedNames{0};

struct TitledID {
  std::string_view id;
  std::string_view title;
};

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
  return "Tümü";
}

std::string countryTitle(std::string_view id) {
  for (const TitledID& row : kCountries) {
    if (row.id == id) return std::string(row.title);
  }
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
  // Never destroyed: worker threads may still look up while statics go away.
  static AnalysisCache* const cache = new AnalysisCache();
  return *cache;
}

namespace detail {

void appendMemoKey(std::string& out, const CatalogItem& item) {
  const bool hasSource = !item.sourceTitle.empty();
  const std::string& name = hasSource ? item.sourceTitle : item.title;
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, name.size());
  out.reserve(out.size() + 2 + static_cast<std::size_t>(end - digits) + name.size() +
              item.categoryName.size());
  out.push_back(hasSource ? '1' : '0');
  if (error == std::errc()) out.append(digits, end);
  out.push_back(':');
  out.append(name);
  out.append(item.categoryName);
}

// Describes and classifies, counting the run.
std::shared_ptr<const Analysis> analyse(const CatalogItem& item) {
  analysedNames.fetch_add(1, std::memory_order_relaxed);
  Description details = describe(item);
  LiveInfo info = classify(details, item);
  return std::make_shared<const Analysis>(Analysis{std::move(details), std::move(info)});
}
}  // namespace detail

std::shared_ptr<const Analysis> analysis(const CatalogItem& item) {
  const std::string key = memoKey(item);
  if (auto cached = analysisCache().object(key)) return cached;
  auto computed = detail::analyse(item);
  analysisCache().setObject(key, computed);
  return computed;
}

LiveInfo info(const CatalogItem& item) {
  return analysis(item)->info;
}

std::uint64_t analysedNameCount() {
  return analysedNames.load(std::memory_order_relaxed);
}

}  // namespace velmora::LiveLineup

namespace velmora {

namespace {

using simdjson::dom::element;

[[noreturn]] void fail(std::string_view what) {
  throw JSONDecodingError("JSON decoding: " + std::string(what));
}

simdjson::dom::object objectOf(element json, std::string_view what) {
  simdjson::dom::object object;
  if (json.get_object().get(object) != simdjson::SUCCESS) fail(std::string(what) + " object");
  return object;
}

// The member's last occurrence (a duplicated key reads as its last value).
std::optional<element> member(simdjson::dom::object object, std::string_view key) {
  std::optional<element> found;
  for (const auto& field : object) {
    if (field.key == key) found = field.value;
  }
  return found;
}

element required(simdjson::dom::object object, std::string_view key) {
  auto value = member(object, key);
  if (!value) fail(std::string(key) + " missing");
  return *value;
}

std::string stringOf(element json, std::string_view key) {
  std::string_view text;
  if (json.get_string().get(text) != simdjson::SUCCESS) fail(std::string(key) + " string");
  return std::string(text);
}

double numberOf(element json, std::string_view key) {
  if (json.is_bool()) fail(std::string(key) + " number");
  double value = 0;
  if (json.get_double().get(value) != simdjson::SUCCESS) {
    std::int64_t i = 0;
    std::uint64_t u = 0;
    if (json.get_int64().get(i) == simdjson::SUCCESS) {
      value = static_cast<double>(i);
    } else if (json.get_uint64().get(u) == simdjson::SUCCESS) {
      value = static_cast<double>(u);
    } else {
      fail(std::string(key) + " number");
    }
  }
  return value;
}

int integerOf(element json, std::string_view key) {
  std::int64_t value = 0;
  if (json.get_int64().get(value) != simdjson::SUCCESS) {
    double d = 0;
    if (json.is_bool() || json.get_double().get(d) != simdjson::SUCCESS || d != std::floor(d)) {
      fail(std::string(key) + " integer");
    }
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
      fail(std::string(key) + " integer range");
    }
    return static_cast<int>(d);
  }
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    fail(std::string(key) + " integer range");
  }
  return static_cast<int>(value);
}

}  // namespace

nlohmann::json JSONCoding<LiveInfo>::encode(const LiveInfo& value) {
  if (!std::isfinite(value.position)) throw JSONEncodingError("LiveInfo position not finite");
  return nlohmann::json{{"countryID", value.countryID},
                        {"categoryID", value.categoryID},
                        {"name", value.name},
                        {"position", value.position}};
}

LiveInfo JSONCoding<LiveInfo>::decode(element json) {
  const auto object = objectOf(json, "LiveInfo");
  LiveInfo info;
  info.countryID = stringOf(required(object, "countryID"), "countryID");
  info.categoryID = stringOf(required(object, "categoryID"), "categoryID");
  info.name = stringOf(required(object, "name"), "name");
  info.position = numberOf(required(object, "position"), "position");
  return info;
}

nlohmann::json JSONCoding<LiveLineup::Description>::encode(const LiveLineup::Description& value) {
  nlohmann::json json{{"name", value.name}, {"groupKey", value.groupKey}, {"score", value.score}};
  if (value.country) json["country"] = *value.country;
  return json;
}

LiveLineup::Description JSONCoding<LiveLineup::Description>::decode(element json) {
  const auto object = objectOf(json, "description");
  LiveLineup::Description description;
  description.name = stringOf(required(object, "name"), "name");
  description.groupKey = stringOf(required(object, "groupKey"), "groupKey");
  if (auto country = member(object, "country"); country && !country->is_null()) {
    description.country = stringOf(*country, "country");
  }
  simdjson::dom::array score;
  if (required(object, "score").get_array().get(score) != simdjson::SUCCESS) fail("score array");
  for (element value : score) description.score.push_back(integerOf(value, "score"));
  return description;
}

nlohmann::json JSONCoding<LiveLineup::Memo>::encode(const LiveLineup::Memo& value) {
  return nlohmann::json{{"details", encodeJSON(value.details)}, {"info", encodeJSON(value.info)}};
}

LiveLineup::Memo JSONCoding<LiveLineup::Memo>::decode(element json) {
  const auto object = objectOf(json, "memo");
  return LiveLineup::Memo{decodeJSON<LiveLineup::Description>(required(object, "details")),
                          decodeJSON<LiveInfo>(required(object, "info"))};
}

nlohmann::json JSONCoding<LiveLineup::MemoMap>::encode(const LiveLineup::MemoMap& value) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, memo] : value) json[key] = encodeJSON(memo);
  return json;
}

LiveLineup::MemoMap JSONCoding<LiveLineup::MemoMap>::decode(element json) {
  LiveLineup::MemoMap map;
  for (const auto& field : objectOf(json, "memo map")) {
    map.insert_or_assign(std::string(field.key), decodeJSON<LiveLineup::Memo>(field.value));
  }
  return map;
}

}  // namespace velmora
