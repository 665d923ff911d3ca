#include "core/analytics/playback_analytics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "analytics/analytics_fixtures.h"
#include "core/async/manual_clock.h"

namespace velmora {
namespace {

using testing::EventRecorder;

const AnalyticsParameters kItem{{"content_type", std::string("episode")}};

// A measurement fed the way the player feeds it: times read from an uptime clock that the test
// moves, in milliseconds.
struct MeasurementHarness {
  ManualClock uptime{100};  // seconds
  EventRecorder recorder;
  PlaybackAnalytics measurement{kItem, now(), false, recorder.emit()};

  double now() const { return uptime.now() * 1000; }
  void advance(double seconds) { uptime.advance(seconds); }
  void sample(double position, double duration, bool playing, bool buffering = false) {
    measurement.sample(now(), position, duration, playing, buffering);
  }
  void clear() { recorder.events.clear(); }
  const AnalyticsValue& last(const char* key) const {
    return recorder.events.back().parameters.at(key);
  }
};

AnalyticsValue ms(std::int64_t value) {
  return value;
}

TEST(PlaybackAnalyticsMeasurement, StartupTimes) {
  struct Case {
    double firstFrameAfter;  // ms after the request
    std::optional<std::int64_t> engine;
    std::int64_t startup;
    std::optional<std::int64_t> engineSent;
  };
  for (const Case& c : {Case{90'000, std::nullopt, 90'000, std::nullopt},
                        Case{-5'000, std::nullopt, 0, std::nullopt},
                        Case{90'000'000, std::nullopt, 86'400'000, std::nullopt},
                        Case{1'250.9, 800, 1'250, 800}, Case{1'250, 4'000, 1'250, 1'250},
                        Case{1'250, 0, 1'250, 0}, Case{1'250, -3, 1'250, 0}, Case{0.4, 1, 0, 0}}) {
    EventRecorder recorder;
    PlaybackAnalytics measurement(kItem, 10'000, true, recorder.emit());
    EXPECT_TRUE(recorder.events.empty());
    measurement.firstFrame(10'000 + c.firstFrameAfter, c.engine);
    measurement.firstFrame(10'000 + c.firstFrameAfter + 5, c.engine);  // only the first counts
    ASSERT_EQ(recorder.names(), std::vector<std::string>{"video_start"});
    AnalyticsParameters expected = kItem;
    expected["startup_ms"] = c.startup;
    if (c.engineSent) expected["engine_ms"] = *c.engineSent;
    EXPECT_EQ(recorder.events[0].parameters, expected) << c.firstFrameAfter;
  }
}

TEST(PlaybackAnalyticsMeasurement, WatchedTimeAndBuffering) {
  MeasurementHarness h;
  ASSERT_EQ(h.recorder.names(), std::vector<std::string>{"playback_request"});
  EXPECT_EQ(h.recorder.events[0].parameters, kItem);
  h.clear();

  // Buffering before the first frame is part of the start-up, never a buffering event.
  h.sample(0, 0, false, true);
  h.advance(3);
  h.sample(0, 0, true, false);
  h.measurement.firstFrame(h.now());
  EXPECT_EQ(h.last("startup_ms"), ms(3000));
  h.clear();

  h.advance(1);
  h.sample(1, 0, true);  // 1 s watched
  h.advance(10);
  h.sample(11, 0, true);  // a 10 s gap counts 2 s at most
  h.advance(1);
  h.sample(12, 0, false);  // pausing: this step still counts, it was playing before
  h.advance(5);
  h.sample(12, 0, true);  // paused for 5 s: nothing
  h.advance(1);
  h.sample(12, 0, true, true);  // buffering starts; the step before was playing: 1 s
  h.advance(4);
  h.sample(12, 0, true, true);  // buffering: nothing watched
  h.advance(2.5);
  h.sample(12.5, 0, true);  // buffering ends after 6.5 s
  ASSERT_EQ(h.recorder.names(), std::vector<std::string>{"playback_buffer"});
  EXPECT_EQ(h.last("buffer_ms"), ms(6500));
  h.clear();

  // A stall still running at the end is reported by the end, before "playback_end".
  h.advance(1);
  h.sample(13.5, 0, true);  // 1 s watched
  h.advance(0.5);
  h.sample(13.5, 0, false, true);  // 0.5 s watched, then buffering
  h.advance(3);
  h.measurement.end(h.now(), "closed", false);
  ASSERT_EQ(h.recorder.names(), (std::vector<std::string>{"playback_buffer", "playback_end"}));
  EXPECT_EQ(h.recorder.events[0].parameters.at("buffer_ms"), ms(3000));
  AnalyticsParameters end = kItem;
  end["watch_ms"] = std::int64_t{1000 + 2000 + 1000 + 1000 + 1000 + 500};
  end["reason"] = std::string("closed");
  EXPECT_EQ(h.recorder.events[1].parameters, end);

  // Ended is final.
  h.clear();
  h.advance(1);
  h.sample(20, 100, true);
  h.measurement.firstFrame(h.now());
  h.measurement.end(h.now(), "replaced", true);
  EXPECT_TRUE(h.recorder.events.empty());
  EXPECT_TRUE(h.measurement.ended());
}

TEST(PlaybackAnalyticsMeasurement, ProgressMilestones) {
  MeasurementHarness h;
  h.sample(50, 100, true);  // before the first frame: no milestone
  h.measurement.firstFrame(h.now());
  h.clear();

  h.advance(0.5);
  h.sample(10, 100, true);
  EXPECT_TRUE(h.recorder.events.empty());
  h.advance(0.5);
  h.sample(80, 100, true);  // a jump past three milestones sends them in order
  ASSERT_EQ(h.recorder.events.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(h.recorder.events[i].name, "video_progress");
    EXPECT_EQ(h.recorder.events[i].parameters.at("progress_percent"),
              ms(static_cast<std::int64_t>(25 * (i + 1))));
  }
  h.clear();
  h.advance(0.5);
  h.sample(20, 100, true);  // seeking back
  h.advance(0.5);
  h.sample(60, 100, true, true);  // and passing 50 % again, buffering or not
  h.advance(0.5);
  h.sample(std::numeric_limits<double>::quiet_NaN(), 100, true);
  h.sample(-1, 100, true);
  h.measurement.sample(std::numeric_limits<double>::infinity(), 99, 100, true, false);
  EXPECT_TRUE(h.recorder.names() == std::vector<std::string>{"playback_buffer"});

  // Reaching the end: complete after a first frame.
  h.clear();
  h.measurement.end(h.now(), "completed", true);
  EXPECT_EQ(h.recorder.names(), (std::vector<std::string>{"video_complete", "playback_end"}));
}

TEST(PlaybackAnalyticsMeasurement, LiveAndNeverStarted) {
  MeasurementHarness live;
  live.measurement.firstFrame(live.now());
  for (int i = 0; i < 20; ++i) {
    live.advance(0.5);
    live.sample(i * 100.0, 0, true);
  }
  live.advance(0.5);
  live.measurement.end(live.now(), "closed", false);
  EXPECT_EQ(live.recorder.names(),
            (std::vector<std::string>{"playback_request", "video_start", "playback_end"}));
  EXPECT_EQ(live.last("watch_ms"), ms(10'000));

  MeasurementHarness neverStarted;
  neverStarted.clear();
  neverStarted.advance(30);
  neverStarted.measurement.end(neverStarted.now(), "completed", true);
  ASSERT_EQ(neverStarted.recorder.names(), std::vector<std::string>{"playback_end"});
  EXPECT_EQ(neverStarted.last("watch_ms"), ms(0));
  EXPECT_EQ(neverStarted.last("reason"), AnalyticsValue{std::string("completed")});
  neverStarted.measurement.end(neverStarted.now(), "closed", false);
  EXPECT_EQ(neverStarted.recorder.events.size(), 1u);
}

TEST(PlaybackAnalyticsMeasurement, WatchedTimeIsCappedAtOneDay) {
  EventRecorder recorder;
  PlaybackAnalytics measurement(kItem, 0, true, recorder.emit());
  measurement.firstFrame(0);
  measurement.sample(0, 0, 0, true, false);
  double now = 0;
  for (int i = 0; i < 45'000; ++i) {  // 25 hours of 2 s steps
    now += 2'000;
    measurement.sample(now, 0, 0, true, false);
  }
  measurement.end(now, "closed", false);
  EXPECT_EQ(recorder.events.back().parameters.at("watch_ms"), ms(86'400'000));
}

}  // namespace
}  // namespace velmora
