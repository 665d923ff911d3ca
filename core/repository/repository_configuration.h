#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/async/clock.h"
#include "core/platform/endpoints.h"
#include "core/platform/user_defaults.h"
#include "core/storage/session_vault.h"
#include "core/transport/http_client_settings.h"

namespace velmora {

// Everything the repository is built from. The application uses application(); tests inject
// loopback endpoints, a memory vault and defaults, temporary folders and manual clocks.
struct RepositoryConfiguration {
  Endpoints endpoints;
  HTTPClientSettings http;
  std::shared_ptr<UserDefaults> defaults;
  std::shared_ptr<SessionVault> vault;
  std::optional<std::filesystem::path> cacheRoot;     // none: the default caches folder
  std::optional<std::filesystem::path> progressFile;  // none: the default resume file
  std::shared_ptr<Clock> wallClock;                   // the repository's `now`
  std::shared_ptr<Clock> pairingClock;                // monotonic, for device pairing
  // Whether the application is active (device pairing waits while it is not). Called on the
  // repository's thread; it may hop elsewhere and must resume there. None: always active.
  std::function<QCoro::Task<bool>()> applicationIsActive;
  // Whether the repository starts reading the stored catalogues of the source signed in last
  // as soon as it is made, before any session is restored (the application's start).
  bool readCataloguesAhead = false;
  // With those reads: when the source's stored home page is there to show, the catalogues are
  // read only once releaseCatalogueReads() says the page is on screen (see CatalogueReadAhead).
  bool catalogueReadsAfterHomePage = false;

  // The compiled endpoints, the standard user defaults, the session vault on the Secret
  // Service and the system clocks. The application's activity lives above the core: the
  // application installs its answer in applicationIsActive.
  static RepositoryConfiguration application();
};

}  // namespace velmora
