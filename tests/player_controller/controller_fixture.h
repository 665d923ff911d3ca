/*
 * Runs a real PlaybackController on virtual time against fakes that record what it does. A test
 * sets the engine's next snapshot and moves the clock in 0.5 s ticks; the event loop runs after
 * each, and the controller's commands, callbacks and analytics end up in lists the test reads.
 * make() takes the engine, clocks and activity as they are at that moment, so replace them before
 * calling it. withRecovery() comes after make(), because it sets a callback on the controller.
 */
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/player_core/playback_controller.h"
#include "core/async/manual_clock.h"

namespace velmora::testing {

// An engine that records every command and answers samples from a script the test sets.
class FakeEngine final : public PlaybackEngine {
 public:
  // The arguments of one load, in the order load() fills them in.
  struct Load {
    std::string url;
    bool live, preferTurkishAudio, paused;
    double resume;
  };

  VLCPlaybackSnapshot next;  // the answer to every sample until changed
  std::vector<Load> loads;
  std::vector<std::string> calls;  // every command, in order ("stop", "seek 12", ...)
  int samples = 0;
  bool holdSamples = false;  // keep completions for the test to answer
  // Unanswered completions, oldest first. A test calls one with a snapshot and then lets the event
  // loop run.
  std::vector<std::function<void(VLCPlaybackSnapshot)>> held;

  void load(const std::string& url, bool live, bool turkish, bool paused, double resume) override {
    loads.push_back({url, live, turkish, paused, resume});
    calls.push_back("load");
  }
  void snapshot(std::function<void(VLCPlaybackSnapshot)> completion) override {
    // Counted when asked, so held samples are included.
    ++samples;
    if (holdSamples) {
      held.push_back(std::move(completion));
    } else {
      // Answers inside the call itself, before snapshot() returns.
      completion(next);
    }
  }
  void togglePlayback(bool restart) override { calls.push_back(restart ? "restart" : "toggle"); }
  void setPaused(bool paused) override { calls.push_back(paused ? "pause" : "play"); }
  // The fraction is cut off: 10.9 is logged as "seek 10".
  void seek(double seconds) override { calls.push_back("seek " + std::to_string(int(seconds))); }
  void setVolume(double volume) override {
    calls.push_back("volume " + std::to_string(int(volume)));
  }
  void setMuted(bool muted) override { calls.push_back(muted ? "mute" : "unmute"); }
  // std::to_string writes six decimals, so a rate of 2 reads "rate 2.000000".
  void setRate(double rate) override { calls.push_back("rate " + std::to_string(rate)); }
  void selectAudioTrack(std::int32_t id) override {
    calls.push_back("audio " + std::to_string(id));
  }
  void selectSubtitleTrack(std::int32_t id) override {
    calls.push_back("subtitle " + std::to_string(id));
  }
  void setAspectRatio(std::optional<std::string> ratio) override {
    calls.push_back("aspect " + ratio.value_or("default"));
  }
  void stop() override { calls.push_back("stop"); }
  void close() override { calls.push_back("close"); }
  std::shared_ptr<VideoFrameSink> videoSink() const override { return nullptr; }

  int count(const std::string& call) const {
    int n = 0;
    // Compares the whole text: "seek 1" does not count "seek 10".
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

class FakeActivity final : public ApplicationActivity {
 public:
  // Changing this emits nothing; a test that needs the signal emits resignedActive itself.
  bool active = true;
  bool isActive() const override { return active; }
};

class FakeWindow final : public PlayerWindow {
 public:
  int fullScreenToggles = 0;
  void toggleFullScreen() override { ++fullScreenToggles; }
};

class RecordingMeasurement final : public PlaybackMeasurement {
 public:
  std::vector<std::string> ends;
  int firstFrames = 0;
  int samples = 0;
  void firstFrame(double, std::optional<std::int64_t>) override { ++firstFrames; }
  void sample(double, double, double, bool, bool) override { ++samples; }
  void end(double, std::string_view reason, bool complete) override {
    // An end by "decoder" is kept as "decoder", or as "decoder complete" when the flag is set.
    ends.push_back(std::string(reason) + (complete ? " complete" : ""));
  }
};

// Answers the controller's recovery asks from a queue (nothing when it is empty).
struct RecoveryScript {
  // An empty optional in the queue answers nothing for that one ask, just as an empty queue does.
  std::deque<std::optional<PlaybackRequest>> answers;
  std::vector<double> resumes;
  int asks = 0;
};

// The script is passed by value so that the coroutine holds a share of it for as long as it lives.
// The request plays no part in the answer; only the queue's order does.
inline QCoro::Task<std::optional<PlaybackRequest>> answerRecovery(
    std::shared_ptr<RecoveryScript> script, PlaybackRequest, double resume) {
  ++script->asks;
  script->resumes.push_back(resume);
  std::optional<PlaybackRequest> answer;
  if (!script->answers.empty()) {
    answer = script->answers.front();
    script->answers.pop_front();
  }
  co_return answer;
}

inline CatalogItem item(MediaKind kind, std::string id = "7", std::int64_t season = 1,
                        std::int64_t episode = 3) {
  // Only episodes get the "s9" that ties them together. The "acc:1" has to agree with the one in
  // requestFor(), since recovery compares scopes.
  return CatalogItem(std::move(id), kind, "Başlık", "c", "Kategori", "", "mp4", "acc:1",
                     kind == MediaKind::episode ? "s9" : "", season, episode, "", "", 0);
}

// The default expiry lies far beyond the clock's start at 1000, so it does not run out unless a
// test sets a nearer one.
inline PlaybackRequest requestFor(CatalogItem entry, double resume = 0,
                                  std::optional<CatalogItem> next = std::nullopt,
                                  Date expiresAt = 1'000'000, std::string url = "http://panel/x") {
  return PlaybackRequest(std::move(entry), std::move(url), expiresAt, resume, std::move(next),
                         "acc:1");
}

inline VLCPlaybackSnapshot playingAt(double seconds, double duration = 100, bool frame = true) {
  VLCPlaybackSnapshot s;
  s.state = EngineState::playing;
  s.seconds = seconds;
  s.duration = duration;
  s.seekable = true;
  s.hasVideo = true;
  s.hasFrame = frame;
  return s;
}

// Virtual time for tests on a controller: a manual clock moved in the controller's 0.5 s
// ticks, the event loop let run between them, and the fake engine's next answer.
struct VirtualPlayback {
  // Lets queued work (sample completions, tick hops, recovery resumptions) run.
  static void settle() {
    // One piece of work can queue the next, so a single round might leave some of it waiting.
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  }

  // Moves virtual time in 0.5 s ticks.
  void run(double seconds) {
    // Part of a tick counts as a whole one: 1.5 gives three ticks, 0.7 gives two. The small margin
    // keeps a rounding error in the argument from adding a tick.
    for (double done = 0; done + 1e-9 < seconds; done += 0.5) {
      clock->advance(0.5);
      settle();
    }
  }

  // One tick with `snapshot` as the engine's answer.
  void sample(const VLCPlaybackSnapshot& snapshot) {
    // The snapshot stays in place afterwards, so a later run() repeats the same position and looks
    // like a frozen picture.
    engine->next = snapshot;
    run(0.5);
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000);
  std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
};

class ControllerTest : public ::testing::Test, protected VirtualPlayback {
 protected:
  // Starts a controller on `request` with the fake engine; the clock starts at 1000.
  PlaybackController& make(PlaybackRequest request) {
    PlaybackEnvironment environment;
    // Without a wall clock of its own a test has one clock for both, and expiry and timeouts move
    // together.
    environment.clock = wall ? wall : clock;
    environment.uptime = clock;
    environment.activity = activity.get();
    environment.analytics.admitPlayback = [this](const CatalogItem&, const auto&) {
      // Each admitted playback gets its own record, so measurements[0] belongs to the first.
      measurements.push_back(std::make_shared<RecordingMeasurement>());
      return measurements.back();
    };
    environment.analytics.event = [this](std::string_view name, const auto& params) {
      events.push_back(std::string(name) + ":" + params.at("reason"));
    };
    // This destroys the controller made before, and references returned for it are no longer
    // valid.
    controller = std::make_unique<PlaybackController>(std::move(request), environment, engine);
    controller->onPosition = [this](double position, double duration) {
      reports.emplace_back(position, duration);
    };
    controller->onWatched = [this] { ++watched; };
    controller->onNext = [this](const CatalogItem& next) { nexts.push_back(next.id); };
    return *controller;
  }

  void withRecovery() {
    // Takes its own share of the current script. A test that replaces recovery must do so before
    // this call.
    controller->onRecovery = [script = recovery](PlaybackRequest request, double resume) {
      return answerRecovery(script, std::move(request), resume);
    };
  }

  // A wall clock of its own (the virtual time above is then the uptime only).
  std::shared_ptr<ManualClock> wall;
  std::unique_ptr<FakeActivity> activity = std::make_unique<FakeActivity>();
  std::shared_ptr<RecoveryScript> recovery = std::make_shared<RecoveryScript>();
  std::vector<std::shared_ptr<RecordingMeasurement>> measurements;
  std::vector<std::string> events;
  std::vector<std::pair<double, double>> reports;
  std::vector<std::string> nexts;
  int watched = 0;
  // Declared last so that it is destroyed first, while the activity it has a plain pointer to and
  // the lists its callbacks write to still exist.
  std::unique_ptr<PlaybackController> controller;
};

}  // namespace velmora::testing
