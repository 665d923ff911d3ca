// The metadata cache and the progress store on the sizes they meet in use: a cache entry of a
// 50,000-channel live catalogue (read against a bare simdjson parse of the same envelope bytes,
// written in ms, sized against the entry cap) and one resume-position recording with 2,000
// records on file. Files live in a fresh temporary directory on the machine's disk.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/support/film_generator.h"
#include "bench/support/panel_generator.h"
#include "bench/support/report.h"
#include "bench/support/simdjson_baseline.h"
#include "core/json/json_readers.h"
#include "core/platform/files.h"
#include "core/replies/panel_readers.h"
#include "core/storage/metadata_cache.h"
#include "core/storage/progress_store.h"
#include "core/storage/sha256_hex.h"

namespace {

namespace fs = std::filesystem;
using velmora::Catalog;
using velmora::Date;
using velmora::MediaKind;
using velmora::MetadataCache;
using velmora::bench::Figure;

// The number of items the catalogue is padded to in fixture(); main() refuses to run with any
// other count, so the figures refer to this size.
constexpr std::size_t kStreams = 50'000;
constexpr std::uint64_t kSeed = 20240611;
constexpr std::size_t kProgressRecords = 2'000;
const std::string kScope = "account-1:source-7/general-content-v2";
// A fixed clock keeps the run independent of the real date. The entry expires 86,400 seconds, one
// day, after it is saved, and the reads pass kSavedAt + 60, a minute into that day.
constexpr Date kSavedAt = 740'000'000;
constexpr Date kExpiresAt = kSavedAt + 86'400;

// The data shared by the benchmarks. The envelope bytes stay empty until main() has written the
// catalogue to the cache and read the file back.
struct Fixture {
  fs::path directory;
  Catalog catalog;
  std::string envelopeBytes;
};

// Built once, on the first call, which main() makes before it registers anything, so generating
// and parsing stay out of the timings. The reference is mutable because main() fills in the
// envelope bytes later.
Fixture& fixture() {
  static Fixture f = [] {
    Fixture out;
    std::string pattern = (fs::temp_directory_path() / "bench-storage-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so the pattern must be writable
    // and holds the real path only after the call.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    out.directory = pattern;
    const std::string live = velmora::bench::generateLiveStreamsReply(kStreams, kSeed);
    const std::string categories = velmora::bench::generateLiveCategoriesReply(420, kSeed);
    const auto streamObjects = velmora::jsonArray(live, velmora::kMaximumCatalogEntries);
    const auto categoryObjects = velmora::jsonArray(categories, velmora::kMaximumCatalogEntries);
    out.catalog =
        velmora::parseStreams(MediaKind::live, streamObjects.objects, categoryObjects.objects,
                              "account-1:source-7", "https://panel.example.net", false);
    // The reader drops the generator's defective rows; copies under fresh ids make up the
    // round 50,000 a full panel holds.
    std::vector<velmora::CatalogItem>& items = out.catalog.mutableItems();
    // Each pass appends one copy taken from the front of the list: if 49,800 rows came through, i
    // runs from 0 to 199 and the new ids from 900000 to 900199. There must be at least one parsed
    // row to copy from.
    for (std::size_t i = 0; items.size() < kStreams; ++i) {
      // The copy is a separate object before it is appended, since push_back may reallocate the
      // vector and move the source row.
      velmora::CatalogItem copy = items[i];
      copy.id = std::to_string(900'000 + i);
      items.push_back(std::move(copy));
    }
    return out;
  }();
  return f;
}

// Every call opens the same folder, so cacheRead finds the entry that main() wrote through its own
// cache object.
MetadataCache cache() {
  return MetadataCache(fixture().directory / "metadata");
}

void cacheRead(benchmark::State& state) {
  const MetadataCache store = cache();
  for (auto _ : state) {
    // Scope, name and expiry must be the ones main() wrote the entry with. A miss or a different
    // item count ends the benchmark with an error, so a quick failure can't pass for a quick read.
    auto hit = store.read<Catalog>(kScope, "catalog-live", kExpiresAt, kSavedAt + 60);
    if (!hit || hit->value.items().size() != fixture().catalog.items().size()) {
      state.SkipWithError("the entry did not read back");
      break;
    }
    benchmark::DoNotOptimize(hit);
    state.PauseTiming();  // dropping the catalogue is no part of reading it
    hit.reset();
    state.ResumeTiming();
  }
}

void cacheWrite(benchmark::State& state) {
  // A folder of its own, so these writes never touch the entry that cacheRead reads. All passes
  // write under one name, so from the second pass on the entry is already there.
  const MetadataCache store(fixture().directory / "write");
  for (auto _ : state) {
    store.write(fixture().catalog, kScope, "catalog-live", kExpiresAt, kSavedAt);
  }
  // The loop doesn't learn whether a write worked, so the file is looked for once afterwards,
  // outside the timing.
  if (!fs::exists(store.entryPath(kScope, "catalog-live"))) {
    state.SkipWithError("the entry was not written");
  }
}

// The text of the catalogue alone, without the file work, to tell encoding from disk time.
void catalogEncode(benchmark::State& state) {
  for (auto _ : state) {
    // The string is destroyed at the end of each pass, so freeing it counts towards the figure.
    std::string text = velmora::encodeJSONText(fixture().catalog);
    benchmark::DoNotOptimize(text);
  }
}

// The benchmark library may call this function several times while it settles the iteration count.
// The setup before the loop then runs again, but it isn't timed.
void progressRecord(benchmark::State& state) {
  const velmora::ProgressStore store(fixture().directory / "support" / "progress.json");
  velmora::ProgressRecords records;
  // Stops one short, at 1,999 records, because the film recorded below is the 2,000th.
  for (std::size_t i = 0; i + 1 < kProgressRecords; ++i) {
    const std::string id = std::to_string(100'000 + i);
    // Twenty episodes share a series: i from 0 to 19 gives series-0, and the last i, 1,998, gives
    // series-99.
    velmora::PlaybackPosition position{MediaKind::episode, id, "series-" + std::to_string(i / 20),
                                       1234.5, 1.72e12 + static_cast<double>(i)};
    // The episode id is part of the hashed text and differs for every i, so no record overwrites
    // another.
    records[velmora::sha256Hex("account-1:source-7:episode:" + *position.seriesId + ":" + id)] =
        velmora::ProgressRecord{1234.5, kSavedAt + static_cast<double>(i), position,
                                velmora::sha256Hex("account-1:source-7"), false};
  }
  store.save(records);
  velmora::CatalogItem film("777", MediaKind::movie, "Film", "1", "Yerli", "", "mp4",
                            "account-1:source-7", "", 0, 0, "", "", 2020);
  // Position and time both advance with each pass, first 10 seconds at kSavedAt + 10,010, then 11
  // at kSavedAt + 10,011. So every pass has a new position to record, later than any saved record,
  // the last of which is at kSavedAt + 1,998.
  double seconds = 10;
  for (auto _ : state) {
    auto position = store.record(film, seconds, 7200, kSavedAt + 10'000 + seconds);
    benchmark::DoNotOptimize(position);
    seconds += 1;
  }
  // However many passes ran, the film must hold a single record: 1,999 + 1 = 2,000. Any other
  // count means that records were lost or added.
  if (store.load().size() != kProgressRecords) state.SkipWithError("the file lost records");
}

}  // namespace

int main(int argc, char** argv) {
  Fixture& f = fixture();
  if (f.catalog.items().size() != kStreams) {
    std::fprintf(stderr, "the generated catalogue holds %zu items, not %zu\n",
                 f.catalog.items().size(), kStreams);
    return 1;
  }
  const MetadataCache store = cache();
  store.write(f.catalog, kScope, "catalog-live", kExpiresAt, kSavedAt);
  // The envelope is read back from disk instead of being encoded again, so the simdjson baseline
  // parses the very bytes that cacheRead has to read. The entry cap is also the limit of this
  // read.
  const std::optional<std::string> bytes = velmora::readFileNoFollow(
      store.entryPath(kScope, "catalog-live"), MetadataCache::kLargestEntryBytes);
  if (!bytes) {
    std::fprintf(stderr, "the envelope was not written (over the entry cap?)\n");
    return 1;
  }
  f.envelopeBytes = *bytes;

  benchmark::RegisterBenchmark("cache-read", cacheRead)->Unit(benchmark::kMillisecond);
  // The benchmark keeps a pointer to the bytes, not a copy. They belong to the static fixture, so
  // the address stays valid for the whole run, and they must be filled in before the benchmarks
  // start.
  benchmark::RegisterBenchmark("simdjson-parse", velmora::bench::simdjsonParseBaseline,
                               &fixture().envelopeBytes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cache-write", cacheWrite)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("catalog-encode", catalogEncode)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("progress-record", progressRecord)->Unit(benchmark::kMicrosecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);

  constexpr double kMiB = 1024.0 * 1024.0;
  velmora::bench::printFigure(
      {"cache-read", times.seconds("cache-read") * 1e3, "ms"},
      Figure{"simdjson-parse", times.seconds("simdjson-parse") * 1e3, "ms"});
  velmora::bench::printFigure({"cache-write", times.seconds("cache-write") * 1e3, "ms"});
  velmora::bench::printFigure({"catalog-encode", times.seconds("catalog-encode") * 1e3, "ms"});
  // These two are sizes, not times: the bytes of the envelope and of the cap, both divided by
  // 1,048,576.
  velmora::bench::printFigure(
      {"cache-envelope", static_cast<double>(f.envelopeBytes.size()) / kMiB, "MiB"},
      Figure{"entry-cap", static_cast<double>(MetadataCache::kLargestEntryBytes) / kMiB, "MiB"});
  velmora::bench::printFigure({"progress-record", times.seconds("progress-record") * 1e6, "us"});

  // With an error code, a failed removal doesn't throw, and the figures already printed still end
  // in a normal exit.
  std::error_code ignored;
  fs::remove_all(f.directory, ignored);
  return 0;
}
