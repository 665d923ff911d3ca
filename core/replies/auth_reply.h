#pragma once

#include <simdjson.h>

#include "core/storage/stored_session.h"

namespace velmora {

// The tokens of a sign-in or token-refresh reply: "accessToken", "refreshToken" and the "user"
// object's "id" and "codeSuffix" (its last four characters). Throws VelmoraError::invalidData.
StoredSession parseAuthReply(simdjson::dom::object reply);

}  // namespace velmora
