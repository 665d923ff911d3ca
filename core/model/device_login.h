#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/uuid.h"

namespace velmora {

// The state of a device pairing as the service reports it.
enum class DeviceLoginStatus { pending, authorized, slowDown, denied, cancelled, expired, complete };

// How long a pairing is valid, on the pairing's monotonic clock (seconds).
struct DeviceLoginLifetime {
  double duration = 180;
  double startedAt = 0;
};

// What the person is shown while pairing: the user code and the service's QR image.
struct DeviceLoginPresentation {
  std::string userCode;  // "ABCD-EFGH"
  std::vector<unsigned char> png;
  std::int64_t duration = 180;
  std::int64_t interval = 2;
};

// The repository's record of the running pairing. `proof` is a device secret: never log it.
struct DeviceLoginAttempt {
  UUID epoch;
  std::string requestID;
  std::string proof;
  std::uint64_t auth = 0;
  DeviceLoginLifetime lifetime;
  std::int64_t interval = 2;
  bool adopted = false;
  bool polling = false;
};

}  // namespace velmora
