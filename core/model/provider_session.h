#pragma once

#include <optional>
#include <set>
#include <string>

#include "core/model/date.h"

namespace velmora {

// The IPTV panel grant of the signed-in account: every panel request, stream address and
// catalogue scope is derived from it. It holds the panel password, so it has no printable or
// coded form; never log its fields.
struct ProviderSession {
  std::string accountID;      // 1 to 256 characters, never ":"
  std::string sourceVersion;  // [A-Za-z0-9_-]{1,128}; a change makes all panel data stale
  std::string origin;         // builtInPanelOrigin() or a canonical https origin
  std::string username;
  std::string password;
  Date expiresAt = 0;                         // later than the moment the reply was read
  std::set<std::string> excludedLiveIDs;      // live streams that must not be offered or played
  std::optional<std::string> policyRevision;  // absent exactly when there is no usable live policy
  bool includesAdult = false;                 // the movie policy is "paid-package"
};

}  // namespace velmora
