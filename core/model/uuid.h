#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A 128-bit identifier. Only the 36-character hyphenated text form parses (either letter case);
// braces, URNs and bare hex are refused so that identifiers stay canonical in paths and keys.
struct UUID {
  std::array<std::uint8_t, 16> bytes{};

  // A fresh random (version 4) identifier.
  static UUID random();

  static std::optional<UUID> parse(std::string_view text);

  std::string upperString() const;  // viewer-profile identifiers
  std::string lowerString() const;  // idempotency keys, billing identifiers

  friend auto operator<=>(const UUID&, const UUID&) = default;
};

}  // namespace velmora

template <>
struct std::hash<velmora::UUID> {
  std::size_t operator()(const velmora::UUID& uuid) const noexcept {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(uuid.bytes.data()), uuid.bytes.size()));
  }
};
