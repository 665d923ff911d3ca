#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/json_coding.h"

namespace velmora::LiveLineup {

// The cleaned form of one live stream's name.
struct Description {
  std::string name;                    // display name; empty when the raw name held only tags
  std::string groupKey;                // equal keys are one line-up channel, e.g. "TR||trt 1"
  std::optional<std::string> country;  // upper-case ISO 3166-1 alpha-2 code
  // [HEVC, quality rank, event-only, low bitrate, raw]; lower is better.
  std::vector<int> score;

  friend bool operator==(const Description&, const Description&) = default;
};

}  // namespace velmora::LiveLineup

namespace velmora {

// {"name", "groupKey", "country" (left out when absent), "score" (integers)}.
template <>
struct JSONCoding<LiveLineup::Description> {
  static nlohmann::json encode(const LiveLineup::Description& value);
  static LiveLineup::Description decode(simdjson::dom::element json);
};

}  // namespace velmora
