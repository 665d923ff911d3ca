#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace velmora {

class UserDefaults;
class VelmoraAnalytics;

// The name of the analytics configuration the application ships ("velmora-analytics.plist").
inline constexpr const char* kAnalyticsConfigurationName = "velmora-analytics";

// The configuration file in the resource folder: first in its "VelmoraMac_VelmoraMac.bundle"
// subfolder, then in the folder itself; nothing when neither holds it.
std::optional<std::filesystem::path> analyticsConfigurationFile(
    const std::filesystem::path& resourceDirectory);

// The application's facade: the configuration from the resource folder, the process's user
// defaults for the consent keys, and the local back end, which keeps the events in a private
// log in the application-support folder and sends nothing anywhere. The application installs
// it with VelmoraAnalytics::installShared() before the store exists.
std::shared_ptr<VelmoraAnalytics> makeApplicationAnalytics(
    std::shared_ptr<UserDefaults> defaults, const std::filesystem::path& resourceDirectory);

}  // namespace velmora
