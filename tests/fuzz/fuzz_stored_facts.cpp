// The reader of a stored line-up's channel facts, over a fixed list of six channels whose
// line-up is three of them. One input is a mode byte and the entry's value (the envelope
// around it is sound, so the value is what is read). Mode 0 takes the value as it is; mode 1
// first makes it the entry of this line-up (its source texts those of a real entry, its check
// made over whatever facts it holds) when it is an object, so that the facts' own rules are
// what decide. Checked:
//   - the reader throws nothing, whatever the bytes;
//   - facts it gives back are one per line-up item;
//   - written again for the same line-up and read back, they are the same facts.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/lineup/entry_print.h"
#include "core/lineup/stored_facts.h"
#include "core/storage/metadata_cache.h"
#include "fuzz_support.h"
#include "stored_entry_support.h"

using namespace velmora;
using namespace velmora::LiveLineup::detail;
namespace fs = std::filesystem;

namespace {

using fuzzing::kCallerLimit;
using fuzzing::kRewrittenScope;
constexpr std::string_view kScope = fuzzing::kEntryScope;
constexpr Date kNow = fuzzing::kEntryNow;
const FileIdentity& kMemo = fuzzing::kEntryMemo;

struct World {
  fs::path root;
  MetadataCache cache;
  std::vector<CatalogItem> lineup;
  std::vector<LiveInfo> facts;
  ProjectionSource source;
  nlohmann::json reference;  // the entry's value as the store writes it for this line-up
};

World& world() {
  static World* const made = [] {
    const fs::path root = fuzzing::temporaryRoot("velmora-fuzz-facts");
    auto* w = new World{root, MetadataCache(root / "metadata"), {}, {}, {}, {}};
    const std::vector<CatalogItem> given = fuzzing::givenChannels();
    w->lineup = {given[0], given[2], given[4]};
    w->lineup[0].title = "Kanal D";
    w->lineup[1].title = "TRT 1";
    w->lineup[2].title = "Show TV";
    // Two share a country and a category; one has a name other than its title.
    w->facts = {{"TR", "national", "Kanal D", 3},
                {"TR", "national", "TRT 1", 1},
                {"TR", "entertainment", "Show TV Türkiye", 2.5}};
    w->source = projectionSource(given, {"6"}, kMemo);
    w->source.memoSavedAt = kNow - 60;
    w->source.memoExpiresAt = kNow + 3'600;
    storeFacts(w->lineup, w->facts, w->source, w->cache, kScope, kCallerLimit, kNow);
    w->reference = fuzzing::storedValue(w->cache, kScope, kFactsCacheKey);
    if (!w->reference.is_object()) std::abort();
    return w;
  }();
  return *made;
}

void writeEntry(std::string_view value) {
  fuzzing::writeStoredValue(world().cache, kFactsCacheKey, value);
}

// The check the store makes over the facts `value` holds, when its members have the types and
// lengths the check is made over.
std::optional<std::string> checkOver(const nlohmann::json& value) {
  static const nlohmann::json kAbsent;
  const auto member = [&value](const char* key) -> const nlohmann::json& {
    const auto found = value.find(key);
    return found == value.end() ? kAbsent : *found;
  };
  const auto& countries = member("countries");
  const auto& categories = member("categories");
  const auto& country = member("country");
  const auto& category = member("category");
  const auto& position = member("position");
  const auto& name = member("name");
  for (const auto* list : {&countries, &categories, &country, &category, &position, &name}) {
    if (!list->is_array()) return std::nullopt;
  }
  const std::size_t n = country.size();
  if (category.size() != n || position.size() != n || name.size() != n) return std::nullopt;
  Print print;
  for (const auto* table : {&countries, &categories}) {
    print.word(table->size());
    for (const auto& text : *table) {
      if (!text.is_string()) return std::nullopt;
      print.text(text.get_ref<const std::string&>());
    }
  }
  const auto isIndex = [](const nlohmann::json& index) {
    return index.is_number_integer() && index.get<std::int64_t>() >= 0 &&
           index.get<std::int64_t>() <= 0xFFFFFFFE;
  };
  print.word(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!isIndex(country[i]) || !isIndex(category[i]) || !position[i].is_number() ||
        !(name[i].is_null() || name[i].is_string())) {
      return std::nullopt;
    }
    print.word(country[i].get<std::uint64_t>());
    print.word(category[i].get<std::uint64_t>());
    print.word(std::bit_cast<std::uint64_t>(position[i].get<double>()));
    print.word(name[i].is_string());
    if (name[i].is_string()) print.text(name[i].get_ref<const std::string&>());
  }
  return hex(print.value()[0]);
}

// The value as the entry of this line-up: the source texts of the real one, the check over
// the facts it holds.
std::string sealed(std::string_view input) {
  const World& w = world();
  nlohmann::json value = nlohmann::json::parse(input, nullptr, false);
  if (!value.is_object()) return std::string(input);
  for (const char* key : {"items", "lineup", "memo", "rules"}) value[key] = w.reference[key];
  // Texts the fuzzer made need not be UTF-8: the check is made over them as the reader meets
  // them, replaced.
  value =
      nlohmann::json::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (const std::optional<std::string> check = checkOver(value)) value["check"] = *check;
  return value.dump();
}

std::optional<std::vector<LiveInfo>> read(std::string_view scope) {
  const World& w = world();
  return readStoredFacts(w.lineup, w.source.items, kMemo, w.cache, scope, kCallerLimit, kNow);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const World& w = world();
  const std::optional<std::vector<LiveInfo>> stored = read(kScope);
  FUZZ_CHECK(stored.has_value() && *stored == w.facts);  // the real entry reads back
  FUZZ_CHECK(checkOver(w.reference) == w.reference["check"].get<std::string>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = fuzzing::bytesOf(data + 1, size - 1);
  writeEntry((data[0] & 1) != 0 ? sealed(input) : std::string(input));
  std::optional<std::vector<LiveInfo>> facts;
  try {
    facts = read(kScope);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "reader threw: %s\n", error.what());
    fuzzing::failed(__FILE__, __LINE__, "the reader threw");
  }
  if (!facts) return 0;
  const World& w = world();
  FUZZ_CHECK(facts->size() == w.lineup.size());

  fs::remove(w.cache.entryPath(kRewrittenScope, kFactsCacheKey));
  storeFacts(w.lineup, *facts, w.source, w.cache, kRewrittenScope, kCallerLimit, kNow);
  const std::optional<std::vector<LiveInfo>> again = read(kRewrittenScope);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *facts);
  return 0;
}
