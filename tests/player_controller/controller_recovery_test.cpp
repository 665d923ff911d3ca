// The failure path: recovery within the item's budget, the watchdog, and the give-up.

#include "tests/player_controller/controller_fixture.h"

namespace velmora::testing {
namespace {

using ControllerRecovery = ControllerTest;

// A failure that still reports a position, which a recovery can resume from.
VLCPlaybackSnapshot failedAt(double seconds) {
  VLCPlaybackSnapshot s = playingAt(seconds);
  s.state = EngineState::error;
  return s;
}

PlaybackRequest fresh(Date expiresAt = 2'000'000, std::string id = "7",
                      std::string scope = "acc:1") {
  CatalogItem entry = item(MediaKind::movie, std::move(id));
  // item() always sets "acc:1", so another scope has to be put on the entry as well as on the
  // request.
  entry.scope = scope;
  return PlaybackRequest(entry, "http://panel/fresh", expiresAt, 0, std::nullopt, scope);
}

TEST_F(ControllerRecovery, AFreshRequestReloadsAtThePositionKeepingTheBudget) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  recovery->answers.push_back(fresh());
  c.start();
  sample(playingAt(42));
  sample(failedAt(42));
  ASSERT_EQ(engine->loads.size(), 2u);
  EXPECT_EQ(engine->loads[1].url, "http://panel/fresh");
  EXPECT_EQ(engine->loads[1].resume, 42);
  // The position of the failure goes out with the ask and comes back as the reload's resume,
  // although the fresh request itself says 0.
  EXPECT_EQ(recovery->resumes, std::vector<double>{42});
  EXPECT_EQ(c.request().expiresAt, 2'000'000);
  // The reload keeps the policy and its count; only open() starts a new one.
  EXPECT_EQ(c.recoveryPolicy().attempts(), 1);
  EXPECT_FALSE(c.isRecovering());
  EXPECT_FALSE(c.opening());  // video was shown before: no spinner for the reload
  EXPECT_EQ(engine->count("stop"), 1);
  EXPECT_EQ(reports.back().first, 42);
}

TEST_F(ControllerRecovery, NothingTwiceGivesUpAfterOneMoreAsk) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  c.start();
  // The empty queue answers nothing, so the controller stays in recovery and waits 1.5 s before
  // asking again.
  sample(failedAt(1));
  EXPECT_EQ(recovery->asks, 1);
  EXPECT_TRUE(c.isRecovering());
  const int samples = engine->samples;
  run(1);
  EXPECT_EQ(recovery->asks, 1);
  EXPECT_EQ(engine->samples, samples);  // no sampling while recovering
  // Together with the second before it this completes the 1.5 s. The second empty answer ends the
  // recovery with the error.
  run(0.5);
  EXPECT_EQ(recovery->asks, 2);
  EXPECT_EQ(c.error(), std::string(PlaybackController::giveUpMessage));
  EXPECT_EQ(events, std::vector<std::string>{"playback_error:decoder"});
  EXPECT_EQ(measurements[0]->ends.back(), "decoder");
  // Only the first load: without a fresh request there is nothing to reload.
  EXPECT_EQ(engine->loads.size(), 1u);
}

TEST_F(ControllerRecovery, WithoutARecoveryCallbackItGivesUpAfterTheDelay) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  c.start();
  sample(failedAt(1));
  EXPECT_FALSE(c.error().has_value());
  // Having nobody to ask does not shorten the wait; the error comes at 1.5 s, not at the failure.
  run(1);
  EXPECT_FALSE(c.error().has_value());
  run(0.5);
  EXPECT_EQ(c.error(), std::string(PlaybackController::giveUpMessage));
  EXPECT_EQ(engine->loads.size(), 1u);
}

TEST_F(ControllerRecovery, AFreshRequestForAnotherItemOrScopeGivesUpAtOnce) {
  for (const PlaybackRequest& other :
       {fresh(2'000'000, "8"), fresh(2'000'000, "7", "acc:2"), fresh(500)}) {
    engine = std::make_shared<FakeEngine>();
    recovery = std::make_shared<RecoveryScript>();
    PlaybackController& c = make(requestFor(item(MediaKind::movie)));
    withRecovery();
    recovery->answers.push_back(other);
    c.start();
    sample(failedAt(1));
    EXPECT_EQ(c.error(), std::string(PlaybackController::giveUpMessage)) << other.item.id;
    EXPECT_EQ(engine->loads.size(), 1u);
  }
}

TEST_F(ControllerRecovery, TheThirdFailureGivesUpWithoutAsking) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  // Two answers for the two attempts of the budget. Each failure below uses one up and reloads,
  // which makes three loads with the first.
  recovery->answers = {fresh(), fresh()};
  c.start();
  sample(failedAt(1));
  sample(failedAt(1));
  EXPECT_EQ(engine->loads.size(), 3u);
  sample(failedAt(1));
  // The third failure finds the budget spent and shows the error without a third ask.
  EXPECT_EQ(recovery->asks, 2);
  EXPECT_EQ(c.error(), std::string(PlaybackController::giveUpMessage));
  // A new request starts a new budget.
  c.open(requestFor(item(MediaKind::movie)));
  EXPECT_FALSE(c.error().has_value());
  EXPECT_EQ(c.recoveryPolicy().attempts(), 0);
}

TEST_F(ControllerRecovery, FailuresWhileAnErrorShowsOrARecoveryRunsAreIgnored) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  // Holding the sample lets the test act between the controller's question and the engine's
  // answer.
  engine->holdSamples = true;
  c.start();
  run(0.5);
  c.togglePlay();  // while the sample is out, nothing else changes the flow
  // Answers by hand the sample asked for by the tick above; settle() then lets the recovery it
  // starts run.
  engine->held.back()(failedAt(1));
  settle();
  EXPECT_TRUE(c.isRecovering());
  EXPECT_EQ(recovery->asks, 1);
  EXPECT_EQ(engine->count("stop"), 1);
}

TEST_F(ControllerRecovery, ASeriesEntryNeverRecovers) {
  PlaybackController& c = make(requestFor(item(MediaKind::series)));
  withRecovery();
  c.start();
  sample(failedAt(1));
  // The policy refuses every trigger for a series, and the failure is not shown as an error
  // either.
  EXPECT_EQ(recovery->asks, 0);
  EXPECT_FALSE(c.isRecovering());
  EXPECT_FALSE(c.error().has_value());
}

TEST_F(ControllerRecovery, AnEngineStopThatTimedOutShowsAsAnErrorAndIsRecovered) {
  // The session reports error from every sample after a stop that the engine did not confirm
  // within 8 s; the controller treats it like any engine error.
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  recovery->answers.push_back(fresh());
  c.start();
  // Carries nothing but the error state, with no position or frame set by the test.
  VLCPlaybackSnapshot afterTimeout;
  afterTimeout.state = EngineState::error;
  sample(afterTimeout);
  EXPECT_EQ(engine->loads.size(), 2u);
  EXPECT_FALSE(c.error().has_value());
}

TEST_F(ControllerRecovery, OpeningAnotherRequestCancelsARunningRecovery) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  c.start();
  sample(failedAt(1));
  ASSERT_TRUE(c.isRecovering());
  // Set before the new request opens: the old answer is still the failure and would start a
  // recovery for the new item too.
  engine->next = playingAt(0.5);
  c.open(requestFor(item(MediaKind::movie, "8")));
  EXPECT_FALSE(c.isRecovering());
  // Twice the 1.5 s delay, so a retry left over from the first item would show up as a second ask.
  run(3);
  EXPECT_EQ(recovery->asks, 1);
  EXPECT_FALSE(c.error().has_value());
}

TEST_F(ControllerRecovery, AStartupTimeoutAndAStallAreFailures) {
  PlaybackTimings timings;
  {
    PlaybackController& c = make(requestFor(item(MediaKind::movie)));
    withRecovery();
    c.start();
    VLCPlaybackSnapshot opening;
    opening.state = EngineState::opening;
    engine->next = opening;
    // One second short of the limit nothing may happen; the 1.5 s after it go half a second past.
    run(timings.startupTimeout - 1);
    EXPECT_EQ(recovery->asks, 0);
    run(1.5);
    EXPECT_EQ(recovery->asks, 1);
  }
  {
    engine = std::make_shared<FakeEngine>();
    recovery = std::make_shared<RecoveryScript>();
    PlaybackController& c = make(requestFor(item(MediaKind::movie)));
    withRecovery();
    c.start();
    sample(playingAt(10));
    // Gains 0.1 s once and then stands still, too little to restart the wait.
    engine->next = playingAt(10.1);  // a crawl is no progress
    run(timings.stallTimeout - 1);
    EXPECT_EQ(recovery->asks, 0);
    run(1.5);
    EXPECT_EQ(recovery->asks, 1);
    // The resume is the last position seen, crawl included, not the last one that counted as
    // progress.
    EXPECT_NEAR(recovery->resumes[0], 10.1, 1e-9);
  }
}

TEST_F(ControllerRecovery, APausedPlayerNeverStalls) {
  PlaybackController& c = make(requestFor(item(MediaKind::movie)));
  withRecovery();
  c.start();
  sample(playingAt(10));
  // Withdraws the wish to play, so the watchdog rests even though the position below does not
  // move.
  c.togglePlay();
  VLCPlaybackSnapshot paused = playingAt(10);
  paused.state = EngineState::paused;
  engine->next = paused;
  // Five times the 12 s stall wait.
  run(60);
  EXPECT_EQ(recovery->asks, 0);
}

TEST_F(ControllerRecovery, AnExtendedExpiryKeepsThePlaybackGoing) {
  // The clock starts at 1000, so this request has three seconds left.
  PlaybackController& c = make(requestFor(item(MediaKind::movie), 0, std::nullopt, 1003));
  withRecovery();
  c.start();
  c.updateExpiry(5000);
  // Brings the clock to 1004, past the first expiry of 1003, so only the extended one can keep the
  // playback allowed.
  run(4);
  EXPECT_FALSE(c.error().has_value());
  EXPECT_EQ(c.request().expiresAt, 5000);
}

}  // namespace
}  // namespace velmora::testing
