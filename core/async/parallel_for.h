#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

// Runs `body(i)` for i in [0, n) on all cores, in chunks taken in order; the calling thread
// takes part. Short ranges run on the caller alone. The first exception stops the rest and
// reaches the caller. For pure work over whole catalogues (line-up analysis, shelf keys).
template <class Body>
void parallelFor(std::size_t n, Body&& body) {
  constexpr std::size_t kChunk = 16;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min(cores, n / (4 * kChunk));
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) body(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto worker = [&] {
    try {
      for (;;) {
        const std::size_t start = next.fetch_add(kChunk);
        if (start >= n) return;
        for (std::size_t i = start; i < std::min(start + kChunk, n); ++i) body(i);
      }
    } catch (...) {
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
      next.store(n);
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora
