#pragma once

#include "core/model/provider_session.h"

namespace velmora {

// Whether two provider sessions name the same panel source: same account, source version,
// origin, credentials (exact text) and adult policy. Expiry and live policy do not count.
inline bool isSameProviderSource(const ProviderSession& a, const ProviderSession& b) {
  return a.accountID == b.accountID && a.sourceVersion == b.sourceVersion && a.origin == b.origin &&
         a.username == b.username && a.password == b.password && a.includesAdult == b.includesAdult;
}

}  // namespace velmora
