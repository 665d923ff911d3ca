// The playback controller on the real engine: recovery reloads, track restoration and the
// next-episode advance, with real clocks and shortened watchdog times.

#include <QRegularExpression>

#include "app/player_core/playback_controller.h"
#include "tests/player_engine/engine_fixture.h"

namespace velmora::testing {
namespace {

// Plays streams from a local test server through a PlaybackController on the real engine, and
// checks reloads, track choice, the countdown and pausing. The fixture's start() only builds the
// controller and connects onRecovery to renew(); a test then sets its own callbacks and calls
// controller->start(). renew() logs what was asked in the shared Renewals and returns the same
// request with a later expiry. Stall tests begin with a route that stops partway and use
// beforeAnswer to swap in a working one under the same path.
CatalogItem entry(MediaKind kind, std::string id, std::int64_t episode = 0) {
  return CatalogItem(std::move(id), kind, "Başlık", "c", "Kategori", "", "ts", "acc:1",
                     kind == MediaKind::episode ? "s1" : "", 1, episode, "", "", 0);
}

// Answers every recovery ask with the same address and a later expiry, counting the asks.
struct Renewals {
  int asks = 0;
  std::vector<double> resumes;
  std::function<void()> beforeAnswer;  // e.g. the server recovers
};

// Takes its arguments by value, so the coroutine frame owns them and does not depend on the
// caller's locals.
QCoro::Task<std::optional<PlaybackRequest>> renew(std::shared_ptr<Renewals> renewals,
                                                  PlaybackRequest request, double resume) {
  ++renewals->asks;
  renewals->resumes.push_back(resume);
  // Runs before the request is returned, so the controller cannot reload until the replaced route
  // is in place.
  if (renewals->beforeAnswer) renewals->beforeAnswer();
  request.expiresAt += 3600;
  co_return request;
}

class ControllerOnEngine : public EngineTest {
 protected:
  std::unique_ptr<PlaybackController> start(PlaybackRequest request) {
    PlaybackEnvironment environment;
    // Shortened so that a stalled stream asks for recovery well within the default wait of
    // eventually().
    environment.timings.stallTimeout = 3;
    environment.timings.startupTimeout = 20;
    auto controller = std::make_unique<PlaybackController>(std::move(request), environment);
    // The init-capture copies the shared pointer, so the callback keeps the counters alive by
    // itself and holds no pointer to the fixture.
    controller->onRecovery = [renewals = renewals](PlaybackRequest r, double resume) {
      return renew(renewals, std::move(r), resume);
    };
    return controller;
  }

  PlaybackRequest request(MediaKind kind, const char* path, double resume = 0,
                          std::optional<CatalogItem> next = std::nullopt) {
    // Far enough ahead that expiry never interferes, even before renew() adds its 3600.
    const Date farAway = 1e10;
    return PlaybackRequest(entry(kind, "1", 3), url(path), farAway, resume, std::move(next),
                           "acc:1");
  }

  bool sawRangeFrom(const QString& path) const {
    // Matches a range that starts past the first byte: "bytes=4096-" counts, "bytes=0-" does not.
    // An ordinary read from the start is therefore not mistaken for a resume.
    static const QRegularExpression nonZero(QStringLiteral("^bytes=[1-9]\\d*-"));
    for (const auto& r : server.requestsTo(path)) {
      if (nonZero.match(QString::fromLatin1(r.range)).hasMatch()) return true;
    }
    return false;
  }

  std::shared_ptr<Renewals> renewals = std::make_shared<Renewals>();
};

TEST_F(ControllerOnEngine, ALiveStreamThatTheServerClosesIsReloaded) {
  fake::StreamRoute closing =
      fake::StreamRoute::ofFile(mediaPath("live.ts"), fake::StreamRoute::Mode::live);
  closing.seconds = 60;
  // The server drops the connection after 150 KiB, in the middle of a stream that would otherwise
  // go on.
  closing.closeAfter = 150 * 1024;
  server.setRoute("/closing.ts", closing);
  auto controller = start(request(MediaKind::live, "/closing.ts"));
  controller->start();
  ASSERT_TRUE(eventually([&] { return controller->playing(); }));
  ASSERT_TRUE(eventually([&] { return renewals->asks >= 1; }));
  EXPECT_EQ(renewals->resumes[0], 0);
  // A second request for the same path is the proof of the reload, since renew() leaves the
  // address unchanged.
  EXPECT_TRUE(eventually([&] { return server.requestsTo("/closing.ts").size() >= 2; }));
  EXPECT_FALSE(controller->hasError());
  EXPECT_FALSE(controller->seekable());
  controller->close();
}

TEST_F(ControllerOnEngine, AStallReloadsAtTheLastPosition) {
  fake::StreamRoute stalling = fake::StreamRoute::ofFile(mediaPath("ten.mp4"));
  // Multiplies before dividing, as 6 / 10 alone would be 0 in integer arithmetic. The server sends
  // 60% of the film and then goes quiet with the connection open.
  stalling.holdAfter = stalling.body.size() * 6 / 10;
  server.setRoute("/stalling.mp4", stalling);
  renewals->beforeAnswer = [this] {
    // Paced, so the resume point is reached by a range request, not by the first reply.
    fake::StreamRoute recovered = fake::StreamRoute::ofFile(mediaPath("ten.mp4"));
    recovered.bytesPerSecond = 40 * 1024;
    server.setRoute("/stalling.mp4", recovered);
  };
  auto controller = start(request(MediaKind::movie, "/stalling.mp4"));
  controller->start();
  ASSERT_TRUE(eventually([&] { return renewals->asks >= 1; }));
  // More than a second shows that the resume point comes from what was played, not from the
  // request's own 0.
  EXPECT_GT(renewals->resumes[0], 1.0);
  EXPECT_TRUE(eventually([&] { return sawRangeFrom("/stalling.mp4"); }));
  const double resumedFrom = renewals->resumes[0];
  // The film is short and may end between two polls, so reaching the end also counts as having
  // played on.
  EXPECT_TRUE(eventually(
      [&] { return controller->position() > resumedFrom + 0.5 || controller->ended(); }));
  EXPECT_FALSE(controller->hasError());
  controller->close();
}

TEST_F(ControllerOnEngine, AChosenTrackIsRestoredByNameAfterARecoveryReload) {
  fake::StreamRoute stalling = fake::StreamRoute::ofFile(mediaPath("tracks.mkv"));
  stalling.holdAfter = stalling.body.size() / 2;
  server.setRoute("/stalling.mkv", stalling);
  renewals->beforeAnswer = [this] {
    server.setRoute("/stalling.mkv", fake::StreamRoute::ofFile(mediaPath("tracks.mkv")));
  };
  auto controller = start(request(MediaKind::movie, "/stalling.mkv"));
  controller->start();
  ASSERT_TRUE(eventually(
      [&] { return controller->audioTracks().size() == 3 && controller->audioID() >= 0; }));
  // Kept from the first load. The recovered route serves the same file, so these ids can still be
  // compared after the reload.
  const std::vector<PlayerTrack> tracks = controller->audioTracks();
  EXPECT_EQ(tracks[0].title, "Kapalı");
  ASSERT_TRUE(QString::fromStdString(tracks[2].title).startsWith(u"Türkçe"));
  EXPECT_EQ(controller->audioID(), tracks[2].id);  // the Turkish preference of films
  // Must differ from the track the engine picks by itself, or a lost choice would look the same as
  // a restored one.
  controller->selectAudioTrack(tracks[1].id);      // English
  ASSERT_TRUE(eventually([&] { return renewals->asks >= 1; }));
  // After the reload the engine starts on the Turkish track again; the choice comes back.
  EXPECT_TRUE(eventually([&] {
    // Asks the engine as well as the controller, because the controller could show the chosen id
    // without the engine having switched.
    return !controller->isRecovering() && controller->audioID() == tracks[1].id &&
           sampleOf(controller->engine()).audioID == tracks[1].id;
  }));
  controller->close();
}

TEST_F(ControllerOnEngine, AnEpisodeThatEndsCountsDownAndAdvancesOnce) {
  CatalogItem next = entry(MediaKind::episode, "2", 4);
  auto controller = start(
      PlaybackRequest(entry(MediaKind::episode, "1", 3), url("/ten.mp4"), 1e10, 0, next, "acc:1"));
  std::vector<std::string> advanced;
  int watched = 0;
  controller->onNext = [&](const CatalogItem& item) { advanced.push_back(item.id); };
  controller->onWatched = [&] { ++watched; };
  controller->start();
  ASSERT_TRUE(eventually([&] { return controller->hasCountdown(); }));
  EXPECT_TRUE(controller->ended());
  // A lower bound, since the countdown may already have moved on when the poll first sees it.
  EXPECT_GE(controller->countdownValue(), 4);
  EXPECT_EQ(watched, 1);
  ASSERT_TRUE(eventually([&] { return !advanced.empty(); }));
  EXPECT_FALSE(controller->hasCountdown());
  // The condition is never true, so this just keeps the event loop running for 1.5 seconds, time
  // in which a second advance would show.
  eventually([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_EQ(advanced, std::vector<std::string>{"2"});
  controller->close();
}

TEST_F(ControllerOnEngine, APausedStartStaysPausedThroughTheController) {
  auto controller = start(request(MediaKind::movie, "/ten.mp4", 3));
  controller->start();
  controller->togglePlay();  // paused while the engine is still opening
  // A known duration and the end of opening mean the engine has really started, so the pause is
  // checked against a loaded film. The further 1.5 seconds would reveal a late switch to playing.
  EXPECT_TRUE(eventually([&] { return controller->duration() > 0 && !controller->opening(); }));
  eventually([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_FALSE(controller->playing());
  controller->close();
}

}  // namespace
}  // namespace velmora::testing
