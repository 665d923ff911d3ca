#include "core/platform/huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "core/async/parallel_for.h"

namespace velmora {

void adviseHugePages(const void* begin, std::size_t bytes) noexcept {
  const std::uintptr_t page = 4096;
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void populateForWriting(const void* begin, std::size_t bytes) noexcept {
  const std::uintptr_t page = 4096;
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (last <= first) return;
  // Blocks small enough for the pool to spread; a huge page is zeroed by whichever block
  // reaches it first.
  constexpr std::uintptr_t kBlock = 32 * 1024;
  const std::size_t blocks = (last - first + kBlock - 1) / kBlock;
  try {
    parallelFor(blocks, [first, last](std::size_t b) {
      const std::uintptr_t from = first + b * kBlock;
      const std::uintptr_t to = std::min(from + kBlock, last);
      // Fails on kernels without it (before 5.14): the first writes then fault as before.
      ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
  } catch (...) {
    // A pool that cannot start leaves the pages to the first writes.
  }
}

}  // namespace velmora
