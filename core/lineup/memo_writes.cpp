#include "core/lineup/memo_writes.h"

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "core/lineup/live_lineup.h"

namespace velmora::LiveLineup {

namespace detail {

namespace {

struct MemoWrites {
  std::mutex mutex;
  std::condition_variable written;
  std::deque<std::pair<std::filesystem::path, std::function<void()>>> queued;
  std::map<std::filesystem::path, std::size_t> pending;  // queued or running, by file
  bool draining = false;

  // Runs the queue to its end on one pool thread.
  void drain() {
    std::unique_lock lock(mutex);
    while (!queued.empty()) {
      auto [path, write] = std::move(queued.front());
      queued.pop_front();
      lock.unlock();
      try {
        write();  // a write that cannot be completed has no effect, as every cache write
      } catch (...) {
      }
      write = nullptr;  // what it held goes before it counts as written
      lock.lock();
      if (const auto count = pending.find(path); count != pending.end() && --count->second == 0) {
        pending.erase(count);
      }
      written.notify_all();
    }
    draining = false;
    written.notify_all();
  }
};

// Never destroyed: a write may still finish while statics go away.
MemoWrites& memoWrites() {
  static MemoWrites* const writes = new MemoWrites();
  return *writes;
}

}  // namespace

void startMemoWrite(std::filesystem::path path, std::function<void()> write) {
  MemoWrites& writes = memoWrites();
  std::lock_guard lock(writes.mutex);
  ++writes.pending[path];
  writes.queued.emplace_back(std::move(path), std::move(write));
  if (!writes.draining) {
    writes.draining = true;
    QThreadPool::globalInstance()->start([&writes] { writes.drain(); });
  }
}

void waitForMemoWrites(const std::filesystem::path& path) {
  MemoWrites& writes = memoWrites();
  std::unique_lock lock(writes.mutex);
  writes.written.wait(lock, [&] { return !writes.pending.contains(path); });
}

}  // namespace detail

void waitForMemoWrites() {
  detail::MemoWrites& writes = detail::memoWrites();
  std::unique_lock lock(writes.mutex);
  writes.written.wait(lock, [&] { return writes.queued.empty() && !writes.draining; });
}

}  // namespace velmora::LiveLineup
