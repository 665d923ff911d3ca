// Catalogue access against the fake panel: the memory tier's ages on the repository's clock,
// the disk tier and its re-check of stored items, background refreshes, and the shared load of
// one kind that concurrent (and cancelled) callers join.
#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::finish;

// The tests load catalogues through the repository and then look at both ends: which requests the
// panel received, and what the actor holds in memory, has on disk or is refreshing. Time is a
// settable clock, so ages are exact, while delayed panel replies keep loads and refreshes open
// long enough to be observed. The helpers here read the actor's private state through probes. They
// do so inside `actorValue`, because that state belongs to the actor and must be read there.
class CatalogAccessTest : public testing::CatalogFixture {
 protected:
  std::uint64_t liveRawRevision() {
    return actorValue([](RepositoryActor& a) { return CatalogAreaProbe::liveRawRevision(a); });
  }
  bool refreshRecorded(MediaKind kind) {
    // Refreshes are filed by name, "catalog-" and the raw value of the kind, such as
    // "catalog-series".
    return actorValue([kind](RepositoryActor& a) {
      return BackgroundRefreshesProbe::recorded(a, "catalog-" + std::string(rawValue(kind)));
    });
  }
  Date savedAt(MediaKind kind) {
    return actorValue([kind](RepositoryActor& a) {
      const CacheHit<Catalog>* held = CatalogAreaProbe::held(a, kind);
      // The date is copied out and the pointer stays on the actor, since the entry may be replaced
      // as soon as the actor goes on. Nothing held gives 0.0, which no load on the test clock
      // would store.
      return held ? held->savedAt : 0.0;
    });
  }
};

TEST_F(CatalogAccessTest, TheEpisodeKindFailsBeforeAnyRequest) {
  const auto outcome = load(MediaKind::episode);
  EXPECT_EQ(velmoraCase(outcome), VelmoraError::invalidData);
  // Both servers stay untouched: the kind is refused before even a provider session is asked for.
  EXPECT_EQ(fake_.panel().requestCount(), 0);
  EXPECT_EQ(fake_.api().requestCount(), 0);
}

TEST_F(CatalogAccessTest, AFirstLoadFetchesStoresAndProjectsEachKind) {
  struct Case {
    MediaKind kind;
    QString streams;
    QString categories;
    std::uint64_t revisionStep;
  };
  // The raw revision counts live catalogues taken in, so a live load raises it by one and a series
  // load leaves it alone.
  const std::vector<Case> cases = {
      {MediaKind::live, "get_live_streams", "get_live_categories", 1},
      {MediaKind::series, "get_series", "get_series_categories", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.kind)));
    const std::uint64_t before = liveRawRevision();
    const auto outcome = load(c.kind);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->kind(), c.kind);
    EXPECT_FALSE(outcome.value->items().empty());
    for (const CatalogItem& item : outcome.value->items()) EXPECT_EQ(item.scope, scope_);
    EXPECT_EQ(panelCount(c.streams), 1);
    EXPECT_EQ(panelCount(c.categories), 1);
    EXPECT_EQ(liveRawRevision(), before + c.revisionStep);
    // The clock stands still unless a test moves it, so the saved date can be compared for
    // equality.
    EXPECT_EQ(savedAt(c.kind), now());
    // The envelope is on disk under the content policy's scope.
    const auto stored = cache().read<Catalog>(catalogCacheScope(provider_), catalogCacheKey(c.kind),
                                              provider_.expiresAt, now());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->savedAt, now());
  }
  // The live catalogue comes back as the line-up: one canonical item per channel, never more
  // than the panel listed, and it is what the repository projected.
  const auto live = load(MediaKind::live);
  // This repeats the live load, which the entry just stored in memory can answer.
  ASSERT_TRUE(live.value);
  // Memory keeps the panel's raw list, and the caller gets a projection of it. Several raw entries
  // can merge into one channel, so the line-up may be shorter but not longer.
  const auto raw = actorValue([](RepositoryActor& a) {
    return CatalogAreaProbe::held(a, MediaKind::live)->value.items().size();
  });
  EXPECT_LE(live.value->items().size(), raw);
  EXPECT_TRUE(actorValue([&](RepositoryActor& a) {
    const auto& projection = a.catalogArea().liveProjection();
    return projection && projection->catalog() == *live.value;
  }));
}

TEST_F(CatalogAccessTest, MemoryTierAgesDecideBetweenServingRefreshingAndTheDisk) {
  struct Case {
    const char* name;
    double age;
    bool refreshes;  // served from memory, a refresh scheduled
    bool fromPanel;  // the memory entry is not used; the disk cannot help either
  };
  // Both limits count from the exact second. At 21,600 the entry is still served but refreshed,
  // and at 604,800 it is no longer served. A negative age can't be trusted as fresh, so it is
  // served with a refresh as well.
  const std::vector<Case> cases = {
      {"just under six hours", 21'599, false, false},
      {"six hours", 21'600, true, false},
      {"seven days", 604'800, false, true},
      {"the clock stepped back", -3'600, true, false},
  };
  panel_->setReplyDelay("get_series", 200ms);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Date loadedAt = now();
    // The forced load gives each round an entry of age zero, whatever the round before left
    // behind.
    ASSERT_TRUE(load(MediaKind::series, true).value);
    // Background work of the setup has to end before the requests are cleared, or its requests
    // would be counted in this round.
    ASSERT_TRUE(backgroundDone());
    fake_.panel().clearRequests();
    clock_->set(loadedAt + c.age);

    const auto outcome = load(MediaKind::series);
    ASSERT_TRUE(outcome.value);
    // (The panel answers slowly, so a refresh is still running here.)
    EXPECT_EQ(refreshRecorded(MediaKind::series), c.refreshes);
    // While a refresh runs, its request may or may not have reached the panel yet, so the count is
    // checked here just for the cases without one.
    if (!c.refreshes) {
      EXPECT_EQ(panelCount("get_series"), c.fromPanel ? 1 : 0);
    }
    ASSERT_TRUE(backgroundDone());
    // A refresh is one forced reload that replaces the entry.
    EXPECT_EQ(panelCount("get_series"), c.fromPanel || c.refreshes ? 1 : 0);
    if (c.refreshes || c.fromPanel) {
      EXPECT_EQ(savedAt(MediaKind::series), now());
    }
    clock_->set(loadedAt + 700'000);  // well past every entry of this round
  }
}

TEST_F(CatalogAccessTest, NoRefreshStartsWhileRefreshesArePaused) {
  ASSERT_TRUE(load(MediaKind::series).value);
  advance(21'600);
  // The pause is set after the clock has moved. Set earlier, its 60 seconds would lie in the past
  // and the refresh would start.
  auto pause = [this] { repository_->actor().backgroundRefreshes().pauseUntil(now() + 60); };
  onActor(std::move(pause));
  fake_.panel().clearRequests();
  // Pausing affects the refresh alone: the six-hour-old entry is still served from memory.
  ASSERT_TRUE(load(MediaKind::series).value);
  EXPECT_FALSE(refreshRecorded(MediaKind::series));
  EXPECT_EQ(panelCount("get_series"), 0);
}

TEST_F(CatalogAccessTest, TheDiskTierServesOnlyWhatThisSourceCouldHaveStored) {
  struct Case {
    const char* name;
    std::function<void(Catalog&)> spoil;
    bool accepted;
  };
  // Each row spoils a valid catalogue in one respect. A single bad item rejects the whole
  // envelope, and the count of 50,001 is one over the limit. The id "012" fails for its leading
  // zero.
  const std::vector<Case> cases = {
      {"as stored", [](Catalog&) {}, true},
      {"50,001 items", [this](Catalog& c) { c = catalogOf(MediaKind::series, 50'001); }, false},
      {"an item of another source",
       [](Catalog& c) { c.mutableItems()[1].scope = "someone-else:v1"; }, false},
      {"an id that is no panel identifier", [](Catalog& c) { c.mutableItems()[2].id = "012"; },
       false},
      {"artwork that is not https",
       [](Catalog& c) { c.mutableItems()[0].artworkURL = "http://images.example/a.jpg"; }, false},
      {"artwork with a query",
       [](Catalog& c) { c.mutableItems()[0].artworkURL = "https://images.example/a.jpg?x=1"; },
       false},
      {"an item of another kind", [](Catalog& c) { c.mutableItems()[0].kind = MediaKind::movie; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three items, so that the indices 0 to 2 used by the rows exist.
    Catalog stored = catalogOf(MediaKind::series, 3);
    // Valid https artwork is present from the start, so the accepted row also shows that such an
    // address passes the check.
    stored.mutableItems()[1].artworkURL = "https://images.example/poster.jpg";
    c.spoil(stored);
    // At 60 seconds old the envelope is well within its age, so a request to the panel can just
    // mean its content was refused.
    plantEnvelope(stored, now() - 60);
    fake_.panel().clearRequests();

    const auto outcome = load(MediaKind::series);
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(panelCount("get_series"), c.accepted ? 0 : 1);
    if (c.accepted) {
      EXPECT_EQ(*outcome.value, stored);
      // The entry keeps the date of the envelope. Were it dated now, each restart would make an
      // old catalogue look fresh again.
      EXPECT_EQ(savedAt(MediaKind::series), now() - 60);
      EXPECT_FALSE(refreshRecorded(MediaKind::series));
    }
    // The next case starts with an empty memory tier again.
    auto forget = [this] { CatalogAreaProbe::forgetCatalogs(repository_->actor()); };
    onActor(std::move(forget));
  }
}

TEST_F(CatalogAccessTest, AStaleEnvelopeIsServedAndRefreshedOnce) {
  // The delay keeps the refresh running across the second read below.
  panel_->setReplyDelay("get_series", 300ms);
  const Catalog stored = catalogOf(MediaKind::series, 2);
  // Exactly six hours old, the first age at which a catalogue is served and refreshed.
  plantEnvelope(stored, now() - 21'600);

  const auto first = load(MediaKind::series);
  ASSERT_TRUE(first.value);
  EXPECT_EQ(*first.value, stored);
  ASSERT_TRUE(refreshRecorded(MediaKind::series));
  // The id of the running refresh is kept so that a replacement under the same name would be
  // noticed, which the record alone would not reveal.
  const UUID refresh = actorValue(
      [](RepositoryActor& a) { return BackgroundRefreshesProbe::flightID(a, "catalog-series"); });
  // Read again while the refresh runs: the memory tier answers and no second refresh starts.
  const auto second = load(MediaKind::series);
  ASSERT_TRUE(second.value);
  EXPECT_EQ(*second.value, stored);
  EXPECT_EQ(actorValue([](RepositoryActor& a) {
              return BackgroundRefreshesProbe::flightID(a, "catalog-series");
            }),
            refresh);

  ASSERT_TRUE(backgroundDone());
  EXPECT_EQ(panelCount("get_series"), 1);
  EXPECT_EQ(savedAt(MediaKind::series), now());
  const auto third = load(MediaKind::series);
  ASSERT_TRUE(third.value);
  // The planted items are gone: the refresh replaced them with the panel's own list.
  EXPECT_NE(*third.value, stored);
}

TEST_F(CatalogAccessTest, OnlyALiveCatalogFromDiskRaisesTheRawRevision) {
  for (const MediaKind kind : {MediaKind::live, MediaKind::movie}) {
    SCOPED_TRACE(std::string(rawValue(kind)));
    plantEnvelope(catalogOf(kind, 2), now() - 60);
    const std::uint64_t before = liveRawRevision();
    ASSERT_TRUE(load(kind).value);
    // The disk counts like the panel here: a live catalogue read from it is new raw input for the
    // line-up, so the revision rises.
    EXPECT_EQ(liveRawRevision(), before + (kind == MediaKind::live ? 1 : 0));
  }
  // Both kinds came from the planted envelopes, so the step in the revision can't stem from a
  // panel load.
  EXPECT_EQ(fake_.panel().requestCount(), 0);
}

TEST_F(CatalogAccessTest, ConcurrentCallsShareOneLoadAndAForcedCallJoinsIt) {
  panel_->setReplyDelay("get_series", 300ms);
  auto first = capture(catalog(MediaKind::series));
  auto second = capture(catalog(MediaKind::series));
  // Two requests make up one load, the streams and the categories. Waiting for both places the
  // forced call in the middle of it.
  ASSERT_TRUE(fake_.panel().waitForRequestCount(2));
  // Even a forced call joins, as the running load is already fetching from the panel.
  auto forced = capture(catalog(MediaKind::series, true));
  const auto a = QCoro::waitFor(std::move(first));
  const auto b = QCoro::waitFor(std::move(second));
  const auto c = QCoro::waitFor(std::move(forced));
  ASSERT_TRUE(a.value && b.value && c.value);
  EXPECT_EQ(*a.value, *b.value);
  EXPECT_EQ(*a.value, *c.value);
  EXPECT_EQ(panelCount("get_series"), 1);
  EXPECT_EQ(panelCount("get_series_categories"), 1);
  // Once all callers are served, no load may stay on record, or later calls would join one that
  // has ended.
  EXPECT_TRUE(idle());
}

TEST_F(CatalogAccessTest, ACancelledCallerWaitsForTheSharedLoadThenHearsOfItsCancellation) {
  panel_->setReplyDelay("get_series", 300ms);
  std::stop_source cancel;
  auto starter = capture(catalog(MediaKind::series, false, cancel.get_token()));
  // The joiner comes once the starter's load is on record, so that the cancelled caller is the
  // one that started it (both first wait for the provider session, in no set order).
  ASSERT_TRUE(fake::waitUntil([&] {
    // Being on record is the moment from which another caller can join.
    return actorValue([](RepositoryActor& a) { return CatalogAreaProbe::loading(a); });
  }));
  auto joiner = capture(catalog(MediaKind::series));
  ASSERT_TRUE(fake_.panel().waitForRequestCount(2));
  // Both requests are out by now, so the cancellation meets a load in progress.
  cancel.request_stop();
  const auto a = QCoro::waitFor(std::move(starter));
  // By the time the cancelled starter is back, the load it started has ended and is stored;
  // the load was never stopped on its account.
  EXPECT_TRUE(a.cancelled());
  // This is checked before the joiner is awaited, so it shows the state at the moment the
  // cancelled caller returned.
  EXPECT_TRUE(actorValue([](RepositoryActor& a) {
    return CatalogAreaProbe::holds(a, MediaKind::series) && !CatalogAreaProbe::loading(a);
  }));
  const auto b = QCoro::waitFor(std::move(joiner));
  ASSERT_TRUE(b.value);
  // One request for both callers: the joiner did not have to start over after the cancellation.
  EXPECT_EQ(panelCount("get_series"), 1);
}

TEST_F(CatalogAccessTest, ASourceChangeDuringALoadFailsItsCallersAndStoresNothing) {
  panel_->setReplyDelay("get_series", 300ms);
  auto waiting = capture(catalog(MediaKind::series));
  // The load has to be under way with the old source before the grant changes.
  ASSERT_TRUE(fake_.panel().waitForRequestCount(2));
  // A new source version makes it another source, and the forced provider session below brings the
  // change into the repository while the reply is still held back.
  changeGrant([](auto& g) { g.sourceVersion = "v2"; });
  ASSERT_TRUE(finish(providerSession(true)).value);
  const auto outcome = QCoro::waitFor(std::move(waiting));
  EXPECT_EQ(velmoraCase(outcome), VelmoraError::staleSource);
  // The late reply must reach neither tier: it belongs to the old source and would otherwise be
  // served as the new one's.
  EXPECT_FALSE(
      actorValue([](RepositoryActor& a) { return CatalogAreaProbe::holds(a, MediaKind::series); }));
  EXPECT_FALSE(cache().read<Catalog>(catalogCacheScope(provider_),
                                     catalogCacheKey(MediaKind::series), provider_.expiresAt,
                                     now()));
}

TEST_F(CatalogAccessTest, PanelFailuresReachTheCallerAndLeaveTheHeldEntry) {
  struct Case {
    const char* name;
    fake::ScriptedReply reply;
    VelmoraError::Case expected;
  };
  const std::vector<Case> cases = {
      {"refused credentials", fake::ScriptedReply::json("{}", 401), VelmoraError::accessExpired},
      {"server error", fake::ScriptedReply::json("{}", 500), VelmoraError::network},
      {"not a list", fake::ScriptedReply::json("{\"a\":1}"), VelmoraError::invalidData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case from a fresh source with one held series entry.
    if (!actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); })) {
      // The refused credentials of the first case drop the provider, so the next case has to fetch
      // a session again.
      ASSERT_TRUE(finish(providerSession(true)).value);
    }
    // The entry is loaded anew so that each case has something to lose.
    ASSERT_TRUE(load(MediaKind::series, true).value);
    const Date held = savedAt(MediaKind::series);
    // Ten seconds pass so that a replaced entry would carry a different date from the one noted
    // above.
    advance(10);
    panel_->failNext("get_series", c.reply);
    const auto outcome = load(MediaKind::series, true);
    EXPECT_EQ(velmoraCase(outcome), c.expected);
    // Server errors and unreadable replies leave the old entry in place. Refused credentials go
    // further and remove the provider, as it can no longer be used.
    if (c.expected != VelmoraError::accessExpired) {
      EXPECT_EQ(savedAt(MediaKind::series), held);
    } else {
      EXPECT_FALSE(actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); }));
    }
  }
}

}  // namespace
}  // namespace velmora
