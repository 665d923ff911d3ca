#pragma once

#include <string>
#include <string_view>

namespace velmora {

// What a secret-store call came to. The session vault turns these into its own errors:
// `interactionNotAllowed` into `keychainPermission`, `unavailable` and `failure` into
// `keychain`; `itemNotFound` is an answer, not an error.
enum class SecretStatus {
  success,
  itemNotFound,
  // The item or its collection is locked, or the call would need a prompt: refused, never
  // unlocked or prompted for.
  interactionNotAllowed,
  // No secret service to talk to (no session bus, nobody owns the service name).
  unavailable,
  // Anything else the service reported.
  failure,
};

std::string_view toString(SecretStatus status);

struct SecretReadResult {
  SecretStatus status = SecretStatus::failure;
  std::string secret;  // the item's bytes; empty unless `status` is success

  bool ok() const { return status == SecretStatus::success; }
  friend bool operator==(const SecretReadResult&, const SecretReadResult&) = default;
};

// Small secret items addressed by (service, account). Implementations report what happened
// as a status rather than throwing, and never fall back to storing secrets in plain files.
// Calls are synchronous and may block on inter-process calls: keep them off the UI thread.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  virtual SecretReadResult get(std::string_view service, std::string_view account) = 0;

  // Creates the item or replaces the secret of the existing one.
  virtual SecretStatus set(std::string_view service, std::string_view account,
                           std::string_view secret) = 0;

  // `itemNotFound` when there was nothing to remove.
  virtual SecretStatus remove(std::string_view service, std::string_view account) = 0;
};

}  // namespace velmora
