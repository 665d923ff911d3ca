// The controller's commands, track choice and restoration, auto-advance and position reports.

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cmath>

#include "app/player_core/playback_controller.h"
#include "core/text/folding.h"

namespace velmora {

// Both user commands and the screen's interaction calls end here, so whatever restarts the hide
// delay also brings the controls back.
void PlaybackController::markActivity() {
  lastActivity_ = uptime();
  setControlsVisible(true);
}

// Ignored once closed or finally failed. The toggle flips wantsPlay_, the user's wish, and not
// playing_, so it does not depend on what the engine last reported.
void PlaybackController::togglePlay() {
  if (closed_ || error_) return;
  cancelAutoAdvance();
  watchdog_.interaction(uptime());
  if (ended_) {
    wantsPlay_ = true;
    session_->togglePlayback(true);
    setEnded(false);
  } else {
    const bool wanted = wantsPlay_;
    // The old wish is the new pause flag: with wantsPlay_ true, it becomes false and the engine
    // gets setPaused(true).
    wantsPlay_ = !wanted;
    session_->setPaused(wanted);
  }
  markActivity();
}

void PlaybackController::seek(double seconds) {
  // The duration test is negated so that a NaN duration is refused along with zero and negative
  // ones.
  if (isLive() || !seekable_ || !std::isfinite(seconds) || !(duration_ > 0)) return;
  cancelAutoAdvance();
  // In a 1200 s item, 1300 becomes 1200 and -5 becomes 0. The target is published before the
  // engine is told, so the shown position moves at once.
  const double target = std::clamp(seconds, 0.0, duration_);
  setPosition(target);
  session_->seek(target);
  watchdog_.interaction(uptime());
  markActivity();
}

void PlaybackController::setVolume(double value) {
  // NaN is caught first because std::clamp would hand it back unchanged. Infinity still clamps to
  // 100.
  const double clamped = std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
  if (volume_ != clamped) {
    volume_ = clamped;
    Q_EMIT volumeChanged();
  }
  session_->setVolume(clamped);
  // Any level above zero lifts the mute; a level of 0 leaves it as it is.
  if (muted_ && clamped > 0) setMuted(false);
  markActivity();
}

void PlaybackController::setMuted(bool flag) {
  if (muted_ != flag) {
    muted_ = flag;
    Q_EMIT mutedChanged();
  }
  session_->setMuted(flag);
  markActivity();
}

void PlaybackController::setRate(double value) {
  if (isLive()) return;
  if (rate_ != value) {
    rate_ = value;
    Q_EMIT rateChanged();
  }
  session_->setRate(value);
  markActivity();
}

// Engine ids are not kept across a reload, so the choice is remembered by title. A negative id
// means "off"; an id absent from the list gives nothing, and the callers then have no choice to
// restore.
std::optional<PlaybackController::TrackPreference> PlaybackController::preference(
    int id, const std::vector<PlayerTrack>& tracks) {
  if (id < 0) return TrackPreference::off();
  for (const PlayerTrack& track : tracks) {
    if (track.id == id) return TrackPreference::named(track.title);
  }
  return std::nullopt;
}

bool PlaybackController::titlesMatch(const std::string& a, const std::string& b) {
  return a == b || foldText(a) == foldText(b);
}

// The first match in list order wins, so of two tracks with equal titles the earlier one is taken.
// "Off" matches only an entry with a negative id, and a title never matches such an entry.
std::optional<std::int32_t> PlaybackController::find(const TrackPreference& preference,
                                                     const std::vector<PlayerTrack>& tracks) {
  for (const PlayerTrack& track : tracks) {
    if (preference.disabled ? track.id < 0
                            : track.id >= 0 && titlesMatch(track.title, preference.title)) {
      return track.id;
    }
  }
  return std::nullopt;
}

void PlaybackController::selectAudioTrack(int id) {
  preferredAudio_ = preference(id, audioTracks_);
  restoreAudio_ = preferredAudio_.has_value();
  // Before the first frame there is no deadline. After it, a choice made at uptime 100 with the
  // default window lapses at 104. Audio and subtitles share this field, so the later choice sets
  // the deadline for both.
  trackRestoreUntil_ =
      engineFirstFrame_ ? uptime() + environment_.timings.trackRestoreWindow : kDistantFuture;
  setAudioID(id);
  session_->selectAudioTrack(id);
  markActivity();
}

void PlaybackController::selectSubtitleTrack(int id) {
  preferredSubtitle_ = preference(id, subtitleTracks_);
  restoreSubtitle_ = preferredSubtitle_.has_value();
  trackRestoreUntil_ =
      engineFirstFrame_ ? uptime() + environment_.timings.trackRestoreWindow : kDistantFuture;
  setSubtitleID(id);
  session_->selectSubtitleTrack(id);
  markActivity();
}

void PlaybackController::applyTracks(const VLCPlaybackSnapshot& snapshot) {
  // An empty list is held back while a choice is being restored, so the previous tracks stay
  // listed. The restore steps below still work on the snapshot's own list.
  if (!(snapshot.audio.empty() && restoreAudio_) && audioTracks_ != snapshot.audio) {
    audioTracks_ = snapshot.audio;
    Q_EMIT audioTracksChanged();
  }
  if (!(snapshot.subtitles.empty() && restoreSubtitle_) && subtitleTracks_ != snapshot.subtitles) {
    subtitleTracks_ = snapshot.subtitles;
    Q_EMIT subtitleTracksChanged();
  }
  const double current = uptime();
  // One kind at a time: restore the remembered choice until the engine reports it, or give up
  // once the window after the first frame has passed.
  auto restore = [&](bool& restoring, const std::optional<TrackPreference>& preferred,
                     const std::vector<PlayerTrack>& tracks, std::int32_t currentID,
                     void (PlaybackController::*publish)(int),
                     void (PlaybackEngine::*select)(std::int32_t)) {
    if (!restoring || !preferred) {
      (this->*publish)(currentID);
      return;
    }
    // Suppose the remembered title now has id 5 while the engine reports 1: 5 is published and
    // selected, and restoring goes on. When a later sample reports 5, restoring ends.
    if (const std::optional<std::int32_t> found = find(*preferred, tracks)) {
      (this->*publish)(*found);
      if (*found == currentID) {
        restoring = false;
      } else {
        ((*session_).*select)(*found);
      }
    } else if (current >= trackRestoreUntil_) {
      // Only a track missing from the list gets here; a listed one is selected again on each
      // sample, even past the deadline. Until the deadline the published id stays untouched.
      restoring = false;
      (this->*publish)(currentID);
    }
  };
  restore(restoreAudio_, preferredAudio_, snapshot.audio, snapshot.audioID,
          &PlaybackController::setAudioID, &PlaybackEngine::selectAudioTrack);
  restore(restoreSubtitle_, preferredSubtitle_, snapshot.subtitles, snapshot.subtitleID,
          &PlaybackController::setSubtitleID, &PlaybackEngine::selectSubtitleTrack);
}

void PlaybackController::setAspect(const QString& label) {
  std::string value = label.toStdString();
  if (aspect_ != value) {
    aspect_ = std::move(value);
    Q_EMIT aspectChanged();
  }
  // The automatic label is a menu text and not a ratio, so the engine gets nothing and returns to
  // its default.
  session_->setAspectRatio(aspect_ == automaticAspect ? std::nullopt
                                                      : std::optional<std::string>(aspect_));
  markActivity();
}

void PlaybackController::beginInteraction() {
  ++interactionCount_;
  watchdog_.interaction(uptime());
  markActivity();
}

void PlaybackController::endInteraction() {
  // The floor of zero keeps an unmatched end from driving the count negative, which would stop
  // hideControlsIfIdle() from ever seeing it at 0 after the next begin.
  interactionCount_ = std::max(0, interactionCount_ - 1);
  watchdog_.interaction(uptime());
  markActivity();
}

void PlaybackController::hideControlsIfIdle() {
  if (playing_ && !countdown_ && interactionCount_ == 0) setControlsVisible(false);
}

// Drops the countdown without marking activity, so calling it does not bring the controls up.
// cancelAutoAdvance() is the variant for user actions.
void PlaybackController::cancelContinuation() {
  continuation_.cancel();
  setCountdown(std::nullopt);
}

void PlaybackController::cancelAutoAdvance() {
  cancelContinuation();
  markActivity();
}

void PlaybackController::playNext() {
  if (closed_) return;
  // Held by value, so the item stays valid even if onNext leads to a new request_.
  const std::optional<CatalogItem> next = request_.nextEpisode;
  if (!next || !NextEpisodePolicy::validSuccessor(request_.item, next)) return;
  // Nothing moves on once the access has lapsed: the player shows the expiry instead.
  if (error_ == expiredText() || !(request_.expiresAt > now())) return;
  // A pending countdown has to be claimed, and a refused claim ends the call here. With none
  // pending, the policy is just cancelled before moving on.
  if (continuation_.pending()) {
    if (!continuation_.claim(now(), true)) return;
  } else {
    continuation_.cancel();
  }
  setCountdown(std::nullopt);
  if (onNext) onNext(*next);
}

void PlaybackController::toggleFullScreen() {
  if (window_) window_->toggleFullScreen();
  markActivity();
}

void PlaybackController::updateExpiry(Date expiresAt) {
  if (closed_) return;
  recoveryPolicy_.admit(request_.scope, request_.item.key(), expiresAt, now());
  request_.expiresAt = expiresAt;
}

void PlaybackController::reportPosition() {
  // An unknown length or a live item reports nothing and leaves lastProgress_ alone, so a skipped
  // report does not count as one made.
  if (isLive() || !std::isfinite(position_) || !std::isfinite(duration_) || !(duration_ > 0)) {
    return;
  }
  lastProgress_ = uptime();
  if (onPosition) onPosition(position_, duration_);
}

}  // namespace velmora
