#include "app/player_core/engine_queue.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>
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
  // A process that exits while the engine still loads its plugins tears itself down under the
  // loader (seen as GLib's type system set up twice, an abort): exit first lets the queued
  // work end. Registered before any work is queued, so no start is missed.
  std::atexit(&EngineQueue::drainAtExit);
}

void EngineQueue::drainAtExit() {
  EngineQueue& queue = shared();
  if (queue.isCurrent()) return;
  // Bounded: an engine call that never returns does not hold the exit for ever.
  std::unique_lock lock(queue.mutex_);
  queue.idle_.wait_for(lock, std::chrono::seconds(10),
                       [&] { return queue.work_.empty() && !queue.running_; });
}

bool EngineQueue::idle() {
  std::lock_guard lock(mutex_);
  return work_.empty() && !running_;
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
      running_ = true;
    }
    next();
    next = nullptr;  // what the work held goes before it counts as done
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    idle_.notify_all();
  }
}

}  // namespace velmora
