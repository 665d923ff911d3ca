#include "core/platform/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace velmora {

void adviseHugePages(const void* begin, std::size_t bytes) noexcept {
  const std::uintptr_t page = 4096;
  const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace velmora
