// The search sheet's keystroke on 100,000 seeded items (films and series with Turkish and
// foreign titles, spread over 2,000 categories):
//   search-keystroke: the sheet's filter of one typed query once the pause is over, over the
//     route's items with their texts prepared by an earlier keystroke, against the category
//     search index's warm query of the same text over the same items (goal: ratio <= 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/category_search_index.h"
#include "app/state/item_filter.h"
#include "app/state/search_sheet_filter.h"
#include "bench/support/browse_generator.h"
#include "bench/support/report.h"

namespace {

using velmora::CatalogItem;
using velmora::bench::Figure;

constexpr std::size_t kFilms = 70'000;
constexpr std::size_t kSeries = 30'000;
constexpr std::size_t kCategories = 2'000;
constexpr std::uint64_t kSeed = 20270101;
constexpr std::string_view kQuery = "gece";

const std::vector<CatalogItem>& items() {
  static const std::vector<CatalogItem> made = [] {
    std::vector<CatalogItem> all = velmora::bench::generateBrowseFilms(kFilms, kSeed);
    const std::vector<CatalogItem> series = velmora::bench::generateBrowseSeries(kSeries, kSeed);
    all.insert(all.end(), series.begin(), series.end());
    std::mt19937_64 random(kSeed);
    for (CatalogItem& item : all) item.categoryID = std::to_string(random() % kCategories);
    return all;
  }();
  return made;
}

const velmora::ItemFilterTexts& texts() {
  static const velmora::ItemFilterTexts made(items());
  return made;
}

const velmora::CategorySearchRequest& request() {
  static const velmora::CategorySearchRequest made{
      {velmora::AppRoute::home, velmora::UUID::random(), "", ""}, std::string(kQuery)};
  return made;
}

void keystroke(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::searchSheetResults(items(), &texts(), kQuery, "", ""));
  }
}

void indexQuery(benchmark::State& state) {
  velmora::CategorySearchIndex index;
  index.search(request(), items(), nullptr, {});  // warm: the route's entries exist
  for (auto _ : state) benchmark::DoNotOptimize(index.search(request(), items(), nullptr, {}));
}

}  // namespace

int main(int argc, char** argv) {
  velmora::CategorySearchIndex probe;
  std::fprintf(stderr, "items %zu; sheet matches %zu; index matches %zu\n", items().size(),
               velmora::searchSheetResults(items(), &texts(), kQuery, "", "").size(),
               probe.search(request(), items(), nullptr, {}).size());
  benchmark::RegisterBenchmark("search-keystroke", keystroke)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("category-index-warm-query", indexQuery)
      ->Unit(benchmark::kMillisecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);
  const auto ms = [&](const char* name) { return Figure{name, times.seconds(name) * 1e3, "ms"}; };
  velmora::bench::printFigure(ms("search-keystroke"), ms("category-index-warm-query"));
  return 0;
}
