#include "core/storage/session_vault.h"

#include <utility>

#include <velmora/build_settings.h>
#include "core/model/uuid.h"

namespace velmora {

std::mutex& keychainLock() {
  static std::mutex lock;
  return lock;
}

VelmoraError keychainError(SecretStatus status) {
  return status == SecretStatus::interactionNotAllowed ? VelmoraError::keychainPermission
                                                       : VelmoraError::keychain;
}

KeychainStore::Configuration KeychainStore::Configuration::application(
    std::shared_ptr<UserDefaults> defaults, std::shared_ptr<SecretStore> secrets) {
  const std::string appID = build::appID;
  return Configuration{std::move(defaults),
                       std::move(secrets),
                       appID + ".session.v2",
                       appID + ".session",
                       std::string(kSavedSessionFlag),
                       std::string(kLegacySavedSessionFlag),
                       std::string(kInstallationKey)};
}

KeychainStore::KeychainStore(Configuration configuration)
    : configuration_(std::move(configuration)) {}

std::optional<std::string> KeychainStore::readItem(std::string_view service,
                                                   std::string_view account) const {
  if (!configuration_.secrets) throw VelmoraError(VelmoraError::keychain);
  SecretReadResult result = configuration_.secrets->get(service, account);
  switch (result.status) {
    case SecretStatus::success:
      if (result.secret.size() > StoredSession::kMaximumStoredBytes) {
        throw VelmoraError(VelmoraError::keychain);
      }
      return std::move(result.secret);
    case SecretStatus::itemNotFound: return std::nullopt;
    default: throw keychainError(result.status);
  }
}

void KeychainStore::writeSessionItem(std::string_view bytes) const {
  if (!configuration_.secrets) throw VelmoraError(VelmoraError::keychain);
  // The store's set is an upsert, so "not there yet" and "appeared meanwhile" need no retry.
  const SecretStatus status =
      configuration_.secrets->set(configuration_.service, kSessionAccount, bytes);
  if (status != SecretStatus::success) throw keychainError(status);
}

std::optional<StoredSession> KeychainStore::loadSession() {
  UserDefaults& defaults = *configuration_.defaults;
  if (const std::optional<bool> flag = defaults.boolValue(configuration_.savedSessionFlag)) {
    if (!*flag) return std::nullopt;
    const std::optional<std::string> bytes = readItem(configuration_.service, kSessionAccount);
    if (!bytes) return std::nullopt;
    return StoredSession::decodeValidated(*bytes);
  }
  return migrateLegacySession();
}

// The restore flag is set (to false) only once the legacy item has been read or is known to
// hold nothing. A secret store that is locked, missing or failing at this point leaves the
// flag absent, so the move is tried again at the next start instead of dropping the session.
std::optional<StoredSession> KeychainStore::migrateLegacySession() {
  UserDefaults& defaults = *configuration_.defaults;
  const auto markDone = [&] { defaults.setBool(configuration_.savedSessionFlag, false); };

  if (defaults.boolValue(configuration_.legacySavedSessionFlag) == false) {
    markDone();
    return std::nullopt;
  }
  if (!configuration_.secrets) return std::nullopt;

  const SecretReadResult legacy =
      configuration_.secrets->get(configuration_.legacyService, kSessionAccount);
  if (legacy.status == SecretStatus::itemNotFound) {
    markDone();
    return std::nullopt;
  }
  if (legacy.status != SecretStatus::success) return std::nullopt;

  // An item that cannot be a session will not become one later.
  std::optional<StoredSession> session;
  try {
    session = StoredSession::decodeValidated(legacy.secret);  // refuses oversized items too
  } catch (const VelmoraError&) {
  }
  if (!session) {
    markDone();
    return std::nullopt;
  }

  try {
    writeSessionItem(session->encoded());
  } catch (const std::exception&) {
    // Used for this run only; the flag stays absent and the legacy item in place, so the
    // next start moves it again.
    return session;
  }
  defaults.setBool(configuration_.savedSessionFlag, true);
  defaults.setBool(configuration_.legacySavedSessionFlag, false);
  deleteSession(configuration_.legacyService);
  return session;
}

void KeychainStore::saveSession(const StoredSession& session) {
  UserDefaults& defaults = *configuration_.defaults;
  // Flags first: if anything below fails, the next start restores nothing rather than an
  // older session.
  defaults.setBool(configuration_.savedSessionFlag, false);
  defaults.setBool(configuration_.legacySavedSessionFlag, false);
  const std::string bytes = session.encoded();
  // An item the load would refuse is not written.
  if (bytes.size() > StoredSession::kMaximumStoredBytes) {
    throw VelmoraError(VelmoraError::keychain);
  }
  writeSessionItem(bytes);
  defaults.setBool(configuration_.savedSessionFlag, true);
}

void KeychainStore::deleteSession(std::string_view service) {
  if (configuration_.secrets) configuration_.secrets->remove(service, kSessionAccount);
}

void KeychainStore::clear() {
  UserDefaults& defaults = *configuration_.defaults;
  defaults.setBool(configuration_.savedSessionFlag, false);
  defaults.setBool(configuration_.legacySavedSessionFlag, false);
  deleteSession(configuration_.service);
  deleteSession(configuration_.legacyService);
}

std::string KeychainStore::installationID() {
  UserDefaults& defaults = *configuration_.defaults;
  if (std::optional<std::string> stored = defaults.stringValue(configuration_.installationKey)) {
    if (UUID::parse(*stored)) return std::move(*stored);
  }
  if (configuration_.secrets) {
    const SecretReadResult legacy =
        configuration_.secrets->get(configuration_.legacyService, kInstallationAccount);
    if (legacy.ok() && UUID::parse(legacy.secret)) {
      defaults.setString(configuration_.installationKey, legacy.secret);
      return legacy.secret;
    }
  }
  std::string fresh = UUID::random().lowerString();
  defaults.setString(configuration_.installationKey, fresh);
  return fresh;
}

}  // namespace velmora
