/*
 * Packs the country, category, name and position of each canonical item into one cache entry and
 * rebuilds them from it. storeFacts swaps repeated country and category texts for table indices
 * and seals the result with a check; readStoredFacts gives facts back only if sources, sizes,
 * check and indices all hold. rememberReadBack puts a record into a global guarded by a mutex,
 * without reading the entry yet. readBackFacts and readBackWithoutFacts both go through factsOf,
 * so one record gives both the same answer. Before any record is remembered, or after
 * forgetReadBack, both give nothing.
 */
#include "core/lineup/stored_facts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/lineup/entry_print.h"
#include "core/lineup/lineup_internal.h"
#include "core/lineup/lineup_json.h"
#include "core/lineup/live_lineup.h"
#include "core/storage/metadata_cache.h"

namespace velmora::LiveLineup::detail {

namespace {

// The facts as stored: countries and categories as indices into their tables, each name only
// where it is not the item's title (the usual case for a canonical item).
struct StoredFacts {
  // Distinct texts in order of first use; the per-item lists below hold indices into these two
  // tables.
  std::vector<std::string> countries;
  std::vector<std::string> categories;
  std::vector<std::uint32_t> country;            // per item
  std::vector<std::uint32_t> category;           // per item
  std::vector<double> position;                  // per item
  // Must stay as long as the other per-item lists, since entry i of each belongs to item i.
  std::vector<std::optional<std::string>> name;  // per item, nothing for its title
};

// The entry: the facts and everything they were made from.
struct FactsEntry {
  std::string items;   // the given list's count and print
  std::string lineup;  // the canonical list's
  std::string memo;
  Date memoSavedAt = 0;
  Date memoExpiresAt = 0;
  std::string rules;
  StoredFacts facts;
  // Hex of factsCheck over the facts alone; the members above are compared directly when the entry
  // is read.
  std::string check;
};

// Walks all per-item lists by the length of country, so the caller must know that the four are
// equally long. Only the first word of the print is kept.
std::uint64_t factsCheck(const StoredFacts& facts) {
  Print print;
  for (const auto* table : {&facts.countries, &facts.categories}) {
    // The size goes in first, so that where one table ends and the next begins is part of the
    // print.
    print.word(table->size());
    for (const std::string& text : *table) print.text(text);
  }
  print.word(facts.country.size());
  for (std::size_t i = 0; i < facts.country.size(); ++i) {
    print.word(facts.country[i]);
    print.word(facts.category[i]);
    // Prints the exact bits: a position has to come back from JSON as the very same double, or the
    // check no longer matches and the entry is refused.
    print.word(std::bit_cast<std::uint64_t>(facts.position[i]));
    // Tells a missing name, which stands for the title, from a name that is present but empty.
    print.word(facts.name[i].has_value());
    if (facts.name[i]) print.text(*facts.name[i]);
  }
  return print.value()[0];
}

// The candidate index is the table's size before the insert, and a text already known keeps its
// first one. Texts A, B, A give 0, 1, 0 and leave the table as A, B.
std::uint32_t indexIn(std::vector<std::string>& table,
                      std::unordered_map<std::string, std::uint32_t>& index,
                      const std::string& text) {
  const auto [found, added] = index.try_emplace(text, static_cast<std::uint32_t>(table.size()));
  if (added) table.push_back(text);
  return found->second;
}

// The line-up read back last, and its facts once asked for.
struct ReadBack {
  Catalog given;   // held, as is the line-up, so that neither list is freed or changed while
  Catalog lineup;  // it is compared with
  ItemsPrint givenPrint;
  FileIdentity memo;
  MetadataCache cache;
  // An owned copy, as the entry is read later than the call that passed the view.
  std::string scope;
  Date expiresAt = 0;
  // The time when the record was remembered; a later first read judges expiry by this, not by the
  // clock of that moment.
  Date now = 0;
  std::once_flag read;
  std::shared_ptr<const std::vector<LiveInfo>> facts;  // null when the entry did not hold
};
// Guards the pointer only. Callers copy it and let go of the lock before reading the entry, so a
// slow read holds up neither remembering nor forgetting.
std::mutex readBackMutex;
std::shared_ptr<ReadBack> readBack;

// The stored facts of the record's line-up, read at the first call.
const std::shared_ptr<const std::vector<LiveInfo>>& factsOf(ReadBack& record) {
  // Concurrent first callers wait for one read. A refused entry leaves null for good, while an
  // exception leaves the flag unset and the next call tries again. After this, facts is not
  // written again and needs no lock.
  std::call_once(record.read, [&record] {
    if (auto facts = readStoredFacts(record.lineup.items(), record.givenPrint, record.memo,
                                     record.cache, record.scope, record.expiresAt, record.now)) {
      record.facts = std::make_shared<const std::vector<LiveInfo>>(std::move(*facts));
    }
  });
  return record.facts;
}

}  // namespace

}  // namespace velmora::LiveLineup::detail

namespace velmora {

// The facts are written flat, beside the entry's other members. The keys in write and in decode
// must stay the same set, since decode requires each one.
template <>
struct JSONCoding<LiveLineup::detail::FactsEntry> {
  // Members in byte order of their keys, as every stored form here.
  static void write(JSONWriter& writer, const LiveLineup::detail::FactsEntry& value) {
    const LiveLineup::detail::StoredFacts& facts = value.facts;
    const auto texts = [&writer](const std::vector<std::string>& list) {
      writer.beginArray();
      for (const std::string& text : list) writer.string(text);
      writer.endArray();
    };
    const auto indices = [&writer](const std::vector<std::uint32_t>& list) {
      writer.beginArray();
      for (const std::uint32_t index : list) writer.integer(index);
      writer.endArray();
    };
    writer.beginObject();
    writer.key("categories");
    texts(facts.categories);
    writer.key("category");
    indices(facts.category);
    writer.key("check");
    writer.string(value.check);
    writer.key("countries");
    texts(facts.countries);
    writer.key("country");
    indices(facts.country);
    writer.key("items");
    writer.string(value.items);
    writer.key("lineup");
    writer.string(value.lineup);
    writer.key("memo");
    writer.string(value.memo);
    writer.key("memoExpiresAt");
    writer.number(value.memoExpiresAt);
    writer.key("memoSavedAt");
    writer.number(value.memoSavedAt);
    writer.key("name");
    writer.beginArray();
    for (const std::optional<std::string>& name : facts.name) {
      if (name) {
        writer.string(*name);
      } else {
        // Null keeps the item's place in the list, so later names do not shift to other items.
        writer.null();
      }
    }
    writer.endArray();
    writer.key("position");
    writer.beginArray();
    for (const double position : facts.position) writer.number(position);
    writer.endArray();
    writer.key("rules");
    writer.string(value.rules);
    writer.endObject();
  }

  static LiveLineup::detail::FactsEntry decode(simdjson::dom::element json) {
    using namespace LiveLineup::detail;
    // Every member is required; others are ignored, a repeated one reads as its last.
    static constexpr std::array<std::string_view, 13> kMembers = {
        "categories", "category",      "check",       "countries", "country",  "items", "lineup",
        "memo",       "memoExpiresAt", "memoSavedAt", "name",      "position", "rules"};
    const auto text = [](simdjson::dom::element value) {
      return std::string(jsonText(value, "text"));
    };
    const auto index = [](simdjson::dom::element value) {
      std::int64_t number = 0;
      // The range is tested on the 64-bit value, before narrowing: 4294967296 would otherwise turn
      // into index 0 and pass for a valid one.
      if (value.get_int64().get(number) != simdjson::SUCCESS || number < 0 || number > 0xFFFFFFFE) {
        decodingFailure("index");
      }
      return static_cast<std::uint32_t>(number);
    };
    const auto name = [&text](simdjson::dom::element value) -> std::optional<std::string> {
      if (value.is_null()) return std::nullopt;
      return text(value);
    };
    const auto position = [](simdjson::dom::element value) {
      return jsonNumber(value, "position");
    };
    FactsEntry out;
    StoredFacts& facts = out.facts;
    const auto member = [&](std::string_view key, simdjson::dom::element value) {
      if (key == "categories") {
        readList(value, key, facts.categories, text);
      } else if (key == "category") {
        readList(value, key, facts.category, index);
      } else if (key == "check") {
        out.check = text(value);
      } else if (key == "countries") {
        readList(value, key, facts.countries, text);
      } else if (key == "country") {
        readList(value, key, facts.country, index);
      } else if (key == "items") {
        out.items = text(value);
      } else if (key == "lineup") {
        out.lineup = text(value);
      } else if (key == "memo") {
        out.memo = text(value);
      } else if (key == "memoExpiresAt") {
        out.memoExpiresAt = jsonNumber(value, key);
      } else if (key == "memoSavedAt") {
        out.memoSavedAt = jsonNumber(value, key);
      } else if (key == "name") {
        readList(value, key, facts.name, name);
      } else if (key == "position") {
        readList(value, key, facts.position, position);
      } else {
        // Takes the one key not named above, so a member added to kMembers needs a branch of its
        // own or it would overwrite the rules.
        out.rules = text(value);
      }
    };
    readRequiredMembers(json, "stored facts", kMembers, member);
    return out;
  }
};

}  // namespace velmora

namespace velmora::LiveLineup::detail {

void storeFacts(const std::vector<CatalogItem>& lineup, const std::vector<LiveInfo>& infos,
                const ProjectionSource& source, const MetadataCache& cache, std::string_view scope,
                Date expiresAt, Date now) {
  // Nothing is written here, so an entry stored earlier stays as it is.
  if (lineup.empty() || infos.size() != lineup.size()) return;
  FactsEntry entry;
  entry.items = itemsText(source.items);
  // This print covers the titles too, which is what lets a name equal to its title be left out
  // below.
  entry.lineup = itemsText(itemsPrint(lineup));
  entry.memo = identityText(source.memo);
  entry.memoSavedAt = source.memoSavedAt;
  entry.memoExpiresAt = source.memoExpiresAt;
  entry.rules = source.rules;
  StoredFacts& facts = entry.facts;
  std::unordered_map<std::string, std::uint32_t> countries, categories;
  const std::size_t n = lineup.size();
  facts.country.reserve(n);
  facts.category.reserve(n);
  facts.position.reserve(n);
  facts.name.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const LiveInfo& info = infos[i];
    facts.country.push_back(indexIn(facts.countries, countries, info.countryID));
    facts.category.push_back(indexIn(facts.categories, categories, info.categoryID));
    facts.position.push_back(info.position);
    if (info.name == lineup[i].title) {
      facts.name.emplace_back();
    } else {
      facts.name.emplace_back(info.name);
    }
  }
  // Made last, once the tables and lists are complete.
  entry.check = hex(factsCheck(facts));
  cache.write(entry, scope, kFactsCacheKey, expiresAt, now);
}

std::optional<std::vector<LiveInfo>> readStoredFacts(
    const std::vector<CatalogItem>& lineup, const ItemsPrint& given, const FileIdentity& memo,
    const MetadataCache& cache, std::string_view scope, Date expiresAt, Date now) {
  // A miss and each mismatch below end the same way, with nothing returned and the entry left in
  // place.
  auto hit = cache.read<FactsEntry>(scope, kFactsCacheKey, expiresAt, now);
  if (!hit) return std::nullopt;
  const FactsEntry& entry = hit->value;
  if (entry.rules != kMemoCacheKey || entry.memo != identityText(memo) ||
      entry.items != itemsText(given)) {
    return std::nullopt;
  }
  // The memo has its own saved and expiry times, so an entry the cache still serves can be refused
  // here.
  if (!memoEnvelopeHolds(entry.memoSavedAt, entry.memoExpiresAt, now)) return std::nullopt;
  const StoredFacts& facts = entry.facts;
  const std::size_t n = lineup.size();
  // The sizes are compared before the check is computed, as factsCheck indexes all four lists by
  // one length.
  if (facts.country.size() != n || facts.category.size() != n || facts.position.size() != n ||
      facts.name.size() != n || entry.check != hex(factsCheck(facts))) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Keeps the table lookups below in range: with two countries, index 2 is refused.
    if (facts.country[i] >= facts.countries.size() ||
        facts.category[i] >= facts.categories.size()) {
      return std::nullopt;
    }
  }
  // Left to the end because it prints every item of the line-up, which the cheaper tests above may
  // spare.
  if (entry.lineup != itemsText(itemsPrint(lineup))) return std::nullopt;
  std::vector<LiveInfo> infos(n);
  for (std::size_t i = 0; i < n; ++i) {
    LiveInfo& info = infos[i];
    info.countryID = facts.countries[facts.country[i]];
    info.categoryID = facts.categories[facts.category[i]];
    // The title is the one the name was compared with when stored, since the line-up's print has
    // just matched.
    info.name = facts.name[i] ? *facts.name[i] : lineup[i].title;
    info.position = facts.position[i];
  }
  return infos;
}

void rememberReadBack(const Catalog& given, const Catalog& lineup, const ItemsPrint& givenPrint,
                      const FileIdentity& memo, const MetadataCache& cache, std::string_view scope,
                      Date expiresAt, Date now) {
  // The record is filled before the lock is taken, so other threads see either the old record or
  // the whole new one.
  auto record = std::make_shared<ReadBack>();
  record->given = given;
  record->lineup = lineup;
  record->givenPrint = givenPrint;
  record->memo = memo;
  record->cache = cache;
  record->scope = std::string(scope);
  record->expiresAt = expiresAt;
  record->now = now;
  std::lock_guard lock(readBackMutex);
  readBack = std::move(record);
}

void forgetReadBack() {
  std::lock_guard lock(readBackMutex);
  // A thread that already copied the pointer keeps its record alive and finishes with it.
  readBack.reset();
}

std::shared_ptr<const std::vector<LiveInfo>> readBackFacts(
    const std::vector<const CatalogItem*>& items) {
  std::shared_ptr<ReadBack> record;
  {
    std::lock_guard lock(readBackMutex);
    record = readBack;
  }
  if (!record) return nullptr;
  const std::vector<CatalogItem>& lineup = record->lineup.items();
  if (items.size() != lineup.size() || lineup.empty()) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Compares addresses, not contents: equal items copied elsewhere, a subset or another order
    // give null.
    if (items[i] != &lineup[i]) return nullptr;
  }
  return factsOf(*record);
}

std::optional<ReadBackLineup> readBackWithoutFacts(const Catalog& given) {
  std::shared_ptr<ReadBack> record;
  {
    std::lock_guard lock(readBackMutex);
    record = readBack;
  }
  // The list is compared by address first, so that a call for another list does not set off the
  // read in factsOf.
  if (!record || &record->given.items() != &given.items() || factsOf(*record)) {
    return std::nullopt;
  }
  return ReadBackLineup{record->lineup, record->givenPrint};
}

}  // namespace velmora::LiveLineup::detail
