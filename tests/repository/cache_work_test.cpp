// The tickets of the cache work a repository hands to workers: a repository that goes waits
// until every ticket of its cache directory has gone, and only those.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <utility>

#include "core/repository/cache_work.h"

namespace velmora::cache_work {
namespace {

// Whether the wait has ended within `within` (short where it must not, generous where it must).
bool ended(std::future<void>& wait, std::chrono::milliseconds within) {
  return wait.wait_for(within) == std::future_status::ready;
}
constexpr std::chrono::milliseconds kAWhile{50};
constexpr std::chrono::milliseconds kAtMost{10000};

TEST(CacheWorkTest, AWaitEndsOnceEveryTicketOfItsDirectoryHasGone) {
  const std::filesystem::path root = "/nonexistent/velmora-cache-work-a";
  const std::filesystem::path other = "/nonexistent/velmora-cache-work-b";
  std::future<void> wait;  // goes last, after every ticket, so it always ends
  std::optional<Ticket> first(std::in_place, root);
  std::optional<Ticket> second(std::in_place, root);
  const Ticket elsewhere(other);
  // A job takes its ticket along: the moved-from one counts for nothing.
  std::optional<Ticket> moved(std::in_place, std::move(*first));
  first.reset();

  wait = std::async(std::launch::async, [&] { waitFor(root); });
  EXPECT_FALSE(ended(wait, kAWhile));
  moved.reset();
  EXPECT_FALSE(ended(wait, kAWhile)) << "one ticket of the directory is still held";
  second.reset();
  EXPECT_TRUE(ended(wait, kAtMost)) << "a ticket of another directory does not hold it";
  waitFor("/nonexistent/velmora-cache-work-none");  // no ticket at all: returns at once
}

}  // namespace
}  // namespace velmora::cache_work
