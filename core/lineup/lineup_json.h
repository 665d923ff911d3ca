#pragma once

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_coding.h"

// Reading the line-up's stored forms (analyses and the memo): a wrong type or a missing member
// fails the whole value with JSONDecodingError, unknown members are ignored, and a duplicated
// member reads as its last.
namespace velmora {
struct LiveInfo;
class JSONWriter;
}  // namespace velmora

namespace velmora::LiveLineup {
struct Description;
}

namespace velmora::LiveLineup::detail {

// One memo member, {"details":…,"info":…}, with the bytes nlohmann's dump() gives its tree.
void writeMemoMember(JSONWriter& writer, const Description& details, const LiveInfo& info);

[[noreturn]] inline void decodingFailure(std::string_view what) {
  throw JSONDecodingError("JSON decoding: " + std::string(what));
}

inline simdjson::dom::object jsonObjectOf(simdjson::dom::element json, std::string_view what) {
  simdjson::dom::object object;
  if (json.get_object().get(object) != simdjson::SUCCESS) {
    decodingFailure(std::string(what) + " object");
  }
  return object;
}

// Reads an object whose every member in `members` is required: `read(key, value)` for each
// of them as met (others are ignored, a repeated one is read again, so its last wins), then
// fails if one was absent.
template <std::size_t N, class Read>
void readRequiredMembers(simdjson::dom::element json, std::string_view what,
                         const std::array<std::string_view, N>& members, Read&& read) {
  std::array<bool, N> seen{};
  for (const auto& field : jsonObjectOf(json, what)) {
    const auto member = std::find(members.begin(), members.end(), field.key);
    if (member == members.end()) continue;
    seen[static_cast<std::size_t>(member - members.begin())] = true;
    read(*member, field.value);
  }
  if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
    decodingFailure(std::string(what) + " member missing");
  }
}

inline std::optional<simdjson::dom::element> jsonMember(simdjson::dom::object object,
                                                        std::string_view key) {
  std::optional<simdjson::dom::element> found;
  for (const auto& field : object) {
    if (field.key == key) found = field.value;
  }
  return found;
}

inline simdjson::dom::element jsonRequired(simdjson::dom::object object, std::string_view key) {
  auto value = jsonMember(object, key);
  if (!value) decodingFailure(std::string(key) + " missing");
  return *value;
}

inline std::string_view jsonText(simdjson::dom::element json, std::string_view key) {
  std::string_view text;
  if (json.get_string().get(text) != simdjson::SUCCESS) {
    decodingFailure(std::string(key) + " string");
  }
  return text;
}

// Any JSON number (never a Boolean) as a double.
inline double jsonNumber(simdjson::dom::element json, std::string_view key) {
  if (json.is_bool()) decodingFailure(std::string(key) + " number");
  double value = 0;
  if (json.get_double().get(value) != simdjson::SUCCESS) {
    std::int64_t i = 0;
    std::uint64_t u = 0;
    if (json.get_int64().get(i) == simdjson::SUCCESS) {
      value = static_cast<double>(i);
    } else if (json.get_uint64().get(u) == simdjson::SUCCESS) {
      value = static_cast<double>(u);
    } else {
      decodingFailure(std::string(key) + " number");
    }
  }
  return value;
}

// A whole number that fits an int, written as an integer or a whole double.
inline int jsonInteger(simdjson::dom::element json, std::string_view key) {
  std::int64_t value = 0;
  if (json.get_int64().get(value) != simdjson::SUCCESS) {
    double d = 0;
    if (json.is_bool() || json.get_double().get(d) != simdjson::SUCCESS || d != std::floor(d)) {
      decodingFailure(std::string(key) + " integer");
    }
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
      decodingFailure(std::string(key) + " integer range");
    }
    return static_cast<int>(d);
  }
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    decodingFailure(std::string(key) + " integer range");
  }
  return static_cast<int>(value);
}

}  // namespace velmora::LiveLineup::detail
