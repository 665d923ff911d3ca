// Player benchmarks, over the loopback stream server with the generated media:
//   first-frame: load to the first decoded picture through the controller and VLCSession,
//     against bare libvlc with the same options and media options in the same run;
//   playback-cpu: process CPU per second of 1080p playback drawn by our video item
//     (offscreen), against bare libvlc decoding into a null video output; and, to show where
//     the cost goes, against the same baseline: bare libvlc handing over the decoder's 4:2:0
//     pictures as our session asks for them (the engine's share of ours, no drawing), and bare
//     libvlc converting into RV32 memory pictures (what an RGB memory output costs by itself).

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>

#include <sys/resource.h>
#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "app/player_core/decoded_picture_size.h"
#include "app/player_core/engine_queue.h"
#include "app/player_core/playback_controller.h"
#include "app/player_core/video_frame_sink.h"
#include "app/player_core/vlc_instance.h"
#include "app/player_video/video_item.h"
#include "support/report.h"
#include "tools/stream-server/stream_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using velmora::bench::Figure;

constexpr int kRuns = 7;
constexpr double kPlaybackSeconds = 3;
constexpr int kPlaybackRounds = 3;

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void spinUntil(const std::function<bool()>& done, double timeoutSeconds = 60) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!done() && Clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(500);
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// --- Bare libvlc: the same process options, the same media options, memory video output.
struct Bare {
  libvlc_instance_t* instance = nullptr;
  bool planar = false;  // the session's 4:2:0 pictures rather than RV32
  std::vector<unsigned char> buffer;
  velmora::VideoFrameSink::Layout layout;
  std::atomic<int> frames{0};

  explicit Bare(std::vector<std::string> extra) {
    std::vector<std::string> arguments = velmora::VLCInstance::playerOptions();
    arguments.insert(arguments.end(),
                     {"--deinterlace=-1", "--deinterlace-mode=yadif", "--no-xlib", "--aout=dummy"});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    instance = libvlc_new(int(argv.size()), argv.data());
  }
  ~Bare() { libvlc_release(instance); }

  static unsigned setup(void** opaque, char* chroma, unsigned* width, unsigned* height,
                        unsigned* pitches, unsigned* lines) {
    auto* self = static_cast<Bare*>(*opaque);
    if (self->planar) {
      std::memcpy(chroma, "I420", 4);
      const velmora::PictureDimensions size = velmora::visiblePictureSize({*width, *height}, {});
      *width = size.width;
      *height = size.height;
      self->layout = velmora::VideoFrameSink::layoutFor(*width, *height);
    } else {
      std::memcpy(chroma, "RV32", 4);
      self->layout = {};
      self->layout.pitches[0] = *width * 4;
      self->layout.lines[0] = *height;
      self->layout.bytes = std::size_t(*width) * 4 * *height;
    }
    for (std::size_t plane = 0; plane < 3; ++plane) {
      pitches[plane] = self->layout.pitches[plane];
      lines[plane] = self->layout.lines[plane];
    }
    self->buffer.assign(self->layout.bytes, 0);
    return 1;
  }
  static void* lock(void* opaque, void** planes) {
    auto* self = static_cast<Bare*>(opaque);
    for (std::size_t plane = 0; plane < 3; ++plane) {
      planes[plane] = self->buffer.data() + self->layout.offsets[plane];
    }
    return nullptr;
  }
  static void display(void* opaque, void*) { ++static_cast<Bare*>(opaque)->frames; }

  // Plays `url`; with `memory` false, no video callbacks (the instance's own output).
  libvlc_media_player_t* play(const std::string& url, bool memory) {
    frames = 0;
    libvlc_media_player_t* player = libvlc_media_player_new(instance);
    if (memory) {
      libvlc_video_set_callbacks(player, lock, nullptr, display, this);
      libvlc_video_set_format_callbacks(player, setup, nullptr);
    }
    libvlc_media_t* media = libvlc_media_new_location(instance, url.c_str());
    for (const char* option :
         {":network-caching=1500", ":live-caching=900", ":file-caching=300", ":http-reconnect"}) {
      libvlc_media_add_option(media, option);
    }
    libvlc_media_player_set_media(player, media);
    libvlc_media_release(media);
    libvlc_media_player_play(player);
    return player;
  }
  static void finish(libvlc_media_player_t* player) {
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
  }
};

velmora::PlaybackRequest requestFor(const std::string& url) {
  velmora::CatalogItem item("1", velmora::MediaKind::movie, "Bench", "", "", "", "ts", "bench:1",
                            "", 0, 0, "", "", 0);
  return velmora::PlaybackRequest(item, url, 1e12, 0, std::nullopt, "bench:1");
}

double oursFirstFrameMS(const std::string& url) {
  velmora::PlaybackController controller(requestFor(url), {});
  std::atomic<bool> presented{false};
  controller.videoSink()->setOnFrame([&] { presented = true; });
  const auto started = Clock::now();
  controller.start();
  spinUntil([&] { return presented.load(); });
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  controller.videoSink()->setOnFrame({});
  controller.close();
  velmora::EngineQueue::shared().runAndWait([] {});
  return ms;
}

double bareFirstFrameMS(Bare& bare, const std::string& url) {
  const auto started = Clock::now();
  libvlc_media_player_t* player = bare.play(url, true);
  spinUntil([&] { return bare.frames.load() > 0; });
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  Bare::finish(player);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  velmora::VLCInstance::setExtraOptions({"--aout=dummy"});
  velmora::EngineQueue::shared().runAndWait([] { velmora::VLCInstance::get(); });

  velmora::fake::StreamServer server;
  if (!server.start()) return 1;
  server.setRoute("/colour.ts", velmora::fake::StreamRoute::ofFile(
                                    QStringLiteral(VELMORA_MEDIA_DIR "/colour.ts")));
  server.setRoute("/full_hd.mp4", velmora::fake::StreamRoute::ofFile(
                                      QStringLiteral(VELMORA_MEDIA_DIR "/full_hd.mp4")));
  const std::string clip = server.url("/colour.ts").toString().toStdString();
  const std::string fullHD = server.url("/full_hd.mp4").toString().toStdString();

  // first-frame, the two alternating so that both see the same machine.
  Bare memory({});
  std::vector<double> ours;
  std::vector<double> bare;
  for (int run = 0; run < kRuns; ++run) {
    ours.push_back(oursFirstFrameMS(clip));
    bare.push_back(bareFirstFrameMS(memory, clip));
  }
  velmora::bench::printFigure({"first-frame", median(ours), "ms"},
                              Figure{"bare-libvlc-first-frame", median(bare), "ms"});

  // playback-cpu: our item in an offscreen window and bare libvlc into a null output, in
  // alternating rounds so that both see the same machine; the median round of each.
  auto cpuPerSecondOver = [](const std::function<bool()>& until) {
    const double cpu = cpuSeconds();
    const auto started = Clock::now();
    spinUntil(until, kPlaybackSeconds);
    return (cpuSeconds() - cpu) / std::chrono::duration<double>(Clock::now() - started).count();
  };
  auto never = [] { return false; };
  auto oursRound = [&] {
    QQuickWindow window;
    window.resize(1280, 720);
    auto* item = new velmora::VideoItem(window.contentItem());
    item->setSize(QSizeF(1280, 720));
    window.show();
    velmora::PlaybackController controller(requestFor(fullHD), {});
    item->setController(&controller);
    controller.start();
    spinUntil([&] { return controller.playing() && !controller.opening(); });
    const double perSecond = cpuPerSecondOver(never);
    item->setController(nullptr);
    controller.close();
    velmora::EngineQueue::shared().runAndWait([] {});
    return perSecond;
  };
  // Bare libvlc into memory pictures, or with `memoryOutput` false into its own output.
  Bare null({"--vout=dummy"});
  auto bareRound = [&](Bare& bare, bool memoryOutput) {
    libvlc_media_player_t* player = bare.play(fullHD, memoryOutput);
    spinUntil([&] { return libvlc_media_player_get_time(player) > 500; });
    const double perSecond = cpuPerSecondOver(never);
    Bare::finish(player);
    return perSecond;
  };
  std::vector<double> oursRounds;
  std::vector<double> nullRounds;
  for (int round = 0; round < kPlaybackRounds; ++round) {
    oursRounds.push_back(oursRound());
    nullRounds.push_back(bareRound(null, false));
  }
  const double oursCPU = median(oursRounds);
  const double bareCPU = median(nullRounds);
  // Where the cost goes: bare libvlc into memory pictures, with no drawing at all.
  memory.planar = true;
  const double planarCPU = bareRound(memory, true);
  memory.planar = false;
  const double rgbCPU = bareRound(memory, true);
  velmora::bench::printFigure(
      {"playback-cpu", oursCPU * 1000, "ms-cpu-per-s"},
      Figure{"bare-libvlc-null-output-cpu", bareCPU * 1000, "ms-cpu-per-s"});
  velmora::bench::printFigure(
      {"playback-cpu-engine-share", planarCPU * 1000, "ms-cpu-per-s"},
      Figure{"bare-libvlc-null-output-cpu", bareCPU * 1000, "ms-cpu-per-s"});
  velmora::bench::printFigure(
      {"playback-cpu-rgb-memory-output", rgbCPU * 1000, "ms-cpu-per-s"},
      Figure{"bare-libvlc-null-output-cpu", bareCPU * 1000, "ms-cpu-per-s"});
  return 0;
}
