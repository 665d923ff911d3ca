// The browsing lists' text work on 100,000 seeded items (films and series with Turkish and
// foreign titles, spread over 2,000 categories), each against the least its job can cost:
//   filter-items: a typed query through the item filter over its prepared texts, against one
//     memmem pass over the same texts folded and concatenated beforehand (goal: ratio <= 4);
//     filter-items-cold prints the same query without prepared texts beside it.
//   category-rows: the category picker's rows, against counting the items per category id in
//     a hash map (goal: ratio <= 3).
//   category-index-query: a 5-character query over a route's built index, against memmem over
//     the index's own keys concatenated (goal: ratio <= 2); category-index-build prints the
//     first query of a scope, which builds the index.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/state/category_search_index.h"
#include "app/state/item_filter.h"
#include "bench/support/browse_generator.h"
#include "bench/support/report.h"
#include "core/browse/category_rows.h"
#include "core/lineup/live_lineup.h"
#include "core/text/folding.h"

namespace {

using velmora::CatalogItem;
using velmora::bench::Figure;

// 70,000 films and 30,000 series make the 100,000 items; over 2,000 categories that is 50 items
// each on average.
constexpr std::size_t kFilms = 70'000;
constexpr std::size_t kSeries = 30'000;
constexpr std::size_t kCategories = 2'000;
constexpr std::uint64_t kSeed = 20261231;
constexpr std::string_view kFilterQuery = "büyük gece";
constexpr std::string_view kIndexQuery = "ironm";

// A name's position in this list is its category id, which items() relies on. The position also
// ends the name, so all names differ even when prefix and word repeat: entry 17 ends in " 17".
const std::vector<std::string>& categoryNames() {
  static const std::vector<std::string> names = [] {
    const std::vector<std::string> prefixes = {"TR: ", "DE | ", "UK•", "", "", "FR - "};
    const std::vector<std::string> words = {"aksiyon", "DRAM", "Komedi", "belgesel_hd",
                                            "Çocuk", "ULUSAL", "beinsport", "Yerli Film"};
    std::vector<std::string> made;
    std::mt19937_64 random(kSeed);
    // Two of the six prefixes are empty, so about a third of the names start directly with the
    // word.
    for (std::size_t i = 0; i < kCategories; ++i) {
      made.push_back(prefixes[random() % prefixes.size()] + words[random() % words.size()] +
                     " " + std::to_string(i));
    }
    return made;
  }();
  return names;
}

const std::vector<CatalogItem>& items() {
  static const std::vector<CatalogItem> made = [] {
    std::vector<CatalogItem> all = velmora::bench::generateBrowseFilms(kFilms, kSeed);
    const std::vector<CatalogItem> series = velmora::bench::generateBrowseSeries(kSeries, kSeed);
    all.insert(all.end(), series.begin(), series.end());
    std::mt19937_64 random(kSeed);
    // Id and name come from the same draw, so an id goes with one name throughout: a draw of 17
    // gives the id "17" and categoryNames()[17].
    for (CatalogItem& item : all) {
      const std::size_t category = random() % kCategories;
      item.categoryID = std::to_string(category);
      item.categoryName = categoryNames()[category];
    }
    return all;
  }();
  return made;
}

// memmem over `text` for every hit, as a substring filter at least must.
std::size_t countHits(const std::string& text, std::string_view needle) {
  // Hits are counted without overlap, because the search resumes after the whole needle: "ana" in
  // "anana" counts once. The needle must not be empty, since memmem would then match at `at`
  // itself and the loop would never advance. The total counts occurrences, not items, so a title
  // repeated as the source title can count twice.
  std::size_t hits = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (const void* found = memmem(at, static_cast<std::size_t>(end - at), needle.data(),
                                    needle.size())) {
    ++hits;
    at = static_cast<const char*>(found) + needle.size();
  }
  return hits;
}

// The texts are prepared once from the static item list, and the same items() must be passed along
// with them to the filter.
const velmora::ItemFilterTexts& filterTexts() {
  static const velmora::ItemFilterTexts texts(items());
  return texts;
}

const std::string& foldedConcatenation() {
  static const std::string text = [] {
    std::string joined;
    for (const CatalogItem& item : items()) {
      // The newline ends each item's text, so a query without one cannot match across two items.
      // Within an item only a space separates title and source title, so a two-word query can
      // match across that join.
      joined.append(velmora::turkishFold(item.title + " " + item.sourceTitle)).push_back('\n');
    }
    return joined;
  }();
  return text;
}

void filterItems(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::filterItems(items(), filterTexts(), kFilterQuery, "", ""));
  }
}

// This overload gets no prepared texts, so the difference from filter-items shows what preparing
// them beforehand saves.
void filterItemsCold(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::filterItems(items(), kFilterQuery, "", ""));
  }
}

void foldedMemmem(benchmark::State& state) {
  // The query goes through the same folding as the text, or its letters might not match byte for
  // byte. It is folded once, outside the timed loop.
  const std::string needle = velmora::turkishFold(kFilterQuery);
  for (auto _ : state) benchmark::DoNotOptimize(countHits(foldedConcatenation(), needle));
}

void categoryRows(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velmora::categoryRows(items()));
}

void countPerCategory(benchmark::State& state) {
  for (auto _ : state) {
    // The keys are views into the categoryID strings of the static items, so no string is copied
    // and the views outlive the map. A fresh map in each iteration keeps the counts from carrying
    // over.
    std::unordered_map<std::string_view, std::size_t> counts;
    for (const CatalogItem& item : items()) ++counts[item.categoryID];
    benchmark::DoNotOptimize(counts);
  }
}

// The random id is drawn once and kept, so every search in the process names the same scope. A new
// id per call would present a new scope each time.
const velmora::CategorySearchRequest& indexRequest() {
  static const velmora::CategorySearchRequest request{
      {velmora::AppRoute::home, velmora::UUID::random(), "", ""}, std::string(kIndexQuery)};
  return request;
}

void indexQuery(benchmark::State& state) {
  velmora::CategorySearchIndex index;
  // This untimed search builds the index, so the loop measures only queries against an index that
  // is already there.
  index.search(indexRequest(), items(), nullptr, {});  // the route's index exists
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.search(indexRequest(), items(), nullptr, {}));
  }
}

void indexBuild(benchmark::State& state) {
  for (auto _ : state) {
    // A new index in each iteration makes every timed search a first one, which has to build;
    // reusing the object would measure indexQuery's case instead.
    velmora::CategorySearchIndex index;
    benchmark::DoNotOptimize(index.search(indexRequest(), items(), nullptr, {}));
  }
}

const std::string& indexKeys() {
  static const std::string keys = [] {
    std::string joined;
    for (const CatalogItem& item : items()) {
      joined.append(velmora::LiveLineup::search(item.title)).push_back('\n');
      // The source title is added only when it differs from the title, compared before either is
      // turned into a key. Equal titles give "key\n\n", different ones "key\nsource key\n", so a
      // hit cannot run from one key into the next.
      if (item.sourceTitle != item.title) {
        joined.append(velmora::LiveLineup::search(item.sourceTitle));
      }
      joined.push_back('\n');
    }
    return joined;
  }();
  return keys;
}

void keysMemmem(benchmark::State& state) {
  // The needle is made by the same function as the keys, so both sides have the same form.
  const std::string needle = velmora::LiveLineup::search(kIndexQuery);
  for (auto _ : state) benchmark::DoNotOptimize(countHits(indexKeys(), needle));
}

}  // namespace

int main(int argc, char** argv) {
  velmora::CategorySearchIndex probe;
  // Besides printing the match counts, these calls fill the static items, prepared texts and
  // request before anything is timed.
  std::fprintf(stderr, "items %zu; filter matches %zu; category rows %zu; index matches %zu\n",
               items().size(), velmora::filterItems(items(), filterTexts(), kFilterQuery, "", "")
                                   .size(),
               velmora::categoryRows(items()).rows.size(),
               probe.search(indexRequest(), items(), nullptr, {}).size());
  // The results are dropped on purpose: the calls build the two concatenated texts now, so that
  // the memmem benchmarks time only the scan.
  foldedConcatenation();
  indexKeys();

  // One signature for all bodies lets a table register them. The names are string literals, and
  // the lookups after the run must repeat them exactly.
  for (const auto& [name, body] :
       std::vector<std::pair<const char*, void (*)(benchmark::State&)>>{
           {"filter-items", filterItems},
           {"filter-items-cold", filterItemsCold},
           {"folded-memmem", foldedMemmem},
           {"category-rows", categoryRows},
           {"count-per-category", countPerCategory},
           {"category-index-query", indexQuery},
           {"category-index-build", indexBuild},
           {"keys-memmem", keysMemmem}}) {
    benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond);
  }
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);
  // One name serves as both lookup key and printed label; 0.0042 s becomes 4.2 ms.
  const auto ms = [&](const char* name) { return Figure{name, times.seconds(name) * 1e3, "ms"}; };

  velmora::bench::printFigure(ms("filter-items"), ms("folded-memmem"));
  // The cold filter is set against the same memmem pass as the prepared one, so the two ratios can
  // be compared directly; the index's query and build share keys-memmem in the same way.
  velmora::bench::printFigure(ms("filter-items-cold"), ms("folded-memmem"));
  velmora::bench::printFigure(ms("category-rows"), ms("count-per-category"));
  velmora::bench::printFigure(ms("category-index-query"), ms("keys-memmem"));
  velmora::bench::printFigure(ms("category-index-build"), ms("keys-memmem"));
  return 0;
}
