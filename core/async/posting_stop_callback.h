#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

#include <QObject>

namespace velmora {

// A stop callback that never runs its work where the stop was requested. std::stop_callback
// runs on the requesting thread, inside request_stop(), so it may neither touch state owned by
// another thread nor re-enter code that is in the middle of requesting. This one posts `fn` to
// `context`'s thread, where it runs as an event of its own (also when the request came from
// that very thread, and at once when `token` was requested before construction).
//
// Destroying the callback before the event runs means `fn` never runs; destroying it from
// another thread while `fn` runs waits for `fn` to return, and `fn` may destroy its own
// callback. `context` must outlive the callback.
class PostingStopCallback {
 public:
  PostingStopCallback(std::stop_token token, QObject* context, std::function<void()> fn);
  ~PostingStopCallback();

  PostingStopCallback(const PostingStopCallback&) = delete;
  PostingStopCallback& operator=(const PostingStopCallback&) = delete;

 private:
  // Shared with the posted event, which may outlive this object.
  struct State {
    explicit State(std::function<void()> work) : fn(std::move(work)) {}
    std::recursive_mutex mutex;  // held while fn runs; fn may destroy its own callback
    bool alive = true;           // false once fn ran or the callback was destroyed
    std::function<void()> fn;
  };

  struct Post {
    std::shared_ptr<State> state;
    QObject* context;
    void operator()() noexcept;
  };

  std::shared_ptr<State> state_;
  std::stop_callback<Post> callback_;  // after state_: it may post while being built
};

}  // namespace velmora
