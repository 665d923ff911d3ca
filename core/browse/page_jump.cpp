/*
 * Turns typed text into a page number in two stages: parse settles whether it is a number, choice
 * whether that page can be gone to.
 */
#include "core/browse/page_jump.h"

#include <charconv>

namespace velmora {

std::optional<std::int64_t> PageJump::parse(std::string_view input) noexcept {
  std::string_view digits = input;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    // A second sign stops here too, as in "+-5".
    if (c < '0' || c > '9') return std::nullopt;
  }
  // from_chars reads the sign itself for "-" (so the most negative value still fits) but
  // never reads "+".
  const std::string_view text = negative ? input : digits;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits beyond 64 bits, such as 9223372036854775808, pass the loop above and are refused here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> PageJump::choice(std::string_view input) const noexcept {
  const std::optional<std::int64_t> value = parse(input);
  // With a count of 0 no value passes.
  if (!value || *value < 1 || *value > count || *value == number) return std::nullopt;
  return value;
}

}  // namespace velmora
