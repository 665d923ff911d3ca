/*
 * Tests the policy that decides whether one episode may follow another and when to move on to it.
 * begin arms a countdown from a given time, remainingSeconds reports it, and claim ends it, either
 * at the deadline or at once on request. Times are passed in as plain numbers, so no test waits on
 * a clock. A policy object serves one countdown: once claimed or cancelled, it cannot be armed
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/playback/next_episode_policy.h"

namespace velmora {
namespace {

// The defaults share one series and scope, so a case overrides just the field it is about.
CatalogItem episode(std::string id, std::int64_t season, std::int64_t number,
                    std::string series = "s1", std::string scope = "acc:1") {
  return CatalogItem(std::move(id), MediaKind::episode, "Bölüm", "", "", "", "mp4",
                     std::move(scope), std::move(series), season, number, "", "", 0);
}

// Series, scope, season and number would suit a successor to episode 4, which leaves the kind as
// the reason for refusal.
CatalogItem other(MediaKind kind) {
  return CatalogItem("9", kind, "Başka", "", "", "", "mp4", "acc:1", "s1", 1, 5, "", "", 0);
}

TEST(NextEpisodePolicy, ValidSuccessors) {
  struct Case {
    const char* name;
    CatalogItem item;
    std::optional<CatalogItem> next;
    bool valid;
  };
  // Season counts before number: season 2 episode 1 follows season 1 episode 10. Empty series ids
  // or scopes are refused even when both sides match.
  const Case cases[] = {
      {"next season's first", episode("10", 1, 10), episode("11", 2, 1), true},
      {"next in the season", episode("3", 1, 3), episode("4", 1, 4), true},
      {"earlier in the season", episode("4", 1, 4), episode("3", 1, 3), false},
      {"itself", episode("4", 1, 4), episode("4", 1, 4), false},
      {"another series", episode("4", 1, 4), episode("5", 1, 5, "s2"), false},
      {"another scope", episode("4", 1, 4), episode("5", 1, 5, "s1", "acc:2"), false},
      {"no series id", episode("4", 1, 4, ""), episode("5", 1, 5, ""), false},
      {"no scope", episode("4", 1, 4, "s1", ""), episode("5", 1, 5, "s1", ""), false},
      {"a film next", episode("4", 1, 4), other(MediaKind::movie), false},
      {"a live channel next", episode("4", 1, 4), other(MediaKind::live), false},
      {"from a film", other(MediaKind::movie), episode("5", 1, 6), false},
      {"nothing next", episode("4", 1, 4), std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextEpisodePolicy::validSuccessor(c.item, c.next), c.valid) << c.name;
  }
}

TEST(NextEpisodePolicy, ArmsOnceWithAKnownLength) {
  const CatalogItem item = episode("3", 1, 3);
  const CatalogItem next = episode("4", 1, 4);
  for (double duration : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    NextEpisodePolicy policy;
    EXPECT_FALSE(policy.begin(item, next, duration, 0)) << duration;
  }
  NextEpisodePolicy policy;
  EXPECT_TRUE(policy.begin(item, next, 1200, 0));
  EXPECT_TRUE(policy.pending());
  EXPECT_FALSE(policy.begin(item, next, 1200, 1));

  // Cancelling counts even before anything was armed.
  NextEpisodePolicy cancelled;
  cancelled.cancel();
  EXPECT_FALSE(cancelled.begin(item, next, 1200, 0));

  NextEpisodePolicy claimed;
  ASSERT_TRUE(claimed.begin(item, next, 1200, 0));
  ASSERT_TRUE(claimed.claim(0, true));
  EXPECT_FALSE(claimed.begin(item, next, 1200, 10));
}

TEST(NextEpisodePolicy, RemainingSecondsRoundUp) {
  NextEpisodePolicy policy;
  // Armed at 10, the countdown ends at 15; the length of 100 does not move it.
  ASSERT_TRUE(policy.begin(episode("3", 1, 3), episode("4", 1, 4), 100, 10));
  EXPECT_EQ(policy.remainingSeconds(10), 5);
  EXPECT_EQ(policy.remainingSeconds(10.8), 5);  // 4.2 s left
  // Half a second is left and shows as 1, so 0 appears only from the deadline on.
  EXPECT_EQ(policy.remainingSeconds(14.5), 1);
  EXPECT_EQ(policy.remainingSeconds(15), 0);
  EXPECT_EQ(policy.remainingSeconds(99), 0);
  policy.cancel();
  EXPECT_EQ(policy.remainingSeconds(10), 0);
}

TEST(NextEpisodePolicy, ClaimsFireOnceAtTheDeadlineOrAtOnceWhenAsked) {
  NextEpisodePolicy policy;
  ASSERT_TRUE(policy.begin(episode("3", 1, 3), episode("4", 1, 4), 100, 10));
  EXPECT_FALSE(policy.claim(14.9, false));
  // The deadline itself is enough to fire; 14.9 was not.
  EXPECT_TRUE(policy.claim(15, false));
  EXPECT_TRUE(policy.handled());
  EXPECT_FALSE(policy.claim(16, false));
  EXPECT_FALSE(policy.claim(16, true));

  NextEpisodePolicy early;
  ASSERT_TRUE(early.begin(episode("3", 1, 3), episode("4", 1, 4), 100, 10));
  EXPECT_TRUE(early.claim(10.1, true));

  // Asking for an immediate claim does nothing when no countdown was begun.
  NextEpisodePolicy idle;
  EXPECT_FALSE(idle.claim(0, true));
}

}  // namespace
}  // namespace velmora
