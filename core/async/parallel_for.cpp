#include "core/async/parallel_for.h"

#include <condition_variable>
#include <vector>

namespace velmora::detail {

void ParallelJob::work() noexcept {
  try {
    for (;;) {
      const std::size_t start = next_.fetch_add(kChunk);
      if (start >= n_) return;
      run(start, std::min(start + kChunk, n_));
    }
  } catch (...) {
    std::lock_guard lock(failureMutex_);
    if (!failure_) failure_ = std::current_exception();
    next_.store(n_);
  }
}

namespace {

// One thread per core beside the caller, started on first use and never stopped: the pool is
// never destroyed, so a worker still running while statics go away meets no freed state.
class Pool {
 public:
  Pool() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 1; t < cores; ++t) std::thread([this] { serve(); }).detach();
  }

  void run(ParallelJob& job) {
    {
      std::lock_guard lock(mutex_);
      job.nextPosted = posted_;
      posted_ = &job;
    }
    postedCondition_.notify_all();
    job.work();
    std::unique_lock lock(mutex_);
    unpostLocked(job);
    finishedCondition_.wait(lock, [&] { return job.helpersActive == 0; });
  }

 private:
  void unpostLocked(ParallelJob& job) {
    for (ParallelJob** at = &posted_; *at; at = &(*at)->nextPosted) {
      if (*at == &job) {
        *at = job.nextPosted;
        return;
      }
    }
  }

  // A posted job that has chunks left and room for a helper, else null.
  ParallelJob* claimLocked() {
    for (ParallelJob* job = posted_; job; job = job->nextPosted) {
      if (!job->exhausted() && job->helpersActive < job->helpersWanted) {
        ++job->helpersActive;
        return job;
      }
    }
    return nullptr;
  }

  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ParallelJob* job = nullptr;
      postedCondition_.wait(lock, [&] { return (job = claimLocked()) != nullptr; });
      lock.unlock();
      job->work();
      lock.lock();
      // The job's last touch by this thread: its caller may return as soon as this is seen.
      if (--job->helpersActive == 0) finishedCondition_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable postedCondition_;
  std::condition_variable finishedCondition_;
  ParallelJob* posted_ = nullptr;  // jobs whose callers still work on them, newest first
};

Pool& pool() {
  static Pool* const instance = new Pool();
  return *instance;
}

}  // namespace

void runOnPool(ParallelJob& job) {
  pool().run(job);
}

}  // namespace velmora::detail
