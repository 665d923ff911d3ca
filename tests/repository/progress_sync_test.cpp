// Resume points and metrics against the fake service: the save and its upload, the
// acknowledgement through the merge, the shared read of the service's positions with its
// pauses, and the pass that sends unacknowledged positions again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "repository/library_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::capture;
using testing::finish;

// Saves positions through the repository and compares three places: the local record, the bodies
// the fake service received and the list of recent playback. A save writes the record as pending
// and uploads it, and an acknowledgement clears the flag; reading the service's positions can
// clear it too, and recentPlayback() sends what is still pending. Pauses between reads follow the
// fixture's clock, which moves only when a test advances it, while reply delays pass in real time.
// Failures are therefore scripted before the call they are meant for, and the clock is advanced
// between calls.
class ProgressSyncTest : public testing::LibraryFixture {
 protected:
  // Returns after the upload has been answered, so the pending flag can be read right away.
  // Refused saves and failed uploads also end without an error, so a test has to look at the store
  // or the requests to tell them apart.
  void save(const CatalogItem& item, double seconds, double duration) {
    const auto outcome = finish(repository_->saveProgress(item, seconds, duration));
    ASSERT_FALSE(outcome.error);
  }
  std::size_t uploads() const { return bodiesTo(libraryPath("/progress"), "PUT").size(); }
  std::size_t reads() const { return bodiesTo(libraryPath("/progress"), "GET").size(); }
  testing::Outcome<std::vector<CatalogItem>> recent() {
    return finish(repository_->recentPlayback());
  }
};

TEST_F(ProgressSyncTest, AFilmIsStoredUploadedAndAcknowledged) {
  const CatalogItem film = movie("4242");
  save(film, 600, 6000);
  const auto stored = record(film);
  ASSERT_TRUE(stored && stored->position);
  EXPECT_EQ(stored->seconds, 600);
  EXPECT_EQ(stored->pending, false);  // the service said {"ok": true}
  // recordedAt counts milliseconds and the date is built from seconds, hence the division. Both
  // must describe the same moment.
  EXPECT_EQ(stored->updatedAt, dateFromUnixSeconds(stored->position->recordedAt / 1000.0));

  const auto bodies = bodiesTo(libraryPath("/progress"), "PUT");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["kind"], "movie");
  EXPECT_EQ(bodies[0]["seconds"], 600.0);
  EXPECT_EQ(bodies[0]["sourceVersion"], "v1");
  EXPECT_TRUE(bodies[0]["recordedAt"].is_number_integer());
  // A film belongs to no series, so the key is left out of the body altogether.
  EXPECT_FALSE(bodies[0].contains("seriesId"));
  // The fake now holds the position.
  EXPECT_EQ(json::parse(model_->remotePositions(account_).toStdString()).size(), 1u);
  // A film is never marked watched, even at its end.
  save(film, 5999, 6000);
  EXPECT_EQ(serviceRequests(libraryPath("/watched")), 0u);
}

TEST_F(ProgressSyncTest, SavesThatAreNotForThisSourceOrNotResumableDoNothing) {
  CatalogItem otherSource = movie("1");
  otherSource.scope = account_.toStdString() + ":v0";
  const CatalogItem live("9", MediaKind::live, "Kanal", "1", "", "", "ts", scope(), "", 0, 0, "",
                         "", 0);
  struct Case {
    const char* what;
    CatalogItem item;
    double seconds, duration;
  };
  // Each row breaks one condition and is otherwise an ordinary save. The NaN rows matter because
  // every ordered comparison with NaN is false, so a check such as `seconds < 0` alone would let
  // them through.
  const std::vector<Case> cases = {
      {"negative seconds", movie("1"), -1, 100},
      {"seconds not a number", movie("1"), std::nan(""), 100},
      {"infinite seconds", movie("1"), INFINITY, 100},
      {"zero duration", movie("1"), 10, 0},
      {"duration not a number", movie("1"), 10, std::nan("")},
      {"another source version", otherSource, 10, 100},
      {"a live channel", live, 10, 100},
      {"a series", seriesItem("5"), 10, 100},
  };
  for (const Case& c : cases) {
    save(c.item, c.seconds, c.duration);
    EXPECT_TRUE(store().load().empty()) << c.what;
  }
  // A grant that ends exactly now has ended.
  auto expire = [this] { SessionAreaProbe::expireProvider(repository_->actor(), now()); };
  onActor(std::move(expire));
  // The item and its times are valid here, so the ended grant is what stops the save.
  save(movie("1"), 10, 100);
  EXPECT_TRUE(store().load().empty());
  EXPECT_EQ(uploads(), 0u);
}

TEST_F(ProgressSyncTest, NearTheEndTheStoredPointStartsOver) {
  struct Case {
    double seconds, duration, stored;
  };
  // 95 % or the last 15 s store 0; the uploaded seconds are the stored ones.
  const std::vector<Case> cases = {
      {1709, 1800, 1709}, {1710, 1800, 0}, {6900, 7200, 0}, {186, 200, 0}, {184, 200, 184}};
  int id = 100;
  for (const Case& c : cases) {
    // A fresh id per case keeps an earlier record from taking part in the result.
    const CatalogItem item = movie(std::to_string(++id));
    save(item, c.seconds, c.duration);
    const auto stored = record(item);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->seconds, c.stored) << c.seconds << " of " << c.duration;
    EXPECT_EQ(bodiesTo(libraryPath("/progress"), "PUT").back()["seconds"], c.stored);
  }
}

TEST_F(ProgressSyncTest, AnUnacknowledgedOrFailedUploadStaysPending) {
  const CatalogItem film = movie("77");
  model_->failNext("PUT", libraryPath("/progress"), fake::ScriptedReply::json(R"({"ok":false})"));
  save(film, 10, 100);
  EXPECT_EQ(record(film)->pending, true);
  // A number is not an acknowledgement: `ok` has to be the JSON value true.
  model_->failNext("PUT", libraryPath("/progress"), fake::ScriptedReply::json(R"({"ok":1})"));
  save(film, 11, 100);
  EXPECT_EQ(record(film)->pending, true);
  model_->failNext("PUT", libraryPath("/progress"), 503);
  save(film, 12, 100);
  EXPECT_EQ(record(film)->pending, true);
  // The clock stands still through all three saves, yet the last one is what the record holds.
  EXPECT_EQ(record(film)->seconds, 12);
}

TEST_F(ProgressSyncTest, RepliesInReverseOrderLeaveTheLaterSavePending) {
  const CatalogItem item = episode("501", "50");
  // The first save's acknowledgement arrives after the second save's refusal.
  fake::ScriptedReply slowAck = fake::ScriptedReply::json(R"({"ok":true})");
  slowAck.delay = 400ms;
  // Scripted replies are used in order, the slow acknowledgement for the first upload and the
  // refusal for the second. Waiting for the first request below ensures that the uploads take them
  // in that order.
  model_->failNext("PUT", libraryPath("/progress"), slowAck);
  model_->failNext("PUT", libraryPath("/progress"), fake::ScriptedReply::json(R"({"ok":false})"));
  auto first = capture(repository_->saveProgress(item, 100, 1800));
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  // Gives the second save a later time than the first, which is how the late acknowledgement can
  // be recognised as belonging to an older position.
  advance(5);
  auto second = capture(repository_->saveProgress(item, 105, 1800));
  QCoro::waitFor(std::move(second));
  QCoro::waitFor(std::move(first));
  const auto stored = record(item);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->seconds, 105);
  EXPECT_EQ(stored->pending, true);  // the older acknowledgement did not clear the newer save
}

TEST_F(ProgressSyncTest, AViewerSwitchMidUploadAcknowledgesIntoTheFirstViewersFile) {
  const UUID viewer = UUID::random();
  const CatalogItem film = movie("88");
  model_->setReplyDelay("PUT", libraryPath("/progress"), 300ms);
  auto saving = capture(repository_->saveProgress(film, 30, 100));
  // The viewer may change only once the upload is under way; the 300 ms delay keeps it unanswered
  // during the switch.
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  selectViewer(viewer);
  QCoro::waitFor(std::move(saving));
  EXPECT_EQ(record(film)->pending, false);
  // Neither the save nor its acknowledgement may create a file for the newly selected viewer.
  EXPECT_FALSE(std::filesystem::exists(store(viewer).file()));
  // Later saves go to the viewer's file and library path.
  model_->setReplyDelay("PUT", libraryPath("/progress"), 0ms);
  save(movie("89"), 30, 100);
  EXPECT_EQ(record(movie("89"), viewer)->pending, false);
  const QString viewerPath =
      "/me/viewer-profiles/" + QString::fromStdString(viewer.upperString()) + "/library/progress";
  EXPECT_EQ(serviceRequests(viewerPath), 1u);
}

TEST_F(ProgressSyncTest, MetricsReachTheServiceAndFailuresStaySilent) {
  auto send = [this](std::optional<std::int64_t> startup, std::optional<std::int64_t> engine,
                     std::optional<std::int64_t> stall) {
    EXPECT_FALSE(
        finish(repository_->sendPlaybackMetric(MediaKind::live, startup, engine, stall)).error);
  };
  // The engine time is capped at the total: 1500 against a total of 1200 is sent as 1200. In the
  // next call a stall is reported with its duration alone, and the engine time of 800 is not sent.
  send(1200, 1500, std::nullopt);
  send(std::nullopt, 800, 300);
  send(1200, std::nullopt, std::nullopt);  // nothing to send
  model_->failNext("POST", "/me/playback-metrics", 500);
  send(10, 5, std::nullopt);
  const auto metrics = model_->receivedMetrics(account_);
  ASSERT_EQ(metrics.size(), 2);
  EXPECT_EQ(json::parse(metrics[0].toStdString()),
            (json{{"kind", "live"}, {"event", "start"}, {"total", 1200}, {"engine", 1200}}));
  EXPECT_EQ(json::parse(metrics[1].toStdString()),
            (json{{"kind", "live"}, {"event", "stall"}, {"duration", 300}}));
  // Three of the four calls reach the service. The one answered with 500 counts as a request but
  // is missing from the two received metrics.
  EXPECT_EQ(serviceRequests("/me/playback-metrics"), 3u);
}

TEST_F(ProgressSyncTest, ServicePositionsMergeUnderTheRecordRules) {
  const CatalogItem pendingLocal = episode("11", "1");
  const CatalogItem sameTime = episode("12", "1");
  // Both uploads fail, so both records are pending before the service's positions arrive.
  model_->failNext("PUT", libraryPath("/progress"), 503, 2);
  save(pendingLocal, 500, 1800);
  save(sameTime, 400, 1800);
  // The clock does not move between the two saves, so this one time serves for both episodes.
  const double local = record(pendingLocal)->position->recordedAt;
  serveRemotePositions({position("episode", "11", 100, local - 1000, "1"),  // older: ignored
                        position("episode", "12", 400, local, "1"),         // same: confirms
                        position("movie", "900", 250, local - 5000)});
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(record(pendingLocal)->seconds, 500);
  EXPECT_EQ(record(pendingLocal)->pending, true);
  EXPECT_EQ(record(sameTime)->pending, false);
  EXPECT_EQ(record(movie("900"))->seconds, 250);
}

TEST_F(ProgressSyncTest, TheReadIsSharedAndPausedFortyFiveSecondsAfterAMerge) {
  serveRemotePositions({});
  model_->setReplyDelay("GET", libraryPath("/progress"), 200ms);
  // Both reads are started before either is awaited, and the delayed reply keeps the first one
  // open, so the second joins it and a single request is made.
  auto first = capture(loadRemotePositionsTask());
  auto second = capture(loadRemotePositionsTask());
  EXPECT_FALSE(QCoro::waitFor(std::move(first)).error);
  EXPECT_FALSE(QCoro::waitFor(std::move(second)).error);
  EXPECT_EQ(reads(), 1u);
  model_->setReplyDelay("GET", libraryPath("/progress"), 0ms);
  advance(44);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(reads(), 1u);
  // Brings the total to 45.5 s after the merge, just past the pause; the 44 s before it were still
  // inside.
  advance(1.5);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(reads(), 2u);
  // Another viewer is another key: it reads at once, on the viewer's own path.
  const UUID viewer = UUID::random();
  selectViewer(viewer);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(serviceRequests("/me/viewer-profiles/" + QString::fromStdString(viewer.upperString()) +
                            "/library/progress"),
            1u);
}

TEST_F(ProgressSyncTest, ARejectedReplyMergesNothingAndPausesTenSeconds) {
  // Two days ahead, in milliseconds.
  const double future = nowMilliseconds() + 2 * 86'400'000.0;
  serveRemotePositions(
      {position("movie", "5", 10, nowMilliseconds()), position("movie", "6", 10, future)});
  // A rejected reply is not an error for the caller. It shows only in the empty store and in the
  // shorter pause before the next read.
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_TRUE(store().load().empty());  // the far-future entry rejects the good one too
  advance(9);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(reads(), 1u);
  advance(1.5);
  // The reply names another source version than the current v1, so it is rejected even though its
  // list is empty. The pause starts again from this read, hence the further 10.5 s below.
  model_->setPositionsReply(account_, {}, QByteArray(R"({"sourceVersion":"v9","items":[]})"));
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(reads(), 2u);
  advance(10.5);
  // Takes the scripted reply away, so that the positions served next are what the read receives.
  model_->setPositionsReply(account_, {}, std::nullopt);
  serveRemotePositions({position("movie", "5", 10, nowMilliseconds())});
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(reads(), 3u);
  EXPECT_EQ(store().load().size(), 1u);
}

TEST_F(ProgressSyncTest, AReadThatTakesOverTwoSecondsIsAFailure) {
  serveRemotePositions({position("movie", "5", 10, nowMilliseconds())});
  // A real delay of three seconds, longer than the read may take. The late reply is not merged,
  // and the ten-second pause of a failure follows instead of the 45 seconds after a merge.
  model_->setReplyDelay("GET", libraryPath("/progress"), 3s);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_TRUE(store().load().empty());
  model_->setReplyDelay("GET", libraryPath("/progress"), 0ms);
  advance(9);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(reads(), 1u);
  advance(1.5);
  ASSERT_FALSE(loadRemotePositions().error);
  EXPECT_EQ(store().load().size(), 1u);
}

TEST_F(ProgressSyncTest, AViewerSwitchDuringTheReadIsStale) {
  serveRemotePositions({position("movie", "5", 10, nowMilliseconds())});
  model_->setReplyDelay("GET", libraryPath("/progress"), 200ms);
  auto reading = capture(loadRemotePositionsTask());
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  selectViewer(UUID::random());
  const auto outcome = QCoro::waitFor(std::move(reading));
  // Unlike a failed or rejected read, which ends quietly, a read overtaken by a viewer switch
  // reports an error, and its positions are not stored.
  EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError(VelmoraError::staleSource));
  EXPECT_TRUE(store().load().empty());
}

TEST_F(ProgressSyncTest, WithoutPositionsTheListIsEmptyAndNoCatalogueIsLoaded) {
  const auto list = recent();
  ASSERT_TRUE(list.value) << "recentPlayback failed";
  EXPECT_TRUE(list.value->empty());
  EXPECT_EQ(uploads(), 0u);
  EXPECT_EQ(fake_.panel().requestsTo("/player_api.php").size(), 0);
  // Finished positions alone need no catalogue either.
  serveRemotePositions({position("movie", "5", 0, nowMilliseconds())});
  // The first call has already read the service's positions. Without passing the 45-second pause,
  // the second would not see the finished film.
  advance(46);
  ASSERT_TRUE(recent().value);
  EXPECT_EQ(fake_.panel().requestsTo("/player_api.php").size(), 0);
}

TEST_F(ProgressSyncTest, TheListResolvesLocalAndServicePositionsAgainstTheCatalogues) {
  // The catalogue lists the film as 300 and knows 301 as an alias. The position stored under 301
  // must therefore come back as the item 300.
  CatalogItem merged = movie("300");
  merged.movieAliases = std::map<std::string, std::string>{{"301", "mkv"}};
  plant(Catalog(MediaKind::movie, {movie("20"), merged}));
  plantSeries("50", {2});
  save(movie("20"), 100, 6000);  // local, the oldest
  // The served times lie one to three seconds ahead of the clock, which is accepted, unlike the
  // two days in the rejected reply. They also make each of these positions newer than the local
  // save.
  const double t = nowMilliseconds();
  serveRemotePositions({position("episode", "5011", 50, t + 3000, "50"),  // another device
                        position("movie", "301", 70, t + 2000),  // the film under its alias
                        position("episode", "9911", 50, t + 1000, "99")});  // unknown series
  const auto list = recent();
  ASSERT_TRUE(list.value);
  std::vector<std::string> keys;
  for (const CatalogItem& item : *list.value) keys.push_back(item.key());
  // Newest first: the episode appears as its series, then the film found by its alias, then the
  // local save. The episode of the unknown series is left out without failing the list.
  EXPECT_EQ(keys, (std::vector<std::string>{"series::50", "movie::300", "movie::20"}));
  EXPECT_EQ(record(episode("5011", "50"))->pending, false);  // merged from the service
}

TEST_F(ProgressSyncTest, ThePendingPassSendsTheThirtyNewestAndStopsAtTheFirstFailure) {
  model_->failNext("PUT", libraryPath("/progress"), 503, 40);
  for (int i = 0; i < 40; ++i) {
    save(movie(std::to_string(1000 + i)), 0, 100);  // finished: no catalogue is needed
    // One second apart, so the forty records have a definite order, from 1000 as the oldest to
    // 1039 as the newest.
    advance(1);
  }
  model_->clearFailures();
  fake_.api().clearRequests();
  ASSERT_TRUE(recent().value);
  EXPECT_EQ(uploads(), 30u);
  const auto sent = bodiesTo(libraryPath("/progress"), "PUT");
  EXPECT_EQ(sent.front()["id"], "1039");  // newest first
  EXPECT_EQ(record(movie("1039"))->pending, false);
  // Thirty uploads cover 1039 down to 1010, so 1009 is the first one left waiting.
  EXPECT_EQ(record(movie("1009"))->pending, true);

  fake_.api().clearRequests();
  // The clock has not moved since the last call, so the pause between reads does not hold back the
  // pending pass.
  ASSERT_TRUE(recent().value);
  EXPECT_EQ(uploads(), 10u);  // the rest, now that the newer ones are acknowledged

  // A failed upload ends the pass: the others wait for the next one.
  for (int i = 0; i < 3; ++i) {
    // One failure is scripted for each save, which its own upload uses up. The one scripted after
    // the loop is then met by the first upload of the pass.
    model_->failNext("PUT", libraryPath("/progress"), 503);
    save(movie(std::to_string(2000 + i)), 0, 100);
    advance(1);
  }
  fake_.api().clearRequests();
  model_->failNext("PUT", libraryPath("/progress"), 503);
  ASSERT_TRUE(recent().value);
  EXPECT_EQ(uploads(), 1u);
  // The pass starts with 2002 and ends at its failure, so 2000, the oldest of the three, is not
  // tried.
  EXPECT_EQ(record(movie("2000"))->pending, true);
}

}  // namespace
}  // namespace velmora
