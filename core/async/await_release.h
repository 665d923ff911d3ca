#pragma once

#include <chrono>
#include <memory>

namespace velmora {

// Runs the calling thread's event loop until nothing owns what `watched` watches any more, or
// `bound` has passed; false then. Coroutines that still hold an object (a store's tasks holding
// the repository) let go only when they resume on this thread, so the loop has to run: an
// object whose owners were never resumed would otherwise outlive its owners' thread, its worker
// threads still running while the process's static objects are destroyed.
bool awaitRelease(const std::weak_ptr<const void>& watched, std::chrono::milliseconds bound);

}  // namespace velmora
