#pragma once

#include <string>

#include "core/model/provider_session.h"
#include "core/repository/provider_source.h"

namespace velmora {

// The scope catalogue envelopes are filed under: the source scope and the content policy, so
// a grant that adds or drops adult content never reads the other policy's catalogues.
inline std::string catalogCacheScope(const ProviderSession& session) {
  return sourceScopeOf(session) +
         (session.includesAdult ? "/paid-content-v1" : "/general-content-v2");
}

// The scope the screens know the session by (SessionState::sourceScope): the source scope,
// plus "/paid-content-v1" when the provider session includes adult content.
inline std::string sessionSourceScope(const ProviderSession& session) {
  return sourceScopeOf(session) + (session.includesAdult ? "/paid-content-v1" : "");
}

}  // namespace velmora
