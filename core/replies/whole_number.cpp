/*
 * Reads whole JSON numbers against a range: one function refuses values outside it, the other
 * clamps them. Signed 64-bit values are compared as integers, which stays exact where doubles
 * would round. Other number types go through wholeValue() as doubles and are checked against the
 * range before being cast back.
 */
#include "core/replies/whole_number.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

using simdjson::dom::element_type;

// The value as a double when it is a whole JSON number; large magnitudes stay comparable.
std::optional<double> wholeValue(const JSONField& value) {
  if (!value) return std::nullopt;
  switch (value->type()) {
    case element_type::INT64: return static_cast<double>(value->get_int64().value_unsafe());
    case element_type::UINT64: return static_cast<double>(value->get_uint64().value_unsafe());
    case element_type::DOUBLE: {
      const double v = value->get_double().value_unsafe();
      // 5.0 equals its truncation and passes; 5.5 truncates to 5 and is refused.
      if (!std::isfinite(v) || v != std::trunc(v)) return std::nullopt;
      return v;
    }
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::int64_t> wholeNumberIn(const JSONField& value, std::int64_t low,
                                          std::int64_t high) {
  if (value && value->type() == element_type::INT64) {
    const std::int64_t v = value->get_int64().value_unsafe();
    if (v < low || v > high) return std::nullopt;
    return v;
  }
  const auto whole = wholeValue(value);
  // Bounds used here are small, so the double comparison is exact.
  if (!whole || *whole < static_cast<double>(low) || *whole > static_cast<double>(high)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*whole);
}

std::optional<std::int64_t> wholeNumberLimited(const JSONField& value, std::int64_t low,
                                               std::int64_t high) {
  if (value && value->type() == element_type::INT64) {
    return std::clamp(value->get_int64().value_unsafe(), low, high);
  }
  const auto whole = wholeValue(value);
  if (!whole) return std::nullopt;
  // The bounds are settled before the cast because converting an out-of-range double to int64 is
  // undefined: 1e300 returns `high` here and never reaches the last line.
  if (*whole <= static_cast<double>(low)) return low;
  if (*whole >= static_cast<double>(high)) return high;
  return static_cast<std::int64_t>(*whole);
}

}  // namespace velmora
