#include "core/platform/huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/async/parallel_for.h"

namespace velmora {
namespace {

constexpr std::uintptr_t kPage = 4096;

}  // namespace

void adviseHugePages(const void* begin, std::size_t bytes) noexcept {
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kPage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void populateForWriting(const void* begin, std::size_t bytes) noexcept {
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kPage - 1);
  if (last <= first) return;
  // Blocks small enough for the pool to spread; a huge page is zeroed by whichever block
  // reaches it first.
  constexpr std::uintptr_t kBlock = 32 * 1024;
  const std::size_t blocks = (last - first + kBlock - 1) / kBlock;
  try {
    parallelFor(blocks, [first, last](std::size_t b) {
      const std::uintptr_t from = first + b * kBlock;
      const std::uintptr_t to = std::min(from + kBlock, last);
      // A write fault per page, keeping its byte. Not madvise(MADV_POPULATE_WRITE): it holds
      // the process's memory-map lock while it populates, and on all cores at once that
      // starves the interface thread's own mappings (font files, the script engine's pages)
      // for milliseconds; a fault takes only the lock of its own mapping.
      for (std::uintptr_t at = from; at < to; at += kPage) {
        std::atomic_ref<unsigned char>(*reinterpret_cast<unsigned char*>(at))
            .fetch_add(0, std::memory_order_relaxed);
      }
    });
  } catch (...) {
    // A pool that cannot start leaves the pages to the first writes.
  }
}

}  // namespace velmora
