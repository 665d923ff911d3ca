// The libvlc session on the real engine over the loopback stream server.

#include <QRegularExpression>

#include <algorithm>
#include <future>

#include "app/player_core/video_frame_sink.h"
#include "tests/player_engine/engine_fixture.h"

namespace velmora::testing {
namespace {

// Loads addresses into a VLCSession and checks the snapshots it reports while the engine opens,
// decodes and plays on its own time. The engine tests poll with sampleUntil or eventually until a
// condition holds, then assert on the state they waited for. Where nothing should change, they
// sleep briefly and sample again. The addresses come mainly from the fixture's loopback server.
// The last two tests need no engine: they call the static resume and track-list functions directly
// with tables of values.
struct Rgb {
  int r, g, b;
};

// Reads the low 24 bits as red, green, blue and drops the top byte: 0xff102030 becomes {16, 32,
// 48}. For a 320 x 240 picture the sampled pixel is (160, 120).
Rgb centre(const VideoFrameSink& sink) {
  const std::uint32_t pixel = sink.pixelAt(sink.width() / 2, sink.height() / 2);
  return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

// The limits are loose because lossy video and colour conversion do not give back an exact 255, 0,
// 0. {200, 60, 40} counts as red, while a purple {200, 0, 200} is neither red nor blue.
bool isRed(Rgb c) {
  return c.r > 180 && c.g < 80 && c.b < 80;
}
bool isBlue(Rgb c) {
  return c.b > 180 && c.r < 80 && c.g < 80;
}

// The state alone can say playing while the position is still zero, so the position must also have
// moved past 0.3 s.
bool playingPastZero(const VLCPlaybackSnapshot& s) {
  return s.state == EngineState::playing && s.seconds > 0.3;
}

// Turns the callback into a blocking call. The promise is captured by reference, which holds
// because get() keeps this frame alive until the callback has set the value. The wait has no time
// limit, so the callback has to run on another thread.
std::pair<int, bool> audioOf(VLCSession& session) {
  std::promise<std::pair<int, bool>> promise;
  session.readAudio([&](int volume, bool muted) { promise.set_value({volume, muted}); });
  return promise.get_future().get();
}

using VLCSessionTest = EngineTest;

TEST_F(VLCSessionTest, DecodesIntoTheSinkWithTheRightPixelsAsTheClipChangesColour) {
  VLCSession session;
  // After the address come three flags and a position. The tests below set them one at a time: the
  // first for a live channel, the second for a film's preferred audio, the third for a paused
  // start. The last argument is the resume point in seconds.
  session.load(url("/colour.ts"), false, false, false, 0);
  const VLCPlaybackSnapshot first = sampleUntil(session, [](auto& s) { return s.hasFrame; });
  EXPECT_TRUE(first.hasFrame);
  EXPECT_TRUE(first.hasVideo);
  // Holding a shared pointer keeps the sink readable after close(), which the final check relies
  // on.
  std::shared_ptr<VideoFrameSink> sink = session.videoSink();
  // The visible picture, not the decoder's rounded-up buffer (320 x 258 for H.264).
  ASSERT_TRUE(eventually(
      [&] { return sink->width() == 320 && sink->height() == 240 && isRed(centre(*sink)); }));
  // Waited for after red, so the same sink must have taken later frames, not just the first one.
  ASSERT_TRUE(eventually([&] { return isBlue(centre(*sink)); }));
  session.close();
  EXPECT_TRUE(eventually([&] { return sink->released() && sink->width() == 0; }));
}

TEST_F(VLCSessionTest, ResumeBeyondTheEndStartsOneSecondBeforeItWithARangeRequest) {
  VLCSession session;
  session.load(url("/ten.mp4"), false, false, false, 20);
  // The resume target depends on the length, so the wait asks for a known duration as well as a
  // resume that is no longer pending.
  const VLCPlaybackSnapshot resumed =
      sampleUntil(session, [](auto& s) { return !s.resumePending && s.duration > 0; });
  EXPECT_FALSE(resumed.resumePending);
  EXPECT_NEAR(resumed.duration, 10, 0.5);
  // Compared with the reported duration, not with a flat 10: a clip measured at 9.96 s must resume
  // at 8.96. The request for 20 s is cut to one second before the end.
  EXPECT_NEAR(resumed.seconds, resumed.duration - 1, 0.01);
  // The engine's own reading follows from there (never back near the start), and it asked the
  // server for the bytes from the resume point on.
  static const QRegularExpression nonZero(QStringLiteral("^bytes=[1-9]\\d*-"));
  // An opening request of "bytes=0-" does not match; "bytes=48213-" does. One matching request
  // among all those made for the file is enough.
  EXPECT_TRUE(eventually([&] {
    for (const auto& request : server.requestsTo("/ten.mp4")) {
      if (nonZero.match(QString::fromLatin1(request.range)).hasMatch()) return true;
    }
    return false;
  }));
  const VLCPlaybackSnapshot later = sampleOf(session);
  // Half a second of slack is left below the target of about 9 s. With so little film remaining,
  // playback may already have ended when this sample is taken.
  EXPECT_TRUE(later.seconds >= 8.5 || later.state == EngineState::ended) << later.seconds;
  session.close();
}

TEST_F(VLCSessionTest, SeeksWithinAFilm) {
  VLCSession session;
  session.load(url("/ten.mp4"), false, false, false, 0);
  // Both conditions are needed before the seek: playback has really started and the engine has
  // reported that the media can seek.
  ASSERT_TRUE(
      sampleUntil(session, [](auto& s) { return playingPastZero(s) && s.seekable; }).seekable);
  session.seek(6);
  const VLCPlaybackSnapshot after = sampleUntil(session, [](auto& s) { return s.seconds >= 5.5; });
  EXPECT_GE(after.seconds, 5.5);
  session.close();
}

TEST_F(VLCSessionTest, APausedLoadStaysPaused) {
  VLCSession session;
  session.load(url("/ten.mp4"), false, false, true, 0);
  const VLCPlaybackSnapshot ready = sampleUntil(
      session, [](auto& s) { return s.state == EngineState::paused && s.duration > 0; });
  EXPECT_EQ(ready.state, EngineState::paused);
  // Samples over a while: never playing, and the position does not run away.
  for (int index = 0; index < 10; ++index) {
    // Ten rounds of 200 ms cover about two seconds, so a clock that was running would pass the 1.0
    // s limit below.
    QThread::msleep(200);
    const VLCPlaybackSnapshot sample = sampleOf(session);
    EXPECT_NE(sample.state, EngineState::playing);
    EXPECT_LT(sample.seconds, 1.0);
  }
  session.close();
}

TEST_F(VLCSessionTest, TheEndIsStickyUntilARestartPlaysFromTheBeginning) {
  VLCSession session;
  session.load(url("/colour.ts"), false, false, false, 0);
  ASSERT_EQ(sampleUntil(session, [](auto& s) { return s.state == EngineState::ended; }).state,
            EngineState::ended);
  // Leaves time for a late engine event to replace the ended state, if one were going to.
  QThread::msleep(300);
  EXPECT_EQ(sampleOf(session).state, EngineState::ended);
  session.togglePlayback(true);
  const VLCPlaybackSnapshot again =
      sampleUntil(session, [](auto& s) { return s.state == EngineState::playing && s.hasFrame; });
  EXPECT_EQ(again.state, EngineState::playing);
  EXPECT_LT(again.seconds, 4.0);
  session.close();
}

TEST_F(VLCSessionTest, UnusableAddressesAndMediaAreEngineErrors) {
  struct Case {
    const char* name;
    std::string address;
  };
  // The first two addresses are allowed and fail on what the server returns. The other three are
  // not http or https, so the address itself is the reason for the error.
  const std::vector<Case> cases = {
      {"404", url("/missing.ts")},
      {"garbage", url("/garbage.ts")},
      {"local file", "file://" VELMORA_MEDIA_DIR "/colour.ts"},
      {"screen capture", "screen://"},
      {"no scheme", VELMORA_MEDIA_DIR "/colour.ts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each case, so that an error left by one address cannot satisfy the wait
    // for the next.
    VLCSession session;
    session.load(c.address, false, false, false, 0);
    EXPECT_EQ(sampleUntil(session, [](auto& s) { return s.state == EngineState::error; }).state,
              EngineState::error);
    session.close();
  }
}

TEST_F(VLCSessionTest, OnlyHttpAndHttpsAreOpened) {
  EXPECT_TRUE(VLCSession::isAllowedAddress("http://127.0.0.1:8080/live/u/p/1.ts"));
  EXPECT_TRUE(VLCSession::isAllowedAddress("HTTPS://panel.example/movie/u/p/2.mp4"));
  for (const char* refused : {"file:///etc/passwd", "screen://", "v4l2:///dev/video0",
                              "rtsp://127.0.0.1/x", "http:///nohost", "", "dvb://frequency=1"}) {
    EXPECT_FALSE(VLCSession::isAllowedAddress(refused)) << refused;
  }
}

TEST_F(VLCSessionTest, ALiveChannelIsNeverSeekableAndIgnoresSeeksAndRate) {
  VLCSession session;
  session.load(url("/live.ts"), true, false, false, 0);
  const VLCPlaybackSnapshot playing = sampleUntil(session, playingPastZero);
  ASSERT_EQ(playing.state, EngineState::playing);
  EXPECT_FALSE(playing.seekable);
  session.seek(30);
  session.setRate(4);
  QThread::msleep(500);
  const VLCPlaybackSnapshot later = sampleOf(session);
  EXPECT_FALSE(later.seekable);
  // The bound lies below the seek target: a seek to 30 that took effect would put the position at
  // 30 or more.
  EXPECT_LT(later.seconds, 20);
  session.close();
}

TEST_F(VLCSessionTest, ASecondSessionsLoadClosesTheFirst) {
  VLCSession first;
  first.load(url("/ten.mp4"), false, false, false, 0);
  ASSERT_EQ(sampleUntil(first, playingPastZero).state, EngineState::playing);
  VLCSession second;
  second.load(url("/colour.ts"), false, false, false, 0);
  EXPECT_EQ(sampleUntil(second, playingPastZero).state, EngineState::playing);
  // Taken without polling: by the time the second session plays, the first must already have
  // dropped its tracks and its picture.
  const VLCPlaybackSnapshot closed = sampleOf(first);
  EXPECT_EQ(closed.state, EngineState::stopped);
  EXPECT_TRUE(closed.audio.empty());
  EXPECT_EQ(closed.audioID, -1);
  EXPECT_TRUE(first.videoSink()->released());
  // The first session ignores everything now, loads included.
  first.load(url("/ten.mp4"), false, false, false, 0);
  QThread::msleep(300);
  EXPECT_EQ(sampleOf(first).state, EngineState::stopped);
  // Shows that the ignored load did not take the engine back from the second session either.
  EXPECT_EQ(sampleOf(second).state, EngineState::playing);
  second.close();
}

TEST_F(VLCSessionTest, ClosingTwiceDoesNothingTheSecondTime) {
  // Held by pointer so that the session can be destroyed in the middle of the test, before the
  // next one starts.
  auto session = std::make_unique<VLCSession>();
  session->load(url("/colour.ts"), false, false, false, 0);
  ASSERT_EQ(sampleUntil(*session, playingPastZero).state, EngineState::playing);
  session->close();
  session->close();
  const VLCPlaybackSnapshot empty = sampleOf(*session);
  EXPECT_EQ(empty.state, EngineState::stopped);
  EXPECT_FALSE(empty.hasFrame);
  session.reset();  // released on the queue after its queued work
  VLCSession next;
  next.load(url("/colour.ts"), false, false, false, 0);
  EXPECT_EQ(sampleUntil(next, playingPastZero).state, EngineState::playing);
  next.close();
}

// libvlc 3's dummy output has no volume or mute of its own: the engine refuses both. What
// matters here is that the refusal is harmless (playback goes on, nothing reports an error);
// the controller's tests check which values reach the engine.
TEST_F(VLCSessionTest, VolumeAndMuteOnTheDummyOutputLeavePlaybackRunning) {
  VLCSession session;
  session.load(url("/ten.mp4"), false, false, false, 0);
  ASSERT_EQ(sampleUntil(session, playingPastZero).state, EngineState::playing);
  // A fraction, a value above the range, one below it, and not-a-number, which compares false with
  // everything and so slips through a plain range check.
  for (double volume : {35.9, 250.0, -5.0, std::nan("")}) session.setVolume(volume);
  session.setMuted(true);
  session.setMuted(false);
  const auto [volume, muted] = audioOf(session);
  EXPECT_GE(volume, -1);
  EXPECT_LE(volume, 100);
  // Read after the volume and mute calls, so the half second of progress that follows can only
  // have been played after them.
  const double before = sampleOf(session).seconds;
  const VLCPlaybackSnapshot after =
      sampleUntil(session, [&](auto& s) { return s.seconds > before + 0.5; });
  EXPECT_EQ(after.state, EngineState::playing);
  EXPECT_GT(after.seconds, before + 0.5);
  (void)muted;
  session.close();
}

TEST_F(VLCSessionTest, ListsTitledTracksAndPrefersTurkishAudioForFilms) {
  VLCSession session;
  session.load(url("/tracks.mkv"), false, true, false, 0);
  // The engine may select the first audio track for a moment before the preferred one appears.
  const VLCPlaybackSnapshot sample = sampleUntil(session, [](auto& s) {
    // The size is tested first because audio[2] must not be read from a shorter list. Three
    // entries mean the "off" entry plus two real tracks.
    return s.audio.size() == 3 && s.subtitles.size() >= 2 && s.audioID == s.audio[2].id;
  });
  ASSERT_EQ(sample.audio.size(), 3u);
  EXPECT_EQ(sample.audio[0].title, "Kapalı");
  // The "off" entry leads the list and has a negative id, which keeps it apart from the real
  // tracks.
  EXPECT_LT(sample.audio[0].id, 0);
  EXPECT_TRUE(QString::fromStdString(sample.audio[1].title).startsWith(u"English"))
      << sample.audio[1].title;
  EXPECT_TRUE(QString::fromStdString(sample.audio[2].title).startsWith(u"Türkçe"))
      << sample.audio[2].title;
  EXPECT_EQ(sample.audioID, sample.audio[2].id);
  ASSERT_GE(sample.subtitles.size(), 2u);
  EXPECT_EQ(sample.subtitles[0].title, "Kapalı");

  // Moves away from the preferred track, so the wait also shows that the preference does not
  // override a choice made by hand.
  session.selectAudioTrack(sample.audio[1].id);
  EXPECT_EQ(sampleUntil(session, [&](auto& s) { return s.audioID == sample.audio[1].id; }).audioID,
            sample.audio[1].id);
  session.selectSubtitleTrack(sample.subtitles[1].id);
  EXPECT_EQ(sampleUntil(session, [&](auto& s) { return s.subtitleID == sample.subtitles[1].id; })
                .subtitleID,
            sample.subtitles[1].id);
  session.close();
}

TEST_F(VLCSessionTest, AnAudioOnlyFileCountsDecodedAudioAsItsFirstFrame) {
  VLCSession session;
  session.load(url("/audio.m4a"), false, false, false, 0);
  // hasFrame has to become true without a picture, or code that waits for it would wait forever on
  // sound alone.
  const VLCPlaybackSnapshot sample = sampleUntil(session, [](auto& s) { return s.hasFrame; });
  EXPECT_TRUE(sample.hasFrame);
  EXPECT_FALSE(sample.hasVideo);
  session.close();
}

TEST_F(VLCSessionTest, PlaysAnInterlacedClip) {
  VLCSession session;
  session.load(url("/interlaced.ts"), false, false, false, 0);
  EXPECT_TRUE(sampleUntil(session, [](auto& s) { return s.hasFrame; }).hasFrame);
  std::shared_ptr<VideoFrameSink> sink = session.videoSink();
  EXPECT_TRUE(eventually([&] { return sink->width() == 720; }));
  session.close();
}

TEST(VLCSessionResume, TakenOnceTheMediaPlaysWithALengthAndDroppedWhenItCannotSeek) {
  struct Case {
    const char* name;
    double resume;
    bool seekable;
    EngineState state;
    double duration;
    std::optional<double> target;
    double resumeAfter;
  };
  // The target is the resume point held between 0 and one second before the end: 2000 of 1500
  // gives 1499, and 5 of 0.5 gives 0 rather than -0.5. While opening, or with a length of 0,
  // nothing is returned and the 600 stays pending. Once the length is known, media that cannot
  // seek drops it.
  const std::vector<Case> cases = {
      {"plays", 600, true, EngineState::playing, 1500, 600, 0},
      {"paused", 600, true, EngineState::paused, 1500, 600, 0},
      {"beyond the end", 2000, true, EngineState::playing, 1500, 1499, 0},
      {"shorter than a second", 5, true, EngineState::playing, 0.5, 0, 0},
      {"still opening", 600, true, EngineState::opening, 1500, std::nullopt, 600},
      {"no length yet", 600, true, EngineState::playing, 0, std::nullopt, 600},
      {"cannot seek", 600, false, EngineState::playing, 1500, std::nullopt, 0},
      {"cannot seek, no length yet", 600, false, EngineState::playing, 0, std::nullopt, 600},
      {"nothing pending", 0, true, EngineState::playing, 1500, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because takeResume changes its first argument: it is zeroed when taken or dropped
    // and left alone while the media is not ready.
    double resume = c.resume;
    EXPECT_EQ(VLCSession::takeResume(resume, c.seekable, c.state, c.duration), c.target);
    EXPECT_EQ(resume, c.resumeAfter);
  }
}

TEST(VLCSessionTracks, TitlesFromTheEngine) {
  const std::vector<PlayerTrack> tracks =
      VLCSession::makeTracks({"Disable", "  Deutsch \n", "", "Extra"}, {-1, 0, 2});
  // The entry with id -1 gets the "off" title, "  Deutsch \n" is trimmed, and an empty name
  // becomes a numbered one. "Extra" has no matching id and is left out.
  const std::vector<PlayerTrack> expected = {{-1, "Kapalı"}, {0, "Deutsch"}, {2, "Parça 3"}};
  EXPECT_EQ(tracks, expected);
}

}  // namespace
}  // namespace velmora::testing
