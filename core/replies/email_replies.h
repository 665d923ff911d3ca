#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "core/model/date.h"
#include "core/model/email_challenge.h"

namespace velmora {

// The address as typed, trimmed of white space and line breaks at both ends; letter case is
// kept. Throws EmailLoginError::invalidEmail for a blank text, one that is not an address, or
// one of 255 UTF-8 bytes or more.
std::string isValidEmailAddress(std::string_view raw);

// The reply of a code request, with its expiry and resend moments counted from `now`. Throws
// VelmoraError::invalidData for any defect.
EmailChallenge parseEmailChallenge(simdjson::dom::object reply, Date now);

// The 43 characters of the URL-safe Base64 alphabet that challenge, registration and device
// secrets are made of.
bool isServiceSecret(std::string_view text);

}  // namespace velmora
