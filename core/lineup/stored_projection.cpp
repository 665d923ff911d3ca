#include "core/lineup/stored_projection.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <future>
#include <unordered_map>
#include <utility>

#include "core/async/parallel_for.h"
#include "core/json/json_readers.h"
#include "core/lineup/entry_print.h"
#include "core/lineup/lineup_internal.h"
#include "core/lineup/lineup_json.h"
#include "core/storage/metadata_cache.h"

namespace velmora::LiveLineup::detail {

namespace {

// The fields a projection reads of an item: the texts of its memo key and its description
// (source title, title, category name), its id (choice and order within a group) and its
// category id (the categories the line-up keeps). The rest of a canonical item is copied from
// the given list when the projection is read back, so it needs no print.
void addItem(Print& print, const CatalogItem& item) {
  for (const std::string* text :
       {&item.id, &item.title, &item.sourceTitle, &item.categoryName, &item.categoryID}) {
    print.text(*text);
  }
  print.word(static_cast<std::uint64_t>(item.kind));
}

}  // namespace

std::uint64_t contentCheck(const std::vector<std::uint32_t>& lineup,
                           const std::vector<std::string>& names,
                           const std::vector<std::int64_t>& canonical) {
  Print print;
  print.word(lineup.size());
  for (const std::uint32_t index : lineup) print.word(index);
  for (const std::string& name : names) print.text(name);
  print.word(canonical.size());
  for (const std::int64_t position : canonical) print.word(static_cast<std::uint64_t>(position));
  return print.value()[0];
}

ItemsPrint itemsPrint(const std::vector<CatalogItem>& items) {
  // Fixed chunks, each printed on its own and then folded in order: the same list gives the
  // same print on any number of cores.
  constexpr std::size_t kChunk = 64;
  const std::size_t chunks = (items.size() + kChunk - 1) / kChunk;
  std::vector<std::array<std::uint64_t, 2>> parts(chunks);
  parallelFor(chunks, [&](std::size_t c) {
    Print print;
    const std::size_t end = std::min(items.size(), (c + 1) * kChunk);
    for (std::size_t i = c * kChunk; i < end; ++i) addItem(print, items[i]);
    parts[c] = print.value();
  });
  Print whole;
  whole.word(items.size());
  for (const auto& part : parts) {
    whole.word(part[0]);
    whole.word(part[1]);
  }
  return ItemsPrint{items.size(), whole.value()};
}

ProjectionSource projectionSource(const std::vector<CatalogItem>& items,
                                  const std::unordered_set<std::string>& excluded,
                                  const FileIdentity& memo) {
  ProjectionSource source;
  source.items = itemsPrint(items);
  source.excluded.assign(excluded.begin(), excluded.end());
  std::sort(source.excluded.begin(), source.excluded.end());
  source.memo = memo;
  source.rules = std::string(kMemoCacheKey);
  return source;
}

namespace {

// The entry as read: its source in the texts it was written with, and the line-up.
struct StoredProjection {
  std::string items;  // count and print
  std::vector<std::string> excluded;
  std::string memo;
  Date memoSavedAt = 0;
  Date memoExpiresAt = 0;
  std::string rules;
  std::vector<std::uint32_t> lineup;    // each canonical item's index in the given list
  std::vector<std::string> names;       // each canonical item's display name
  std::vector<std::int64_t> canonical;  // each given item's line-up position, or -1
  std::string check;
};

// The entry to write, pointing into the projection.
struct ProjectionToStore {
  const ProjectionSource* source = nullptr;
  std::vector<std::uint32_t> lineup;
  std::vector<std::string> names;
  std::vector<std::int64_t> canonical;
};

}  // namespace

}  // namespace velmora::LiveLineup::detail

namespace velmora {

template <>
struct JSONCoding<LiveLineup::detail::ProjectionToStore> {
  // Members in byte order of their keys, as every stored form here.
  static void write(JSONWriter& writer, const LiveLineup::detail::ProjectionToStore& value) {
    using namespace LiveLineup::detail;
    writer.beginObject();
    writer.key("canonical");
    writer.beginArray();
    for (const std::int64_t position : value.canonical) writer.integer(position);
    writer.endArray();
    writer.key("check");
    writer.string(hex(contentCheck(value.lineup, value.names, value.canonical)));
    writer.key("excluded");
    writer.beginArray();
    for (const std::string& id : value.source->excluded) writer.string(id);
    writer.endArray();
    writer.key("items");
    writer.string(itemsText(value.source->items));
    writer.key("lineup");
    writer.beginArray();
    for (const std::uint32_t index : value.lineup) writer.integer(index);
    writer.endArray();
    writer.key("memo");
    writer.string(identityText(value.source->memo));
    writer.key("memoExpiresAt");
    writer.number(value.source->memoExpiresAt);
    writer.key("memoSavedAt");
    writer.number(value.source->memoSavedAt);
    writer.key("names");
    writer.beginArray();
    for (const std::string& name : value.names) writer.string(name);
    writer.endArray();
    writer.key("rules");
    writer.string(value.source->rules);
    writer.endObject();
  }
};

template <>
struct JSONCoding<LiveLineup::detail::StoredProjection> {
  static LiveLineup::detail::StoredProjection decode(simdjson::dom::element json) {
    using namespace LiveLineup::detail;
    // Every member is required; others are ignored, a repeated one reads as its last.
    static constexpr std::array<std::string_view, 10> kMembers = {
        "canonical", "check",         "excluded",    "items", "lineup",
        "memo",      "memoExpiresAt", "memoSavedAt", "names", "rules"};
    const auto integer = [](simdjson::dom::element value) {
      std::int64_t number = 0;
      if (value.get_int64().get(number) != simdjson::SUCCESS) decodingFailure("integer");
      return number;
    };
    const auto index = [&integer](simdjson::dom::element value) {
      const std::int64_t number = integer(value);
      if (number < 0 || number > 0xFFFFFFFE) decodingFailure("lineup range");
      return static_cast<std::uint32_t>(number);
    };
    const auto text = [](simdjson::dom::element value) {
      return std::string(jsonText(value, "text"));
    };
    StoredProjection out;
    const auto member = [&](std::string_view key, simdjson::dom::element value) {
      if (key == "canonical") {
        readList(value, key, out.canonical, integer);
      } else if (key == "check") {
        out.check = text(value);
      } else if (key == "excluded") {
        readList(value, key, out.excluded, text);
      } else if (key == "items") {
        out.items = text(value);
      } else if (key == "lineup") {
        readList(value, key, out.lineup, index);
      } else if (key == "memo") {
        out.memo = text(value);
      } else if (key == "memoExpiresAt") {
        out.memoExpiresAt = jsonNumber(value, key);
      } else if (key == "memoSavedAt") {
        out.memoSavedAt = jsonNumber(value, key);
      } else if (key == "names") {
        readList(value, key, out.names, text);
      } else {
        out.rules = text(value);
      }
    };
    readRequiredMembers(json, "stored projection", kMembers, member);
    return out;
  }
};

}  // namespace velmora

namespace velmora::LiveLineup::detail {

std::optional<LiveProjection> readStoredProjection(
    const Catalog& given, const std::vector<Category>& categories,
    const std::unordered_set<std::string>& excluded, const FileIdentity& memo,
    const MetadataCache& cache, std::string_view scope, Date expiresAt, Date now,
    ItemsPrint* givenPrint) {
  const std::vector<CatalogItem>& items = given.items();
  // The print of the items is made while the entry is read.
  std::future<ItemsPrint> print =
      std::async(items.size() >= 4096 ? std::launch::async : std::launch::deferred,
                 [&items] { return itemsPrint(items); });
  ProjectionSource source = projectionSource({}, excluded, memo);
  auto hit = cache.read<StoredProjection>(scope, kProjectionCacheKey, expiresAt, now);
  source.items = print.get();
  if (givenPrint) *givenPrint = source.items;
  if (!hit) return std::nullopt;
  StoredProjection& stored = hit->value;
  if (stored.rules != source.rules || stored.memo != identityText(source.memo) ||
      stored.items != itemsText(source.items) || stored.excluded != source.excluded) {
    return std::nullopt;
  }
  if (!memoEnvelopeHolds(stored.memoSavedAt, stored.memoExpiresAt, now)) return std::nullopt;
  const std::size_t count = stored.lineup.size();
  if (stored.canonical.size() != items.size() || stored.names.size() != count ||
      stored.check != hex(contentCheck(stored.lineup, stored.names, stored.canonical))) {
    return std::nullopt;
  }
  // Every canonical item is a given item that maps to itself; every mapped item maps to one.
  for (std::size_t k = 0; k < count; ++k) {
    if (stored.lineup[k] >= items.size() ||
        stored.canonical[stored.lineup[k]] != static_cast<std::int64_t>(k)) {
      return std::nullopt;
    }
  }
  for (const std::int64_t position : stored.canonical) {
    if (position < -1 || position >= static_cast<std::int64_t>(count)) return std::nullopt;
  }

  // The canonical items here; then the index of the given items and the id map on threads of
  // their own, on past the return (the line-up is what a start waits for; `originals()` and
  // `canonicalByID()` wait for theirs). Started after the copy, so they do not take its cores.
  std::vector<CatalogItem> lineup = hugePageList<CatalogItem>(count);
  parallelFor(count, [&](std::size_t k) {
    lineup[k] = CatalogItem::retitled(items[stored.lineup[k]], std::move(stored.names[k]));
  });
  const bool longList = items.size() >= 4096;
  std::shared_future<LiveProjection::Originals> originals =
      detail::madeBeside(longList, [given] { return LiveProjection::Originals(given); });
  auto mapIDs = [given, lineup = stored.lineup, canonical = std::move(stored.canonical)] {
    const std::vector<CatalogItem>& items = given.items();
    LiveProjection::IDMap canonicalByID;
    canonicalByID.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (canonical[i] < 0) continue;
      canonicalByID.try_emplace(items[i].id,
                                items[lineup[static_cast<std::size_t>(canonical[i])]].id);
    }
    return canonicalByID;
  };
  std::shared_future<LiveProjection::IDMap> canonicalByID = detail::madeBeside(longList, mapIDs);
  std::unordered_set<std::string_view> usedCategories;
  for (const CatalogItem& item : lineup) usedCategories.insert(item.categoryID);
  std::vector<Category> used;
  for (const Category& category : categories) {
    if (usedCategories.contains(category.id)) used.push_back(category);
  }
  return LiveProjection(Catalog(MediaKind::live, std::move(lineup), std::move(used)),
                        std::move(canonicalByID), std::move(originals));
}

void storeProjection(const LiveProjection& projection, const Catalog& given,
                     const ProjectionSource& source, const MetadataCache& cache,
                     std::string_view scope, Date expiresAt, Date now) {
  const std::vector<CatalogItem>& items = given.items();
  if (items.empty()) return;
  const std::vector<CatalogItem>& lineup = projection.catalog().items();
  std::unordered_map<std::string_view, std::uint32_t> givenIndex;
  givenIndex.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!givenIndex.try_emplace(items[i].id, static_cast<std::uint32_t>(i)).second) return;
  }
  ProjectionToStore value;
  value.source = &source;
  value.lineup.reserve(lineup.size());
  value.names.reserve(lineup.size());
  std::unordered_map<std::string_view, std::int64_t> position;
  position.reserve(lineup.size());
  for (std::size_t k = 0; k < lineup.size(); ++k) {
    const auto found = givenIndex.find(lineup[k].id);
    if (found == givenIndex.end() || !position.try_emplace(lineup[k].id, k).second) return;
    value.lineup.push_back(found->second);
    value.names.push_back(lineup[k].title);
  }
  value.canonical.assign(items.size(), -1);
  for (const auto& [id, canonicalID] : projection.canonicalByID()) {
    const auto item = givenIndex.find(id);
    const auto canonical = position.find(canonicalID);
    if (item == givenIndex.end() || canonical == position.end()) return;
    value.canonical[item->second] = canonical->second;
  }
  cache.write(value, scope, kProjectionCacheKey, expiresAt, now);
}

}  // namespace velmora::LiveLineup::detail
