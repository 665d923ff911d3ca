#include "core/async/posting_stop_callback.h"

#include <utility>

#include "core/async/thread_context.h"

namespace velmora {

PostingStopCallback::PostingStopCallback(std::stop_token token, QObject* context,
                                         std::function<void()> fn)
    // The state holds fn before the stop callback exists: with a token already requested the
    // post happens inside callback_'s construction, and its event may run on another thread
    // before this constructor returns.
    : state_(std::make_shared<State>(std::move(fn))),
      callback_(std::move(token), Post{state_, context}) {}

PostingStopCallback::~PostingStopCallback() {
  std::function<void()> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->alive = false;
    dropped = std::move(state_->fn);
  }
  // callback_ is destroyed next; a Post running on another thread right now is waited for,
  // and its event finds the state dead.
}

void PostingStopCallback::Post::operator()() noexcept {
  postCall(context, [state = state]() {
    std::lock_guard lock(state->mutex);
    if (!state->alive) return;
    // Taken out so that fn may destroy its own callback (which clears state->fn) while it runs.
    auto fn = std::move(state->fn);
    state->alive = false;
    if (fn) fn();
  });
}

}  // namespace velmora
