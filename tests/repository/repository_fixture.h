/*
 * Builds the configuration a repository under test runs on and keeps hold of the same stores and
 * clocks, so a test can plant data or read results behind the repository's back. A part that a
 * test replaces must be replaced before configuration() is called, as that call takes the current
 * pointers.
 */
#pragma once

#include <filesystem>
#include <memory>

#include <QTemporaryDir>

#include "core/async/manual_clock.h"
#include "core/platform/memory_secret_store.h"
#include "core/platform/user_defaults.h"
#include "core/repository/repository_configuration.h"
#include "core/storage/session_vault.h"
#include "core/storage/stored_session.h"

namespace velmora::testing {

// The parts a repository is built from, all in memory or in a temporary folder, with manual
// clocks. `apiBaseURL` and the client settings point nowhere until a test sets them.
struct RepositoryParts {
  // Removed with its contents on destruction, so the parts should outlive the repository that
  // writes there.
  QTemporaryDir folder;
  std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  std::shared_ptr<KeychainStore> vault = std::make_shared<KeychainStore>(
      KeychainStore::Configuration::application(defaults, secrets));
  std::shared_ptr<ManualClock> wallClock = std::make_shared<ManualClock>(800'000'000);
  std::shared_ptr<ManualClock> pairingClock = std::make_shared<ManualClock>(100);

  RepositoryConfiguration configuration(const std::string& apiBaseURL = "https://127.0.0.1:1") {
    RepositoryConfiguration c;
    c.endpoints = Endpoints::fromBuildSettings();
    c.endpoints.apiBaseURL = apiBaseURL;
    // Derived from the endpoints, so the base URL has to be set first.
    c.http = HTTPClientSettings::forEndpoints(c.endpoints);
    c.defaults = defaults;
    c.vault = vault;
    c.cacheRoot = std::filesystem::path(folder.path().toStdString()) / "cache";
    c.progressFile = std::filesystem::path(folder.path().toStdString()) / "support/progress.json";
    c.wallClock = wallClock;
    c.pairingClock = pairingClock;
    c.applicationIsActive = []() -> QCoro::Task<bool> { co_return true; };
    return c;
  }
};

// The suffix varies only the tokens: ("acc-1", "2") gives access-2 and refresh-2 for the same
// account.
inline StoredSession sampleSession(std::string account = "acc-1", std::string suffix = "1") {
  return StoredSession{"access-" + suffix, "refresh-" + suffix, std::move(account), "1234"};
}

}  // namespace velmora::testing
