/*
 * Guards restarts by comparing the caller's identity and time with the stored admission. A failed
 * check sets stopped_, which nothing here clears, so all later checks fail too.
 */
#include "core/playback/recovery_policy.h"

#include <utility>

namespace velmora {

RecoveryPolicy::RecoveryPolicy(std::string scope, std::string itemKey, Date expiresAt)
    : scope_(std::move(scope)), itemKey_(std::move(itemKey)), expiresAt_(expiresAt) {}

bool RecoveryPolicy::recovers(RecoveryTrigger trigger, MediaKind kind) {
  switch (kind) {
    case MediaKind::series: return false;
    case MediaKind::live: return true;
    case MediaKind::movie:
    case MediaKind::episode: return trigger != RecoveryTrigger::ended;
  }
  return false;
}

// An empty stored scope matches nothing, not even an empty argument, so a policy built without one
// stops at its first check.
bool RecoveryPolicy::identityHolds(const std::string& scope, const std::string& itemKey) const {
  return !stopped_ && !scope_.empty() && scope_ == scope && itemKey_ == itemKey;
}

bool RecoveryPolicy::allows(const std::string& scope, const std::string& itemKey, Date now) {
  if (identityHolds(scope, itemKey) && expiresAt_ > now) return true;
  stopped_ = true;
  return false;
}

bool RecoveryPolicy::admit(const std::string& scope, const std::string& itemKey, Date expiresAt,
                           Date now) {
  // Tests the new expiry, not the stored one, so a lapsed admission can be renewed as long as no
  // earlier check has stopped the policy. The attempts already spent stay spent.
  if (identityHolds(scope, itemKey) && expiresAt > now) {
    expiresAt_ = expiresAt;
    return true;
  }
  stopped_ = true;
  return false;
}

bool RecoveryPolicy::claim(const std::string& scope, const std::string& itemKey, Date now) {
  if (!identityHolds(scope, itemKey) || !(expiresAt_ > now)) {
    stopped_ = true;
    return false;
  }
  if (attempts_ >= maximumAttempts) return false;
  ++attempts_;
  return true;
}

}  // namespace velmora
