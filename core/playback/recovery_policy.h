#pragma once

#include <string>

#include "core/model/date.h"
#include "core/model/media_kind.h"
#include "core/playback/recovery_trigger.h"

namespace velmora {

// The recovery budget of one admitted item, with the identity and expiry every recovery step
// must still match. It never reads the clock: callers pass the time in.
class RecoveryPolicy {
 public:
  static constexpr int maximumAttempts = 2;

  RecoveryPolicy(std::string scope, std::string itemKey, Date expiresAt);

  // Whether `trigger` may restart an item of `kind`: never for a series entry, always for a
  // live channel, and for films and episodes on everything but the end (that is completion).
  static bool recovers(RecoveryTrigger trigger, MediaKind kind);

  // Each check below stops the policy for good when the identity or the expiry fails.
  bool allows(const std::string& scope, const std::string& itemKey, Date now);
  bool admit(const std::string& scope, const std::string& itemKey, Date expiresAt, Date now);
  // Takes one attempt; an exhausted budget refuses without stopping the policy.
  bool claim(const std::string& scope, const std::string& itemKey, Date now);
  void stop() { stopped_ = true; }

  int attempts() const { return attempts_; }
  bool stopped() const { return stopped_; }
  Date expiresAt() const { return expiresAt_; }

 private:
  bool identityHolds(const std::string& scope, const std::string& itemKey) const;

  int attempts_ = 0;
  bool stopped_ = false;
  std::string scope_;
  std::string itemKey_;
  Date expiresAt_;
};

}  // namespace velmora
