/*
 * Computes the hero panel's wrap-around steps, sizes and page texts from the arguments alone,
 * keeping no state.
 */
#include "core/browse/hero_pager.h"

namespace velmora::HeroPager {

std::optional<std::size_t> step(std::size_t selected, int by, std::size_t count) noexcept {
  if (count == 0) return std::nullopt;
  // (selected + by + count) mod count, without signed overflow for any `selected`.
  const std::size_t base = selected % count;
  // Widened before negating, because the lowest int has no positive counterpart in int.
  const std::size_t magnitude = static_cast<std::size_t>(by < 0 ? -static_cast<long long>(by)
                                                                : static_cast<long long>(by)) %
                                count;
  // Adding count first keeps the unsigned subtraction from going below zero: from 0 by -1 over 5
  // gives (0 + 5 - 1) % 5 = 4.
  return by < 0 ? (base + count - magnitude) % count : (base + magnitude) % count;
}

Layout layout(double width) noexcept {
  // Written as a negated comparison so that a NaN width also gets the narrow defaults.
  if (!(width >= kWideWidth)) return Layout{};
  return Layout{true, 46, -1.7, 14, 32, 13, 0.61, 24};
}

std::string pageText(std::size_t selected, std::size_t count) {
  return std::to_string(selected + 1) + " / " + std::to_string(count);
}

std::string pageAccessibilityLabel(std::size_t selected, std::size_t count) {
  return std::to_string(count) + " içerikten " + std::to_string(selected + 1) + ". içerik";
}

}  // namespace velmora::HeroPager
