/*
 * Numbers tasks from one process-wide atomic counter; 0 stays free for empty handles.
 */
#include "core/async/shared_task.h"

namespace velmora::detail {

std::uint64_t nextSharedTaskID() noexcept {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace velmora::detail
