// The live line-up over 50,000 channels: cold, after a restart with the persisted memo and
// projection (until the projection is back, and until the cache has learnt the memo), warm,
// and over hostile names; each against the bare simdjson parse of the same reply bytes.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "bench/support/lineup_generator.h"
#include "bench/support/process_cpu.h"
#include "bench/support/report.h"
#include "bench/support/simdjson_baseline.h"
#include "core/browse/channel_directory.h"
#include "core/browse/discovery.h"
#include "core/lineup/live_lineup.h"
#include "core/storage/metadata_cache.h"

namespace {

using namespace velmora;

constexpr std::size_t kChannels = 50'000;
constexpr std::uint64_t kSeed = 20240611;
constexpr Date kNow = 700'000'000;
constexpr std::string_view kScope = "bench:v1";

const bench::GeneratedLineup& lineup() {
  static const bench::GeneratedLineup generated = bench::generateLineup(kChannels, kSeed);
  return generated;
}

// The list as the repository holds it: a catalogue whose items the projection shares.
const Catalog& lineupCatalog() {
  static const Catalog catalog(MediaKind::live, lineup().items);
  return catalog;
}

const MetadataCache& cache() {
  static const MetadataCache instance(std::filesystem::temp_directory_path() /
                                      ("velmora-bench-lineup-" + std::to_string(::getpid())));
  // Removed on every way out: a filtered run ends early, where a figure it did not run is asked.
  static const bool removedAtExit = std::atexit([] {
    LiveLineup::waitForMemoWrites();
    std::error_code ignored;
    std::filesystem::remove_all(instance.root(), ignored);
  }) == 0;
  (void)removedAtExit;
  return instance;
}

std::uint64_t restartAnalyses = 0;
std::uint64_t warmAnalyses = 0;

LiveProjection memoPass() {
  return LiveLineup::memoisedProjection(lineupCatalog(), {}, {}, cache(), kScope, kNow + 86400,
                                        kNow);
}

bench::ProcessCPU coldCPU;

void lineupCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LiveLineup::forgetAnalyses();
    state.ResumeTiming();
    const double start = bench::ProcessCPU::now();
    const double wallStart = bench::ProcessCPU::wallNow();
    benchmark::DoNotOptimize(LiveLineup::project(lineupCatalog(), {}, {}));
    coldCPU.add(start, wallStart);
  }
}

// How far a restart is timed: until the projection is back; until the analysis cache has
// adopted the memo too, which a start from the stored projection leaves to run behind the
// returned projection; or until the line-up is indexed and ordered for the home page, as the
// store does with it before the home page can show.
enum class Until { projection, learnt, indexed };

void lineupRestart(benchmark::State& state, Until until) {
  memoPass();  // the memo of the list and its projection are on disk
  LiveLineup::waitForMemoWrites();
  for (auto _ : state) {
    state.PauseTiming();
    LiveLineup::forgetAnalyses();
    const std::uint64_t before = LiveLineup::analysedNameCount();
    state.ResumeTiming();
    const LiveProjection projection = memoPass();
    benchmark::DoNotOptimize(projection);
    if (until == Until::learnt) benchmark::DoNotOptimize(LiveLineup::analysisCache().count());
    if (until == Until::indexed) {
      const std::vector<CatalogItem>& items = projection.catalog().items();
      benchmark::DoNotOptimize(ChannelDirectory(items));
      benchmark::DoNotOptimize(Discovery::homeChannels(items));
    }
    state.PauseTiming();
    restartAnalyses = std::max(restartAnalyses, LiveLineup::analysedNameCount() - before);
    state.ResumeTiming();
  }
}

void lineupWarm(benchmark::State& state) {
  memoPass();
  for (auto _ : state) {
    const std::uint64_t before = LiveLineup::analysedNameCount();
    benchmark::DoNotOptimize(memoPass());
    state.PauseTiming();
    warmAnalyses = std::max(warmAnalyses, LiveLineup::analysedNameCount() - before);
    state.ResumeTiming();
  }
}

const std::vector<CatalogItem>& hostile() {
  static const std::vector<CatalogItem> items = bench::generateHostileLineup(kChannels, kSeed);
  return items;
}

void hostileNames(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LiveLineup::forgetAnalyses();
    state.ResumeTiming();
    benchmark::DoNotOptimize(LiveLineup::project(hostile(), {}, {}));
  }
}

// The slowest single hostile name, described and classified on this thread.
double slowestHostileName() {
  double slowest = 0;
  for (const CatalogItem& item : hostile()) {
    const auto start = std::chrono::steady_clock::now();
    const LiveLineup::Description d = LiveLineup::describe(item);
    benchmark::DoNotOptimize(LiveLineup::classify(d, item));
    slowest = std::max(
        slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return slowest;
}

}  // namespace

int main(int argc, char** argv) {
  lineupCatalog();
  hostile();
  benchmark::RegisterBenchmark("simdjson-parse", bench::simdjsonParseBaseline, &lineup().replyBytes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-cold", lineupCold)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-restart", lineupRestart, Until::projection)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-restart-until-learnt", lineupRestart, Until::learnt)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-restart-until-indexed", lineupRestart, Until::indexed)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-warm", lineupWarm)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("hostile-names", hostileNames)->Unit(benchmark::kMillisecond);
  const bench::BenchmarkTimes times = bench::runBenchmarks(argc, argv);
  const bench::Figure baseline{"simdjson-parse", times.seconds("simdjson-parse") * 1e3, "ms"};
  for (const char* name : {"lineup-cold", "lineup-restart", "lineup-restart-until-learnt",
                           "lineup-restart-until-indexed", "lineup-warm"}) {
    bench::printFigure({name, times.seconds(name) * 1e3, "ms"}, baseline);
  }
  bench::printFigure({"lineup-cold-cpu", coldCPU.millisecondsPerCall(), "ms on all threads"});
  bench::printFigure({"lineup-cold-cores", coldCPU.cores(), "cores busy (CPU over wall time)"});
  bench::printFigure({"describe-count-restart", static_cast<double>(restartAnalyses), "names"});
  bench::printFigure({"describe-count-warm", static_cast<double>(warmAnalyses), "names"});
  bench::printFigure({"hostile-names", times.seconds("hostile-names") * 1e3, "ms"});
  bench::printFigure({"hostile-slowest-name", slowestHostileName() * 1e3, "ms"});
  return 0;
}
