// How quickly the repository answers while the disk is busy:
//   repository-responsiveness  the median round trip of a cheap call (hasDeviceLoginSession) made
//                              one after another while film information is fetched and stored
//                              and another thread keeps writing a 20 MiB cache entry, against
//   repository-idle-call       the same calls on an idle repository.
// A repository whose thread waited for the cache (or the keychain) would hold every cheap call
// for as long as the big entry keeps the cache busy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/fake_service_world.h"
#include "bench/support/report.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/json/json_coding.h"
#include "core/platform/memory_secret_store.h"
#include "core/platform/user_defaults.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "core/storage/metadata_cache.h"
#include "tools/fake-service/fake_service.h"

namespace {

namespace fs = std::filesystem;
using velmora::Catalog;
using velmora::CatalogItem;
using velmora::MediaKind;
using velmora::MetadataCache;
using velmora::VelmoraRepository;
using velmora::bench::Figure;
using Clock = std::chrono::steady_clock;

constexpr int kIterations = 20;
constexpr double kBigEntryBytes = 19.5 * 1024 * 1024;  // just under the 20 MiB entry cap

using velmora::bench::awaitValue;

// The fake service with a small panel, one account that may play, a signed-in repository over
// a home in a temporary directory, and the films of its catalogue.
struct World : velmora::bench::FakeServiceWorld {
  std::unique_ptr<VelmoraRepository> repository;
  std::vector<CatalogItem> films;
  std::string scope;
  Catalog big{MediaKind::live};

  World() : FakeServiceWorld(panelSize(), "bench-repository") {
    repository = signedIn(newHome());
    const auto listed = awaitValue(repository->catalog(MediaKind::movie, false));
    if (!listed || listed->items().empty()) {
      std::fprintf(stderr, "the repository did not list its films\n");
      std::exit(1);
    }
    films = listed->items();
    scope = films.front().scope;
    big = bigCatalog(films.front());
  }

  static velmora::fake::PanelCatalogueSize panelSize() {
    velmora::fake::PanelCatalogueSize size;
    size.films = 4000;
    return size;
  }

  ~World() { repository.reset(); }

  // Copies of one film under fresh ids, as many as make an entry just under the cap.
  fs::path home() const { return root / "home-1"; }

  static Catalog bigCatalog(const CatalogItem& model) {
    const std::size_t itemBytes = velmora::encodeJSONText(model).size() + 1;
    const auto count = static_cast<std::size_t>(kBigEntryBytes / static_cast<double>(itemBytes));
    std::vector<CatalogItem> items(count, model);
    for (std::size_t i = 0; i < count; ++i) items[i].id = std::to_string(10'000'000 + i);
    return Catalog(MediaKind::movie, std::move(items));
  }

  // The film's stored information is removed, so asking again fetches and stores it.
  void forgetInformation(const CatalogItem& film) const {
    std::error_code ignored;
    fs::remove(MetadataCache(home() / "cache").entryPath(scope, "movie-info-v1-" + film.id),
               ignored);
  }
};

World& world() {
  static World w;
  return w;
}

double cheapCall(VelmoraRepository& repository) {
  const auto started = Clock::now();
  if (!awaitValue(repository.hasDeviceLoginSession())) std::exit(1);
  return std::chrono::duration<double>(Clock::now() - started).count();
}

// The middle of the round trips measured: an iteration's figure is its typical call.
double median(std::vector<double> samples) {
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

void idleCall(benchmark::State& state) {
  VelmoraRepository& repository = *world().repository;
  for (auto _ : state) {
    std::vector<double> samples;
    for (int i = 0; i < 100; ++i) samples.push_back(cheapCall(repository));
    state.SetIterationTime(median(std::move(samples)));
  }
}

// One iteration: a film's information is fetched and stored while cheap calls go back to back.
void busyCall(benchmark::State& state) {
  World& w = world();
  std::atomic<bool> done = false;
  std::thread writer([&] {
    const MetadataCache cache(w.home() / "cache");
    while (!done) {
      cache.write(w.big, w.scope, "catalog-bench-big", 1e12, 800'000'000);
    }
  });
  std::size_t next = 0;
  for (auto _ : state) {
    const CatalogItem& film = w.films[next++ % w.films.size()];
    w.forgetInformation(film);
    std::atomic<bool> stored = false;
    auto fetch = [](VelmoraRepository& repository, CatalogItem item,
                    std::atomic<bool>& flag) -> QCoro::Task<void> {
      try {
        co_await repository.movieInformation(std::move(item));
      } catch (const std::exception& e) {
        std::fprintf(stderr, "film information failed: %s\n", e.what());
      }
      flag = true;
    };
    QCoro::Task<void> fetching = fetch(*w.repository, film, stored);
    std::vector<double> samples;
    while (!stored || samples.empty()) samples.push_back(cheapCall(*w.repository));
    QCoro::waitFor(std::move(fetching));
    state.SetIterationTime(median(std::move(samples)));
  }
  done = true;
  writer.join();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  world();
  benchmark::RegisterBenchmark("repository-idle-call", idleCall)
      ->UseManualTime()
      ->Iterations(kIterations)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("repository-responsiveness", busyCall)
      ->UseManualTime()
      ->Iterations(kIterations)
      ->Unit(benchmark::kMicrosecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);
  // Google Benchmark names a run after its fixed iteration count and manual timing.
  const auto micros = [&times](const std::string& name) {
    return times.seconds(name + "/iterations:" + std::to_string(kIterations) + "/manual_time") *
           1e6;
  };
  velmora::bench::printFigure(
      {"repository-responsiveness", micros("repository-responsiveness"), "us"},
      Figure{"repository-idle-call", micros("repository-idle-call"), "us"});
  world().repository.reset();  // while the application object still exists
  return 0;
}
