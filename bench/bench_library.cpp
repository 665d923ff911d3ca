// The personal library's local work on the sizes a full account meets: 500 favourites resolved
// against 50,000-item film and series catalogues (against a bare hash index of the same items),
// the continue-watching list from 2,000 positions on file (against reading that file), and one
// progress save with its acknowledgement on a file of 2,000 records (against a bare simdjson
// parse of the file). The service's round trips are not ours to time and are left out: the
// save's upload and the list's re-uploads and position read run against the network.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bench/support/report.h"
#include "bench/support/simdjson_baseline.h"
#include "core/platform/files.h"
#include "core/repository/continue_watching.h"
#include "core/repository/favorite_resolution.h"
#include "core/storage/progress_store.h"
#include "core/storage/sha256_hex.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

constexpr std::size_t kItems = 50'000;
constexpr std::size_t kFavorites = 500;
constexpr std::size_t kPositions = 2'000;
// The catalogue items, the position records and the store lookups share this one scope. Changing
// it in only one place would separate the records from the items they refer to.
const std::string kScope = "account-1:source-7";
constexpr Date kNow = 800'000'000;

// Every field follows from the index, so the same index always gives the same item and other code
// can name an item by arithmetic alone. Index 42 has the id "100042", and its last argument is
// 2000 + 42 % 25 = 2017. Films and series use the same id range, and their kind tells them apart.
CatalogItem itemOf(MediaKind kind, std::size_t index) {
  CatalogItem item(std::to_string(100'000 + index), kind, "Başlık " + std::to_string(index), "7",
                   "Yerli", "https://img.example.net/" + std::to_string(index) + ".jpg", "mp4",
                   kScope, "", 0, 0, "", "", 2000 + static_cast<std::int64_t>(index % 25));
  // Film 20 also answers to "900020". Main ids end at 149999, so an alias can't coincide with one.
  if (kind == MediaKind::movie && index % 10 == 0) {
    // Every tenth film is a merge of two listings.
    item.movieAliases =
        std::map<std::string, std::string>{{std::to_string(900'000 + index), "mkv"}};
  }
  return item;
}

// The data shared by the benchmarks. progressBytes stays empty when the fixture is built, and
// main() fills it once the progress file has been written.
struct Fixture {
  fs::path directory;
  Catalog movies;
  Catalog series;
  PersonalReferenceSet favorites;
  std::string progressBytes;
};

// Built once, on the first call, and kept until exit. main() reaches it through positionsStore()
// before any timing starts, so no benchmark pays for building the catalogues.
Fixture& fixture() {
  static Fixture f = [] {
    Fixture out;
    std::string pattern = (fs::temp_directory_path() / "bench-library-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
    // After the call it holds the name of the new directory.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    out.directory = pattern;
    std::vector<CatalogItem> movies;
    std::vector<CatalogItem> series;
    for (std::size_t i = 0; i < kItems; ++i) {
      movies.push_back(itemOf(MediaKind::movie, i));
      series.push_back(itemOf(MediaKind::series, i));
    }
    out.movies = Catalog(MediaKind::movie, std::move(movies));
    out.series = Catalog(MediaKind::series, std::move(series));
    // 300 films (some by alias, some gone from the catalogue) and 200 series, spread out.
    for (std::size_t i = 0; i < kFavorites; ++i) {
      // The largest index is 499 * 97 = 48403, below kItems, so no two favourites share an index.
      const std::size_t index = (i * 97) % kItems;
      if (i < 300) {
        // At i = 30 the index is 2910 and the id "902910", the alias of film 2910. At i = 51 the
        // id is "5000051", which no item has. Of the 300 films, 10 are named by alias, 6 are
        // absent and 284 use their main id.
        const std::string id = i % 30 == 0   ? std::to_string(900'000 + (index / 10) * 10)
                               : i % 50 == 1 ? std::to_string(5'000'000 + i)
                                             : std::to_string(100'000 + index);
        out.favorites.insert({MediaKind::movie, id, "", "source-7"});
      } else {
        out.favorites.insert({MediaKind::series, std::to_string(100'000 + index), "", "source-7"});
      }
    }
    return out;
  }();
  return f;
}

// 2,000 positions of this source, films and episodes, all resumable, newest first by index.
ProgressStore positionsStore(const std::string& name) {
  // Each caller passes its own file name, so one benchmark's writes can't change the records
  // another one reads.
  const ProgressStore store(fixture().directory / name);
  ProgressRecords records;
  const std::string scopeHash = sha256Hex(kScope);
  for (std::size_t i = 0; i < kPositions; ++i) {
    const bool film = i % 2 == 0;
    // 131 shares no factor with 50,000, so the 2,000 indexes are all different even after
    // wrapping: i = 382 gives 50042 % 50000 = 42. An even i is a film with a catalogue id. An odd
    // i is an episode whose own id is outside the catalogues and whose series id is in one.
    const std::size_t index = (i * 131) % kItems;
    PlaybackPosition position;
    position.kind = film ? MediaKind::movie : MediaKind::episode;
    position.id = std::to_string(film ? 100'000 + index : 3'000'000 + i);
    if (!film) position.seriesId = std::to_string(100'000 + index);
    position.seconds = 60 + static_cast<double>(i);
    position.recordedAt = 1.7e12 + static_cast<double>(i) * 1000;
    const std::string key = ProgressStore::recordKey(kScope, position.kind,
                                                     position.seriesId.value_or(""), position.id);
    records[key] = ProgressRecord{position.seconds, kNow - static_cast<double>(i), position,
                                  scopeHash, i % 7 == 0};
  }
  store.save(records);
  return store;
}

void favoritesResolve(benchmark::State& state) {
  const Fixture& f = fixture();
  std::size_t listed = 0;
  for (auto _ : state) {
    // Both containers start empty in every iteration, so the size read below is one round's result
    // and not a growing total.
    std::vector<CatalogItem> out;
    std::unordered_set<std::string> seen;
    appendFavorites(MediaKind::movie, f.favorites, f.movies, nullptr, seen, out);
    appendFavorites(MediaKind::series, f.favorites, f.series, nullptr, seen, out);
    listed = out.size();
    benchmark::DoNotOptimize(out);
  }
  // 494 of the 500 favourites name an item or an alias in the fixture. Falling under 400 marks the
  // run as failed, so a time for work that was mostly not done isn't reported.
  if (listed < 400) state.SkipWithError("too few favourites resolved");
}

// The floor of any resolution: one hash index over the ids of both catalogues.
void bareIndex(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // The views point into the ids held by the fixture's catalogues, which outlive them, so no id
    // is copied. Reserving first keeps rehashing out of the floor.
    std::unordered_set<std::string_view> ids;
    ids.reserve(f.movies.items().size());
    for (const CatalogItem& item : f.movies.items()) ids.insert(item.id);
    std::unordered_set<std::string_view> seriesIDs;
    seriesIDs.reserve(f.series.items().size());
    for (const CatalogItem& item : f.series.items()) seriesIDs.insert(item.id);
    benchmark::DoNotOptimize(ids);
    benchmark::DoNotOptimize(seriesIDs);
  }
}

void continueWatching(benchmark::State& state) {
  const Fixture& f = fixture();
  const ProgressStore store = positionsStore("continue.json");
  std::size_t listed = 0;
  for (auto _ : state) {
    std::vector<PlaybackPosition> positions;
    for (ProgressRecord& record : store.positionedRecords(kScope)) {
      // The position is dereferenced unchecked, which relies on positionsStore() giving every
      // record one. Moving it out avoids a copy.
      positions.push_back(std::move(*record.position));
    }
    const std::vector<CatalogItem> list = continueWatchingList(positions, &f.movies, &f.series);
    listed = list.size();
    benchmark::DoNotOptimize(list);
  }
  if (listed != kContinueWatchingItems) state.SkipWithError("the list is not full");
}

void progressLoad(benchmark::State& state) {
  const ProgressStore store = positionsStore("load.json");
  for (auto _ : state) {
    ProgressRecords records = store.load();
    if (records.size() != kPositions) {
      state.SkipWithError("the file lost records");
      // SkipWithError doesn't leave a range-based loop by itself, so the break is needed.
      break;
    }
    benchmark::DoNotOptimize(records);
  }
}

void saveProgress(benchmark::State& state) {
  const ProgressStore store(fixture().directory / "save.json");  // written by main()
  // An item already on file: the save replaces its record, the file keeps 2,000.
  CatalogItem film = itemOf(MediaKind::movie, 0);
  // Film 0 has the id "100000", the same as the record written for i = 0. The clock starts 10
  // after kNow, the newest time on file, and both values rise by 1 per iteration, so each save in
  // a run differs from the one before.
  double seconds = 100;
  Date at = kNow + 10;
  for (auto _ : state) {
    const std::optional<PlaybackPosition> position = store.record(film, seconds, 7200, at);
    if (!position) {
      state.SkipWithError("nothing was recorded");
      break;
    }
    nlohmann::json body = position->uploadBody("source-7");
    benchmark::DoNotOptimize(body);
    // Merging back the position just recorded stands for the reply, so one iteration covers the
    // save, the upload body and the acknowledgement without a network.
    store.merge({*position}, kScope);  // the service's acknowledgement
    seconds += 1;
    at += 1;
  }
  const ProgressRecords records = store.load();
  const auto found = records.find(ProgressStore::recordKey(film));
  // Checked after the loop, outside the timing. An unchanged count shows that the film replaced
  // its record instead of adding one. The end() test must come before the record is read.
  if (records.size() != kPositions || found == records.end() || found->second.pending != false) {
    state.SkipWithError("the save was not acknowledged in place");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // This must run before the benchmarks: save-progress opens save.json without creating its
  // records.
  const ProgressStore saved = positionsStore("save.json");
  // The baseline parses this copy in memory, so later saves to the file don't change its input. A
  // failed read becomes an empty string, which ends the program below.
  fixture().progressBytes =
      readFileNoFollow(saved.file(), ProgressStore::kLargestFileBytes).value_or("");
  if (fixture().progressBytes.empty()) {
    std::fprintf(stderr, "the progress file was not written\n");
    return 1;
  }
  benchmark::RegisterBenchmark("favourites-resolve", favoritesResolve)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("bare-index", bareIndex)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("continue-watching", continueWatching)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("progress-load", progressLoad)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("save-progress", saveProgress)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("simdjson-parse", velmora::bench::simdjsonParseBaseline,
                               &fixture().progressBytes)
      ->Unit(benchmark::kMicrosecond);
  const bench::BenchmarkTimes times = bench::runBenchmarks(argc, argv);

  // Times arrive in seconds and are scaled to the printed unit: 0.0025 s is 2500 us or 2.5 ms.
  bench::printFigure({"favourites-resolve", times.seconds("favourites-resolve") * 1e6, "us"},
                     bench::Figure{"bare-index", times.seconds("bare-index") * 1e6, "us"});
  bench::printFigure({"continue-watching", times.seconds("continue-watching") * 1e3, "ms"},
                     bench::Figure{"progress-load", times.seconds("progress-load") * 1e3, "ms"});
  bench::printFigure({"save-progress", times.seconds("save-progress") * 1e6, "us"},
                     bench::Figure{"simdjson-parse", times.seconds("simdjson-parse") * 1e6, "us"});

  std::error_code ignored;
  // This overload reports failure through the error code instead of throwing, so a failed clean-up
  // doesn't change the exit status once the figures are printed.
  fs::remove_all(fixture().directory, ignored);
  return 0;
}
