#pragma once

#include <string>

#include "core/json/json_coding.h"

namespace velmora {

// The line-up facts of one live item.
struct LiveInfo {
  std::string countryID;   // one of LiveLineup::countries()
  std::string categoryID;  // one of LiveLineup::categoryIDs()
  std::string name;        // the cleaned display name
  double position = 1000;  // line-up position; lower first among Turkish channels

  friend bool operator==(const LiveInfo&, const LiveInfo&) = default;
};

// {"countryID", "categoryID", "name", "position"}; a position must be a finite number.
template <>
struct JSONCoding<LiveInfo> {
  static nlohmann::json encode(const LiveInfo& value);
  static LiveInfo decode(simdjson::dom::element json);
};

}  // namespace velmora
