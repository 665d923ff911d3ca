/*
 * Starts the service, fills its panel and account, and makes a temporary root, all in the
 * constructor, so a finished world is ready to use. signedIn then takes the settings from
 * configuration, puts a newly issued session in their vault and restores a repository from it. A
 * failed setup step ends the program with status 1, so callers have no error to check.
 */
#pragma once

// The fake service on loopback for the benchmarks that drive a whole repository: a generated
// panel, one account that may play with a grant to it, and homes in a temporary directory.
// Header only: the programs that include it link the fake service themselves.
#include <stdlib.h>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/async/uptime_clock.h"
#include "core/async/wall_clock.h"
#include "core/platform/memory_secret_store.h"
#include "core/platform/user_defaults.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "tools/fake-service/fake_service.h"

namespace velmora::bench {

// The panel's accepted login, the account's grant and playerAPI share this pair, so they agree by
// construction.
inline constexpr const char* kPanelUser = "bench";
inline constexpr const char* kPanelPassword = "bench-password";

// The task's value, or nothing (said on stderr) when it threw.
template <typename T>
std::optional<T> awaitValue(QCoro::Task<T> task) {
  // The task is a parameter, not a capture, so the coroutine's own frame keeps it alive while it
  // is suspended. Exceptions not derived from std::exception are not turned into an empty result.
  auto guarded = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> {
    try {
      co_return co_await std::move(inner);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "failed: %s\n", e.what());
      co_return std::nullopt;
    }
  };
  return QCoro::waitFor(guarded(std::move(task)));
}

struct FakeServiceWorld {
  fake::FakeService service;
  std::unique_ptr<fake::PanelModel> panel;
  QString account;
  std::filesystem::path root;
  int homes = 0;

  FakeServiceWorld(fake::PanelCatalogueSize size, const char* directoryPrefix) {
    if (!service.start()) {
      std::fprintf(stderr, "the fake service cannot listen\n");
      std::exit(1);
    }
    fake::ServiceModel& model = service.installModel();
    panel = std::make_unique<fake::PanelModel>(fake::PanelCatalogue::generate(size, 20240611));
    panel->install(service.panel());
    panel->acceptCredentials(kPanelUser, kPanelPassword);
    // The same base address goes into the grant below, so the built-in panel and the account's
    // provider are one origin.
    installBuiltInPanelOrigin(service.panel().baseUrl().toString().toStdString());
    account = model.addAccount({"", "BENCH001"}).id;
    fake::ProviderGrant grant;
    grant.origin = service.panel().baseUrl().toString();
    grant.username = kPanelUser;
    grant.password = kPanelPassword;
    model.setProviderGrant(account, grant);
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(directoryPrefix) + "-XXXXXX"))
            .string();
    // mkdtemp replaces the six X in the buffer itself, so the string must be writable and root is
    // taken from it afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    root = pattern;
  }

  // Repositories from signedIn have their cache and progress paths under root, so let them go
  // before the world.
  ~FakeServiceWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // Only names a new path, home-1 first, and creates nothing on disk.
  std::filesystem::path newHome() { return root / ("home-" + std::to_string(++homes)); }

  RepositoryConfiguration configuration(const std::filesystem::path& home) const {
    RepositoryConfiguration c;
    c.endpoints = Endpoints::fromBuildSettings();
    // Set before the HTTP settings are derived, so that they are made for the loopback address and
    // not the build's own.
    c.endpoints.apiBaseURL = service.api().baseUrl().toString().toStdString();
    c.http = HTTPClientSettings::forEndpoints(c.endpoints);
    c.http.extraCACertificatesPEM = service.authority().caPem().toStdString();
    // Each call makes new in-memory defaults and secrets. Two configurations over one home
    // therefore share its files on disk but no session.
    c.defaults = std::make_shared<MemoryUserDefaults>();
    c.vault = std::make_shared<KeychainStore>(KeychainStore::Configuration::application(
        c.defaults, std::make_shared<MemorySecretStore>()));
    c.cacheRoot = home / "cache";
    c.progressFile = home / "progress.json";
    c.wallClock = std::make_shared<WallClock>();
    c.pairingClock = std::make_shared<UptimeClock>();
    c.applicationIsActive = []() -> QCoro::Task<bool> { co_return true; };
    return c;
  }

  // A repository over `home` with a restored session (its provider session included).
  std::unique_ptr<VelmoraRepository> signedIn(const std::filesystem::path& home) {
    RepositoryConfiguration c = configuration(home);
    const auto tokens = service.model().issueSession(account);
    // Saved before the configuration is moved into the repository, because restore needs a stored
    // session to find.
    c.vault->saveSession(StoredSession{tokens.accessToken.toStdString(),
                                       tokens.refreshToken.toStdString(), account.toStdString(),
                                       "0001"});
    auto repository = std::make_unique<VelmoraRepository>(std::move(c));
    const auto restored = awaitValue(repository->restore());
    // Empty means that restore threw, false that it ran but restored no session.
    if (!restored || !*restored) {
      std::fprintf(stderr, "the session was not restored\n");
      std::exit(1);
    }
    return repository;
  }

  // The action is appended unencoded, so it must already be fit for a query string.
  std::string playerAPI(const char* action) const {
    return service.panel().baseUrl().toString().toStdString() +
           "/player_api.php?username=" + kPanelUser + "&password=" + kPanelPassword +
           "&action=" + action;
  }
};

}  // namespace velmora::bench
