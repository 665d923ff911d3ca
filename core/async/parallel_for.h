#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>

namespace velmora {

namespace detail {

// One parallelFor call as the shared pool sees it: chunks of a range, claimed in order by the
// caller and by whichever pool threads join. Lives on the caller's stack; the pool touches it
// only between the caller's post and the caller's wait, both under the pool's lock.
class ParallelJob {
 public:
  ParallelJob(std::size_t n, std::size_t helpers) : helpersWanted(helpers), n_(n) {}
  virtual ~ParallelJob() = default;

  // Runs chunks until none is left; the first exception stops the rest and is kept.
  void work() noexcept;
  bool exhausted() const noexcept { return next_.load(std::memory_order_relaxed) >= n_; }
  std::exception_ptr failure() const { return failure_; }

  // The pool's bookkeeping, under its lock.
  std::size_t helpersWanted;
  std::size_t helpersActive = 0;
  ParallelJob* nextPosted = nullptr;

 protected:
  virtual void run(std::size_t begin, std::size_t end) = 0;

 private:
  static constexpr std::size_t kChunk = 16;
  const std::size_t n_;
  std::atomic<std::size_t> next_{0};
  std::mutex failureMutex_;
  std::exception_ptr failure_;
};

// Offers `job` to the process's pool threads, works on it on this thread too, and returns once
// every chunk is done and no pool thread holds the job any more. The caller finishes the job
// alone when every pool thread is busy, so a body may call parallelFor itself.
void runOnPool(ParallelJob& job);

template <class Body>
class ParallelBodyJob final : public ParallelJob {
 public:
  ParallelBodyJob(std::size_t n, std::size_t helpers, Body& body)
      : ParallelJob(n, helpers), body_(body) {}

 protected:
  void run(std::size_t begin, std::size_t end) override {
    for (std::size_t i = begin; i < end; ++i) body_(i);
  }

 private:
  Body& body_;
};

}  // namespace detail

// Runs `body(i)` for i in [0, n) on all cores, in chunks taken in order; the calling thread
// takes part. Short ranges run on the caller alone. The first exception stops the rest and
// reaches the caller. For pure work over whole catalogues (line-up analysis, shelf keys).
// The helpers are the threads of one process-wide pool (one per core beside the caller),
// started once: a pass calls this several times, and starting threads per call cost more than
// the short loops themselves on a busy machine.
template <class Body>
void parallelFor(std::size_t n, Body&& body) {
  constexpr std::size_t kChunk = 16;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min(cores, n / (4 * kChunk));
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  detail::ParallelBodyJob<std::remove_reference_t<Body>> job(n, threads - 1, body);
  detail::runOnPool(job);
  if (std::exception_ptr failure = job.failure()) std::rethrow_exception(failure);
}

}  // namespace velmora
