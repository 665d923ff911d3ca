#pragma once

#include <stop_token>

namespace velmora {

// A stop source of its own that also stops when `parent` does (at construction already, if
// the parent was requested before): an operation cancels its part (a retry, one request) without
// cancelling its caller, and still stops when its caller does. The parent's request runs the
// child's stop callbacks on the requesting thread, as std::stop_callback always does.
class LinkedStopSource {
 public:
  explicit LinkedStopSource(std::stop_token parent);

  LinkedStopSource(const LinkedStopSource&) = delete;
  LinkedStopSource& operator=(const LinkedStopSource&) = delete;

  std::stop_token token() const noexcept { return source_.get_token(); }
  bool stopRequested() const noexcept { return source_.stop_requested(); }

  // Stops this source only; the parent is untouched. True for the call that made the request.
  bool requestStop() noexcept { return source_.request_stop(); }

 private:
  struct Forward {
    std::stop_source child;
    void operator()() noexcept { child.request_stop(); }
  };

  std::stop_source source_;
  std::stop_callback<Forward> link_;  // after source_: it may request it while being built
};

}  // namespace velmora
