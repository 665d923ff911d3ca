// The controller's failure path: recovery within the item's budget, or the final give-up.

#include <QCoro/QCoroTask>

#include <exception>

#include "app/player_core/playback_controller.h"
#include "core/async/cancellation_error.h"
#include "core/async/sleep.h"

namespace velmora {

void PlaybackController::cancelRecovery() {
  if (recoveryTask_) {
    // The stop is requested before the source goes away. The running task's token shares the stop
    // state, so it still sees the request after the reset.
    recoveryTask_->stop.request_stop();
    recoveryTask_.reset();
  }
}

void PlaybackController::fail(RecoveryTrigger trigger) {
  // While a run is active further triggers are dropped, so one breakdown that raises several of
  // them spends a single claim.
  if (closed_ || error_ || recoveryTask_) return;
  if (!RecoveryPolicy::recovers(trigger, request_.item.kind)) return;
  if (!recoveryPolicy_.claim(request_.scope, request_.item.key(), now())) {
    terminalFailure();
    return;
  }
  const UUID generation = generation_;
  std::string itemKey = request_.item.key();
  std::string scope = request_.scope;
  // The position is reported before the engine stops, while it still holds the last playing value.
  reportPosition();
  setPlaying(false);
  // Shows the opening state again only if no picture has been presented yet.
  setOpening(!hasPresentedVideo_);
  session_->stop();
  // The run must exist before the call below: its token comes from here, and a QCoro task runs at
  // once up to its first suspension.
  recoveryTask_.emplace();
  // The task runs on its own; it holds the controller weakly and re-checks it after every
  // suspension, and the controller cancels it through the stop source.
  runRecovery(QPointer<PlaybackController>(this), recoveryTask_->stop.get_token(), generation,
              std::move(itemKey), std::move(scope));
}

// True only while the run still belongs to the same load, item and scope, with unexpired access
// and a policy that allows it. A false result ends the run quietly, without the give-up message.
bool PlaybackController::recoveryGuards(const std::stop_token& token, const UUID& generation,
                                        const std::string& itemKey, const std::string& scope) {
  if (token.stop_requested() || closed_ || generation_ != generation) return false;
  if (request_.item.key() != itemKey || request_.scope != scope) return false;
  if (!(request_.expiresAt > now())) return false;
  return recoveryPolicy_.allows(scope, itemKey, now());
}

QCoro::Task<void> PlaybackController::runRecovery(QPointer<PlaybackController> self,
                                                  std::stop_token token, UUID generation,
                                                  std::string itemKey, std::string scope) {
  // The first pass uses the claim made in fail(); each further pass needs its own. With the
  // default delay: ask, claim, wait 1.5 s, ask again, until a request arrives or a claim is
  // refused.
  for (;;) {
    if (!self || !self->recoveryGuards(token, generation, itemKey, scope)) co_return;
    const bool live = self->isLive();
    std::optional<PlaybackRequest> fresh;
    if (self->onRecovery) {
      // Copies: the callback may outlive the controller while it runs.
      RecoveryCallback callback = self->onRecovery;
      PlaybackRequest current = self->request_;
      const double resume = live ? 0 : self->position_;
      try {
        fresh = co_await callback(std::move(current), resume);
      } catch (const CancellationError&) {
        co_return;
      } catch (const std::exception&) {
        fresh.reset();  // a failed ask counts as no fresh request
      }
    }
    if (!self || !self->recoveryGuards(token, generation, itemKey, scope)) co_return;
    if (fresh) {
      // A fresh request must name the same item and scope and be admitted by the policy. Otherwise
      // the run gives up at once instead of asking again.
      if (fresh->item.key() != itemKey || fresh->scope != scope || fresh->item.scope != scope ||
          !self->recoveryPolicy_.admit(fresh->scope, fresh->item.key(), fresh->expiresAt,
                                       self->now())) {
        self->terminalFailure();
        co_return;
      }
      // The position is read again here, after the await, and live items start at 0. The analytics
      // context carries over from the current request.
      PlaybackRequest next(fresh->item, fresh->url, fresh->expiresAt, live ? 0 : self->position_,
                           fresh->nextEpisode, fresh->scope, fresh->episodes,
                           self->request_.analyticsContext);
      self->recoveryTask_.reset();  // finished, not cancelled
      self->load(std::move(next), true);
      co_return;
    }
    if (!self->recoveryPolicy_.claim(scope, itemKey, self->now())) {
      self->terminalFailure();
      co_return;
    }
    // The clock and the delay are copied out because the controller may be destroyed during the
    // sleep.
    std::shared_ptr<Clock> clock = self->environment_.uptime;
    const double delay = self->environment_.timings.recoveryDelay;
    try {
      co_await sleepFor(*clock, delay, token);
    } catch (const CancellationError&) {
      co_return;  // cancelled by the controller, which has moved on already
    }
  }
}

// Can be called from inside the run, whose own stop source cancelRecovery() then triggers; each
// caller there returns right afterwards. Once error_ is set, fail() and togglePlay() do nothing.
void PlaybackController::terminalFailure() {
  if (environment_.analytics.event) {
    environment_.analytics.event("playback_error", {{"reason", "decoder"}});
  }
  endMeasurement("decoder", false);
  cancelRecovery();
  recoveryPolicy_.stop();
  setPlaying(false);
  setOpening(false);
  setControlsVisible(true);
  setError(std::string(giveUpMessage));
  session_->stop();
}

}  // namespace velmora
