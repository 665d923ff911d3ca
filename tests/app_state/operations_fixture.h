#pragma once

// A store for the operation tests: the fake repository with replies the test releases in any
// order, manual clocks for timers and calendar time, and a recorder in place of the analytics
// facade. Worker threads (channel directory, presentations, searches) are waited for with
// waitUntil().
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "app/state/app_store.h"
#include "app_state/store_fixture.h"
#include "async/async_test_support.h"
#include "core/async/manual_clock.h"
#include "core/model/velmora_error.h"

namespace velmora::testing {

// Records what the store reports, and answers for the facade.
class RecordingAnalytics final : public StoreAnalytics {
 public:
  struct Event {
    std::string name;
    StoreEventParameters parameters;
    std::optional<std::string> itemID;  // for content events
    std::optional<int> epoch;
  };
  struct Finish {
    std::string itemID;
    std::string reason;
    bool failed = false;
  };

  int currentEpoch = 1;
  bool enabled = true;  // whether playbacks get a context
  std::vector<Event> events;
  std::vector<std::string> screens;
  std::vector<Finish> finished;
  PlaybackMetricBridge bridge;

  int epoch() const override { return currentEpoch; }
  void event(std::string_view name, const StoreEventParameters& parameters,
             std::optional<int> epoch) override {
    events.push_back({std::string(name), parameters, std::nullopt, epoch});
  }
  void contentEvent(std::string_view name, const CatalogItem& item,
                    std::optional<int> epoch) override {
    events.push_back({std::string(name), {}, item.id, epoch});
  }
  void screen(std::string_view name) override { screens.emplace_back(name); }
  std::optional<PlaybackAnalyticsContext> beginPlayback(const CatalogItem&) override {
    if (!enabled) return std::nullopt;
    return PlaybackAnalyticsContext{UUID::random(), 1, currentEpoch};
  }
  void finishPlayback(const CatalogItem& item, const PlaybackAnalyticsContext&,
                      std::string_view reason, bool failed) override {
    finished.push_back({item.id, std::string(reason), failed});
  }
  void setMetricBridge(PlaybackMetricBridge b) override { bridge = std::move(b); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.name);
    return out;
  }
  std::size_t count(const std::string& name) const {
    std::size_t n = 0;
    for (const Event& e : events) n += e.name == name;
    return n;
  }
  const Event* last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
};

inline CatalogItem makeKindItem(std::string id, MediaKind kind, std::string title = {},
                                std::string category = {}) {
  CatalogItem item;
  item.id = std::move(id);
  item.kind = kind;
  item.title = title.empty() ? std::string(rawValue(kind)) + " " + item.id : std::move(title);
  item.sourceTitle = item.title;
  item.categoryID = std::move(category);
  item.scope = "acc-1:v1";
  return item;
}

inline CatalogItem makeEpisode(std::string id, std::string seriesID) {
  CatalogItem item = makeKindItem(std::move(id), MediaKind::episode);
  item.seriesID = std::move(seriesID);
  return item;
}

// The ids of a list of items, in order: what most list checks compare.
inline std::vector<std::string> itemIDs(const std::vector<CatalogItem>& items) {
  std::vector<std::string> out;
  for (const CatalogItem& item : items) out.push_back(item.id);
  return out;
}

inline Catalog makeCatalog(MediaKind kind, std::vector<std::string> ids) {
  std::vector<CatalogItem> items;
  for (auto& id : ids) items.push_back(makeKindItem(std::move(id), kind));
  return Catalog(kind, std::move(items));
}

class OperationsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Empty answers unless a test says more.
    repository_->onCatalog = [](MediaKind kind, bool) { return Catalog(kind); };
    repository_->onLibrary = [] { return PersonalLibrary{}; };
    makeStore();
  }

  void TearDown() override {
    store_.reset();
    repository_->holds.releaseAll();
    settle();
    // Work handed to a worker resumes through the event loop; let it come home.
    waitFor(50);
  }

  void makeStore(bool fixtureMode = false) {
    store_.reset();
    AppStoreEnvironment environment;
    environment.clock = clock_;
    environment.wallClock = wall_;
    environment.defaults = std::make_shared<MemoryUserDefaults>();
    environment.webBaseURL = "https://velmora.tv";
    environment.analytics = analytics_;
    store_ = std::make_unique<AppStore>(repository_, std::move(environment), fixtureMode);
  }

  // A signed-in store whose start-up load has ended (with whatever the slots answer).
  void signIn(const SessionState& session = makeSession()) {
    repository_->onRestore = [session] { return std::optional(session); };
    store_->start();
    settle();
    ASSERT_TRUE(store_->session());
    ASSERT_TRUE(waitUntil([&] { return store_->loadingKinds().empty(); }));
    settle();
  }

  void settle() { testing::settle(); }

  // Runs the event loop until `done` holds (worker threads resume through it), for at most 5 s.
  static bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    testing::settle();
    return done();
  }
  static void waitFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  void advance(double seconds) {
    clock_->advance(seconds);
    wall_->advance(seconds);
    settle();
  }

  template <typename T>
  Outcome<T> run(QCoro::Task<T> task) {
    return testing::finish(std::move(task));
  }

  std::shared_ptr<HeldRepository> repository_ = std::make_shared<HeldRepository>();
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(1'000);
  std::shared_ptr<ManualClock> wall_ = std::make_shared<ManualClock>(800'000'000);
  std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
  std::unique_ptr<AppStore> store_;
};

}  // namespace velmora::testing
