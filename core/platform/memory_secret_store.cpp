/*
 * Keeps secrets in a map keyed by (service, account) and lets scripted statuses stand in for the
 * real work. get, set and remove each take the mutex and then go through begin(), which records
 * the call and decides whether a script answers it; they touch the items only when none does. The
 * scripting, item and call-log methods share that mutex but bypass begin(), so they are not
 * recorded themselves.
 */
#include "core/platform/memory_secret_store.h"

namespace velmora {

// The caller must already hold mutex_, which is not recursive. An empty result means "do the real
// work". With success and failure queued and a standing unavailable, three calls give normal work,
// failure, then unavailable: a queued success overrides the standing status for one call.
std::optional<SecretStatus> MemorySecretStore::begin(Call call) {
  // Copied out before call is moved into the log. Logging comes first, so calls that a script
  // answers are counted too.
  const Operation operation = call.operation;
  calls_.push_back(std::move(call));
  auto found = scripts_.find(operation);
  if (found == scripts_.end()) return std::nullopt;
  Script& script = found->second;
  std::optional<SecretStatus> status = script.standing;
  if (!script.queued.empty()) {
    status = script.queued.front();
    script.queued.pop_front();
  }
  if (status == SecretStatus::success) return std::nullopt;
  return status;
}

SecretReadResult MemorySecretStore::get(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  if (auto scripted = begin({Operation::get, std::string(service), std::string(account), {}})) {
    return {*scripted, {}};
  }
  auto found = items_.find(Key(service, account));
  if (found == items_.end()) return {SecretStatus::itemNotFound, {}};
  return {SecretStatus::success, found->second};
}

SecretStatus MemorySecretStore::set(std::string_view service, std::string_view account,
                                    std::string_view secret) {
  std::lock_guard lock(mutex_);
  if (auto scripted = begin(
          {Operation::set, std::string(service), std::string(account), std::string(secret)})) {
    return *scripted;
  }
  items_[Key(service, account)] = std::string(secret);
  return SecretStatus::success;
}

SecretStatus MemorySecretStore::remove(std::string_view service, std::string_view account) {
  std::lock_guard lock(mutex_);
  if (auto scripted = begin({Operation::remove, std::string(service), std::string(account), {}})) {
    return *scripted;
  }
  // erase returns the number of entries removed, 0 or 1 for a map, so removing the same pair twice
  // answers itemNotFound the second time.
  return items_.erase(Key(service, account)) > 0 ? SecretStatus::success
                                                 : SecretStatus::itemNotFound;
}

void MemorySecretStore::enqueueStatus(Operation operation, SecretStatus status) {
  std::lock_guard lock(mutex_);
  scripts_[operation].queued.push_back(status);
}

void MemorySecretStore::setStandingStatus(Operation operation, std::optional<SecretStatus> status) {
  std::lock_guard lock(mutex_);
  scripts_[operation].standing = status;
}

void MemorySecretStore::resetScripts() {
  std::lock_guard lock(mutex_);
  // Drops queued and standing statuses of every operation; the items and the call log stay.
  scripts_.clear();
}

void MemorySecretStore::insertItem(std::string_view service, std::string_view account,
                                   std::string_view secret) {
  std::lock_guard lock(mutex_);
  items_[Key(service, account)] = std::string(secret);
}

std::optional<std::string> MemorySecretStore::item(std::string_view service,
                                                   std::string_view account) const {
  std::lock_guard lock(mutex_);
  auto found = items_.find(Key(service, account));
  if (found == items_.end()) return std::nullopt;
  return found->second;
}

std::size_t MemorySecretStore::itemCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

std::vector<MemorySecretStore::Call> MemorySecretStore::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::size_t MemorySecretStore::callCount(Operation operation) const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const Call& call : calls_) count += call.operation == operation ? 1 : 0;
  return count;
}

void MemorySecretStore::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace velmora
