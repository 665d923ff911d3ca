/*
 * Counts the tickets held per directory under one process-wide mutex; waitFor sleeps until its
 * directory has no entry left.
 */
#include "core/repository/cache_work.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <utility>

namespace velmora::cache_work {

namespace {

struct Counts {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<std::filesystem::path, std::size_t> held;
};

// Never destroyed: a job may still end while statics go away.
Counts& counts() {
  static Counts* const all = new Counts();
  return *all;
}

}  // namespace

Ticket::Ticket(std::filesystem::path root) : root_(std::move(root)) {
  Counts& all = counts();
  std::lock_guard lock(all.mutex);
  ++all.held[root_];
}

Ticket::Ticket(Ticket&& other) noexcept : root_(std::move(other.root_)), held_(other.held_) {
  // The moved-from ticket must not count down as well, or waitFor would return early.
  other.held_ = false;
}

Ticket::~Ticket() {
  if (!held_) return;
  Counts& all = counts();
  std::lock_guard lock(all.mutex);
  // With two tickets the first end leaves 1 and the entry stays; the second removes it.
  if (const auto count = all.held.find(root_); count != all.held.end() && --count->second == 0) {
    all.held.erase(count);
  }
  // Wakes all, since waiters for different directories share this condition.
  all.ended.notify_all();
}

void waitFor(const std::filesystem::path& root) {
  Counts& all = counts();
  std::unique_lock lock(all.mutex);
  all.ended.wait(lock, [&] { return !all.held.contains(root); });
}

}  // namespace velmora::cache_work
