#pragma once

#include <string>

#include "core/model/provider_session.h"

namespace velmora {

// Whether two provider sessions name the same panel source: same account, source version,
// origin, credentials (exact text) and adult policy. Expiry and live policy do not count.
inline bool isSameProviderSource(const ProviderSession& a, const ProviderSession& b) {
  return a.accountID == b.accountID && a.sourceVersion == b.sourceVersion && a.origin == b.origin &&
         a.username == b.username && a.password == b.password && a.includesAdult == b.includesAdult;
}

// The scope text of `provider`'s source, "<provider account>:<source version>": what catalogue
// items, records and cache entries of that source are filed under.
inline std::string sourceScopeOf(const ProviderSession& provider) {
  return provider.accountID + ":" + provider.sourceVersion;
}

}  // namespace velmora
