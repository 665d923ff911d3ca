#pragma once

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "app/player_core/vlc_instance.h"
#include "app/player_core/vlc_session.h"
#include "tools/stream-server/stream_server.h"

namespace velmora::testing {

inline QString mediaPath(const char* name) {
  return QStringLiteral(VELMORA_MEDIA_DIR "/") + QString::fromUtf8(name);
}

// Spins the event loop until `condition` holds; the engine needs generous time on a busy
// machine, and no test depends on how long it took.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(40)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return condition();
}

inline VLCPlaybackSnapshot sampleOf(PlaybackEngine& engine) {
  auto promise = std::make_shared<std::promise<VLCPlaybackSnapshot>>();
  std::future<VLCPlaybackSnapshot> future = promise->get_future();
  engine.snapshot([promise](VLCPlaybackSnapshot snapshot) { promise->set_value(snapshot); });
  return future.get();
}

// Samples until `condition` holds for one sample; returns that sample (or the last one).
inline VLCPlaybackSnapshot sampleUntil(
    PlaybackEngine& engine, const std::function<bool(const VLCPlaybackSnapshot&)>& condition,
    std::chrono::milliseconds timeout = std::chrono::seconds(40)) {
  VLCPlaybackSnapshot last;
  eventually(
      [&] {
        last = sampleOf(engine);
        return condition(last);
      },
      timeout);
  return last;
}

// One stream server per test with the generated media on fixed paths; the dummy audio output.
class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VLCInstance::setExtraOptions({"--aout=dummy"}); }

  void SetUp() override {
    ASSERT_TRUE(server.start());
    using Mode = fake::StreamRoute::Mode;
    server.setRoute("/colour.ts", fake::StreamRoute::ofFile(mediaPath("colour.ts")));
    // Paced, so that a far seek or resume point is not yet in the engine's read-ahead.
    fake::StreamRoute ten = fake::StreamRoute::ofFile(mediaPath("ten.mp4"));
    ten.bytesPerSecond = 60 * 1024;
    server.setRoute("/ten.mp4", ten);
    server.setRoute("/tracks.mkv", fake::StreamRoute::ofFile(mediaPath("tracks.mkv")));
    server.setRoute("/audio.m4a", fake::StreamRoute::ofFile(mediaPath("audio.m4a")));
    server.setRoute("/interlaced.ts", fake::StreamRoute::ofFile(mediaPath("interlaced.ts")));
    fake::StreamRoute live = fake::StreamRoute::ofFile(mediaPath("live.ts"), Mode::live);
    live.seconds = 60;
    server.setRoute("/live.ts", live);
    fake::StreamRoute garbage;
    garbage.mode = Mode::garbage;
    server.setRoute("/garbage.ts", garbage);
    ASSERT_FALSE(server.requests().size());
  }

  std::string url(const char* path) const {
    return server.url(QString::fromUtf8(path)).toString().toStdString();
  }

  fake::StreamServer server;
};

}  // namespace velmora::testing
