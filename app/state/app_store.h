#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "app/state/app_route.h"
#include "app/state/app_store_environment.h"
#include "app/state/email_action.h"
#include "app/state/service_links.h"
#include "core/async/shared_task.h"
#include "core/model/account.h"
#include "core/model/email_challenge.h"
#include "core/model/playback_request.h"
#include "core/model/session_state.h"
#include "core/model/uuid.h"
#include "core/repository/velmora_repository_protocol.h"

namespace velmora {

// The application's one state object, on the user-interface thread. Every screen reads the
// session, the sign-in flow and the navigation from here and acts through it; the repository is
// reached only through its interface. Asynchronous work copies the revision tokens it depends
// on before each suspension and publishes nothing when one changed meanwhile; a task the store
// cancelled ends without a word (cancellation is never an error text).
//
// QML sees the properties below (texts as QString, an absent value as an empty text) and the
// invokable operations; C++ callers and tests use the typed accessors and the coroutines.
class AppStore final : public QObject {
  Q_OBJECT

  // Navigation: the raw value of the AppRoute ("home", "live", "movies", "series",
  // "favorites", "account").
  Q_PROPERTY(QString route READ routeName NOTIFY routeChanged)
  Q_PROPERTY(QStringList routes READ routeNames CONSTANT)

  // The session and its account. Without a session the account texts are empty.
  Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionChanged)
  Q_PROPERTY(QString accountID READ accountID NOTIFY sessionChanged)
  Q_PROPERTY(QString accountCodeSuffix READ accountCodeSuffix NOTIFY sessionChanged)
  Q_PROPERTY(QString accountPackageTitle READ accountPackageTitle NOTIFY sessionChanged)
  Q_PROPERTY(QString accountMessage READ accountMessage NOTIFY sessionChanged)
  Q_PROPERTY(bool accountCanPlay READ accountCanPlay NOTIFY sessionChanged)
  Q_PROPERTY(bool accountTrial READ accountTrial NOTIFY sessionChanged)
  // End of access; invalid when the service gives none or there is no session.
  Q_PROPERTY(QDateTime accountExpiresAt READ accountExpiresAt NOTIFY sessionChanged)
  // Upper-case UUID text of the active viewer profile; empty for the account owner.
  Q_PROPERTY(QString activeViewerID READ activeViewerIDText NOTIFY activeViewerIDChanged)
  Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)

  // Loading and busy flags.
  Q_PROPERTY(bool initialLoading READ initialLoading NOTIFY initialLoadingChanged)
  Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)

  // The e-mail sign-in flow.
  Q_PROPERTY(bool emailCodePending READ emailCodePending NOTIFY emailFlowChanged)
  Q_PROPERTY(QString emailMaskedAddress READ emailMaskedAddress NOTIFY emailFlowChanged)
  Q_PROPERTY(QDateTime emailCodeExpiresAt READ emailCodeExpiresAt NOTIFY emailFlowChanged)
  Q_PROPERTY(QDateTime emailResendAt READ emailResendAt NOTIFY emailFlowChanged)
  Q_PROPERTY(bool emailRegistrationPending READ emailRegistrationPending NOTIFY emailFlowChanged)
  Q_PROPERTY(bool needsAccountReload READ needsAccountReload NOTIFY needsAccountReloadChanged)

  // User messages: the last failure, and the informational notice of the root view's alert.
  Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
  Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)

  // Sheets, bound two-way by the views.
  Q_PROPERTY(bool showSearch READ showSearch WRITE setShowSearch NOTIFY showSearchChanged)
  Q_PROPERTY(bool showPackages READ showPackages WRITE setShowPackages NOTIFY showPackagesChanged)

  // Whether a playback is shown, and whether one is being prepared.
  Q_PROPERTY(bool playing READ playing NOTIFY playbackChanged)
  Q_PROPERTY(bool preparingPlayback READ preparingPlayback NOTIFY playbackChanged)

  Q_PROPERTY(bool fixtureMode READ fixtureMode CONSTANT)
  Q_PROPERTY(QString contactPage READ contactPage CONSTANT)

 public:
  AppStore(std::shared_ptr<VelmoraRepositoryProtocol> repository,
           AppStoreEnvironment environment = {}, bool fixtureMode = false,
           QObject* parent = nullptr);
  ~AppStore() override;

  // --- Typed state -------------------------------------------------------------------------
  AppRoute route() const noexcept { return route_; }
  const std::optional<SessionState>& session() const noexcept { return session_; }
  const Account* account() const noexcept { return session_ ? &session_->account : nullptr; }
  const std::optional<UUID>& activeViewerID() const noexcept { return activeViewerID_; }
  bool initialLoading() const noexcept { return initialLoading_; }
  bool signingIn() const noexcept { return signingIn_; }
  const std::optional<EmailChallenge>& emailChallenge() const noexcept { return emailChallenge_; }
  const std::optional<std::string>& emailRegistrationToken() const noexcept {
    return emailRegistrationToken_;
  }
  bool needsAccountReload() const noexcept { return needsAccountReload_; }
  const std::optional<std::string>& error() const noexcept { return error_; }
  const std::optional<std::string>& notice() const noexcept { return notice_; }
  bool showSearch() const noexcept { return showSearch_; }
  bool showPackages() const noexcept { return showPackages_; }
  bool showWelcome() const noexcept { return showWelcome_; }
  bool preparingPlayback() const noexcept { return preparingPlayback_; }
  const std::optional<PlaybackRequest>& playback() const noexcept { return playback_; }
  bool fixtureMode() const noexcept { return fixtureMode_; }

  // Revision tokens (see the .cpp for who renews which).
  const UUID& generation() const noexcept { return generation_; }
  const UUID& selection() const noexcept { return selection_; }
  const UUID& inspection() const noexcept { return inspection_; }
  const UUID& viewerRevision() const noexcept { return viewerRevision_; }
  const UUID& catalogRevision() const noexcept { return catalogRevision_; }
  const UUID& playbackRevision() const noexcept { return playbackRevision_; }
  const std::optional<UUID>& startupID() const noexcept { return startupID_; }
  const std::optional<std::string>& loadedScope() const noexcept { return loadedScope_; }
  bool didStart() const noexcept { return didStart_; }
  bool signingOut() const noexcept { return signingOut_; }

  // Writers of the fields the views bind two-way, and of the playback the player shows.
  void setShowSearch(bool value);
  void setShowPackages(bool value);
  void setNotice(std::optional<std::string> text);
  void setPlayback(std::optional<PlaybackRequest> request);

  // --- Session life cycle ------------------------------------------------------------------
  // Runs once per store: restores the stored session under an 8 s watchdog.
  Q_INVOKABLE void start();
  // Stops a start-up restore that still runs and asks the repository to cancel it.
  Q_INVOKABLE void abandonStartup();
  // Installs a session; true when its source scope differs from the data held, which is then
  // cleared.
  bool apply(const SessionState& session);
  // After a restored or new session: loads the catalogues when the account may play (else the
  // account route) and (re)starts the one-minute refresh loop.
  void finishStartup();
  // Completes a sign-in: home route, the session, the welcome rule, the start of loading, and
  // the "login" event under the consent epoch taken when the attempt began.
  void signedIn(const SessionState& session, int epoch);
  // Reloads the session; never throws.
  QCoro::Task<void> refreshSession();
  // Drops the session and everything derived from it, then logs the repository out.
  QCoro::Task<void> signOut();

  // --- E-mail sign-in ----------------------------------------------------------------------
  // Runs one step; every outcome is published on the fields. Never throws.
  QCoro::Task<void> perform(EmailAction action);
  Q_INVOKABLE void resetEmailFlow();

  // --- Navigation and playback ------------------------------------------------------------
  void select(AppRoute route);
  void closePlayback();

  // --- Service links -----------------------------------------------------------------------
  Q_INVOKABLE void openServiceLink(const QString& url) const;
  Q_INVOKABLE void openContactPage() const;

  // --- QML entry points: each starts the operation and returns at once --------------------
  Q_INVOKABLE void selectRoute(const QString& route);
  Q_INVOKABLE QString routeTitle(const QString& route) const;
  Q_INVOKABLE void requestEmailCode(const QString& email, bool registering);
  Q_INVOKABLE void verifyEmailCode(const QString& code);
  Q_INVOKABLE void verifyEmailCodeAndRegister(const QString& code, const QString& firstName,
                                              const QString& lastName, const QString& password);
  Q_INVOKABLE void completeRegistration(const QString& firstName, const QString& lastName,
                                        const QString& password);
  Q_INVOKABLE void signInWithPassword(const QString& email, const QString& password);
  Q_INVOKABLE void retryAccountLoad();
  Q_INVOKABLE void requestSignOut();
  Q_INVOKABLE void requestSessionRefresh();
  // The menu's "İçerikleri yenile": the catalogue load, forced.
  Q_INVOKABLE void reloadCatalogs();
  Q_INVOKABLE void dismissNotice();
  // The account's trial at the current trial-clock reading: the status's raw value ("none",
  // "pending", "active", "expired", "unavailable"), the label text and the whole seconds left.
  Q_INVOKABLE QString trialStatus() const;
  Q_INVOKABLE QString trialCountdownText() const;
  Q_INVOKABLE qint64 trialRemainingSeconds() const;

  // QML property readers.
  QString routeName() const;
  QStringList routeNames() const;
  bool hasSession() const noexcept { return session_.has_value(); }
  QString accountID() const;
  QString accountCodeSuffix() const;
  QString accountPackageTitle() const;
  QString accountMessage() const;
  bool accountCanPlay() const noexcept { return session_ && session_->account.canPlay; }
  bool accountTrial() const noexcept { return session_ && session_->account.trial; }
  QDateTime accountExpiresAt() const;
  QString activeViewerIDText() const;
  bool emailCodePending() const noexcept { return emailChallenge_.has_value(); }
  QString emailMaskedAddress() const;
  QDateTime emailCodeExpiresAt() const;
  QDateTime emailResendAt() const;
  bool emailRegistrationPending() const noexcept { return emailRegistrationToken_.has_value(); }
  QString errorText() const;
  QString noticeText() const;
  bool playing() const noexcept { return playback_.has_value(); }
  QString contactPage() const;

 Q_SIGNALS:
  void routeChanged();
  void sessionChanged();
  void activeViewerIDChanged();
  void showWelcomeChanged();
  void initialLoadingChanged();
  void signingInChanged();
  void emailFlowChanged();
  void needsAccountReloadChanged();
  void errorChanged();
  void noticeChanged();
  void showSearchChanged();
  void showPackagesChanged();
  void playbackChanged();

 private:
  // Setters that notify only on a change.
  void setRoute(AppRoute route);
  void setSession(std::optional<SessionState> session);
  void setActiveViewerID(std::optional<UUID> viewer);
  void setShowWelcome(bool value);
  void setInitialLoading(bool value);
  void setSigningIn(bool value);
  void setEmailChallenge(std::optional<EmailChallenge> challenge);
  void setEmailRegistrationToken(std::optional<std::string> token);
  void setNeedsAccountReload(bool value);
  void setError(std::optional<std::string> text);
  void setPreparingPlayback(bool value);

  // Life-cycle bodies. They hold the store by QPointer and re-check it after each suspension.
  static QCoro::Task<void> runStartup(QPointer<AppStore> self, UUID id, std::stop_token stop);
  static QCoro::Task<void> restoreSession(QPointer<AppStore> self, UUID id, std::stop_token stop);
  static QCoro::Task<void> startupWatchdog(QPointer<AppStore> self, UUID id, std::stop_token stop);
  static QCoro::Task<void> refreshLoop(QPointer<AppStore> self, std::stop_token stop);
  QCoro::Task<void> refreshFailed(std::exception_ptr error, UUID generation);
  void emailStepFailed(const std::exception_ptr& error, const UUID& attempt);
  void startLoading();
  static bool welcomeDue(const SessionState& session);

  // Empties what belongs to one source scope; the browse, details and playback halves add
  // their content here.
  void clearScopedState();
  // The catalogue load and the continue-watching refresh of the life cycle. They belong to the
  // browse half; until it lands there is nothing to load and they end at once.
  static QCoro::Task<void> loadCatalogs(QPointer<AppStore> self, bool force, std::stop_token stop);
  QCoro::Task<void> refreshContinueWatching();
  // Ends the measurement of a playback being prepared; the analytics half fills it in.
  void finishPlaybackAnalytics(std::string_view reason, bool failed);
  void sendEvent(std::string_view name, std::optional<int> epoch) const;
  int consentEpoch() const;

  const std::shared_ptr<VelmoraRepositoryProtocol> repository_;
  const AppStoreEnvironment environment_;
  const ServiceLinks links_;
  const bool fixtureMode_;

  AppRoute route_ = AppRoute::home;
  std::optional<SessionState> session_;
  std::optional<UUID> activeViewerID_;
  UUID viewerRevision_ = UUID::random();
  UUID catalogRevision_ = UUID::random();
  bool initialLoading_ = true;
  bool signingIn_ = false;
  std::optional<EmailChallenge> emailChallenge_;
  std::optional<std::string> emailRegistrationToken_;
  bool needsAccountReload_ = false;
  std::optional<std::string> error_;
  bool showSearch_ = false;
  bool showPackages_ = false;
  bool showWelcome_ = false;
  bool preparingPlayback_ = false;
  std::optional<PlaybackRequest> playback_;
  UUID playbackRevision_ = UUID::random();
  std::optional<std::string> notice_;

  UUID generation_ = UUID::random();
  UUID selection_ = UUID::random();
  UUID inspection_ = UUID::random();

  // Owned tasks. A cancelled handle stays until it is replaced.
  SharedTask<void> refreshTask_;
  SharedTask<void> loadTask_;
  SharedTask<void> startupTask_;
  SharedTask<void> startupTimeout_;
  SharedTask<void> cancelRestoreTask_;

  std::optional<UUID> startupID_;
  bool didStart_ = false;
  bool signingOut_ = false;
  std::optional<std::string> loadedScope_;
};

}  // namespace velmora
