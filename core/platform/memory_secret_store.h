#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/secret_store.h"

namespace velmora {

// The test double of the secret store: items live in memory, and each operation can be
// scripted to answer with any status. Every call is recorded. Safe to use from any thread.
class MemorySecretStore final : public SecretStore {
 public:
  enum class Operation { get, set, remove };

  struct Call {
    Operation operation;
    std::string service;
    std::string account;
    std::string secret;  // the bytes passed to `set`, empty otherwise
    friend bool operator==(const Call&, const Call&) = default;
  };

  SecretReadResult get(std::string_view service, std::string_view account) override;
  SecretStatus set(std::string_view service, std::string_view account,
                   std::string_view secret) override;
  SecretStatus remove(std::string_view service, std::string_view account) override;

  // Scripting. A scripted status other than `success` is returned instead of doing the work
  // (the items stay as they are); a scripted `success` lets the call run normally. Queued
  // statuses are used one per call, before the standing one.
  void enqueueStatus(Operation operation, SecretStatus status);
  void setStandingStatus(Operation operation, std::optional<SecretStatus> status);
  void resetScripts();

  // Direct access to the items, not recorded and not scripted.
  void insertItem(std::string_view service, std::string_view account, std::string_view secret);
  std::optional<std::string> item(std::string_view service, std::string_view account) const;
  std::size_t itemCount() const;

  std::vector<Call> calls() const;
  std::size_t callCount(Operation operation) const;
  void clearCalls();

 private:
  using Key = std::pair<std::string, std::string>;

  struct Script {
    std::deque<SecretStatus> queued;
    std::optional<SecretStatus> standing;
  };

  // Records the call and returns the scripted status to answer with, if any.
  std::optional<SecretStatus> begin(Call call);

  mutable std::mutex mutex_;
  std::map<Key, std::string> items_;
  std::map<Operation, Script> scripts_;
  std::vector<Call> calls_;
};

}  // namespace velmora
