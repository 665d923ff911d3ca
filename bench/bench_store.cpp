// The application store on a full panel read from disk: the line-up of 50,000 live streams,
// 50,000 films and 20,000 series in catalogue envelopes.
//   store-load: from a signed-in session to the presentation of every route that has one
//     (home, films, series; the live route's channel directory), against the catalogue reads
//     alone through the same repository interface in the same run.
//   category-search: one keystroke's search over the home route's items once the route's
//     index exists (goal: within one 16 ms frame); the first keystroke, which builds the
//     index, is printed beside it.
// The repository here reads the envelopes with the metadata cache on a worker thread, as the
// repository's disk tier does; the live envelope holds the projected line-up, whose channel
// analyses are warm as after the repository's projection.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/state/app_store.h"
#include "app/state/category_search_index.h"
#include "bench/support/browse_generator.h"
#include "bench/support/film_generator.h"
#include "bench/support/panel_generator.h"
#include "bench/support/report.h"
#include "core/async/manual_clock.h"
#include "core/async/worker.h"
#include "core/json/json_readers.h"
#include "core/lineup/live_lineup.h"
#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "core/storage/metadata_cache.h"

namespace {

namespace fs = std::filesystem;
using velmora::Catalog;
using velmora::CatalogItem;
using velmora::Date;
using velmora::MediaKind;
using velmora::bench::Figure;

// What the generators are asked for. The films and series go to disk as generated, while the live
// streams are parsed and projected first, so the live envelope may hold another number of items.
constexpr std::size_t kLive = 50'000;
constexpr std::size_t kFilms = 50'000;
constexpr std::size_t kSeries = 20'000;
constexpr std::uint64_t kSeed = 20240611;
// Writer and readers must use the same scope and the same expiry, or the reads find no entry. The
// reads pass kSavedAt + 60, well inside the one day up to the expiry.
const std::string kScope = "account-1:source-7/general-content-v2";
constexpr Date kSavedAt = 740'000'000;
constexpr Date kExpiresAt = kSavedAt + 86'400;

// The folder is made on the first call and every later call returns the same path. main() makes
// that first call through writeEnvelopes(), before any benchmark runs.
fs::path& directory() {
  static fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return fs::path(pattern);
  }();
  return path;
}

// The entry name of a kind. Writing and reading both go through here, so the names can't drift
// apart.
std::string keyOf(MediaKind kind) {
  return "catalog-" + std::string(velmora::rawValue(kind));
}

// Writes the three envelopes.
void writeEnvelopes() {
  const std::string streams = velmora::bench::generateLiveStreamsReply(kLive, kSeed);
  const std::string categories = velmora::bench::generateLiveCategoriesReply(420, kSeed);
  const auto streamList = velmora::jsonArray(streams, velmora::kMaximumCatalogEntries);
  const auto categoryList = velmora::jsonArray(categories, velmora::kMaximumCatalogEntries);
  const Catalog raw =
      velmora::parseStreams(MediaKind::live, streamList.objects, categoryList.objects,
                            "account-1:source-7", "https://panel.example.net", false);
  // The live entry holds the projected line-up and not the parsed streams, so the store gets what
  // the real repository would hand it.
  const velmora::LiveProjection projection =
      velmora::LiveLineup::project(raw, raw.categories(), {});
  const velmora::MetadataCache cache(directory() / "cache");
  cache.write(projection.catalog(), kScope, keyOf(MediaKind::live), kExpiresAt, kSavedAt);
  cache.write(Catalog(MediaKind::movie, velmora::bench::generateBrowseFilms(kFilms, kSeed)), kScope,
              keyOf(MediaKind::movie), kExpiresAt, kSavedAt);
  cache.write(Catalog(MediaKind::series, velmora::bench::generateBrowseSeries(kSeries, kSeed)),
              kScope, keyOf(MediaKind::series), kExpiresAt, kSavedAt);
}

// The repository interface over the envelopes: catalogues from disk, an empty library and
// shelf, and nothing else.
class DiskRepository final : public velmora::VelmoraRepositoryProtocol {
 public:
  // The refresh flag and the stop token are ignored: every call reads the disk. The override hides
  // the base class's other overloads of the name, which the using declaration below brings back.
  QCoro::Task<Catalog> catalog(MediaKind kind, bool, std::stop_token) override {
    // Runs on the worker, so it captures the kind by value and opens its own cache object instead
    // of sharing one between concurrent reads.
    auto read = [kind] {
      const velmora::MetadataCache cache(directory() / "cache");
      auto hit = cache.read<Catalog>(kScope, keyOf(kind), kExpiresAt, kSavedAt + 60);
      // A missing entry becomes an error. An empty catalogue would let the benchmark go on and
      // time a store with nothing in it.
      if (!hit) throw velmora::VelmoraError(velmora::VelmoraError::invalidData);
      // Moves the catalogue out of the hit, which ends here anyway, and so spares a copy of up to
      // 50,000 items. The lambda returns it by value, not as a reference into the hit.
      return std::move(hit->value);
    };
    co_return co_await velmora::runOnWorker(std::move(read));
  }
  using VelmoraRepositoryProtocol::catalog;
  QCoro::Task<velmora::PersonalLibrary> library(bool, std::stop_token) override { co_return {}; }
  using VelmoraRepositoryProtocol::library;

  QCoro::Task<std::optional<velmora::SessionState>> restore(std::stop_token) override {
    co_return std::nullopt;
  }
  // With no co_return or co_await in its body this is an ordinary function, not a coroutine, so
  // the error leaves the call itself before any task exists. The same goes for the other methods
  // that only throw.
  QCoro::Task<velmora::EmailChallenge> requestEmailCode(std::string, bool,
                                                        std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::EmailVerification> verifyEmailCode(velmora::EmailChallenge, std::string,
                                                          std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::SessionState> completeEmailRegistration(std::string, std::string,
                                                               std::string, std::string,
                                                               std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::SessionState> login(std::string, std::string, std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::AccountDetails> setInitialPassword(std::string, std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::AccountDetails> accountDetails(std::stop_token) override { throw unused(); }
  QCoro::Task<velmora::AccountDetails> updateContact(std::string, std::string, std::string,
                                                     std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::AccountDetails> saveViewer(velmora::UUID, std::string,
                                                  std::stop_token) override {
    throw unused();
  }
  // Unlike the throwing methods, this one is a coroutine that finishes at once, so a caller that
  // selects a viewer carries on. logout, markWatched and saveProgress do the same.
  QCoro::Task<void> selectViewer(std::optional<velmora::UUID>, std::string) override { co_return; }
  QCoro::Task<velmora::SessionState> refreshSession(std::stop_token) override { throw unused(); }
  QCoro::Task<void> logout() override { co_return; }
  QCoro::Task<velmora::SeriesDetail> seriesDetail(CatalogItem, std::stop_token) override {
    throw unused();
  }
  // An empty programme list is a valid answer, so a caller asking for the guide gets no error and
  // no disk work is added to the timing.
  QCoro::Task<std::vector<velmora::Programme>> epg(CatalogItem, std::stop_token) override {
    co_return {};
  }
  QCoro::Task<velmora::PersonalLibrary> setFavorite(CatalogItem, bool, std::stop_token) override {
    throw unused();
  }
  QCoro::Task<void> markWatched(CatalogItem) override { co_return; }
  QCoro::Task<velmora::PlaybackRequest> playback(CatalogItem, std::stop_token) override {
    throw unused();
  }
  QCoro::Task<void> saveProgress(CatalogItem, double, double) override { co_return; }
  QCoro::Task<velmora::SessionState> acknowledgeWelcome(std::stop_token) override {
    throw unused();
  }
  QCoro::Task<velmora::StripePlanCatalog> stripePlans(std::stop_token) override { throw unused(); }
  QCoro::Task<velmora::StripeCheckout> startStripeCheckout(std::string, velmora::UUID,
                                                           std::stop_token) override {
    throw unused();
  }
  using StripeBillingRepository::startStripeCheckout;
  QCoro::Task<velmora::StripePaymentStatus> stripeCheckoutStatus(velmora::UUID,
                                                                 std::stop_token) override {
    throw unused();
  }

 private:
  // One error for every call the benchmark has no answer for. It is returned by value and thrown
  // by the caller.
  static velmora::VelmoraError unused() {
    return velmora::VelmoraError(velmora::VelmoraError::network);
  }
};

// A signed-in account that may play, with the source scope that kScope also begins with. It is
// applied to each new store before its catalogues are loaded.
velmora::SessionState session() {
  velmora::SessionState state;
  state.account.id = "account-1";
  state.account.canPlay = true;
  state.sourceScope = "account-1:source-7";
  return state;
}

// Runs the event loop in short turns until the condition holds. Results from workers can only
// reach this thread while events are processed, so a plain wait would never end. There is no time
// limit: the condition has to come true.
void processUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The baseline for store-load. The shared pointer is taken by value, so the coroutine holds its
// own share of the repository while it is suspended.
QCoro::Task<void> readAll(std::shared_ptr<DiskRepository> repository) {
  // A QCoro task starts when it is called, not when it is awaited. All three reads are therefore
  // under way before the first co_await, and their order below only decides which result is
  // collected first.
  auto movies = repository->catalog(MediaKind::movie, false, {});
  auto series = repository->catalog(MediaKind::series, false, {});
  auto live = repository->catalog(MediaKind::live, false, {});
  benchmark::DoNotOptimize(co_await movies);
  benchmark::DoNotOptimize(co_await series);
  benchmark::DoNotOptimize(co_await live);
}

void catalogReads(benchmark::State& state) {
  const auto repository = std::make_shared<DiskRepository>();
  // waitFor runs an event loop until the task is done, so the blocking call still lets the worker
  // results come in.
  for (auto _ : state) QCoro::waitFor(readAll(repository));
}

void storeLoad(benchmark::State& state) {
  const auto repository = std::make_shared<DiskRepository>();
  for (auto _ : state) {
    // Building the store and applying the session stay outside the figure. Each pass needs a new
    // store, since a loaded one would already have its catalogues, and a new environment, since
    // the store takes it over by move.
    state.PauseTiming();
    velmora::AppStoreEnvironment environment;
    environment.clock = std::make_shared<velmora::ManualClock>(0);
    environment.analyticsEvent = [](std::string_view, std::optional<int>) {};
    auto store = std::make_unique<velmora::AppStore>(repository, std::move(environment), true);
    store->apply(session());
    state.ResumeTiming();

    // The timed part starts here: first the catalogues, then the presentations route by route,
    // with each selected only after the one before it is ready.
    QCoro::waitFor(store->loadCatalogs(false));
    for (const velmora::AppRoute route :
         {velmora::AppRoute::home, velmora::AppRoute::movies, velmora::AppRoute::series}) {
      store->select(route);
      // A presentation being there is not enough, as it may belong to an older state. If the store
      // has moved on to revision 4, one stamped 3 keeps the loop waiting until one stamped 4
      // arrives. The store's revision is read afresh at every check, so a change during the wait
      // counts too.
      processUntil([&] {
        const auto found = store->presentations().find(route);
        return found != store->presentations().end() &&
               found->second.revision == store->browseRevision();
      });
    }
    // The live route isn't waited for like the others: the call to liveCategory() gives its result
    // directly, so its work falls inside the timed part.
    store->select(velmora::AppRoute::live);
    benchmark::DoNotOptimize(store->liveCategory());

    // Destroying the store frees its catalogues, which is no part of loading them.
    state.PauseTiming();
    store.reset();
    // Builds cancelled by newer revisions end on their workers; let them come home.
    QElapsedTimer drain;
    // The wait is a fixed 200 ms for each pass. It lies in the paused part, so it makes the run
    // longer but leaves the figure alone and keeps leftover work out of the next pass.
    drain.start();
    while (drain.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.ResumeTiming();
  }
}

// The home route's items and a scope, shared by the two search figures.
struct SearchInput {
  std::vector<CatalogItem> items;
  velmora::CategorySearchScope scope;
};

// Made on the first call, ahead of the timed loops, and shared afterwards, so both search figures
// work on the same items in the same order: films, series, then live channels.
const SearchInput& searchInput() {
  static const SearchInput input = [] {
    SearchInput made;
    const velmora::MetadataCache cache(directory() / "cache");
    for (const MediaKind kind : {MediaKind::movie, MediaKind::series, MediaKind::live}) {
      auto hit = cache.read<Catalog>(kScope, keyOf(kind), kExpiresAt, kSavedAt + 60);
      // main() has already written the entries, so a miss means there is nothing to measure.
      if (!hit) std::abort();
      // The items are copied, because the catalogue they come from ends with this pass of the
      // loop.
      made.items.insert(made.items.end(), hit->value.items().begin(), hit->value.items().end());
    }
    // The random id is drawn once for the whole run, so the warming search and all timed searches
    // carry the same scope. A new id for each request would make them look like different scopes.
    made.scope = {velmora::AppRoute::home, velmora::UUID::random(), "", ""};
    return made;
  }();
  return input;
}

// Queries as they grow under typing, such as "ka", "kar", "kara", with a fresh start at "s" and at
// "m", so short and longer texts are both in the average.
const char* const kQueries[] = {"a", "ka", "kar", "kara", "s", "se", "sev", "m", "ma", "mav"};

void searchKeystroke(benchmark::State& state) {
  const SearchInput& input = searchInput();
  velmora::CategorySearchIndex index;
  // Asks for a text that isn't among kQueries, so the route's entries get built without any of the
  // timed queries having been answered yet.
  index.search({input.scope, "x"}, input.items, nullptr, {});  // the route's index exists
  std::size_t i = 0;
  for (auto _ : state) {
    // Goes through the ten queries in turn: i = 9 takes "mav" and i = 10 is back at "a". From then
    // on the same texts come round again on the same index.
    const velmora::CategorySearchRequest request{input.scope, kQueries[i++ % std::size(kQueries)]};
    benchmark::DoNotOptimize(index.search(request, input.items, nullptr, {}));
  }
}

void searchFirstKeystroke(benchmark::State& state) {
  const SearchInput& input = searchInput();
  for (auto _ : state) {
    // A new index for every pass makes each search the first one. Building the index and
    // destroying it both count towards the figure.
    velmora::CategorySearchIndex index;
    benchmark::DoNotOptimize(index.search({input.scope, "ka"}, input.items, nullptr, {}));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The Qt application object must exist before the tasks and the event processing below, which
  // rely on its event loop.
  QCoreApplication application(argc, argv);
  writeEnvelopes();
  {
    // The channel analyses are warm, as after the repository projected the line-up.
    const velmora::MetadataCache cache(directory() / "cache");
    // Reads the entry back instead of trusting the write, so a failed write ends the run here and
    // not in the middle of a benchmark.
    auto live = cache.read<Catalog>(kScope, keyOf(MediaKind::live), kExpiresAt, kSavedAt + 60);
    if (!live || live->value.items().empty()) {
      std::fprintf(stderr, "the live envelope was not written\n");
      return 1;
    }
    std::printf("live-channels: %zu (the line-up of %zu panel streams)\n",
                live->value.items().size(), kLive);
    // The results are dropped; the calls are made for the analyses they leave behind. They come
    // before the benchmarks, or the first timed pass alone would bear that cost.
    for (const CatalogItem& item : live->value.items()) velmora::LiveLineup::info(item);
  }

  benchmark::RegisterBenchmark("catalog-reads", catalogReads)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("store-load", storeLoad)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("category-search", searchKeystroke)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("category-search-first", searchFirstKeystroke)
      ->Unit(benchmark::kMillisecond);
  const velmora::bench::BenchmarkTimes times = velmora::bench::runBenchmarks(argc, argv);

  // The two figures are printed together because the reads are contained in the load: the
  // difference is what the store adds on top of the disk work.
  velmora::bench::printFigure({"store-load", times.seconds("store-load") * 1e3, "ms"},
                              Figure{"catalog-reads", times.seconds("catalog-reads") * 1e3, "ms"});
  velmora::bench::printFigure({"category-search", times.seconds("category-search") * 1e3, "ms"});
  velmora::bench::printFigure(
      {"category-search-first", times.seconds("category-search-first") * 1e3, "ms"});

  // A folder that can't be removed is no reason to fail after the figures are out, so the error is
  // taken in and dropped.
  std::error_code ignored;
  fs::remove_all(directory(), ignored);
  return 0;
}
