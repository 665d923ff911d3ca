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

constexpr const char* kPanelUser = "bench";
constexpr const char* kPanelPassword = "bench-password";
constexpr int kIterations = 20;
constexpr double kBigEntryBytes = 19.5 * 1024 * 1024;  // just under the 20 MiB entry cap

template <typename T>
std::optional<T> awaitValue(QCoro::Task<T> task) {
  auto guarded = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> {
    try {
      co_return co_await std::move(inner);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "failed: %s\n", e.what());
      co_return std::nullopt;
    }
  };
  return QCoro::waitFor(guarded(std::move(task)));
}

// The fake service with a small panel, one account that may play, a signed-in repository over
// a home in a temporary directory, and the films of its catalogue.
struct World {
  velmora::fake::FakeService service;
  std::unique_ptr<velmora::fake::PanelModel> panel;
  fs::path root;
  std::unique_ptr<VelmoraRepository> repository;
  std::vector<CatalogItem> films;
  std::string scope;
  Catalog big{MediaKind::live};

  World() {
    if (!service.start()) {
      std::fprintf(stderr, "the fake service cannot listen\n");
      std::exit(1);
    }
    velmora::fake::ServiceModel& model = service.installModel();
    velmora::fake::PanelCatalogueSize size;
    size.films = 4000;
    panel = std::make_unique<velmora::fake::PanelModel>(
        velmora::fake::PanelCatalogue::generate(size, 20240611));
    panel->install(service.panel());
    panel->acceptCredentials(kPanelUser, kPanelPassword);
    velmora::installBuiltInPanelOrigin(service.panel().baseUrl().toString().toStdString());
    const QString account = model.addAccount({"", "BENCH001"}).id;
    velmora::fake::ProviderGrant grant;
    grant.origin = service.panel().baseUrl().toString();
    grant.username = kPanelUser;
    grant.password = kPanelPassword;
    model.setProviderGrant(account, grant);
    std::string pattern = (fs::temp_directory_path() / "bench-repository-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    root = pattern;

    velmora::RepositoryConfiguration c;
    c.endpoints = velmora::Endpoints::fromBuildSettings();
    c.endpoints.apiBaseURL = service.api().baseUrl().toString().toStdString();
    c.http = velmora::HTTPClientSettings::forEndpoints(c.endpoints);
    c.http.extraCACertificatesPEM = service.authority().caPem().toStdString();
    c.defaults = std::make_shared<velmora::MemoryUserDefaults>();
    c.vault =
        std::make_shared<velmora::KeychainStore>(velmora::KeychainStore::Configuration::application(
            c.defaults, std::make_shared<velmora::MemorySecretStore>()));
    c.cacheRoot = root / "cache";
    c.progressFile = root / "progress.json";
    c.wallClock = std::make_shared<velmora::WallClock>();
    c.pairingClock = std::make_shared<velmora::UptimeClock>();
    const auto tokens = model.issueSession(account);
    c.vault->saveSession(velmora::StoredSession{tokens.accessToken.toStdString(),
                                                tokens.refreshToken.toStdString(),
                                                account.toStdString(), "0001"});
    repository = std::make_unique<VelmoraRepository>(std::move(c));
    const auto restored = awaitValue(repository->restore());
    const auto listed = awaitValue(repository->catalog(MediaKind::movie, false));
    if (!restored || !*restored || !listed || listed->items().empty()) {
      std::fprintf(stderr, "the repository did not sign in and list its films\n");
      std::exit(1);
    }
    films = listed->items();
    scope = films.front().scope;
    big = bigCatalog(films.front());
  }

  ~World() {
    repository.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Copies of one film under fresh ids, as many as make an entry just under the cap.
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
    fs::remove(MetadataCache(root / "cache").entryPath(scope, "movie-info-v1-" + film.id), ignored);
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
    const MetadataCache cache(w.root / "cache");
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
