#include "core/browse/browse_page.h"

#include <algorithm>

namespace velmora {

BrowsePage::BrowsePage(std::int64_t total, std::int64_t requested) noexcept {
  total = std::max<std::int64_t>(total, 0);
  // Written so that no step overflows, even for a total near the type's maximum.
  count_ = total == 0 ? 0 : (total - 1) / capacity + 1;
  number_ = std::clamp<std::int64_t>(requested, 1, std::max<std::int64_t>(count_, 1));
  const std::int64_t lower = (number_ - 1) * capacity;
  range_ = Range{lower, lower + std::min(total - lower, capacity)};
}

}  // namespace velmora
