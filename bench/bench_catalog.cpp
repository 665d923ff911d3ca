// The repository's catalogue road against the fake panel on loopback, at the sizes of a full
// panel (50,000 live streams, 50,000 film listings, 20,000 series):
//   catalog-first-load  catalog(.live) in a new repository over an empty home (fetch, read,
//                       line-up, store), against the bare transfer of the same two replies with
//                       the HTTP client plus a bare simdjson parse of them;
//   catalog-warm        catalog(.live) answered from memory with the line-up reused, in µs;
//   catalog-disk        catalog(.live) in a new repository over a home that holds the envelope,
//                       the line-up memo and the stored projection, against reading the
//                       envelope's bytes plus a bare simdjson parse of them (…-until-learnt:
//                       until the analysis cache has also learnt the memo);
//   repository-rss      resident memory that the live, film and series catalogues add, against
//                       the bytes of the replies they were read from.
// Each new repository stands for a new process: the in-process analysis reuse is forgotten.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bench/support/fake_service_world.h"
#include "bench/support/report.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/json/json_readers.h"
#include "core/lineup/live_lineup.h"
#include "core/platform/files.h"
#include "core/platform/free_memory.h"
#include "core/platform/memory_secret_store.h"
#include "core/platform/user_defaults.h"
#include "core/replies/panel_readers.h"
#include "core/replies/service_readers.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/velmora_repository.h"
#include "core/storage/metadata_cache.h"
#include "core/transport/http_client.h"
#include "tools/fake-service/fake_service.h"

namespace {

namespace fs = std::filesystem;
using velmora::Catalog;
using velmora::MediaKind;
using velmora::VelmoraRepository;
using velmora::bench::Figure;
using Clock = std::chrono::steady_clock;

using velmora::bench::awaitValue;

double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The fake service with a full panel.
struct World : velmora::bench::FakeServiceWorld {
  World() : FakeServiceWorld(velmora::fake::PanelCatalogueSize::realWorld(), "bench-catalog") {}
};

World& world() {
  static World w;
  return w;
}

std::optional<Catalog> loadLive(VelmoraRepository& repository) {
  return awaitValue(repository.catalog(MediaKind::live, false));
}

void firstLoad(benchmark::State& state) {
  for (auto _ : state) {
    auto repository = world().signedIn(world().newHome());
    velmora::LiveLineup::forgetAnalyses();
    const auto started = Clock::now();
    const auto live = loadLive(*repository);
    const auto ended = Clock::now();
    if (!live || live->items().empty()) {
      state.SkipWithError("no live catalogue");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
  }
}

// The same two replies over the same loopback with the same client, and a bare parse of each.
void firstLoadBaseline(benchmark::State& state) {
  velmora::HTTPClient client(world().configuration(world().newHome()).http);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    for (const char* action : {"get_live_streams", "get_live_categories"}) {
      const auto result = awaitValue(client.request(world().playerAPI(action), "GET", std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt, {}));
      simdjson::dom::element root;
      if (!result || result->status != 200 ||
          parser.parse(result->data.constData(), static_cast<std::size_t>(result->data.size()))
                  .get(root) != simdjson::SUCCESS) {
        state.SkipWithError("the bare transfer failed");
        return;
      }
      benchmark::DoNotOptimize(root);
    }
  }
}

void warm(benchmark::State& state) {
  auto repository = world().signedIn(world().newHome());
  if (!loadLive(*repository)) {
    state.SkipWithError("no live catalogue");
    return;
  }
  for (auto _ : state) {
    const auto live = loadLive(*repository);
    benchmark::DoNotOptimize(live);
  }
}

// A home with the envelope and the memo of a first load.
const fs::path& loadedHome() {
  static const fs::path home = [] {
    fs::path h = world().newHome();
    auto repository = world().signedIn(h);
    if (!loadLive(*repository)) std::exit(1);
    return h;
  }();
  return home;
}

// `untilLearnt` also counts the memo's adoption by the analysis cache, which a start from a
// stored projection leaves to run behind the returned catalogue.
void fromDisk(benchmark::State& state, bool untilLearnt) {
  const fs::path& home = loadedHome();
  world().service.panel().clearRequests();
  for (auto _ : state) {
    auto repository = world().signedIn(home);
    velmora::LiveLineup::forgetAnalyses();
    const auto started = Clock::now();
    const auto live = loadLive(*repository);
    if (untilLearnt) benchmark::DoNotOptimize(velmora::LiveLineup::analysisCache().count());
    const auto ended = Clock::now();
    if (!live || live->items().empty()) {
      state.SkipWithError("no live catalogue");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
  }
  for (const auto& request : world().service.panel().requestsTo("/player_api.php")) {
    if (request.queryValue("action") == "get_live_streams") {
      state.SkipWithError("the panel was asked: the disk tier did not answer");
    }
  }
}

fs::path envelopePath() {
  velmora::ProviderSession provider;
  provider.accountID = world().account.toStdString();
  provider.sourceVersion = "v1";
  return velmora::MetadataCache(loadedHome() / "cache")
      .entryPath(velmora::catalogCacheScope(provider), velmora::catalogCacheKey(MediaKind::live));
}

void fromDiskBaseline(benchmark::State& state) {
  const fs::path path = envelopePath();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    const auto bytes = velmora::readFileNoFollow(path, velmora::MetadataCache::kLargestEntryBytes);
    simdjson::dom::element root;
    if (!bytes || parser.parse(*bytes).get(root) != simdjson::SUCCESS) {
      state.SkipWithError("the envelope is missing");
      break;
    }
    benchmark::DoNotOptimize(root);
  }
}

// The line-up pass of the same raw catalogue alone, as a new process makes it: with no memo on
// disk (as in the first load) and with the memo of an earlier pass (as in the disk load). It
// tells the line-up's share of the two figures above.
struct RawLive {
  Catalog catalog;
  std::string scope;
};

const RawLive& rawLive() {
  static const RawLive raw = [] {
    const velmora::fake::PanelCatalogue& panel = world().panel->catalogue();
    RawLive out;
    out.scope = world().account.toStdString() + ":v1";
    const auto streams = velmora::jsonArray(panel.liveStreams, velmora::kMaximumCatalogEntries);
    const auto categories =
        velmora::jsonArray(panel.liveCategories, velmora::kMaximumCatalogEntries);
    out.catalog = velmora::parseStreams(MediaKind::live, streams.objects, categories.objects,
                                        out.scope, velmora::builtInPanelOrigin(), false);
    return out;
  }();
  return raw;
}

double linePass(const velmora::MetadataCache& cache) {
  const RawLive& raw = rawLive();
  const velmora::Date now = velmora::WallClock().now();
  velmora::LiveLineup::forgetAnalyses();
  const auto started = Clock::now();
  // As the repository makes it: the memo is written after the line-up is handed back.
  const auto projection = velmora::LiveLineup::memoisedProjection(
      raw.catalog, raw.catalog.categories(), {}, cache, raw.scope, now + 86'400, now,
      velmora::LiveLineup::MemoWriting::afterwards);
  benchmark::DoNotOptimize(projection);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  velmora::LiveLineup::waitForMemoWrites();
  return seconds;
}

void lineupCold(benchmark::State& state) {
  for (auto _ : state) {
    state.SetIterationTime(linePass(velmora::MetadataCache(world().newHome() / "cache")));
  }
}

void lineupWithMemo(benchmark::State& state) {
  const velmora::MetadataCache cache(world().newHome() / "cache");
  linePass(cache);  // leaves the memo
  for (auto _ : state) state.SetIterationTime(linePass(cache));
}

// Resident memory the three catalogues add, and the reply bytes they came from.
std::pair<double, double> catalogueMemory() {
  const velmora::fake::PanelCatalogue& panel = world().panel->catalogue();
  velmora::releaseFreeMemory();
  const double before = residentBytes();
  auto repository = world().signedIn(world().newHome());
  world().service.panel().clearRequests();
  double previous = before;
  for (const MediaKind kind : {MediaKind::live, MediaKind::movie, MediaKind::series}) {
    if (!awaitValue(repository->catalog(kind, false))) std::exit(1);
    velmora::releaseFreeMemory();
    const double now = residentBytes();
    std::fprintf(stderr, "resident memory added by the %s catalogue: %.1f MB\n",
                 std::string(velmora::rawValue(kind)).c_str(), (now - previous) / 1e6);
    previous = now;
  }
  velmora::releaseFreeMemory();
  const double after = residentBytes();
  double replies = 0;
  for (const auto& request : world().service.panel().requestsTo("/player_api.php")) {
    const std::string action = request.queryValue("action").value_or("").toStdString();
    if (action == "get_live_streams") replies += static_cast<double>(panel.liveStreams.size());
    if (action == "get_live_categories")
      replies += static_cast<double>(panel.liveCategories.size());
    if (action == "get_vod_categories") replies += static_cast<double>(panel.vodCategories.size());
    if (action == "get_vod_streams") {
      replies += static_cast<double>(
          panel.vodStreamsIn(request.queryValue("category_id").value_or("").toStdString()).size());
    }
    if (action == "get_series") replies += static_cast<double>(panel.series.size());
    if (action == "get_series_categories") {
      replies += static_cast<double>(panel.seriesCategories.size());
    }
  }
  return {after - before, replies};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const velmora::fake::PanelCatalogue& panel = world().panel->catalogue();
  std::fprintf(stderr, "live reply %.1f MB, films %.1f MB, series %.1f MB\n",
               static_cast<double>(panel.liveStreams.size()) / 1e6,
               static_cast<double>(panel.vodStreams.size()) / 1e6,
               static_cast<double>(panel.series.size()) / 1e6);
  const auto [added, replies] = catalogueMemory();

  benchmark::RegisterBenchmark("catalog-first-load", firstLoad)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("bare-transfer-and-parse", firstLoadBaseline)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("catalog-warm", warm)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("catalog-disk", fromDisk, false)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("catalog-disk-until-learnt", fromDisk, true)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("envelope-read-and-parse", fromDiskBaseline)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-pass-cold", lineupCold)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lineup-pass-memo", lineupWithMemo)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);
  // Google Benchmark names a run after its fixed iteration count and manual timing.
  const auto seconds = [&times](const std::string& name, bool manual, int iterations) {
    std::string full = name;
    if (iterations > 0) full += "/iterations:" + std::to_string(iterations);
    if (manual) full += "/manual_time";
    return times.seconds(full);
  };
  const double firstLoad = seconds("catalog-first-load", true, 1);
  const double bare = seconds("bare-transfer-and-parse", false, 3);
  const double disk = seconds("catalog-disk", true, 1);
  const double envelope = seconds("envelope-read-and-parse", false, 0);
  const double diskLearnt = seconds("catalog-disk-until-learnt", true, 1);
  const double cold = seconds("lineup-pass-cold", true, 1);
  const double memo = seconds("lineup-pass-memo", true, 1);

  velmora::bench::printFigure({"catalog-first-load", firstLoad * 1e3, "ms"},
                              Figure{"bare-transfer-and-parse", bare * 1e3, "ms"});
  velmora::bench::printFigure({"catalog-first-load-without-lineup", (firstLoad - cold) * 1e3, "ms"},
                              Figure{"bare-transfer-and-parse", bare * 1e3, "ms"});
  velmora::bench::printFigure({"lineup-pass-cold", cold * 1e3, "ms"});
  velmora::bench::printFigure({"catalog-warm", times.seconds("catalog-warm") * 1e6, "us"});
  velmora::bench::printFigure({"catalog-disk", disk * 1e3, "ms"},
                              Figure{"envelope-read-and-parse", envelope * 1e3, "ms"});
  velmora::bench::printFigure({"catalog-disk-until-learnt", diskLearnt * 1e3, "ms"},
                              Figure{"envelope-read-and-parse", envelope * 1e3, "ms"});
  velmora::bench::printFigure({"catalog-disk-without-lineup", (disk - memo) * 1e3, "ms"},
                              Figure{"envelope-read-and-parse", envelope * 1e3, "ms"});
  velmora::bench::printFigure({"lineup-pass-memo", memo * 1e3, "ms"});
  velmora::bench::printFigure({"repository-rss", added / 1e6, "MB"},
                              Figure{"reply-bytes", replies / 1e6, "MB"});
  return 0;
}
