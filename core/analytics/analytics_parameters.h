#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// One analytics parameter value as an emitter hands it in. The policy keeps numbers (never a
// Boolean) under number rules and texts under text rules; every other kind is dropped, so a
// list exists only to be refused.
using AnalyticsValue =
    std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;

// Parameters by name; ordered, so what the event log holds reads the same every time.
using AnalyticsParameters = std::map<std::string, AnalyticsValue, std::less<>>;

// Where an emitter sends an event: its name and its parameters.
using AnalyticsEmit = std::function<void(std::string_view name, const AnalyticsParameters&)>;

}  // namespace velmora
