#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/model/account_details.h"
#include "core/model/catalog.h"
#include "core/model/catalog_item.h"
#include "core/model/device_login.h"
#include "core/model/email_challenge.h"
#include "core/model/media_kind.h"
#include "core/model/personal_library.h"
#include "core/model/playback_request.h"
#include "core/model/programme.h"
#include "core/model/series_detail.h"
#include "core/model/session_state.h"
#include "core/model/uuid.h"
#include "core/repository/stored_home_page.h"
#include "core/repository/stripe_billing_repository.h"

namespace velmora {

// What the state store, the purchase store and the account screens know of the repository.
// Every call is asynchronous, safe from the user-interface thread, and resumes the caller on its
// own thread (which must run an event loop). Calls that fail throw one error value
// (VelmoraError, EmailLoginError, AccountEditError, StripeBillingError) or CancellationError
// when `stop` was requested.
class VelmoraRepositoryProtocol : public StripeBillingRepository {
 public:
  // Device pairing. Defaults: start and poll fail with VelmoraError::network, no session, an
  // interval of 2 s, acknowledge and cancel do nothing.
  virtual QCoro::Task<DeviceLoginPresentation> startDeviceLogin(std::stop_token stop = {});
  virtual QCoro::Task<DeviceLoginStatus> pollDeviceLogin(std::stop_token stop = {});
  virtual QCoro::Task<bool> hasDeviceLoginSession();
  virtual QCoro::Task<std::int64_t> deviceLoginInterval();
  virtual QCoro::Task<void> acknowledgeDeviceLogin();
  virtual QCoro::Task<void> cancelDeviceLogin();

  // Session restore at start-up. Default of the cancellation: nothing.
  virtual QCoro::Task<std::optional<SessionState>> restore(std::stop_token stop = {}) = 0;
  virtual QCoro::Task<void> cancelPendingRestore();

  // E-mail sign-in.
  virtual QCoro::Task<EmailChallenge> requestEmailCode(std::string email, bool registering,
                                                       std::stop_token stop = {}) = 0;
  virtual QCoro::Task<EmailVerification> verifyEmailCode(EmailChallenge challenge,
                                                         std::string code,
                                                         std::stop_token stop = {}) = 0;
  virtual QCoro::Task<SessionState> completeEmailRegistration(std::string token,
                                                              std::string firstName,
                                                              std::string lastName,
                                                              std::string password,
                                                              std::stop_token stop = {}) = 0;
  virtual QCoro::Task<SessionState> login(std::string email, std::string password,
                                          std::stop_token stop = {}) = 0;

  // Account details and viewer profiles.
  virtual QCoro::Task<AccountDetails> setInitialPassword(std::string password,
                                                         std::stop_token stop = {}) = 0;
  virtual QCoro::Task<AccountDetails> accountDetails(std::stop_token stop = {}) = 0;
  virtual QCoro::Task<AccountDetails> updateContact(std::string firstName, std::string lastName,
                                                    std::string phone,
                                                    std::stop_token stop = {}) = 0;
  virtual QCoro::Task<AccountDetails> saveViewer(UUID id, std::string name,
                                                 std::stop_token stop = {}) = 0;
  virtual QCoro::Task<void> selectViewer(std::optional<UUID> viewer, std::string accountID) = 0;

  // Account status and sign-out.
  virtual QCoro::Task<SessionState> refreshSession(std::stop_token stop = {}) = 0;
  virtual QCoro::Task<void> logout() = 0;

  // Catalogues and details. Default of the film information: the item unchanged.
  virtual QCoro::Task<Catalog> catalog(MediaKind kind, bool force,
                                       std::stop_token stop = {}) = 0;
  QCoro::Task<Catalog> catalog(MediaKind kind) { return catalog(kind, false); }
  // The catalogue, with `prepare` run over it on a worker before the caller resumes, so work
  // on the answer need not wait for the caller's thread to be free first; what `prepare`
  // throws is the call's error. Default: catalog() and then the worker.
  using CatalogPreparation = std::function<void(const Catalog&)>;
  virtual QCoro::Task<Catalog> preparedCatalog(MediaKind kind, bool force, std::stop_token stop,
                                               CatalogPreparation prepare);
  virtual QCoro::Task<SeriesDetail> seriesDetail(CatalogItem series,
                                                 std::stop_token stop = {}) = 0;
  virtual QCoro::Task<CatalogItem> movieInformation(CatalogItem movie, std::stop_token stop = {});
  virtual QCoro::Task<std::vector<Programme>> epg(CatalogItem channel,
                                                  std::stop_token stop = {}) = 0;
  // The home page kept beside the current source's stored catalogues, and keeping one built
  // over them for the session the screens know by `sessionScope` (SessionState::sourceScope).
  // Defaults: none kept, and keeping does nothing.
  virtual QCoro::Task<std::optional<StoredHomePage>> storedHomePage(std::stop_token stop = {});
  virtual QCoro::Task<void> keepHomePage(StoredHomePage page, std::string sessionScope);
  // The stored catalogues held back for the stored home page are read from now on (the page is
  // on screen, or will not be shown). Default: nothing is held back.
  virtual void releaseCatalogueReads() {}

  // The personal library.
  virtual QCoro::Task<PersonalLibrary> library(bool force, std::stop_token stop = {}) = 0;
  QCoro::Task<PersonalLibrary> library() { return library(false); }
  virtual QCoro::Task<PersonalLibrary> setFavorite(CatalogItem item, bool favorited,
                                                   std::stop_token stop = {}) = 0;
  virtual QCoro::Task<void> markWatched(CatalogItem item) = 0;

  // Playback. Defaults: no recent items, metrics dropped.
  virtual QCoro::Task<PlaybackRequest> playback(CatalogItem item, std::stop_token stop = {}) = 0;
  virtual QCoro::Task<std::vector<CatalogItem>> recentPlayback(std::stop_token stop = {});
  virtual QCoro::Task<void> sendPlaybackMetric(MediaKind kind, std::optional<std::int64_t> startup,
                                               std::optional<std::int64_t> engine,
                                               std::optional<std::int64_t> stall);
  virtual QCoro::Task<void> saveProgress(CatalogItem item, double seconds, double duration) = 0;

  // The welcome offer. Default of the choice: the acknowledgement, whatever was chosen.
  virtual QCoro::Task<SessionState> acknowledgeWelcome(std::stop_token stop = {}) = 0;
  virtual QCoro::Task<SessionState> chooseWelcome(bool monthly, std::stop_token stop = {});
};

}  // namespace velmora
