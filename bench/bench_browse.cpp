// The browse shaping on a large panel: the channel directory built after the live projection
// (against the line-up look-ups alone), and the discovery presentation of each tab for 50,000
// films and 20,000 series (against copying the tab's items, which any caller pays to hand
// them in).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/support/browse_generator.h"
#include "bench/support/film_generator.h"
#include "bench/support/panel_generator.h"
#include "bench/support/report.h"
#include "core/browse/channel_directory.h"
#include "core/browse/discovery.h"
#include "core/json/json_readers.h"
#include "core/lineup/live_lineup.h"
#include "core/replies/panel_readers.h"

namespace {

using velmora::CatalogItem;
using velmora::MediaKind;
using velmora::bench::Figure;

constexpr std::size_t kFilms = 50'000;
constexpr std::size_t kSeries = 20'000;
constexpr std::size_t kLiveStreams = 50'000;
// Every generator call in panel() takes this one seed: streams, categories, films and series.
constexpr std::uint64_t kSeed = 20240611;
// 2026-03-01 12:00 UTC.
constexpr velmora::Date kDay = 794059200.0;

// The four lists are separate vectors, so `home` holds its own copies of the items in the other
// three.
struct Panel {
  std::vector<CatalogItem> live;  // the projected line-up
  std::vector<CatalogItem> films;
  std::vector<CatalogItem> series;
  std::vector<CatalogItem> home;  // all three together
};

// The static local is built on the first call and stays for the rest of the process. The
// references and item pointers handed out through kTabs therefore stay valid while the benchmarks
// run.
const Panel& panel() {
  static const Panel p = [] {
    Panel made;
    const std::string streams = velmora::bench::generateLiveStreamsReply(kLiveStreams, kSeed);
    const std::string categories = velmora::bench::generateLiveCategoriesReply(420, kSeed);
    // Parsing takes an entry limit and the projection follows it, so the live list's length need
    // not equal kLiveStreams; main prints the length that results.
    const auto streamList = velmora::jsonArray(streams, velmora::kMaximumCatalogEntries);
    const auto categoryList = velmora::jsonArray(categories, velmora::kMaximumCatalogEntries);
    const velmora::Catalog raw =
        velmora::parseStreams(MediaKind::live, streamList.objects, categoryList.objects,
                              "account-1:source-7", "https://panel.example.net", false);
    const velmora::LiveProjection projection =
        velmora::LiveLineup::project(raw, raw.categories(), {});
    made.live = projection.catalog().items();
    made.films = velmora::bench::generateBrowseFilms(kFilms, kSeed);
    made.series = velmora::bench::generateBrowseSeries(kSeries, kSeed);
    // Films come first, then series, then live channels, so the home tab is as long as the other
    // three tabs together.
    made.home = made.films;
    made.home.insert(made.home.end(), made.series.begin(), made.series.end());
    made.home.insert(made.home.end(), made.live.begin(), made.live.end());
    return made;
  }();
  return p;
}

// One iteration walks the whole line-up, so its time compares directly with one ChannelDirectory
// built from the same list.
void lineupLookups(benchmark::State& state) {
  const auto& live = panel().live;
  for (auto _ : state) {
    for (const CatalogItem& item : live) {
      benchmark::DoNotOptimize(velmora::LiveLineup::info(item));
    }
  }
}

// The directory is made and destroyed inside the loop, so both costs are in the figure.
void directory(benchmark::State& state) {
  const auto& live = panel().live;
  for (auto _ : state) {
    velmora::ChannelDirectory built(live);
    benchmark::DoNotOptimize(built);
  }
}

// `items` is a function, not a pointer to a list, so filling kTabs during static initialisation
// does not build the panel. An empty `kind` stands for the home tab, which mixes all kinds.
struct Tab {
  const char* name;
  std::optional<MediaKind> kind;
  const std::vector<CatalogItem>* (*items)();
};

const Tab kTabs[] = {
    {"home", std::nullopt, [] { return &panel().home; }},
    {"movie", MediaKind::movie, [] { return &panel().films; }},
    {"series", MediaKind::series, [] { return &panel().series; }},
    {"live", MediaKind::live, [] { return &panel().live; }},
};

void discovery(benchmark::State& state, const Tab* tab) {
  const auto& items = *tab->items();
  for (auto _ : state) {
    // kDay is a fixed moment, so the result does not depend on the date of the run. It counts
    // seconds from 2001-01-01 UTC: 794,059,200 / 86,400 = 9,190.5 days, which is noon on
    // 2026-03-01.
    velmora::Discovery::Presentation p = velmora::Discovery::presentation(tab->kind, items, kDay);
    benchmark::DoNotOptimize(p);
  }
}

void copyItems(benchmark::State& state, const Tab* tab) {
  const auto& items = *tab->items();
  for (auto _ : state) {
    // Allocating, copying and freeing the vector all fall inside the timed iteration.
    std::vector<CatalogItem> copy = items;
    benchmark::DoNotOptimize(copy);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // This first call builds the panel before any benchmark starts; otherwise the first body to ask
  // for it would pay for the generation.
  const Panel& p = panel();
  std::fprintf(stderr, "live channels %zu, films %zu, series %zu\n", p.live.size(), p.films.size(),
               p.series.size());
  for (const Tab& tab : kTabs) {
    // One untimed presentation per tab shows on stderr how much output the timed calls produce.
    const auto presented = velmora::Discovery::presentation(tab.kind, *tab.items(), kDay);
    std::fprintf(stderr, "%s: hero %zu, shelves %zu\n", tab.name, presented.hero.size(),
                 presented.shelves.size());
  }

  benchmark::RegisterBenchmark("lineup-lookups", lineupLookups)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("directory", directory)->Unit(benchmark::kMillisecond);
  // The reference matters: `&tab` must point into the static kTabs array, because the bodies run
  // later, in runBenchmarks. The address of a by-value loop variable would dangle by then.
  for (const Tab& tab : kTabs) {
    benchmark::RegisterBenchmark((std::string("discovery-") + tab.name).c_str(), discovery, &tab)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("copy-") + tab.name).c_str(), copyItems, &tab)
        ->Unit(benchmark::kMillisecond);
  }
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);

  velmora::bench::printFigure(
      {"directory", times.seconds("directory") * 1e3, "ms"},
      Figure{"lineup-lookups", times.seconds("lineup-lookups") * 1e3, "ms"});
  // The names are put together exactly as at registration, since the times are looked up by them:
  // the tab "movie" pairs "discovery-movie" with "copy-movie". Seconds times 1e3 gives
  // milliseconds, so 0.012 s prints as 12 ms.
  for (const Tab& tab : kTabs) {
    const std::string name = std::string("discovery-") + tab.name;
    const std::string copy = std::string("copy-") + tab.name;
    velmora::bench::printFigure({name, times.seconds(name) * 1e3, "ms"},
                                Figure{copy, times.seconds(copy) * 1e3, "ms"});
  }
  return 0;
}
