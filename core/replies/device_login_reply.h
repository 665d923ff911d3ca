#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "core/model/device_login.h"

namespace velmora {

// The pairing page of the service's web host: `webBaseURL` + "/cihaz".
std::string deviceLoginPage(std::string_view webBaseURL);

// What the start reply of a pairing shows the person: the user code, and the QR image, which
// must be one square still PNG of at most 1024 by 1024 pixels that decodes in full.
// `pairingPage` is the address the reply must name. Throws VelmoraError::invalidData. Decodes
// the image: call it off the executor.
DeviceLoginPresentation parseDeviceLoginPresentation(simdjson::dom::object reply,
                                                     std::string_view pairingPage);

}  // namespace velmora
