/*
 * Checks the two parts that decide on recovery: a policy that says whether a playback may be
 * recovered, and a watchdog that says when it has stopped moving. The policy is bound to one
 * scope, item and expiry; a mismatch in any of them stops it for good, while running out of claims
 * does not. The watchdog is fed a sample at a time and has two waits, 30 s for the first frame and
 * 12 s without progress after it. Times are plain numbers handed in by the tests, so no real time
 * passes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/playback/recovery_policy.h"
#include "core/playback/recovery_watchdog.h"

namespace velmora {
namespace {

TEST(RecoveryPolicy, WhichTriggersRecoverWhichKinds) {
  using T = RecoveryTrigger;
  for (T trigger : {T::decoderError, T::ended, T::startupTimeout, T::stall}) {
    EXPECT_FALSE(RecoveryPolicy::recovers(trigger, MediaKind::series));
    EXPECT_TRUE(RecoveryPolicy::recovers(trigger, MediaKind::live));
    // An end is a normal finish for a film or an episode, so only live treats it as something to
    // recover from.
    const bool expected = trigger != T::ended;
    EXPECT_EQ(RecoveryPolicy::recovers(trigger, MediaKind::movie), expected);
    EXPECT_EQ(RecoveryPolicy::recovers(trigger, MediaKind::episode), expected);
  }
}

TEST(RecoveryPolicy, AnEmptyScopeRefusesEverythingAndStops) {
  // Each method gets a policy of its own, because the first refusal stops it and would decide the
  // checks after it.
  RecoveryPolicy allows("", "movie::1", 100);
  EXPECT_FALSE(allows.allows("", "movie::1", 0));
  EXPECT_TRUE(allows.stopped());
  RecoveryPolicy admits("", "movie::1", 100);
  EXPECT_FALSE(admits.admit("", "movie::1", 200, 0));
  EXPECT_TRUE(admits.stopped());
  RecoveryPolicy claims("", "movie::1", 100);
  EXPECT_FALSE(claims.claim("", "movie::1", 0));
  EXPECT_TRUE(claims.stopped());
}

TEST(RecoveryPolicy, TwoClaimsThenExhaustedButNotStopped) {
  RecoveryPolicy policy("scope", "movie::1", 100);
  EXPECT_TRUE(policy.claim("scope", "movie::1", 0));
  EXPECT_TRUE(policy.claim("scope", "movie::1", 0));
  // The budget is two claims. The third is refused without counting, and playing on is still
  // allowed.
  EXPECT_FALSE(policy.claim("scope", "movie::1", 0));
  EXPECT_EQ(policy.attempts(), 2);
  EXPECT_FALSE(policy.stopped());
  EXPECT_TRUE(policy.allows("scope", "movie::1", 0));
}

TEST(RecoveryPolicy, ExpiryAndIdentityFailuresStopThePolicy) {
  RecoveryPolicy pastExpiry("scope", "movie::1", 100);
  // The new expiry 50 is already behind now, 60, so it is refused although the policy's own 100
  // has not passed.
  EXPECT_FALSE(pastExpiry.admit("scope", "movie::1", 50, 60));
  EXPECT_TRUE(pastExpiry.stopped());
  EXPECT_FALSE(pastExpiry.claim("scope", "movie::1", 0));
  EXPECT_EQ(pastExpiry.attempts(), 0);

  RecoveryPolicy otherItem("scope", "movie::1", 100);
  EXPECT_FALSE(otherItem.allows("scope", "movie::2", 0));
  EXPECT_TRUE(otherItem.stopped());
  EXPECT_FALSE(otherItem.allows("scope", "movie::1", 0));

  RecoveryPolicy lapsed("scope", "movie::1", 100);
  EXPECT_FALSE(lapsed.allows("scope", "movie::1", 100));  // expiry must be later than now
  EXPECT_TRUE(lapsed.stopped());

  RecoveryPolicy extended("scope", "movie::1", 100);
  // At 150 the old expiry of 100 is over, yet the new one is later than now, so it replaces it.
  EXPECT_TRUE(extended.admit("scope", "movie::1", 500, 150));
  EXPECT_TRUE(extended.allows("scope", "movie::1", 400));
  EXPECT_EQ(extended.expiresAt(), 500);
}

TEST(RecoveryWatchdog, StartupTimeoutAfterThirtySecondsWithoutAFrame) {
  RecoveryWatchdog watchdog(1000, 0);
  EXPECT_FALSE(watchdog.stalled(1029.9, 0, true, false, false, false, false));
  EXPECT_TRUE(watchdog.stalled(1030, 0, true, false, false, false, false));

  RecoveryWatchdog paused(1000, 0);
  EXPECT_FALSE(paused.stalled(1020, 0, false, false, false, false, false));  // rests: restart
  // The resting sample at 1020 restarted the wait: 1049.9 is 29.9 s on, 1050 is 30.
  EXPECT_FALSE(paused.stalled(1049.9, 0, true, false, false, false, false));
  EXPECT_TRUE(paused.stalled(1050, 0, true, false, false, false, false));
}

TEST(RecoveryWatchdog, StallsAfterTwelveSecondsWithoutRealProgress) {
  struct Case {
    const char* name;
    double step;  // position change per one-second sample
    bool ready;
    bool playing;
    bool stalls;
  };
  // The crawl gains 1.2 s over twelve samples and must still count as a stall.
  const Case cases[] = {
      {"a crawl of 0.1 s per sample", 0.1, true, true, true},
      {"frozen", 0, true, true, true},
      {"playing on", 1, true, true, false},
      {"backwards counts as moving", -1, true, true, false},
      {"paused and ready", 0, true, false, false},
      {"not a number", NAN, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryWatchdog watchdog(0, 100);
    // Ends the 30 s startup wait; without it twelve samples could not reach a timeout.
    watchdog.firstFrame(0);
    bool stalled = false;
    double position = 100;
    for (int second = 1; second <= 12 && !stalled; ++second) {
      position = std::isnan(c.step) ? NAN : position + c.step;
      stalled = watchdog.stalled(second, position, true, c.ready, c.playing, false, false);
    }
    EXPECT_EQ(stalled, c.stalls);
  }
}

TEST(RecoveryWatchdog, AnInteractionRestartsTheStallWait) {
  RecoveryWatchdog watchdog(0, 5);
  watchdog.firstFrame(0);
  EXPECT_FALSE(watchdog.stalled(11, 5, true, true, true, false, false));
  watchdog.interaction(11);
  // 11 + 12 = 23, so 22.9 is still within the wait.
  EXPECT_FALSE(watchdog.stalled(22.9, 5, true, true, true, false, false));
  EXPECT_TRUE(watchdog.stalled(23, 5, true, true, true, false, false));
  // Ended or interacting: resting, never a stall.
  EXPECT_FALSE(watchdog.stalled(60, 5, true, true, true, true, false));
  EXPECT_FALSE(watchdog.stalled(90, 5, true, true, true, false, true));
}

}  // namespace
}  // namespace velmora
