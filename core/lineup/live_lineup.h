#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/lineup/analysis_cache.h"
#include "core/lineup/lineup_tables.h"
#include "core/lineup/live_description.h"
#include "core/lineup/live_info.h"
#include "core/lineup/live_projection.h"
#include "core/model/catalog_item.h"
#include "core/model/category.h"
#include "core/model/date.h"
#include "core/storage/lineup_cache_keys.h"

namespace velmora {
class MetadataCache;
}

// The live-channel line-up: cleaning, classification, grouping and order of the panel's live
// streams. Every operation is synchronous, free of I/O except the memo pass, and callable from
// any thread.
namespace velmora::LiveLineup {

// ---- Description -------------------------------------------------------------------------

struct CountryPrefix {
  std::optional<std::string> code;  // upper-case ISO code
  std::string quality;              // the quality tag of the prefix, or empty
  std::string rest;                 // the name after the prefix (the whole name without one)
  friend bool operator==(const CountryPrefix&, const CountryPrefix&) = default;
};

Description describe(const CatalogItem& item);
CountryPrefix splitCountryPrefix(std::string_view name);
std::optional<std::string> categoryCountry(std::string_view categoryName);
bool isBracketTag(std::string_view text);

// ---- Classification ----------------------------------------------------------------------

LiveInfo classify(const Description& description, const CatalogItem& item);
// `category` and `name` folded, `key` a channel key.
std::string categoryID(std::string_view category, std::string_view key, std::string_view name);
std::string countryID(const std::optional<std::string>& country, std::string_view category,
                      std::string_view sourceTitle);

// ---- Interface and analysis cache --------------------------------------------------------

const std::vector<std::string>& countries();
const std::vector<std::string>& categoryIDs();
std::string categoryTitle(std::string_view id);
std::string countryTitle(std::string_view id);
// The search key of typed text or a channel name: letters and digits, folded.
std::string search(std::string_view text);

// "<1|0><UTF-8 length of the name>:<name><categoryName>", the name being the source title
// when it is not empty, else the title, both texts in NFC: canonically equivalent spellings
// give one key (and so share one analysis and one memo entry).
std::string memoKey(const CatalogItem& item);

// The process-wide cache.
AnalysisCache& analysisCache();

// The cached analysis of an item, computing and storing it on a miss.
std::shared_ptr<const Analysis> analysis(const CatalogItem& item);
LiveInfo info(const CatalogItem& item);
// The analyses of many items at once, entry i the value `analysis(*items[i])` gives: one look-up
// of the cache for all of them, and what it lacks analysed on all cores.
std::vector<std::shared_ptr<const Analysis>> analyses(const std::vector<const CatalogItem*>& items);

// The facts of many items, entry i what `info(*items[i])` gives, not copied: `owner` keeps them.
// Over the whole line-up a start read back, in order, they are those stored beside it (the
// cache need not have learnt the memo first); elsewhere, those of `analyses(items)`.
struct Infos {
  std::shared_ptr<const void> owner;
  std::vector<const LiveInfo*> of;
};
Infos infos(const std::vector<const CatalogItem*>& items);
// Whether `infos` over every item of `lineup`, in order, takes the facts stored beside it. For
// tests.
bool readsStoredFacts(const std::vector<CatalogItem>& lineup);

// How many names were described and classified in this process (every cache miss that ran
// the analysis). For tests and benchmarks.
std::uint64_t analysedNameCount();

// Empties the analysis cache and every other in-memory reuse of analyses and projections, as
// at the start of the process. The line-up never calls it; benchmarks measure starts with it.
void forgetAnalyses();

// ---- Projection and order ----------------------------------------------------------------

// The projection's originals share the given catalogue's list; the form over a plain list
// copies it once.
LiveProjection project(const Catalog& given, const std::vector<Category>& categories,
                       const std::unordered_set<std::string>& excluded);
LiveProjection project(const std::vector<CatalogItem>& items,
                       const std::vector<Category>& categories,
                       const std::unordered_set<std::string>& excluded);
std::vector<CatalogItem> order(std::vector<CatalogItem> items);
// The first `count` items of `order(items)`, copied, without ordering the rest.
std::vector<CatalogItem> leading(const std::vector<const CatalogItem*>& items, std::size_t count);
std::vector<CatalogItem> sort(std::vector<CatalogItem> items);
std::vector<CatalogItem> clean(const std::vector<CatalogItem>& items);

// Text comparison of ids: digit runs by value, everything else by scalar, case-sensitive.
int compareNumeric(std::string_view a, std::string_view b);

// ---- Persisted memo ----------------------------------------------------------------------

struct Memo {
  Description details;
  LiveInfo info;
  friend bool operator==(const Memo&, const Memo&) = default;
};

using MemoMap = std::map<std::string, Memo>;

inline constexpr std::string_view kMemoCacheKey = kLineupMemoCacheKey;  // in the catalogue lane

// How the memo pass saves a memo it changed: before it returns, or afterwards on a pool thread,
// so that the line-up is published meanwhile (a later pass over the same file waits for it).
enum class MemoWriting { beforeReturn, afterwards };

LiveProjection memoisedProjection(const Catalog& given, const std::vector<Category>& categories,
                                  const std::unordered_set<std::string>& excluded,
                                  const MetadataCache& cache, std::string_view scope,
                                  Date expiresAt, Date now,
                                  MemoWriting writing = MemoWriting::beforeReturn);
LiveProjection memoisedProjection(const std::vector<CatalogItem>& items,
                                  const std::vector<Category>& categories,
                                  const std::unordered_set<std::string>& excluded,
                                  const MetadataCache& cache, std::string_view scope,
                                  Date expiresAt, Date now);

// Returns once every memo handed to a pool thread (MemoWriting::afterwards) is written, and any
// pass that teaches the analysis cache behind a read-back projection has ended.
void waitForMemoWrites();

}  // namespace velmora::LiveLineup

namespace velmora {

template <>
struct JSONCoding<LiveLineup::Memo> {
  static nlohmann::json encode(const LiveLineup::Memo& value);
  static LiveLineup::Memo decode(simdjson::dom::element json);
};

template <>
struct JSONCoding<LiveLineup::MemoMap> {
  static nlohmann::json encode(const LiveLineup::MemoMap& value);
  // The bytes of encode(value).dump(), written without the tree (a memo has tens of thousands
  // of members).
  static void write(JSONWriter& writer, const LiveLineup::MemoMap& value);
  static LiveLineup::MemoMap decode(simdjson::dom::element json);
};

}  // namespace velmora
