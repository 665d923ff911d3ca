#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/uuid.h"

namespace velmora {

// The state of a device pairing as the service reports it.
enum class DeviceLoginStatus {
  pending,
  authorized,
  slowDown,
  denied,
  cancelled,
  expired,
  complete
};

inline constexpr std::array<DeviceLoginStatus, 7> allDeviceLoginStatuses = {
    DeviceLoginStatus::pending, DeviceLoginStatus::authorized, DeviceLoginStatus::slowDown,
    DeviceLoginStatus::denied,  DeviceLoginStatus::cancelled,  DeviceLoginStatus::expired,
    DeviceLoginStatus::complete};

// The service's names of the statuses.
constexpr std::string_view rawValue(DeviceLoginStatus status) noexcept {
  switch (status) {
    case DeviceLoginStatus::pending: return "pending";
    case DeviceLoginStatus::authorized: return "authorized";
    case DeviceLoginStatus::slowDown: return "slow_down";
    case DeviceLoginStatus::denied: return "denied";
    case DeviceLoginStatus::cancelled: return "cancelled";
    case DeviceLoginStatus::expired: return "expired";
    case DeviceLoginStatus::complete: return "complete";
  }
  return {};
}

// Exact, case-sensitive match of a raw value; anything else is no status.
constexpr std::optional<DeviceLoginStatus> deviceLoginStatusFromRawValue(
    std::string_view text) noexcept {
  for (DeviceLoginStatus status : allDeviceLoginStatuses) {
    if (rawValue(status) == text) return status;
  }
  return std::nullopt;
}

// Whether the pairing is over: nothing more will come of polling it.
constexpr bool terminal(DeviceLoginStatus status) noexcept {
  return status == DeviceLoginStatus::denied || status == DeviceLoginStatus::cancelled ||
         status == DeviceLoginStatus::expired || status == DeviceLoginStatus::complete;
}

// How long a pairing is valid, on the pairing's monotonic clock (seconds).
struct DeviceLoginLifetime {
  static constexpr std::int64_t kMaximumDuration = 180;
  // The service answers for a while after the validity ends; polls past that are pointless.
  static constexpr double kPollGrace = 60;

  double duration = kMaximumDuration;
  double startedAt = 0;

  DeviceLoginLifetime() = default;
  // The duration is kept within 1 to 180 seconds.
  DeviceLoginLifetime(std::int64_t duration_, double startedAt_)
      : duration(static_cast<double>(std::clamp<std::int64_t>(duration_, 1, kMaximumDuration))),
        startedAt(startedAt_) {}

  // Whole seconds left at the clock reading `now`, rounded up (0.1 s left is 1); 0 at the end.
  std::int64_t remaining(double now) const {
    const double left = std::ceil(duration - elapsed(now));
    return left < 1 ? 0 : static_cast<std::int64_t>(left);
  }

  // A pairing of 180 s may be polled while less than 240 s have passed.
  bool canPoll(double now) const { return duration + kPollGrace > elapsed(now); }

  friend bool operator==(const DeviceLoginLifetime&, const DeviceLoginLifetime&) = default;

 private:
  // A reading before the start (a clock that went back) counts as no time at all.
  double elapsed(double now) const { return std::max(0.0, now - startedAt); }
};

// What the person is shown while pairing: the user code and the service's QR image.
struct DeviceLoginPresentation {
  std::string userCode;  // "ABCD-EFGH"
  std::vector<unsigned char> png;
  std::int64_t duration = DeviceLoginLifetime::kMaximumDuration;
  std::int64_t interval = 2;  // seconds between polls, 2 to 60

  friend bool operator==(const DeviceLoginPresentation&, const DeviceLoginPresentation&) = default;
};

// The repository's record of the running pairing. `proof` is a device secret: never log it.
struct DeviceLoginAttempt {
  UUID epoch;              // the pairingEpoch this pairing started under
  std::string requestID;   // "requestId" as received
  std::string proof;       // "deviceSecret"
  std::uint64_t auth = 0;  // the authentication generation at the start
  DeviceLoginLifetime lifetime;
  std::int64_t interval = 2;
  bool adopted = false;  // its session is installed
  bool polling = false;  // a poll of it is under way

  friend bool operator==(const DeviceLoginAttempt&, const DeviceLoginAttempt&) = default;
};

}  // namespace velmora

// A status hashes like its raw text.
template <>
struct std::hash<velmora::DeviceLoginStatus> {
  std::size_t operator()(velmora::DeviceLoginStatus status) const noexcept {
    return std::hash<std::string_view>{}(velmora::rawValue(status));
  }
};
