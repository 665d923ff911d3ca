#include "app/player_core/engine_queue.h"

#include <pthread.h>

#include <future>
#include <utility>

namespace velmora {

EngineQueue& EngineQueue::shared() {
  static EngineQueue* queue = new EngineQueue;  // deliberately never destroyed
  return *queue;
}

EngineQueue::EngineQueue() {
  thread_ = std::thread([this] { run(); });
  pthread_setname_np(thread_.native_handle(), "velmora.vlc");
}

void EngineQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void EngineQueue::runAndWait(const std::function<void()>& work) {
  if (isCurrent()) {
    work();
    return;
  }
  std::promise<void> done;
  post([&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void EngineQueue::run() {
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !work_.empty(); });
      next = std::move(work_.front());
      work_.pop_front();
    }
    next();
  }
}

}  // namespace velmora
