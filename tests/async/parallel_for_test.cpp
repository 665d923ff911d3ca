#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/async/parallel_for.h"

namespace velmora {
namespace {

// Every index runs exactly once, for ranges the caller runs alone and ranges the pool shares.
TEST(ParallelFor, RunsEveryIndexOnce) {
  for (const std::size_t n : {0u, 1u, 63u, 64u, 1000u, 50'000u}) {
    std::vector<std::atomic<int>> runs(n);
    parallelFor(n, [&](std::size_t i) { runs[i].fetch_add(1); });
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(runs[i].load(), 1) << "n " << n << " i " << i;
  }
}

TEST(ParallelFor, FirstFailureStopsTheRestAndReachesTheCaller) {
  std::atomic<std::size_t> ran{0};
  EXPECT_THROW(parallelFor(100'000,
                           [&](std::size_t i) {
                             ran.fetch_add(1);
                             if (i == 40) throw std::runtime_error("stop");
                           }),
               std::runtime_error);
  EXPECT_LT(ran.load(), 100'000u);
  // The pool serves the next call as usual.
  std::atomic<std::size_t> after{0};
  parallelFor(10'000, [&](std::size_t) { after.fetch_add(1); });
  EXPECT_EQ(after.load(), 10'000u);
}

// A body that calls parallelFor itself, while callers on several threads share the pool: each
// caller finishes its own range even when every pool thread is busy elsewhere.
TEST(ParallelFor, NestedAndConcurrentCallsFinish) {
  constexpr std::size_t kOuter = 512;
  constexpr std::size_t kInner = 256;
  std::vector<std::thread> callers;
  std::vector<std::size_t> totals(4, 0);
  for (std::size_t c = 0; c < totals.size(); ++c) {
    callers.emplace_back([&, c] {
      std::atomic<std::size_t> sum{0};
      parallelFor(kOuter, [&](std::size_t) {
        parallelFor(kInner, [&](std::size_t j) { sum.fetch_add(j); });
      });
      totals[c] = sum.load();
    });
  }
  for (std::thread& caller : callers) caller.join();
  for (const std::size_t total : totals) EXPECT_EQ(total, kOuter * (kInner * (kInner - 1) / 2));
}

}  // namespace
}  // namespace velmora
