// Loading, the tick and the application of engine samples.

#include <cmath>
#include <limits>

#include "tests/player_controller/controller_fixture.h"

namespace velmora::testing {
namespace {

using ControllerSamples = ControllerTest;

// Drives a PlaybackController against a fake engine and checks how it reacts to engine snapshots
// and to time passing. A test builds a request with requestFor, hands it to make, calls start,
// then feeds snapshots through sample or lets the tick work with run. Results are read from the
// controller's getters and from what the fixture recorded, such as engine->calls, engine->loads,
// reports and measurements. Set-up like withRecovery, setWindow or holdSamples comes before start,
// so that it already applies to the first load. Tests that loop over cases replace engine before
// make, so one case's loads do not count in the next.
TEST_F(ControllerSamples, AnUnusableResumeShowsZeroButReachesTheEngineUnchanged) {
  const double cases[] = {std::nan(""), std::numeric_limits<double>::infinity(), -5};
  for (double resume : cases) {
    SCOPED_TRACE(resume);
    engine = std::make_shared<FakeEngine>();
    PlaybackController& c = make(requestFor(item(MediaKind::movie), resume));
    c.start();
    EXPECT_EQ(c.position(), 0);
    ASSERT_EQ(engine->loads.size(), 1u);
    const double sent = engine->loads[0].resume;
    // NaN never equals itself, so the second half is what accepts that case; infinity and -5 pass
    // through the plain comparison.
    EXPECT_TRUE(sent == resume || (std::isnan(sent) && std::isnan(resume)));
    EXPECT_TRUE(engine->loads[0].preferTurkishAudio);
    EXPECT_FALSE(engine->loads[0].live);
    EXPECT_FALSE(engine->loads[0].paused);
  }
}

// Indexes the call log to pin the order: settings sent before the load would move "load" away from
// index 0. The two flags are the reverse of a film's, which is loaded as not live and with the
// Turkish preference.
TEST_F(ControllerSamples, LoadSendsVolumeAndMuteAfterTheLoad) {
  make(requestFor(item(MediaKind::live))).start();
  // A lower bound, since calls after the first three do not matter here; it also keeps the
  // indexing below in range.
  ASSERT_GE(engine->calls.size(), 3u);
  EXPECT_EQ(engine->calls[0], "load");
  EXPECT_EQ(engine->calls[1], "volume 80");
  EXPECT_EQ(engine->calls[2], "unmute");
  EXPECT_TRUE(engine->loads[0].live);
  EXPECT_FALSE(engine->loads[0].preferTurkishAudio);
}

// The steps of a case run on one controller, because what a reading does depends on whether a
// frame was seen earlier.
TEST_F(ControllerSamples, PositionRulesAroundTheFirstFrameAndThePendingResume) {
  struct Step {
    VLCPlaybackSnapshot snapshot;
    double position;  // published afterwards
  };
  // Starts from a playing snapshot of length 100 and overrides the state, so a case can combine a
  // state and a frame flag freely, such as paused without a frame.
  auto at = [](double seconds, EngineState state, bool frame, bool pending = false) {
    VLCPlaybackSnapshot s = playingAt(seconds, 100, frame);
    s.state = state;
    s.resumePending = pending;
    return s;
  };
  struct Case {
    const char* name;
    double resume;
    std::vector<Step> steps;
  };
  // With resume 40, the readings 0 and 3 have no frame and are ignored, then 41 with a frame is
  // taken. A pending resume outranks the frame: 0 is ignored although hasFrame is set. From zero,
  // 0.4 is taken as the first reading, 0.8 is skipped for want of a frame, and 1.2 is taken. In
  // the last case a stopped 0 leaves 12 standing, while a paused 0 is believed even without a
  // frame.
  const std::vector<Case> cases = {
      {"a resume point holds until a frame",
       40,
       {{at(0, EngineState::opening, false), 40},
        {at(3, EngineState::playing, false), 40},
        {at(41, EngineState::playing, true), 41}}},
      {"a pending resume never moves the position",
       40,
       {{at(0, EngineState::playing, true, true), 40}, {at(40, EngineState::playing, true), 40}}},
      {"from zero the first reading counts, then the position waits for a frame",
       0,
       {{at(0.4, EngineState::opening, false), 0.4},
        {at(0.8, EngineState::playing, false), 0.4},
        {at(1.2, EngineState::playing, true), 1.2}}},
      {"after the first frame zero counts unless stopped or failed",
       0,
       {{at(12, EngineState::playing, true), 12},
        {at(0, EngineState::stopped, false), 12},
        {at(0, EngineState::paused, false), 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine = std::make_shared<FakeEngine>();
    PlaybackController& controller = make(requestFor(item(MediaKind::movie), c.resume));
    controller.start();
    for (const Step& step : c.steps) {
      sample(step.snapshot);
      EXPECT_EQ(controller.position(), step.position);
    }
  }
}

TEST_F(ControllerSamples, AnUnusableDurationKeepsThePreviousOne) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  sample(playingAt(1, 90));
  // The bad values go to the same controller one after another, so the 90 from the first sample
  // has to survive all four.
  for (double duration : {0.0, -4.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    sample(playingAt(1.5, duration));
    EXPECT_EQ(c.duration(), 90);
  }
}

TEST_F(ControllerSamples, TheFirstSampleWithALengthReportsAtOnceThenEveryTenSeconds) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie), 30));
  c.start();
  // A length of 0 counts as not yet known, and a report needs both values, so this sample must not
  // use up the immediate first report.
  VLCPlaybackSnapshot noLength = playingAt(30, 0);
  sample(noLength);
  EXPECT_TRUE(reports.empty());
  sample(playingAt(30.5, 100));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::pair(30.5, 100.0));
  // Positions run from 31 to 40 in half-second steps. Measured from the report at 30.5 that is
  // still short of ten seconds, and the sample at 41 is the first one past it.
  for (int index = 0; index < 19; ++index) sample(playingAt(31 + index * 0.5, 100));
  EXPECT_EQ(reports.size(), 1u);  // 9.5 s later
  sample(playingAt(41, 100));
  EXPECT_EQ(reports.size(), 2u);
}

// The end of a channel is treated as a failure to recover from, not as a completed viewing:
// ended() stays false and nothing is marked watched. The resume asked for is 0 although the last
// position was 5.
TEST_F(ControllerSamples, ALiveChannelNeverSeeksAndItsEndGoesToRecovery) {
  PlaybackController& c = make(requestFor(item(MediaKind::live)));
  withRecovery();
  c.start();
  sample(playingAt(5, 0));
  EXPECT_FALSE(c.seekable());
  VLCPlaybackSnapshot ended = playingAt(5, 0);
  ended.state = EngineState::ended;
  sample(ended);
  EXPECT_FALSE(c.ended());
  EXPECT_EQ(watched, 0);
  EXPECT_EQ(recovery->asks, 1);
  EXPECT_EQ(recovery->resumes[0], 0);  // live resumes nowhere
}

TEST_F(ControllerSamples, AFilmsEndIsHandledOncePerLoad) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  sample(playingAt(99, 100));
  VLCPlaybackSnapshot ended = playingAt(100, 100);
  ended.state = EngineState::ended;
  // Counted after the sample at 99, because that one makes a report of its own as the first with a
  // length.
  const std::size_t reportsBefore = reports.size();
  // The engine keeps reporting the ended state on later samples, so the repeat must not mark the
  // film watched or report again.
  for (int index = 0; index < 3; ++index) sample(ended);
  EXPECT_TRUE(c.ended());
  EXPECT_FALSE(c.playing());
  EXPECT_TRUE(c.controlsVisible());
  EXPECT_EQ(watched, 1);
  EXPECT_EQ(reports.size(), reportsBefore + 1);
  ASSERT_EQ(measurements.size(), 1u);
  EXPECT_EQ(measurements[0]->ends, std::vector<std::string>{"completed complete"});
}

TEST_F(ControllerSamples, OneSampleInFlightAndOutdatedOnesAreDropped) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  engine->holdSamples = true;
  c.start();
  // Several ticks pass while the first sample is unanswered, and none of them may ask for another.
  run(2);
  EXPECT_EQ(engine->samples, 1);
  // A new request makes the held sample outdated: it does not touch the new load.
  c.open(requestFor(item(MediaKind::movie, "8")));
  // Had this answer been applied, position and duration would read 50 and 100 instead of 0.
  engine->held[0](playingAt(50, 100));
  settle();
  EXPECT_EQ(c.position(), 0);
  EXPECT_EQ(c.duration(), 0);
  // Dropping the outdated answer must not leave the controller waiting for it: the next tick asks
  // again.
  run(0.5);
  EXPECT_EQ(engine->samples, 2);
}

TEST_F(ControllerSamples, TheFirstFrameEndsOpeningAndSendsTheAspect) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  EXPECT_TRUE(c.opening());
  // Playing without a frame is not enough to end opening, so playing() and opening() are both true
  // here.
  sample(playingAt(0.2, 100, false));
  EXPECT_TRUE(c.opening());
  EXPECT_TRUE(c.playing());
  c.setAspect("16:9");
  sample(playingAt(0.7, 100, true));
  EXPECT_FALSE(c.opening());
  EXPECT_EQ(engine->calls.back(), "aspect 16:9");
  EXPECT_EQ(measurements[0]->firstFrames, 1);
}

TEST_F(ControllerSamples, PlayingResendsSettingsOnlyOnTheWayIn) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  // Drops the volume call that followed the load, so the counts below cover only what the samples
  // cause.
  engine->calls.clear();
  sample(playingAt(1));
  sample(playingAt(1.5));
  EXPECT_EQ(engine->count("volume 80"), 1);
  EXPECT_EQ(engine->count("rate 1.000000"), 1);
  VLCPlaybackSnapshot paused = playingAt(1.5);
  paused.state = EngineState::paused;
  sample(paused);
  EXPECT_FALSE(c.playing());
  // Coming back from a pause is a new entry into playing, hence a second volume call; the sample
  // at 1.5 stayed in playing and sent none.
  sample(playingAt(2));
  EXPECT_EQ(engine->count("volume 80"), 2);
}

TEST_F(ControllerSamples, ControlsHideTwoSecondsAfterTheLastActivityWhilePlaying) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  sample(playingAt(1));
  run(1);
  EXPECT_TRUE(c.controlsVisible());
  run(0.5);
  EXPECT_FALSE(c.controlsVisible());
  c.markActivity();
  EXPECT_TRUE(c.controlsVisible());
  // An open interaction holds the controls for longer than the idle time. Once it ends,
  // hideControlsIfIdle hides them with no further wait.
  c.beginInteraction();
  run(5);
  EXPECT_TRUE(c.controlsVisible());
  c.endInteraction();
  c.hideControlsIfIdle();
  EXPECT_FALSE(c.controlsVisible());
}

TEST_F(ControllerSamples, ExpiryShowsTheAccessTextStopsTheEngineAndHoldsEverything) {
  PlaybackController& c =
      make(requestFor(item(MediaKind::episode, "3"), 0, item(MediaKind::episode, "4", 1, 4), 1002));
  c.start();
  sample(playingAt(1));
  run(1.5);  // now 1002
  EXPECT_EQ(c.error(), PlaybackController::expiredText());
  EXPECT_FALSE(c.playing());
  EXPECT_EQ(engine->count("stop"), 1);
  EXPECT_EQ(events, std::vector<std::string>{"playback_error:access"});
  EXPECT_EQ(measurements[0]->ends.back(), "access");
  const int samples = engine->samples;
  run(2);
  EXPECT_EQ(engine->samples, samples);
  EXPECT_EQ(engine->count("stop"), 1);  // expired once
  // The request names episode 4 as next, so an empty nexts shows that expiry blocked the advance,
  // not that there was nowhere to go.
  c.playNext();
  EXPECT_TRUE(nexts.empty());
  c.togglePlay();
  EXPECT_EQ(engine->count("pause"), 0);
}

TEST_F(ControllerSamples, AnAlreadyExpiredRequestNeverReachesTheEngine) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie), 0, std::nullopt, 999));
  c.start();
  EXPECT_TRUE(engine->loads.empty());
  EXPECT_EQ(c.error(), PlaybackController::expiredText());
}

TEST_F(ControllerSamples, OnlyThePlayersWindowClosesItAndClosingTwiceDoesNothing) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  FakeWindow playerWindow;
  FakeWindow otherWindow;
  c.setWindow(&playerWindow);
  c.start();
  Q_EMIT otherWindow.willClose();
  EXPECT_FALSE(c.isClosed());
  c.toggleFullScreen();
  EXPECT_EQ(playerWindow.fullScreenToggles, 1);
  Q_EMIT playerWindow.willClose();
  EXPECT_TRUE(c.isClosed());
  // The window's signal has already closed the controller; a second pass would show up as another
  // engine "close" or a second "closed" measurement.
  c.close();
  EXPECT_EQ(engine->count("close"), 1);
  EXPECT_EQ(measurements[0]->ends, std::vector<std::string>{"closed"});
  const int samples = engine->samples;
  run(2);
  EXPECT_EQ(engine->samples, samples);
}

TEST_F(ControllerSamples, BufferingKeepsTheSpinnerOnlyUntilTheFirstFrameAndFeedsTheMeasurement) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  VLCPlaybackSnapshot buffering = playingAt(0, 100, false);
  buffering.state = EngineState::buffering;
  sample(buffering);
  EXPECT_TRUE(c.opening());
  sample(playingAt(0.5));
  EXPECT_FALSE(c.opening());
  buffering.seconds = 0.5;
  buffering.hasFrame = true;
  sample(buffering);
  EXPECT_FALSE(c.opening());  // video was shown: no spinner for a rebuffer
  // The measurement gets all three samples but a single first frame, although the last sample
  // carries a frame too.
  EXPECT_EQ(measurements[0]->samples, 3);
  EXPECT_EQ(measurements[0]->firstFrames, 1);
}

TEST_F(ControllerSamples, ARecoveryReloadKeepsTheUsersPause) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  // Queued before start so that the answer is ready when the failure asks for it.
  recovery->answers.push_back(requestFor(item(MediaKind::movie), 0, std::nullopt, 2'000'000));
  c.start();
  sample(playingAt(5));
  // The pause lives in the controller, as the failed snapshot itself says nothing about it; the
  // reload must carry it together with position 5.
  c.togglePlay();
  VLCPlaybackSnapshot failed = playingAt(5);
  failed.state = EngineState::error;
  sample(failed);
  ASSERT_EQ(engine->loads.size(), 2u);
  EXPECT_TRUE(engine->loads[1].paused);
  EXPECT_EQ(engine->loads[1].resume, 5);
}

TEST_F(ControllerSamples, TerminationClosesTheController) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  Q_EMIT activity->willTerminate();
  EXPECT_TRUE(c.isClosed());
}

}  // namespace
}  // namespace velmora::testing
