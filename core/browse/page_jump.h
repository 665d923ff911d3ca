#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// The page field of a pager: the user types a page number and presses Return.
struct PageJump {
  std::int64_t number = 1;  // the page on show
  std::int64_t count = 0;   // pages of the list

  // A decimal integer: an optional "+" or "-" and one or more ASCII digits, nothing else (no
  // blanks, no grouping), within 64 bits; anything else is no number.
  static std::optional<std::int64_t> parse(std::string_view input) noexcept;

  // The page to go to for a submitted text: a number in 1 through `count` other than the page
  // on show. Numbers out of range are ignored, never clamped. The caller empties the field
  // whatever the answer.
  std::optional<std::int64_t> choice(std::string_view input) const noexcept;
};

}  // namespace velmora
