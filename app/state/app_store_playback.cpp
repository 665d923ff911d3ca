// Playback operations of the store: play, close and recovery.
//
// Tokens: `selection` makes the last play or close win, `generation` drops what belongs to an
// earlier session or source scope. The analytics context of a playback has one owner at a
// time: `pendingAnalytics` while the stream is prepared, then the published request.
#include <cmath>
#include <utility>

#include "app/state/app_store.h"
#include "app/state/error_cases.h"
#include "app/state/store_logging.h"
#include "app/state/user_message.h"
#include "core/async/captured.h"
#include "core/async/detached.h"
#include "core/text/unicode.h"

namespace velmora {

// An equal list returns early, so no change signal goes out for it; otherwise the new list is in
// place before the signal, and listeners read the new one.
void AppStore::setActiveEpisodes(std::vector<CatalogItem> episodes) {
  if (activeEpisodes_ == episodes) return;
  activeEpisodes_ = std::move(episodes);
  Q_EMIT activeEpisodesChanged();
}

// Reports a pending measurement at most once: the pair is moved out and the member emptied before
// the report, so a second call finds nothing. It also does nothing once preparePlayback() has
// handed the context to the published request.
void AppStore::finishPlaybackAnalytics(std::string_view reason, bool failed) {
  if (!pendingAnalytics_) return;
  auto [item, context] = std::move(*pendingAnalytics_);
  pendingAnalytics_.reset();
  environment_.analytics->finishPlayback(item, context, reason, failed);
}

// The old measurement must end before the new context takes its place in pendingAnalytics_, or it
// would be overwritten unreported. Renewing selection_ makes a preparation still waiting for its
// stream drop its result.
void AppStore::play(const CatalogItem& item) {
  if (!session_ || showWelcome_) return;
  finishPlaybackAnalytics("replaced", false);
  std::optional<PlaybackAnalyticsContext> context = environment_.analytics->beginPlayback(item);
  if (context) pendingAnalytics_.emplace(item, *context);
  environment_.analytics->contentEvent("select_content", item, std::nullopt);
  const double startedAt = environment_.clock->now();
  selection_ = UUID::random();
  inspection_ = UUID::random();
  setPreparingPlayback(true);
  setError(std::nullopt);
  setPlayback(std::nullopt);
  detach(preparePlayback(QPointer<AppStore>(this), item, generation_, selection_, startedAt,
                         std::move(context)));
}

// The parameters are taken by value because play() returns while this is suspended, when the
// caller's item may be gone. The two tokens are the values at the time of the call, compared again
// after the wait.
QCoro::Task<void> AppStore::preparePlayback(QPointer<AppStore> self, CatalogItem item,
                                            UUID generation, UUID selection, double startedAt,
                                            std::optional<PlaybackAnalyticsContext> context) {
  if (!self) co_return;
  const auto repository = self->repository_;
  auto [request, failure] = co_await captured(repository->playback(item));
  // A newer play or close, a sign-out or another scope: this request's outcome is nobody's.
  if (!self || self->generation_ != generation || self->selection_ != selection) co_return;

  if (failure) {
    if (error_cases::isCancellation(failure)) {
      // Silent: the measurement ends as closed, and no text is shown.
      self->finishPlaybackAnalytics("closed", false);
    } else {
      // Both access cases are measured as "access", but only accessExpired leads to the account
      // page with a notice; authentication shows an error like the remaining failures.
      const auto which = error_cases::velmoraCase(failure);
      const bool access =
          which == VelmoraError::authentication || which == VelmoraError::accessExpired;
      self->finishPlaybackAnalytics(access ? "access" : "network", true);
      if (which == VelmoraError::accessExpired) {
        self->setRoute(AppRoute::account);
        self->setNotice(userMessage(failure));
      } else {
        self->setError(userMessage(failure));
      }
    }
    self->setPreparingPlayback(false);
    co_return;
  }

  // The clock counts seconds, so a start at 2.0 and a present time of 3.2505 log 1250 ms.
  const auto elapsed =
      static_cast<long long>(std::floor((self->environment_.clock->now() - startedAt) * 1000.0));
  qCInfo(startupLog(), "Playback preparation ms %lld", elapsed);
  // Has to come before the request's own list is cleared below.
  self->setActiveEpisodes(request->episodes);
  self->pendingAnalytics_.reset();  // the context travels in the request from here on
  self->setDetails(std::nullopt);
  self->setFilmDetails(std::nullopt);
  self->setShowSearch(false);
  // Renewed for a newly opened stream only; recoverPlayback() publishes its renewed request
  // without touching it.
  self->playbackRevision_ = UUID::random();
  request->analyticsContext = context;
  request->episodes.clear();  // the episodes live in activeEpisodes
  self->setPlayback(std::move(*request));
  if (item.kind == MediaKind::live) {
    // A slow guide never holds up the player.
    detach(self->loadProgrammes(item, false));
  }
  // Checked again because a play or close reached through the calls above renews the selection,
  // and the preparing flag then belongs to that operation.
  if (self && self->generation_ == generation && self->selection_ == selection) {
    self->setPreparingPlayback(false);
  }
}

// The new selection also discards a stream still being prepared, which would otherwise open after
// the close.
void AppStore::closePlayback() {
  finishPlaybackAnalytics("closed", false);
  selection_ = UUID::random();
  setPlayback(std::nullopt);
  setPreparingPlayback(false);
}

// Fetches a fresh request for the item that is playing and publishes it with the position to
// resume from. It leaves selection_ unrenewed, so a play or close during the wait wins and the
// result is empty.
QCoro::Task<std::optional<PlaybackRequest>> AppStore::recoverPlayback(PlaybackRequest request,
                                                                      double position) {
  const QPointer<AppStore> self(this);
  const UUID generation = generation_;
  const UUID selection = selection_;
  const std::string key = request.item.key();
  // An expiry equal to the present time already counts as expired.
  if (!playback_ || !text::canonicallyEqual(playback_->scope, request.scope) ||
      !text::canonicallyEqual(playback_->item.key(), key) ||
      !(request.expiresAt > environment_.wallClock->now())) {
    co_return std::nullopt;
  }
  const auto repository = repository_;
  auto [fresh, failure] = co_await captured(repository->playback(request.item));
  if (!self || generation_ != generation || selection_ != selection) co_return std::nullopt;
  if (failure) {
    const auto which = error_cases::velmoraCase(failure);
    if (which == VelmoraError::authentication) {
      // The task starts running at the call, so it is not awaited here; the logout goes on by
      // itself after this returns.
      auto leave = signOut();
      static_cast<void>(leave);
    } else if (which == VelmoraError::accessExpired || which == VelmoraError::staleSource) {
      closePlayback();
    }
    co_return std::nullopt;
  }
  if (!playback_ || !text::canonicallyEqual(playback_->item.key(), key)) co_return std::nullopt;
  if (!text::canonicallyEqual(fresh->scope, request.scope)) {
    closePlayback();
    co_return std::nullopt;
  }
  // Live items and positions that are negative or not finite start at 0: a film at 754.5 resumes
  // there, one at -3 from the beginning.
  double resume = 0;
  if (request.item.kind != MediaKind::live && std::isfinite(position) && position >= 0) {
    resume = position;
  }
  // The analytics context is carried over from the old request, so the renewed stream continues
  // the same measurement.
  PlaybackRequest renewed(std::move(fresh->item), std::move(fresh->url), fresh->expiresAt, resume,
                          std::move(fresh->nextEpisode), std::move(fresh->scope), {},
                          request.analyticsContext);
  setPlayback(renewed);
  co_return renewed;
}

}  // namespace velmora
