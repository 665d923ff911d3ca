// The projected live line-up behind catalog(.live): one running projection joined by its
// callers, results for inputs that moved meanwhile never stored, and a new projection when the
// provider's exclusions change.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/async/sleep.h"
#include "core/lineup/live_lineup.h"
#include "repository/catalog_fixture.h"

namespace velmora {
namespace {

using testing::capture;
using testing::finish;

class LiveProjectionTest : public testing::CatalogFixture {
 protected:
  void SetUp() override {
    CatalogFixture::SetUp();
    ASSERT_TRUE(load(MediaKind::live).value);
    fake_.panel().clearRequests();
  }

  // A projection for the current inputs that ends when the test advances the pairing clock
  // (which nothing else here uses), with a one-channel line-up nobody else would make.
  void holdRunningProjection() {
    auto plant = [this] {
      CatalogAreaProbe::holdProjection(
          repository_->actor(),
          SharedTask<LiveProjection>::start(
              [clock = parts_.pairingClock, marker = marker_](std::stop_token) {
                return heldProjection(clock, marker);
              }));
    };
    onActor(std::move(plant));
  }

  static QCoro::Task<LiveProjection> heldProjection(std::shared_ptr<ManualClock> clock,
                                                    Catalog marker) {
    // Like the real pass, it ignores its stop token and runs to its end.
    co_await sleepFor(*clock, 10, {});
    co_return LiveProjection(marker, {{"900001", "900001"}}, {});
  }

  void release() { parts_.pairingClock->advance(10); }

  bool projectionStored() {
    return actorValue(
        [](RepositoryActor& a) { return a.catalogArea().liveProjection().has_value(); });
  }

  Catalog marker_ = Catalog(MediaKind::live, {item("900001", MediaKind::live)});
};

TEST_F(LiveProjectionTest, CallersJoinTheRunningProjectionAndWhatMovesMeanwhileIsNeverStored) {
  struct Case {
    const char* name;
    std::function<void(RepositoryActor&)> meanwhile;
    bool servesMarker;                          // the joined projection's result comes back
    std::optional<VelmoraError::Case> failure;  // the waiting caller's error
  };
  const std::vector<Case> cases = {
      {"nothing changes", [](RepositoryActor&) {}, true, std::nullopt},
      {"the source is reset", [](RepositoryActor& a) { a.resetSourceState(); }, false,
       VelmoraError::staleSource},
      {"a new raw catalogue arrives",
       [this](RepositoryActor& a) {
         CatalogAreaProbe::plantNewLive(a, catalogOf(MediaKind::live, 3), now());
       },
       false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); })) {
      ASSERT_TRUE(finish(providerSession(true)).value);
      ASSERT_TRUE(load(MediaKind::live).value);
    }
    holdRunningProjection();
    auto waiting = capture(catalog(MediaKind::live));
    testing::settle();
    auto interfere = [this, &c] { c.meanwhile(repository_->actor()); };
    onActor(std::move(interfere));
    release();
    const auto outcome = QCoro::waitFor(std::move(waiting));
    if (c.failure) {
      EXPECT_EQ(velmoraCase(outcome), *c.failure);
      EXPECT_FALSE(projectionStored());
      continue;
    }
    ASSERT_TRUE(outcome.value);
    if (c.servesMarker) {
      EXPECT_EQ(*outcome.value, marker_);
    } else {
      // Projected again, from the memory tier's new catalogue.
      EXPECT_NE(*outcome.value, marker_);
      for (const CatalogItem& channel : outcome.value->items()) {
        EXPECT_TRUE(std::set<std::string>({"1", "2", "3"}).contains(channel.id)) << channel.id;
      }
    }
    EXPECT_TRUE(actorValue([&](RepositoryActor& a) {
      const auto& projection = a.catalogArea().liveProjection();
      return projection && projection->catalog() == *outcome.value &&
             !CatalogAreaProbe::projecting(a);
    }));
    // A second call reuses the stored projection.
    const auto again = load(MediaKind::live);
    ASSERT_TRUE(again.value);
    EXPECT_EQ(*again.value, *outcome.value);
  }
}

TEST_F(LiveProjectionTest, NewExclusionsUnderTheSamePolicyProjectAgain) {
  changeGrant([](auto& g) { g.liveRevision = testing::kRevisionA; });
  advance(61);
  const auto before = load(MediaKind::live);
  ASSERT_TRUE(before.value);
  ASSERT_FALSE(before.value->items().empty());
  const std::string withheld = before.value->items().front().id;

  changeGrant([&](auto& g) { g.excludedLiveIDs = {QString::fromStdString(withheld)}; });
  advance(61);
  const auto after = load(MediaKind::live);
  ASSERT_TRUE(after.value);
  for (const CatalogItem& channel : after.value->items()) EXPECT_NE(channel.id, withheld);
  EXPECT_FALSE(actorValue([&](RepositoryActor& a) {
    return a.catalogArea().liveProjection()->canonicalItem(withheld).has_value();
  }));
  // The raw catalogue was not loaded again for it.
  EXPECT_EQ(panelCount("get_live_streams"), 0);
}

}  // namespace
}  // namespace velmora
