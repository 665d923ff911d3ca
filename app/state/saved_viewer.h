#pragma once

#include <optional>
#include <string_view>

#include "core/model/uuid.h"
#include "core/platform/user_defaults.h"

namespace velmora {

// The viewer profile last chosen for an account, as the repository keeps it in the user
// defaults under "active-viewer.<account id>"; nothing when absent, not text or not a UUID.
std::optional<UUID> savedViewer(const UserDefaults* defaults, std::string_view accountID);

}  // namespace velmora
