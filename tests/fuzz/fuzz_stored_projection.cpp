// The stored line-up projection's reader, over a fixed list of six channels. One input is a
// mode byte and the entry's value (the envelope around it is sound, so the value is what is
// read). Mode 0 takes the value as it is; mode 1 first makes it the entry of this list (its
// source texts those of a real entry, its check made over whatever line-up it holds) when it
// is an object, so that the line-up's own rules are what decide. Checked:
//   - the reader throws nothing, whatever the bytes;
//   - a line-up it gives back holds given items under their own ids, changed only in their
//     titles, each id once; its categories are the given ones its items use; every id maps
//     to one of its items, each of those to itself;
//   - written again for the same list and read back, it is the same projection.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/lineup/stored_projection.h"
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
  Catalog given;
  std::vector<Category> categories;
  std::unordered_set<std::string> excluded;
  ProjectionSource source;
  nlohmann::json reference;  // the entry's value as the store writes it for this list
};

World& world() {
  static World* const made = [] {
    const fs::path root = fuzzing::temporaryRoot("velmora-fuzz-projection");
    auto* w = new World{root, MetadataCache(root / "metadata"), {}, {}, {}, {}, {}};
    std::vector<CatalogItem> items = fuzzing::givenChannels();
    w->categories = {{"10", "Ulusal"}, {"20", "Devlet"}, {"30", "Eğlence"}, {"40", "Boş"}};
    w->given = Catalog(MediaKind::live, items, w->categories);
    w->excluded = {"6"};
    w->source = projectionSource(items, w->excluded, kMemo);
    w->source.memoSavedAt = kNow - 60;
    w->source.memoExpiresAt = kNow + 3'600;
    // A line-up of three groups, written as the store writes one.
    const LiveProjection sample(
        Catalog(MediaKind::live, {items[0], items[2], items[4]}, {w->categories[0]}),
        LiveProjection::IDMap{{"1", "1"}, {"2", "1"}, {"3", "3"}, {"4", "3"}, {"5", "5"}},
        LiveProjection::Originals(w->given));
    storeProjection(sample, w->given, w->source, w->cache, kScope, kCallerLimit, kNow);
    w->reference = fuzzing::storedValue(w->cache, kScope, kProjectionCacheKey);
    if (!w->reference.is_object()) std::abort();
    return w;
  }();
  return *made;
}

void writeEntry(std::string_view value) {
  fuzzing::writeStoredValue(world().cache, kProjectionCacheKey, value);
}

// The value as the entry of this list: the source texts of the real one, the check over the
// line-up it holds (when its members have the types the check is made over).
std::string sealed(std::string_view input) {
  const World& w = world();
  nlohmann::json value = nlohmann::json::parse(input, nullptr, false);
  if (!value.is_object()) return std::string(input);
  for (const char* key : {"items", "memo", "rules", "excluded"}) value[key] = w.reference[key];
  std::vector<std::uint32_t> lineup;
  std::vector<std::string> names;
  std::vector<std::int64_t> canonical;
  const auto& l = value["lineup"];
  const auto& n = value["names"];
  const auto& c = value["canonical"];
  if (!l.is_array() || !n.is_array() || !c.is_array()) return value.dump();
  for (const auto& index : l) {
    if (!index.is_number_integer() || index.get<std::int64_t>() < 0 ||
        index.get<std::int64_t>() > 0xFFFFFFFE) {
      return value.dump();
    }
    lineup.push_back(index.get<std::uint32_t>());
  }
  for (const auto& name : n) {
    if (!name.is_string()) return value.dump();
    names.push_back(name.get<std::string>());
  }
  for (const auto& position : c) {
    if (!position.is_number_integer()) return value.dump();
    canonical.push_back(position.get<std::int64_t>());
  }
  char check[17];
  std::snprintf(check, sizeof check, "%016" PRIx64, contentCheck(lineup, names, canonical));
  value["check"] = check;
  // Names the fuzzer made need not be UTF-8; the reader then meets them as replaced.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<LiveProjection> read(std::string_view scope) {
  const World& w = world();
  return readStoredProjection(w.given, w.categories, w.excluded, kMemo, w.cache, scope,
                              kCallerLimit, kNow);
}

void checkShape(const LiveProjection& projection) {
  const World& w = world();
  const std::vector<CatalogItem>& given = w.given.items();
  const Catalog& catalog = projection.catalog();
  FUZZ_CHECK(catalog.kind() == MediaKind::live);
  std::set<std::string> ids;
  std::set<std::string> used;
  for (const CatalogItem& item : catalog.items()) {
    FUZZ_CHECK(ids.insert(item.id).second);
    const auto original = std::find_if(given.begin(), given.end(),
                                       [&](const CatalogItem& g) { return g.id == item.id; });
    FUZZ_CHECK(original != given.end());
    CatalogItem retitled = *original;
    retitled.title = item.title;
    FUZZ_CHECK(retitled == item);
    used.insert(item.categoryID);
  }
  std::vector<Category> expected;
  for (const Category& category : w.categories) {
    if (used.contains(category.id)) expected.push_back(category);
  }
  FUZZ_CHECK(catalog.categories() == expected);
  for (const auto& entry : projection.canonicalByID()) {
    FUZZ_CHECK(std::any_of(given.begin(), given.end(),
                           [&](const CatalogItem& g) { return g.id == entry.first; }));
    FUZZ_CHECK(ids.contains(entry.second));
  }
  for (const std::string& id : ids) {
    const auto self = projection.canonicalByID().find(id);
    FUZZ_CHECK(self != projection.canonicalByID().end() && self->second == id);
  }
  FUZZ_CHECK(projection.originals().size() == given.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world();
  FUZZ_CHECK(read(kScope).has_value());  // the real entry reads back
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = fuzzing::bytesOf(data + 1, size - 1);
  writeEntry((data[0] & 1) != 0 ? sealed(input) : std::string(input));
  std::optional<LiveProjection> projection;
  try {
    projection = read(kScope);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "reader threw: %s\n", error.what());
    fuzzing::failed(__FILE__, __LINE__, "the reader threw");
  }
  if (!projection) return 0;
  checkShape(*projection);

  const World& w = world();
  fs::remove(w.cache.entryPath(kRewrittenScope, kProjectionCacheKey));
  storeProjection(*projection, w.given, w.source, w.cache, kRewrittenScope, kCallerLimit, kNow);
  const std::optional<LiveProjection> again = read(kRewrittenScope);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == *projection);
  return 0;
}
