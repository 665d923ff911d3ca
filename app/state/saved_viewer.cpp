/*
 * Looks up an account's stored viewer id, giving nothing if the defaults, the entry or a valid
 * UUID is lacking.
 */
#include "app/state/saved_viewer.h"

#include <string>

namespace velmora {

std::optional<UUID> savedViewer(const UserDefaults* defaults, std::string_view accountID) {
  if (!defaults) return std::nullopt;
  const auto stored = defaults->stringValue("active-viewer." + std::string(accountID));
  if (!stored) return std::nullopt;
  return UUID::parse(*stored);
}

}  // namespace velmora
