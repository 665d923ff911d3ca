#include "app/player_core/vlc_session.h"

#include <vlc/vlc.h>

#include <QString>
#include <QUrl>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "app/player_core/decoded_picture_size.h"
#include "app/player_core/engine_queue.h"
#include "app/player_core/hls_playlist.h"
#include "app/player_core/player_log.h"
#include "app/player_core/stream_relay.h"
#include "app/player_core/video_frame_sink.h"
#include "app/player_core/vlc_instance.h"

namespace velmora {

namespace {

// A stop that the engine does not confirm within this time counts as an engine error.
constexpr auto kStopDeadline = std::chrono::seconds(8);
constexpr auto kStopPoll = std::chrono::milliseconds(10);

constexpr std::array kEvents = {libvlc_MediaPlayerOpening,         libvlc_MediaPlayerBuffering,
                                libvlc_MediaPlayerPlaying,         libvlc_MediaPlayerPaused,
                                libvlc_MediaPlayerStopped,         libvlc_MediaPlayerEndReached,
                                libvlc_MediaPlayerEncounteredError};

EngineState translate(libvlc_state_t state) {
  switch (state) {
    case libvlc_NothingSpecial:
    case libvlc_Stopped: return EngineState::stopped;
    case libvlc_Opening: return EngineState::opening;
    case libvlc_Buffering: return EngineState::buffering;
    case libvlc_Playing: return EngineState::playing;
    case libvlc_Paused: return EngineState::paused;
    case libvlc_Ended: return EngineState::ended;
    case libvlc_Error: return EngineState::error;
  }
  return EngineState::stopped;
}

// Engine values that are missing, negative or not a number read as 0.
double secondsFromMilliseconds(libvlc_time_t milliseconds) {
  const double seconds = static_cast<double>(milliseconds) / 1000.0;
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

libvlc_time_t millisecondsFromSeconds(double seconds) {
  // Callers pass finite, non-negative targets within the media's length; the clamp keeps a
  // far-off value from overflowing the conversion.
  const double milliseconds = std::min(std::max(seconds, 0.0) * 1000.0, 9.0e15);
  return static_cast<libvlc_time_t>(milliseconds);
}

// "16:9", "2.35:1": width over height; 0 for anything else.
double ratioValue(const std::string& ratio) {
  const auto colon = ratio.find(':');
  if (colon == std::string::npos) return 0;
  bool okWidth = false;
  bool okHeight = false;
  const double width = QString::fromStdString(ratio.substr(0, colon)).toDouble(&okWidth);
  const double height = QString::fromStdString(ratio.substr(colon + 1)).toDouble(&okHeight);
  if (!okWidth || !okHeight || !(width > 0) || !(height > 0)) return 0;
  return width / height;
}

std::vector<PlayerTrack> readTracks(libvlc_track_description_t* list) {
  std::vector<std::string> names;
  std::vector<std::int32_t> ids;
  for (libvlc_track_description_t* entry = list; entry; entry = entry->p_next) {
    ids.push_back(entry->i_id);
    names.emplace_back(entry->psz_name ? entry->psz_name : "");
  }
  if (list) libvlc_track_description_list_release(list);
  return VLCSession::makeTracks(names, ids);
}

// What the video callbacks reach: the sink, and the media played (for its picture size).
struct VideoOutput {
  explicit VideoOutput(VideoFrameSink* target) : sink(target) {}
  ~VideoOutput() { setMedia(nullptr); }

  void setMedia(libvlc_media_t* next) {
    if (next) libvlc_media_retain(next);
    libvlc_media_t* previous = nullptr;
    {
      std::lock_guard lock(mediaLock);
      previous = std::exchange(media, next);
    }
    if (previous) libvlc_media_release(previous);
  }

  // The video track's size as the demuxer knows it; 0 x 0 when it does not yet.
  PictureDimensions trackSize() {
    libvlc_media_t* played = nullptr;
    {
      std::lock_guard lock(mediaLock);
      played = media;
      if (played) libvlc_media_retain(played);
    }
    if (!played) return {};
    PictureDimensions size;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(played, &tracks);
    for (unsigned index = 0; index < count; ++index) {
      if (tracks[index]->i_type == libvlc_track_video && tracks[index]->video) {
        size = {tracks[index]->video->i_width, tracks[index]->video->i_height};
        break;
      }
    }
    if (count) libvlc_media_tracks_release(tracks, count);
    libvlc_media_release(played);
    return size;
  }

  VideoFrameSink* const sink;
  std::mutex mediaLock;
  libvlc_media_t* media = nullptr;  // retained
};

// Video through the memory callbacks: planar 4:2:0 pictures into the session's sink, at the
// decoder's own chroma and visible size, so libvlc copies but neither converts nor rescales
// (the item converts only the pictures it draws, at the size it draws them). Any other chroma
// becomes I420 in libvlc.
unsigned videoSetup(void** opaque, char* chroma, unsigned* width, unsigned* height,
                    unsigned* pitches, unsigned* lines) {
  auto* output = static_cast<VideoOutput*>(*opaque);
  const bool fullRange = std::memcmp(chroma, "J420", 4) == 0;
  std::memcpy(chroma, fullRange ? "J420" : "I420", 4);
  const PictureDimensions size = visiblePictureSize({*width, *height}, output->trackSize());
  *width = size.width;
  *height = size.height;
  const VideoFrameSink::Layout layout = output->sink->configure(*width, *height, fullRange);
  for (std::size_t plane = 0; plane < 3; ++plane) {
    pitches[plane] = layout.pitches[plane];
    lines[plane] = layout.lines[plane];
  }
  return 1;
}
void videoCleanup(void*) {}
void* videoLock(void* opaque, void** planes) {
  static_cast<VideoOutput*>(opaque)->sink->lockPlanes(planes);
  return nullptr;
}
void videoUnlock(void*, void*, void* const*) {}
void videoDisplay(void* opaque, void*) {
  static_cast<VideoOutput*>(opaque)->sink->present();
}

// Guards the current session. Only work on the engine queue reads or writes it, so the lock is
// never contended; it keeps the rule checkable by tools.
std::mutex currentMutex;

}  // namespace

struct VLCSession::Core : std::enable_shared_from_this<VLCSession::Core> {
  // Written on the engine's event threads, read on the queue: only under eventLock, and never
  // held across an engine call (libvlc 3's stop fires its Stopped event on the calling thread).
  std::mutex eventLock;
  bool didEnd = false;
  bool didError = false;
  bool didStop = false;
  bool buffering = false;  // the last buffering event reported a cache below 100 %

  // Engine queue only.
  libvlc_media_player_t* player = nullptr;
  bool closed = false;
  bool loaded = false;
  double resume = 0;
  bool live = false;
  bool pauseIntent = false;
  // The engine reads the media only through the relay: never an upstream address.
  std::unique_ptr<RelayedStream> relayed;
  const std::shared_ptr<VideoFrameSink> sink = std::make_shared<VideoFrameSink>();
  VideoOutput videoOutput{sink.get()};

  static std::weak_ptr<Core>& current() {
    static std::weak_ptr<Core> session;
    return session;
  }

  void create() {
    libvlc_instance_t* instance = VLCInstance::get();
    if (!instance) return;
    player = libvlc_media_player_new(instance);
    if (!player) return;
    libvlc_video_set_callbacks(player, videoLock, videoUnlock, videoDisplay, &videoOutput);
    libvlc_video_set_format_callbacks(player, videoSetup, videoCleanup);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
    for (libvlc_event_e type : kEvents) libvlc_event_attach(events, type, onEvent, this);
  }

  void destroy() {
    if (!player) return;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
    for (libvlc_event_e type : kEvents) libvlc_event_detach(events, type, onEvent, this);
    libvlc_media_player_release(player);
    player = nullptr;
    relayed.reset();
    sink->release();
  }

  static void onEvent(const libvlc_event_t* event, void* opaque) {
    auto* core = static_cast<Core*>(opaque);
    std::unique_lock lock(core->eventLock);
    switch (event->type) {
      case libvlc_MediaPlayerEncounteredError: core->didError = true; break;
      case libvlc_MediaPlayerEndReached: core->didEnd = true; break;
      case libvlc_MediaPlayerBuffering:
        core->buffering = event->u.media_player_buffering.new_cache < 100.0f;
        break;
      case libvlc_MediaPlayerPlaying:
      case libvlc_MediaPlayerPaused: core->buffering = false; break;
      case libvlc_MediaPlayerStopped: {
        core->didStop = true;
        lock.unlock();
        // A close that timed out is finished once the engine does stop.
        std::weak_ptr<Core> weak = core->weak_from_this();
        EngineQueue::shared().post([weak] {
          if (std::shared_ptr<Core> strong = weak.lock()) strong->finishClosedStop();
        });
        break;
      }
      default: break;
    }
  }

  bool readFlag(bool Core::*flag) {
    std::lock_guard lock(eventLock);
    return this->*flag;
  }
  void setFlag(bool Core::*flag) {
    std::lock_guard lock(eventLock);
    this->*flag = true;
  }

  bool engineStopped() const {
    const libvlc_state_t state = libvlc_media_player_get_state(player);
    return state == libvlc_Stopped || state == libvlc_NothingSpecial;
  }

  // Stops the player and waits for the engine to confirm, up to 8 s. Without media it is a
  // success at once.
  bool stopAndWait() {
    if (!loaded || !player) return true;
    if (engineStopped() && readFlag(&Core::didStop)) return true;
    {
      std::lock_guard lock(eventLock);
      didStop = false;
    }
    libvlc_media_player_stop(player);
    const auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    for (;;) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (engineStopped() || readFlag(&Core::didStop)) return true;
      std::this_thread::sleep_for(kStopPoll);
    }
  }

  // Stops the engine and clears the sticky flags for a fresh start. False, with the engine error
  // recorded, when the engine did not confirm the stop.
  bool stopAndClear() {
    if (!stopAndWait()) {
      setFlag(&Core::didError);
      return false;
    }
    std::lock_guard lock(eventLock);
    didEnd = false;
    didError = false;
    didStop = false;
    buffering = false;
    return true;
  }

  void detachMedia() {
    if (player) libvlc_media_player_set_media(player, nullptr);
    videoOutput.setMedia(nullptr);
    relayed.reset();
    loaded = false;
  }

  void clearCurrent() {
    std::lock_guard lock(currentMutex);
    if (current().lock().get() == this) current().reset();
  }

  void finishClosedStop() {
    if (!closed || !player) return;
    detachMedia();
    clearCurrent();
    sink->release();
  }

  void load(const std::string& url, bool isLive, bool preferTurkishAudio, bool paused,
            double resumeAt) {
    if (closed) return;
    std::shared_ptr<Core> previous;
    {
      std::lock_guard lock(currentMutex);
      previous = current().lock();
    }
    if (previous && previous.get() != this) {
      if (!previous->stopAndWait()) {
        setFlag(&Core::didError);
        return;
      }
      previous->closed = true;
      previous->relayed.reset();
      previous->sink->release();
    }
    {
      std::lock_guard lock(currentMutex);
      current() = weak_from_this();
    }
    if (!stopAndClear()) return;
    live = isLive;
    pauseIntent = paused;
    resume = std::isfinite(resumeAt) && resumeAt >= 0 ? resumeAt : 0;

    // The earlier media must not stay attached: a restart would play it again.
    if (player) detachMedia();
    if (player && isAllowedAddress(url)) {
      relayed = StreamRelay::shared().open(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    }
    if (!relayed) {
      qCInfo(playerLog, "the engine refused a stream address");
      setFlag(&Core::didError);
      return;
    }
    libvlc_media_t* media =
        libvlc_media_new_location(VLCInstance::get(), relayed->localAddress().c_str());
    if (!media) {
      detachMedia();
      setFlag(&Core::didError);
      return;
    }
    // Caching values are milliseconds.
    libvlc_media_add_option(media, isLive ? ":network-caching=900" : ":network-caching=1500");
    libvlc_media_add_option(media, ":live-caching=900");
    libvlc_media_add_option(media, ":file-caching=300");
    libvlc_media_add_option(media, ":http-reconnect");
    if (preferTurkishAudio) libvlc_media_add_option(media, ":audio-language=tur,tr,turkish");
    libvlc_media_player_set_media(player, media);
    videoOutput.setMedia(media);
    libvlc_media_release(media);
    libvlc_media_player_play(player);
    if (pauseIntent) libvlc_media_player_set_pause(player, 1);
    loaded = true;
  }

  VLCPlaybackSnapshot sample() {
    VLCPlaybackSnapshot snapshot;
    if (closed || !player) {
      // A player that never started answers like a failed load once one was asked for.
      if (!closed && readFlag(&Core::didError)) snapshot.state = EngineState::error;
      return snapshot;
    }
    EngineState state = libvlc_media_player_is_playing(player)
                            ? EngineState::playing
                            : translate(libvlc_media_player_get_state(player));
    if (pauseIntent && state == EngineState::playing) {
      libvlc_media_player_set_pause(player, 1);
      state = EngineState::paused;
    }
    // The relay refused where a redirect or playlist led: the engine only sees a failed read.
    if (relayed && relayed->refused()) setFlag(&Core::didError);
    bool errorFlag = false;
    bool endFlag = false;
    bool bufferingFlag = false;
    {
      std::lock_guard lock(eventLock);
      errorFlag = didError;
      endFlag = didEnd;
      bufferingFlag = buffering;
    }
    if (errorFlag) {
      state = EngineState::error;
    } else if (endFlag) {
      state = EngineState::ended;
    } else if (bufferingFlag && state == EngineState::opening) {
      // libvlc 3's state never says buffering; its buffering event does.
      state = EngineState::buffering;
    }
    snapshot.state = state;
    snapshot.seconds = secondsFromMilliseconds(libvlc_media_player_get_time(player));
    libvlc_media_t* media = libvlc_media_player_get_media(player);
    snapshot.duration = media ? secondsFromMilliseconds(libvlc_media_get_duration(media)) : 0;
    snapshot.seekable = !live && libvlc_media_player_is_seekable(player);
    snapshot.hasVideo = libvlc_media_player_has_vout(player) > 0;
    if (snapshot.hasVideo) {
      unsigned width = 0;
      unsigned height = 0;
      if (libvlc_video_get_size(player, 0, &width, &height) == 0 && width > 0 && height > 0) {
        sink->setSourceAspect(double(width) / height);
      }
    }
    if (media) {
      libvlc_media_stats_t stats{};
      if (libvlc_media_get_stats(media, &stats)) {
        snapshot.hasFrame =
            stats.i_decoded_video > 0 || (!snapshot.hasVideo && stats.i_decoded_audio > 0);
      }
      libvlc_media_release(media);
    }
    if (snapshot.state == EngineState::ended && !snapshot.hasFrame) {
      // libvlc 3 ends, rather than fails, on input it cannot read at all (noise, a page of
      // text): an end before anything was decoded is an engine error, not a completion.
      snapshot.state = EngineState::error;
    }
    if (const std::optional<double> target =
            takeResume(resume, snapshot.seekable, state, snapshot.duration)) {
      libvlc_media_player_set_time(player, millisecondsFromSeconds(*target));
      snapshot.seconds = *target;
    }
    snapshot.resumePending = resume > 0;
    snapshot.audio = readTracks(libvlc_audio_get_track_description(player));
    snapshot.subtitles = readTracks(libvlc_video_get_spu_description(player));
    snapshot.audioID = libvlc_audio_get_track(player);
    snapshot.subtitleID = libvlc_video_get_spu(player);
    return snapshot;
  }

  void togglePlayback(bool restart) {
    if (closed || !player) return;
    if (restart) {
      if (!stopAndClear()) return;
      libvlc_media_player_set_time(player, 0);
      resume = 0;
      pauseIntent = false;
      libvlc_media_player_play(player);
    } else if (libvlc_media_player_is_playing(player)) {
      pauseIntent = true;
      libvlc_media_player_set_pause(player, 1);
    } else {
      pauseIntent = false;
      libvlc_media_player_play(player);
    }
  }

  void stop() {
    if (closed || !player) return;
    if (!stopAndWait()) {
      setFlag(&Core::didError);
      return;
    }
    detachMedia();
    clearCurrent();
  }

  void close() {
    if (closed) return;
    closed = true;
    if (!player) {
      sink->release();
      return;
    }
    if (!stopAndWait()) {
      // The engine's Stopped event finishes the close (finishClosedStop).
      setFlag(&Core::didError);
      return;
    }
    detachMedia();
    clearCurrent();
    sink->release();
  }
};

VLCSession::VLCSession() : core_(std::make_shared<Core>()) {
  EngineQueue::shared().post([core = core_] { core->create(); });
}

VLCSession::~VLCSession() {
  // The player is released on the queue, after every command already queued for it.
  EngineQueue::shared().post([core = std::move(core_)] { core->destroy(); });
}

void VLCSession::load(const std::string& url, bool live, bool preferTurkishAudio, bool paused,
                      double resume) {
  EngineQueue::shared().post([core = core_, url, live, preferTurkishAudio, paused, resume] {
    core->load(url, live, preferTurkishAudio, paused, resume);
  });
}

void VLCSession::snapshot(std::function<void(VLCPlaybackSnapshot)> completion) {
  EngineQueue::shared().post(
      [core = core_, completion = std::move(completion)] { completion(core->sample()); });
}

void VLCSession::togglePlayback(bool restart) {
  EngineQueue::shared().post([core = core_, restart] { core->togglePlayback(restart); });
}

void VLCSession::setPaused(bool paused) {
  EngineQueue::shared().post([core = core_, paused] {
    if (core->closed) return;
    core->pauseIntent = paused;
    if (core->loaded && core->player) libvlc_media_player_set_pause(core->player, paused ? 1 : 0);
  });
}

void VLCSession::seek(double seconds) {
  EngineQueue::shared().post([core = core_, seconds] {
    if (core->closed || core->live || !std::isfinite(seconds) || !core->player) return;
    if (!libvlc_media_player_is_seekable(core->player)) return;
    core->resume = 0;
    libvlc_media_player_set_time(core->player, millisecondsFromSeconds(seconds));
  });
}

void VLCSession::setVolume(double volume) {
  EngineQueue::shared().post([core = core_, volume] {
    if (core->closed || !core->player) return;
    const double clamped = std::isnan(volume) ? 0 : std::min(std::max(volume, 0.0), 100.0);
    // Without an audio output the engine refuses this itself (-1).
    libvlc_audio_set_volume(core->player, static_cast<int>(clamped));
  });
}

void VLCSession::setMuted(bool muted) {
  EngineQueue::shared().post([core = core_, muted] {
    if (core->closed || !core->player) return;
    libvlc_audio_set_mute(core->player, muted ? 1 : 0);
  });
}

void VLCSession::setRate(double rate) {
  EngineQueue::shared().post([core = core_, rate] {
    if (core->closed || core->live || !core->player) return;
    libvlc_media_player_set_rate(core->player, static_cast<float>(rate));
  });
}

void VLCSession::selectAudioTrack(std::int32_t id) {
  EngineQueue::shared().post([core = core_, id] {
    if (core->closed || !core->player) return;
    libvlc_audio_set_track(core->player, id);
  });
}

void VLCSession::selectSubtitleTrack(std::int32_t id) {
  EngineQueue::shared().post([core = core_, id] {
    if (core->closed || !core->player) return;
    libvlc_video_set_spu(core->player, id);
  });
}

void VLCSession::setAspectRatio(std::optional<std::string> ratio) {
  EngineQueue::shared().post([core = core_, ratio = std::move(ratio)] {
    if (core->closed || !core->player) return;
    libvlc_video_set_aspect_ratio(core->player, ratio ? ratio->c_str() : nullptr);
    // The memory output ignores the engine's aspect ratio: the video item letterboxes by it.
    core->sink->setDisplayAspect(ratio ? ratioValue(*ratio) : 0);
  });
}

void VLCSession::stop() {
  EngineQueue::shared().post([core = core_] { core->stop(); });
}

void VLCSession::close() {
  EngineQueue::shared().post([core = core_] { core->close(); });
}

std::shared_ptr<VideoFrameSink> VLCSession::videoSink() const {
  return core_->sink;
}

void VLCSession::readAudio(std::function<void(int volume, bool muted)> completion) {
  EngineQueue::shared().post([core = core_, completion = std::move(completion)] {
    if (!core->player) {
      completion(-1, false);
      return;
    }
    completion(libvlc_audio_get_volume(core->player), libvlc_audio_get_mute(core->player) == 1);
  });
}

std::vector<PlayerTrack> VLCSession::makeTracks(const std::vector<std::string>& names,
                                                const std::vector<std::int32_t>& ids) {
  std::vector<PlayerTrack> tracks;
  const std::size_t count = std::min(names.size(), ids.size());
  tracks.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    const std::int32_t id = ids[index];
    const QString trimmed = QString::fromStdString(names[index]).trimmed();
    std::string title;
    if (id < 0) {
      title = "Kapalı";
    } else if (!trimmed.isEmpty()) {
      title = trimmed.toStdString();
    } else {
      title = "Parça " + std::to_string(static_cast<std::int64_t>(id) + 1);
    }
    tracks.push_back({id, std::move(title)});
  }
  return tracks;
}

std::optional<double> VLCSession::takeResume(double& resume, bool seekable, EngineState state,
                                             double duration) {
  if (!(resume > 0) || !(duration > 0)) return std::nullopt;
  if (state != EngineState::playing && state != EngineState::paused) return std::nullopt;
  if (!seekable) {
    // Media that cannot seek never takes its resume point; keeping it pending would freeze
    // the controller's position there, and every report would save that point.
    resume = 0;
    return std::nullopt;
  }
  // A resume point beyond the end lands one second before it.
  const double target = std::min(resume, std::max(0.0, duration - 1));
  resume = 0;
  return target;
}

bool VLCSession::isAllowedAddress(const std::string& url) {
  return isHttpAddress(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

}  // namespace velmora
