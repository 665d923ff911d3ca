/*
 * Runs playback from samples of the engine. A repeating tick checks the address's expiry, the
 * next-episode countdown and the hiding of the controls, then asks the session for a snapshot; the
 * answer is posted back to the controller's thread, where it becomes property changes, reports or
 * a failure. Loading, expiring and closing each draw a new generation, so an answer asked for
 * under an earlier one is dropped. Starting takes effect once, and opening does nothing after
 * closing.
 */
#include "app/player_core/playback_controller.h"

#include <QMetaObject>
#include <QPointer>

#include <cmath>
#include <utility>

#include "app/player_core/player_log.h"
#include "app/player_core/vlc_session.h"
#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/model/velmora_error.h"

namespace velmora {

namespace {

// Fills in real clocks where none were given, so the code below uses both without a null check.
PlaybackEnvironment completed(PlaybackEnvironment environment) {
  if (!environment.clock) environment.clock = std::make_shared<WallClock>();
  if (!environment.uptime) environment.uptime = std::make_shared<UptimeClock>();
  return environment;
}

}  // namespace

// The initialisers read members set before them: the clock in environment_, and request_ for the
// recovery policy. Members initialise in the order of their declaration, so that order must keep
// environment_ and request_ ahead of their readers.
PlaybackController::PlaybackController(PlaybackRequest request, PlaybackEnvironment environment,
                                       std::shared_ptr<PlaybackEngine> engine, QObject* parent)
    : QObject(parent),
      environment_(completed(std::move(environment))),
      session_(engine ? std::move(engine) : std::make_shared<VLCSession>()),
      request_(std::move(request)),
      lastActivity_(environment_.uptime->now()),
      recoveryPolicy_(request_.scope, request_.item.key(), request_.expiresAt),
      watchdog_(environment_.uptime->now(), 0, environment_.timings.startupTimeout,
                environment_.timings.stallTimeout) {}

// Unlike close(), this ends no measurement and reports no position. The session is closed here
// even when close() already did so, so it has to accept a second call.
PlaybackController::~PlaybackController() {
  cancelRecovery();
  tickAlarm_.reset();
  teardownObservers();
  session_->close();
}

std::shared_ptr<VideoFrameSink> PlaybackController::videoSink() const {
  return session_->videoSink();
}

QString PlaybackController::errorText() const {
  return error_ ? QString::fromStdString(*error_) : QString();
}

bool PlaybackController::applicationActive() const {
  // Without an activity object the application counts as active.
  return !environment_.activity || environment_.activity->isActive();
}

// --- Life cycle ----------------------------------------------------------------------------

void PlaybackController::start() {
  if (started_ || closed_) return;
  started_ = true;
  open(request_);
  nextTick_ = uptime() + environment_.timings.tick;
  scheduleTick();
  if (ApplicationActivity* activity = environment_.activity) {
    observers_.push_back(connect(activity, &ApplicationActivity::resignedActive, this,
                                 &PlaybackController::cancelAutoAdvance));
    observers_.push_back(
        connect(activity, &ApplicationActivity::willTerminate, this, &PlaybackController::close));
  }
}

// The tick runs on the injected uptime clock, so a change of the wall clock neither stops it
// nor makes it catch up, and tests drive it with virtual time. The alarm fires on whatever
// thread moves the clock; the work is posted to the controller's thread.
void PlaybackController::scheduleTick() {
  QPointer<PlaybackController> self(this);
  tickAlarm_ = environment_.uptime->schedule(nextTick_, [self] {
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (!self || self->closed_) return;
          // Advances along the original grid: with a tick of 0.5 s, a tick due at 10.0 but run at
          // 11.7 sets the next one to 12.0. The interval must be above zero or the loop would not
          // end.
          const double current = self->uptime();
          // Ticks missed while the thread was busy are not replayed one by one.
          while (self->nextTick_ <= current) self->nextTick_ += self->environment_.timings.tick;
          self->tick();
          // The tick runs callbacks that may close or destroy the controller, so both are checked
          // again before the next alarm is set.
          if (self && !self->closed_) self->scheduleTick();
        },
        Qt::QueuedConnection);
  });
}

void PlaybackController::setWindow(PlayerWindow* window) {
  // The old window is let go first, so closing it later no longer closes this player.
  if (window_) disconnect(window_, &PlayerWindow::willClose, this, nullptr);
  window_ = window;
  if (window && !closed_) {
    connect(window, &PlayerWindow::willClose, this, &PlaybackController::close);
  }
}

void PlaybackController::teardownObservers() {
  for (const QMetaObject::Connection& connection : observers_) disconnect(connection);
  observers_.clear();
  if (window_) disconnect(window_, &PlayerWindow::willClose, this, nullptr);
}

void PlaybackController::open(PlaybackRequest request) {
  if (closed_) return;
  // Must come before measurement_ is replaced, or the end would go to the new playback. One
  // measurement can get several ends, for instance "completed" and then "replaced".
  endMeasurement("replaced", false);
  measurement_ = environment_.analytics.admitPlayback
                     ? environment_.analytics.admitPlayback(request.item, request.analyticsContext)
                     : nullptr;
  if (environment_.analytics.screen) environment_.analytics.screen("player");
  cancelRecovery();
  recoveryPolicy_ = RecoveryPolicy(request.scope, request.item.key(), request.expiresAt);
  wantsPlay_ = true;
  hasPresentedVideo_ = false;
  // Track choices last through recovery reloads but are not carried over to a newly opened
  // request.
  preferredAudio_.reset();
  preferredSubtitle_.reset();
  load(std::move(request), false);
}

// A recovery reload keeps the duration, the track lists, the next-episode policy and the
// visibility of the controls; a fresh open resets them.
void PlaybackController::load(PlaybackRequest request, bool recovery) {
  engineStartedAt_ = environment_.uptime->now();
  request_ = std::move(request);
  // Answers still on their way from the previous load no longer match, which is why
  // snapshotPending_ can be cleared below without waiting for them.
  generation_ = UUID::random();
  if (!recovery) continuation_ = NextEpisodePolicy();
  if (!applicationActive()) continuation_.cancel();
  setCountdown(std::nullopt);
  reportedEnd_ = false;
  setEnded(false);
  // After a picture has been shown, a recovery reload does not bring the opening state back.
  setOpening(!hasPresentedVideo_);
  setPlaying(false);
  setError(std::nullopt);
  const double resume = request_.resumeSeconds;
  // A NaN, infinite or negative resume point shows as 0.
  const double start = std::isfinite(resume) && resume >= 0 ? resume : 0;
  setPosition(start);
  setSeekable(false);
  if (!recovery) {
    setDuration(0);
    if (!audioTracks_.empty()) {
      audioTracks_.clear();
      Q_EMIT audioTracksChanged();
    }
    if (!subtitleTracks_.empty()) {
      subtitleTracks_.clear();
      Q_EMIT subtitleTracksChanged();
    }
  }
  lastProgress_ = kDistantPast;  // the first sample with a known length reports at once
  snapshotPending_ = false;
  engineFirstFrame_ = false;
  restoreAudio_ = recovery && preferredAudio_.has_value();
  restoreSubtitle_ = recovery && preferredSubtitle_.has_value();
  // Open-ended until the first frame, which then sets the real deadline.
  trackRestoreUntil_ = kDistantFuture;
  watchdog_ = RecoveryWatchdog(uptime(), start, environment_.timings.startupTimeout,
                               environment_.timings.stallTimeout);
  if (!recovery) {
    lastActivity_ = uptime();
    setControlsVisible(true);
  }
  // An address that has already lapsed is not opened: the engine would only be refused.
  if (!(request_.expiresAt > now())) {
    expire();
    return;
  }
  const MediaKind kind = request_.item.kind;
  session_->load(request_.url, kind == MediaKind::live, kind == MediaKind::movie, !wantsPlay_,
                 resume);
  session_->setVolume(volume_);
  session_->setMuted(muted_);
}

void PlaybackController::close() {
  if (closed_) return;
  endMeasurement("closed", false);
  measurement_.reset();
  // Set before the signals and the position report below, so a handler that calls close() again
  // returns at once.
  closed_ = true;
  generation_ = UUID::random();
  recoveryPolicy_.stop();
  cancelRecovery();
  continuation_.cancel();
  setCountdown(std::nullopt);
  tickAlarm_.reset();
  teardownObservers();
  reportPosition();
  session_->close();
}

// --- Tick and samples ----------------------------------------------------------------------

void PlaybackController::tick() {
  if (closed_) return;
  const Date current = now();
  // Checked on every tick, so an address that lapses during playback ends it too.
  if (!(request_.expiresAt > current)) {
    expire();
    return;
  }
  if (!applicationActive()) {
    continuation_.cancel();
    setCountdown(std::nullopt);
  }
  if (countdown_) {
    setCountdown(continuation_.remainingSeconds(current));
    if (continuation_.claim(current, false) && request_.nextEpisode) {
      setCountdown(std::nullopt);
      // A copy, because the callback may open another request and overwrite request_ while the
      // item is still in use.
      const CatalogItem next = *request_.nextEpisode;
      if (onNext) onNext(next);
      if (closed_) return;
    }
  }
  // With a hide time of 3 s and the last activity at 100, the controls go on the first tick at or
  // after 103, provided nothing is being interacted with and no countdown is running.
  if (playing_ && !countdown_ && interactionCount_ == 0 &&
      uptime() - lastActivity_ >= environment_.timings.controlsHide) {
    setControlsVisible(false);
  }
  // At most one snapshot per load is outstanding, so a slow engine does not gather a queue of
  // requests.
  if (snapshotPending_ || error_ || recoveryTask_) return;
  snapshotPending_ = true;
  const UUID generation = generation_;
  QPointer<PlaybackController> self(this);
  session_->snapshot([self, generation](VLCPlaybackSnapshot snapshot) {
    // Runs on the engine's queue: hop to the controller's thread before touching it.
    QMetaObject::invokeMethod(
        self.data(),
        [self, generation, snapshot = std::move(snapshot)] {
          // On a generation mismatch snapshotPending_ is left alone, since it then belongs to the
          // newer load.
          if (!self || self->closed_ || self->generation_ != generation) return;
          self->snapshotPending_ = false;
          self->apply(snapshot);
        },
        Qt::QueuedConnection);
  });
}

void PlaybackController::apply(const VLCPlaybackSnapshot& snapshot) {
  const EngineState state = snapshot.state;
  const Date current = now();
  const double elapsed = uptime();

  // Until the first frame, a start position other than 0 is kept: when resuming at 600 s, an
  // engine that reads 0 before it has a picture does not move the position to 0.
  if (!snapshot.resumePending && (engineFirstFrame_ || snapshot.hasFrame || position_ == 0) &&
      std::isfinite(snapshot.seconds) && snapshot.seconds >= 0) {
    // An engine that has stopped or failed may read 0; the last known position is kept instead.
    const bool stoppedReadingZero = snapshot.seconds == 0 && position_ != 0 &&
                                    (state == EngineState::stopped || state == EngineState::error);
    if (!stoppedReadingZero) setPosition(snapshot.seconds);
  }
  // An unknown length does not wipe out one already known.
  if (std::isfinite(snapshot.duration) && snapshot.duration > 0) setDuration(snapshot.duration);
  setSeekable(!isLive() && snapshot.seekable);
  applyTracks(snapshot);

  if (snapshot.hasFrame && !engineFirstFrame_) {
    const double uptime = environment_.uptime->now();
    // Limited to 0 through 8.64e7 before the conversion to an integer. A start at 10.0 s with a
    // frame at 11.25 s gives 1250.
    const auto startup = static_cast<long>(
        std::llround(std::min(std::max((uptime - engineStartedAt_) * 1000.0, 0.0), 8.64e7)));
    qCInfo(playerStartupLog, "First frame after player start ms %ld", startup);
    if (measurement_) measurement_->firstFrame(uptime * 1000.0, startup);
    // This flag covers the current load only, while hasPresentedVideo_ stays set through recovery
    // reloads until the next open().
    engineFirstFrame_ = true;
    hasPresentedVideo_ = true;
    trackRestoreUntil_ = elapsed + environment_.timings.trackRestoreWindow;
    watchdog_.firstFrame(elapsed);
    setOpening(false);
    session_->setAspectRatio(aspect_ == automaticAspect ? std::nullopt
                                                        : std::optional<std::string>(aspect_));
  }

  switch (state) {
    case EngineState::ended:
      // A live stream has no natural end, so an ended state is treated as a failure.
      if (isLive()) {
        fail(RecoveryTrigger::ended);
        return;
      }
      setPlaying(false);
      setOpening(false);
      setEnded(true);
      setControlsVisible(true);
      // The engine can report the ended state in sample after sample; the flag keeps the end, the
      // watched callback and the countdown to once per load.
      if (!reportedEnd_) {
        endMeasurement("completed", true);
        reportedEnd_ = true;
        if (onWatched) onWatched();
        // The watched callback may have closed the player, and close() has then already reported
        // the position.
        if (closed_) return;
        reportPosition();
        if (!applicationActive()) continuation_.cancel();
        if (continuation_.begin(request_.item, request_.nextEpisode, duration_, current)) {
          setCountdown(continuation_.remainingSeconds(current));
        }
      }
      break;
    case EngineState::error: fail(RecoveryTrigger::decoderError); return;
    case EngineState::playing:
      // playing_ still holds the previous state here, so the settings are sent on each change to
      // playing and not with each sample. setPlaying(true) must therefore come after.
      if (!playing_) {
        session_->setVolume(volume_);
        session_->setMuted(muted_);
        session_->setRate(rate_);
      }
      setPlaying(true);
      setOpening(!hasPresentedVideo_);
      setEnded(false);
      break;
    case EngineState::paused:
      setPlaying(false);
      setOpening(false);
      setControlsVisible(true);
      break;
    case EngineState::opening:
    case EngineState::buffering: setOpening(!hasPresentedVideo_); break;
    case EngineState::stopped:
    case EngineState::elementaryStreamAdded: break;
  }

  if (measurement_) {
    measurement_->sample(environment_.uptime->now() * 1000.0, position_, isLive() ? 0 : duration_,
                         state == EngineState::playing, state == EngineState::buffering);
  }

  // The watchdog gets the engine's raw reading, because position_ may be held back by the rules
  // above and would look like a stall.
  const double watched = std::isfinite(snapshot.seconds) ? snapshot.seconds : position_;
  const bool ready = state == EngineState::playing || state == EngineState::paused;
  if (watchdog_.stalled(elapsed, watched, wantsPlay_, ready, playing_, ended_,
                        interactionCount_ > 0)) {
    // The same watchdog result means a stall once this load has shown a frame, and a failed start
    // before that.
    fail(engineFirstFrame_ ? RecoveryTrigger::stall : RecoveryTrigger::startupTimeout);
    return;
  }

  if (elapsed - lastProgress_ >= environment_.timings.progressInterval && !isLive() &&
      duration_ > 0) {
    reportPosition();
  }
}

const std::string& PlaybackController::expiredText() {
  static const std::string text = VelmoraError(VelmoraError::accessExpired).message();
  return text;
}

void PlaybackController::expire() {
  const std::string& expired = expiredText();
  // Further calls while the same error stands return here, so the event and the measurement's end
  // are sent once.
  if (error_ == expired) return;
  if (environment_.analytics.event)
    environment_.analytics.event("playback_error", {{"reason", "access"}});
  if (measurement_) measurement_->end(uptimeMS(), "access", false);
  generation_ = UUID::random();
  recoveryPolicy_.stop();
  cancelRecovery();
  continuation_.cancel();
  setCountdown(std::nullopt);
  setPlaying(false);
  setOpening(false);
  setControlsVisible(true);
  setError(expired);
  // Stopped and not closed, so a later open() can load a new request into the same session.
  session_->stop();
}

void PlaybackController::endMeasurement(std::string_view reason, bool complete) {
  if (measurement_) measurement_->end(uptimeMS(), reason, complete);
}

// --- Setters -------------------------------------------------------------------------------

#define VELMORA_SETTER(name, type, field, signal) \
  void PlaybackController::name(type value) {     \
    if (field == value) return;                   \
    field = value;                                \
    Q_EMIT signal();                              \
  }

// These setters signal only on a real change, so samples that repeat the same state cause no
// updates in the interface.
VELMORA_SETTER(setPlaying, bool, playing_, playingChanged)
VELMORA_SETTER(setOpening, bool, opening_, openingChanged)
VELMORA_SETTER(setEnded, bool, ended_, endedChanged)
VELMORA_SETTER(setSeekable, bool, seekable_, seekableChanged)
VELMORA_SETTER(setAudioID, int, audioID_, audioIDChanged)
VELMORA_SETTER(setSubtitleID, int, subtitleID_, subtitleIDChanged)
VELMORA_SETTER(setControlsVisible, bool, controlsVisible_, controlsVisibleChanged)
VELMORA_SETTER(setCountdown, std::optional<int>, countdown_, countdownChanged)

#undef VELMORA_SETTER

// Exact comparison on purpose: a NaN never equals, so it is always announced.
void PlaybackController::setPosition(double value) {
  if (position_ == value) return;
  position_ = value;
  Q_EMIT positionChanged();
}

void PlaybackController::setDuration(double value) {
  if (duration_ == value) return;
  duration_ = value;
  Q_EMIT durationChanged();
}

void PlaybackController::setError(std::optional<std::string> value) {
  if (error_ == value) return;
  error_ = std::move(value);
  Q_EMIT errorChanged();
}

}  // namespace velmora
