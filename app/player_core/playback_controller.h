#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/player_core/application_activity.h"
#include "app/player_core/playback_analytics_hooks.h"
#include "app/player_core/playback_engine.h"
#include "app/player_core/player_window.h"
#include "core/async/clock.h"
#include "core/model/date.h"
#include "core/model/playback_request.h"
#include "core/model/uuid.h"
#include "core/playback/next_episode_policy.h"
#include "core/playback/recovery_policy.h"
#include "core/playback/recovery_trigger.h"
#include "core/playback/recovery_watchdog.h"

namespace velmora {

class VideoFrameSink;

// The timings of the controller; tests shorten them.
struct PlaybackTimings {
  double tick = 0.5;              // sampling and countdown interval
  double controlsHide = 2;        // controls hide this long after the last activity
  double progressInterval = 10;   // position reports at least this far apart
  double trackRestoreWindow = 4;  // a missing remembered track is waited for this long
  double recoveryDelay = 1.5;     // between two asks for a fresh request
  double startupTimeout = RecoveryWatchdog::defaultStartupTimeout;
  double stallTimeout = RecoveryWatchdog::defaultStallTimeout;
};

// What the controller needs besides its request and engine.
struct PlaybackEnvironment {
  // Wall clock (Dates): the address's expiry and the recovery and next-episode policies.
  std::shared_ptr<Clock> clock;
  // Seconds of system uptime, which a change of the wall clock never moves: the tick, the
  // recovery delay, every interval (watchdog, controls hide, position saves, track restore),
  // start-up and analytics timings.
  std::shared_ptr<Clock> uptime;
  // Null: the application counts as active.
  QPointer<ApplicationActivity> activity;
  PlaybackAnalyticsHooks analytics;
  PlaybackTimings timings;
};

// The state machine of the embedded player: one per player screen, on the user-interface
// thread. It owns one engine session for its whole life, applies the engine's samples every
// 0.5 s, recovers from stalls and decoder errors under a small budget, counts down to the next
// episode, restores track choices and reports positions.
//
// Usage: construct, set the callbacks, `start()`; `open()` when the store publishes a new
// revision of the playback; `close()` when the screen goes away.
class PlaybackController final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
  Q_PROPERTY(bool ended READ ended NOTIFY endedChanged)
  Q_PROPERTY(double position READ position NOTIFY positionChanged)
  Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
  Q_PROPERTY(bool seekable READ seekable NOTIFY seekableChanged)
  // Empty while there is no final failure.
  Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
  Q_PROPERTY(int audioID READ audioID NOTIFY audioIDChanged)
  Q_PROPERTY(int subtitleID READ subtitleID NOTIFY subtitleIDChanged)
  Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
  // -1 while no next-episode countdown runs.
  Q_PROPERTY(int countdown READ countdownValue NOTIFY countdownChanged)
  Q_PROPERTY(bool hasCountdown READ hasCountdown NOTIFY countdownChanged)
  Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
  Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
  Q_PROPERTY(double rate READ rate NOTIFY rateChanged)
  Q_PROPERTY(QString aspect READ aspectText NOTIFY aspectChanged)

 public:
  // A remembered track choice, carried across recovery reloads.
  struct TrackPreference {
    bool disabled = false;  // the "off" entry (negative id)
    std::string title;      // else: the chosen track's title
    friend bool operator==(const TrackPreference&, const TrackPreference&) = default;
    static TrackPreference named(std::string title) { return {false, std::move(title)}; }
    static TrackPreference off() { return {true, {}}; }
  };

  using RecoveryCallback = std::function<QCoro::Task<std::optional<PlaybackRequest>>(
      PlaybackRequest request, double resume)>;

  static constexpr const char* automaticAspect = "Otomatik";
  static constexpr const char* giveUpMessage =
      "Yayın açılamadı. Bağlantını kontrol edip tekrar deneyebilirsin.";

  // No engine call happens here. `engine` null: a `VLCSession` with the player's options.
  PlaybackController(PlaybackRequest request, PlaybackEnvironment environment,
                     std::shared_ptr<PlaybackEngine> engine = nullptr, QObject* parent = nullptr);
  ~PlaybackController() override;

  // Callbacks, set before start(). Position reports go to the store's progress saving.
  std::function<void(double position, double duration)> onPosition;
  std::function<void()> onWatched;
  std::function<void(const CatalogItem& next)> onNext;
  RecoveryCallback onRecovery;  // a fresh request for the same item and scope, or nothing

  // --- Life cycle.
  void start();
  void open(PlaybackRequest request);
  void close();
  // The window that shows the video (its closing closes the controller); null detaches.
  void setWindow(PlayerWindow* window);

  // --- Commands.
  Q_INVOKABLE void togglePlay();
  Q_INVOKABLE void seek(double seconds);
  Q_INVOKABLE void setVolume(double value);
  Q_INVOKABLE void setMuted(bool flag);
  Q_INVOKABLE void setRate(double value);
  Q_INVOKABLE void selectAudioTrack(int id);
  Q_INVOKABLE void selectSubtitleTrack(int id);
  Q_INVOKABLE void setAspect(const QString& label);
  Q_INVOKABLE void beginInteraction();
  Q_INVOKABLE void endInteraction();
  Q_INVOKABLE void hideControlsIfIdle();
  Q_INVOKABLE void cancelAutoAdvance();
  Q_INVOKABLE void playNext();
  Q_INVOKABLE void toggleFullScreen();
  // Marks user activity: the controls show and their 2 s auto-hide begins again.
  Q_INVOKABLE void markActivity();
  void updateExpiry(Date expiresAt);

  // --- Published state.
  bool playing() const { return playing_; }
  bool opening() const { return opening_; }
  bool ended() const { return ended_; }
  double position() const { return position_; }
  double duration() const { return duration_; }
  bool seekable() const { return seekable_; }
  const std::optional<std::string>& error() const { return error_; }
  QString errorText() const;
  bool hasError() const { return error_.has_value(); }
  const std::vector<PlayerTrack>& audioTracks() const { return audioTracks_; }
  const std::vector<PlayerTrack>& subtitleTracks() const { return subtitleTracks_; }
  int audioID() const { return audioID_; }
  int subtitleID() const { return subtitleID_; }
  bool controlsVisible() const { return controlsVisible_; }
  const std::optional<int>& countdown() const { return countdown_; }
  int countdownValue() const { return countdown_.value_or(-1); }
  bool hasCountdown() const { return countdown_.has_value(); }
  double volume() const { return volume_; }
  bool muted() const { return muted_; }
  double rate() const { return rate_; }
  const std::string& aspect() const { return aspect_; }
  QString aspectText() const { return QString::fromStdString(aspect_); }

  // --- For the screen and tests.
  const PlaybackRequest& request() const { return request_; }
  bool isClosed() const { return closed_; }
  bool isRecovering() const { return recoveryTask_.has_value(); }
  const RecoveryPolicy& recoveryPolicy() const { return recoveryPolicy_; }
  const std::optional<TrackPreference>& preferredAudio() const { return preferredAudio_; }
  const std::optional<TrackPreference>& preferredSubtitle() const { return preferredSubtitle_; }
  int interactionCount() const { return interactionCount_; }
  bool wantsPlay() const { return wantsPlay_; }
  std::shared_ptr<VideoFrameSink> videoSink() const;
  PlaybackEngine& engine() const { return *session_; }
  // One step of the 0.5 s tick (the timer calls it; tests may too).
  void tick();

  // The text shown once the access has lapsed.
  static const std::string& expiredText();

  // Title match of a remembered track: case- and diacritic-insensitive, no locale.
  static bool titlesMatch(const std::string& a, const std::string& b);

 Q_SIGNALS:
  void playingChanged();
  void openingChanged();
  void endedChanged();
  void positionChanged();
  void durationChanged();
  void seekableChanged();
  void errorChanged();
  void audioTracksChanged();
  void subtitleTracksChanged();
  void audioIDChanged();
  void subtitleIDChanged();
  void controlsVisibleChanged();
  void countdownChanged();
  void volumeChanged();
  void mutedChanged();
  void rateChanged();
  void aspectChanged();

 private:
  struct RecoveryRun {
    std::stop_source stop;
  };

  void load(PlaybackRequest request, bool recovery);
  void apply(const VLCPlaybackSnapshot& snapshot);
  void applyTracks(const VLCPlaybackSnapshot& snapshot);
  void expire();
  void fail(RecoveryTrigger trigger);
  void terminalFailure();
  void reportPosition();
  static QCoro::Task<void> runRecovery(QPointer<PlaybackController> self, std::stop_token token,
                                       UUID generation, std::string itemKey, std::string scope);
  bool recoveryGuards(const std::stop_token& token, const UUID& generation,
                      const std::string& itemKey, const std::string& scope);
  void cancelRecovery();
  void cancelContinuation();
  void endMeasurement(std::string_view reason, bool complete);
  void scheduleTick();
  void teardownObservers();
  bool applicationActive() const;
  bool isLive() const { return request_.item.kind == MediaKind::live; }
  Date now() const { return environment_.clock->now(); }
  double uptime() const { return environment_.uptime->now(); }
  double uptimeMS() const { return environment_.uptime->now() * 1000; }
  static std::optional<TrackPreference> preference(int id, const std::vector<PlayerTrack>& tracks);
  static std::optional<std::int32_t> find(const TrackPreference& preference,
                                          const std::vector<PlayerTrack>& tracks);

  // Setters that announce a change only when the value changed.
  void setPlaying(bool value);
  void setOpening(bool value);
  void setEnded(bool value);
  void setPosition(double value);
  void setDuration(double value);
  void setSeekable(bool value);
  void setError(std::optional<std::string> value);
  void setAudioID(int value);
  void setSubtitleID(int value);
  void setControlsVisible(bool value);
  void setCountdown(std::optional<int> value);

  PlaybackEnvironment environment_;
  std::shared_ptr<PlaybackEngine> session_;
  PlaybackRequest request_;

  bool playing_ = false;
  bool opening_ = true;
  bool ended_ = false;
  double position_ = 0;
  double duration_ = 0;
  bool seekable_ = false;
  std::optional<std::string> error_;
  std::vector<PlayerTrack> audioTracks_;
  std::vector<PlayerTrack> subtitleTracks_;
  int audioID_ = -1;
  int subtitleID_ = -1;
  bool controlsVisible_ = true;
  std::optional<int> countdown_;
  double volume_ = 80.0;
  bool muted_ = false;
  double rate_ = 1.0;
  std::string aspect_ = automaticAspect;

  NextEpisodePolicy continuation_;
  std::unique_ptr<ClockAlarm> tickAlarm_;
  // Uptime seconds.
  double nextTick_ = 0;
  double lastActivity_;
  double lastProgress_ = kDistantPast;
  bool snapshotPending_ = false;
  UUID generation_ = UUID::random();
  bool closed_ = false;
  bool started_ = false;
  bool reportedEnd_ = false;
  int interactionCount_ = 0;
  bool wantsPlay_ = true;
  bool hasPresentedVideo_ = false;
  bool engineFirstFrame_ = false;
  RecoveryPolicy recoveryPolicy_;
  RecoveryWatchdog watchdog_;
  std::optional<RecoveryRun> recoveryTask_;
  std::optional<TrackPreference> preferredAudio_;
  std::optional<TrackPreference> preferredSubtitle_;
  bool restoreAudio_ = false;
  bool restoreSubtitle_ = false;
  double trackRestoreUntil_ = kDistantPast;  // uptime seconds
  std::vector<QMetaObject::Connection> observers_;
  double engineStartedAt_ = 0;
  std::shared_ptr<PlaybackMeasurement> measurement_;
  QPointer<PlayerWindow> window_;
};

}  // namespace velmora
