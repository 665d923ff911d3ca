#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

// The media engine's one serial queue: a single thread that runs work items in the order they
// were queued, for every session of the process. Engine calls happen only here, so the user
// interface never blocks on the engine (a stop may take seconds).
class EngineQueue {
 public:
  // The process's queue, started on first use and never torn down (the engine's own threads
  // may still call back while the process exits, so its thread is never joined).
  static EngineQueue& shared();

  void post(std::function<void()> work);
  // Runs `work` on the queue and waits for it (tests, and start-up of the engine).
  void runAndWait(const std::function<void()>& work);
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
  // Nothing queued and nothing running.
  bool idle();

 private:
  EngineQueue();
  void run();
  // Waits (a bounded time) until the queue is idle; see the constructor.
  static void drainAtExit();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> work_;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace velmora
