#pragma once

#include "tools/fake-service/account_status.h"
#include "tools/fake-service/billing_records.h"
#include "tools/fake-service/fake_http_server.h"
#include "tools/fake-service/scripted_reply.h"
#include "tools/fake-service/sign_in_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::fake {

/// What a test may fix about an account it adds; anything left empty is generated.
struct NewAccount {
  QString id;    ///< "user.id" of the sign-in reply
  QString code;  ///< the account's code, "user.codeSuffix" of the sign-in reply ("ABCD1234")
};

/// An account of the model as tests name it.
struct ServiceAccount {
  QString id;
  QString code;
};

/// The two tokens of one signed-in session.
struct SessionTokens {
  QString accessToken;
  QString refreshToken;

  friend bool operator==(const SessionTokens&, const SessionTokens&) = default;
};

/// A stateful model of the service API: accounts, their sessions (access tokens that expire on
/// a clock the test moves, refresh tokens that rotate on every refresh) and the calls that act
/// for an account. Installed on the API server as a responder, it answers "/auth/refresh" and
/// every "/me" path; later calls are added as handlers of this class, with their data on the
/// account.
///
/// Every public operation is safe from any thread: responders run on the server thread, tests
/// call from their own. The server still records every request (`FakeHttpServer::requestsTo`).
class ServiceModel {
 public:
  ServiceModel();
  /// Afterwards the installed responders answer 503.
  ~ServiceModel();
  ServiceModel(const ServiceModel&) = delete;
  ServiceModel& operator=(const ServiceModel&) = delete;

  /// Adds the model's responder to `server`. Routes the test adds later come before it (the
  /// server prefers its newest routes); queued replies of the server come before everything.
  void install(FakeHttpServer& server);

  // ---- Accounts -------------------------------------------------------------------------------
  /// Throws std::invalid_argument when `account.id` is already taken.
  ServiceAccount addAccount(NewAccount account = {});
  /// The account and all its sessions are gone: its tokens are refused from now on.
  void removeAccount(const QString& accountID);
  bool hasAccount(const QString& accountID) const;

  // ---- Sessions -------------------------------------------------------------------------------
  /// A new session of the account, as a sign-in would make it (random URL-safe tokens; the
  /// access token lives `accessTokenLifetime()` from `now()`). Throws std::invalid_argument
  /// for an unknown account.
  SessionTokens issueSession(const QString& accountID);
  /// The account's live sessions with their current tokens, oldest first.
  QList<SessionTokens> sessions(const QString& accountID) const;
  /// Ends every session of the account: its access and refresh tokens are refused.
  void revokeSessions(const QString& accountID);
  /// Known, of a live session and not expired.
  bool isAccessTokenValid(const QString& accessToken) const;
  /// The current refresh token of a live session (not rotated away, not revoked).
  bool isRefreshTokenValid(const QString& refreshToken) const;

  // ---- Account status, welcome offer, provider session (unknown account: invalid_argument) ---
  /// What "GET /me" reports.
  void setAccountStatus(const QString& accountID, AccountStatus status);
  AccountStatus accountStatus(const QString& accountID) const;
  /// What "GET /me/provider-session" hands out; none (the default): 403.
  void setProviderGrant(const QString& accountID, std::optional<ProviderGrant> grant);
  std::optional<ProviderGrant> providerGrant(const QString& accountID) const;
  void setWelcomeOffer(const QString& accountID, WelcomeOfferState offer);
  WelcomeOfferState welcomeOffer(const QString& accountID) const;
  /// The answers "POST /me/welcome-offer/choice" recorded, in order ("monthly", "trial").
  QStringList welcomeChoices(const QString& accountID) const;

  // ---- E-mail sign-in (addresses compare without letter case) --------------------------------
  /// The address (and password, empty: none) an account signs in with.
  void setAccountEmail(const QString& accountID, const QString& email,
                       const QString& password = {});
  std::optional<ServiceAccount> accountByEmail(const QString& email) const;
  /// The newest challenge sent to `email`.
  std::optional<EmailChallengeRecord> lastEmailChallenge(const QString& email) const;
  /// "expiresInSeconds" and "resendAfterSeconds" of challenges sent from now on (600 and 60).
  void setEmailChallengeTimes(qint64 expiresIn, qint64 resendAfter);
  /// What an account made by registration starts with: by default an account that may play,
  /// without a panel grant or a welcome offer.
  struct RegistrationDefaults {
    AccountStatus status;
    std::optional<ProviderGrant> grant;
    WelcomeOfferState welcome;
  };
  void setRegistrationDefaults(RegistrationDefaults defaults);
  /// Hears the address and the code of every code sent, on the server's thread (the demo run
  /// prints them, as no mail leaves the machine).
  void setCodeListener(std::function<void(const QString& email, const QString& code)> listener);
  /// The next `count` POSTs to `path` are refused with `status` and {"reason": reason}.
  void refuseNext(const QString& path, int status, const QString& reason, int count = 1);

  // ---- Device pairing -------------------------------------------------------------------------
  /// The pairing page the start reply names and the QR image encodes (with "?code=").
  void setPairingPage(const QString& address);
  /// "intervalSeconds" of pairings started from now on (default 5).
  void setPairingInterval(int seconds);
  QList<PairingRecord> pairings() const;
  std::optional<PairingRecord> pairing(const QString& userCode) const;
  /// The person confirms (or refuses) the code on the pairing page. False for an unknown code
  /// or a pairing that is no longer pending.
  bool approvePairing(const QString& userCode, const QString& accountID);
  bool denyPairing(const QString& userCode);

  // ---- Account details and viewer profiles (unknown account: invalid_argument) ---------------
  void setAccountContact(const QString& accountID, AccountContact contact);
  AccountContact accountContact(const QString& accountID) const;
  /// The password set by registration or "POST /me/account-password" (empty: none).
  QString accountPassword(const QString& accountID) const;

  // ---- Personal library, positions and metrics (viewer: empty for the account's own) --------
  /// Replaces the library's "favorites" and "watched" arrays (JSON array texts, served as
  /// given, malformed entries included).
  void setLibrary(const QString& accountID, const QString& viewer, const QByteArray& favorites,
                  const QByteArray& watched = "[]");
  /// The arrays as JSON texts; writes ("PUT"/"DELETE" ".../favorites", "PUT" ".../watched")
  /// keep one entry per kind, series and id.
  QByteArray favorites(const QString& accountID, const QString& viewer = {});
  QByteArray watchedMarks(const QString& accountID, const QString& viewer = {});
  /// The "ref" objects of the favourite deletions received, in order.
  QList<QByteArray> favoriteDeletions(const QString& accountID, const QString& viewer = {});
  /// Raised by every accepted write and by setLibrary().
  qint64 libraryRevision(const QString& accountID, const QString& viewer = {});
  /// The positions ".../progress" serves (a JSON array text), under the grant's source version
  /// unless `sourceVersion` names another.
  void setRemotePositions(const QString& accountID, const QString& viewer, const QByteArray& items,
                          std::optional<QString> sourceVersion = std::nullopt);
  /// A whole reply body of the position read, served instead of the model's (none: the model's).
  void setPositionsReply(const QString& accountID, const QString& viewer,
                         std::optional<QByteArray> reply);
  /// The positions held (uploads keep the newest "recordedAt" per item), as a JSON array text.
  QByteArray remotePositions(const QString& accountID, const QString& viewer = {});
  /// The bodies of the accepted position uploads, in order.
  QList<QByteArray> positionUploads(const QString& accountID, const QString& viewer = {});
  /// The bodies of "POST /me/playback-metrics", in order.
  QList<QByteArray> receivedMetrics(const QString& accountID);

  // ---- Billing ("/me/billing/stripe/..."; unknown account: invalid_argument) ------------------
  /// The "items" of the package list, a JSON array text served as given (default: none).
  void setBillingPlans(const QByteArray& items);
  /// The hosts of the addresses the model hands out: the embed pages on the API host (default
  /// "127.0.0.1"), the customer-portal sessions on the portal host (default
  /// "billing.stripe.com").
  void setBillingHosts(const QString& apiHost, const QString& portalHost);
  /// The account's checkouts, oldest first.
  QList<BillingCheckoutRecord> checkouts(const QString& accountID) const;
  /// What the status call of a checkout reports from now on. False for an unknown checkout.
  bool setCheckoutStatus(const QString& accountID, const QString& checkoutID, const QString& status,
                         std::optional<QString> activationState = std::nullopt);
  void setMembership(const QString& accountID, MembershipRecord membership);
  /// Portal sessions handed out to the account, in order (their addresses).
  QStringList portalSessions(const QString& accountID) const;

  // ---- Clock (seconds; starts at 0 and moves only when the test says) ------------------------
  qint64 now() const;
  void advance(qint64 seconds);
  /// Lifetime of the access tokens issued from now on (default 3600 seconds).
  void setAccessTokenLifetime(qint64 seconds);
  qint64 accessTokenLifetime() const;
  /// Every access token issued so far is expired from now on; later ones are not.
  void expireAccessTokens();
  void expireAccessToken(const QString& accessToken);

  // ---- Records --------------------------------------------------------------------------------
  /// "POST /auth/refresh" requests that reached the model, scripted failures and refusals
  /// included.
  int refreshCount() const;
  /// Successful refreshes (each one rotated a session's tokens).
  int rotationCount() const;

  // ---- Scripting ------------------------------------------------------------------------------
  /// The next `count` requests of `method` (empty: any) to exactly `path` get `status` with a
  /// small JSON error body, before and instead of the model's own answer. Failures for the
  /// same request are served in the order they were scripted. Any path works, also one the
  /// model does not serve.
  void failNext(QByteArray method, QString path, int status, int count = 1);
  /// The same with a reply of the test's own (a dropped connection, a held reply...).
  void failNext(QByteArray method, QString path, ScriptedReply reply, int count = 1);
  void clearFailures();
  /// The model's replies to `method` `path` (scripted failures included, unless they carry a
  /// delay of their own) wait `delay` after the request before they are sent; zero removes
  /// it. The model's state changes when the request arrives, not when the reply leaves: a
  /// delayed "/auth/refresh" has already rotated the tokens while a second caller waits.
  void setReplyDelay(QByteArray method, QString path, std::chrono::milliseconds delay);

 private:
  struct Gate;

  /// One viewer's library; entries are compact JSON texts.
  struct Library {
    QList<QByteArray> favorites;
    QList<QByteArray> watched;
    QList<QByteArray> deletions;
    std::map<QString, QByteArray> positions;  ///< by "<kind>:<seriesId>:<id>"
    std::optional<QString> positionsSourceVersion;
    std::optional<QByteArray> positionsReply;
    QList<QByteArray> uploads;
    qint64 revision = 0;
  };
  /// Everything the service keeps about an account; later calls add their data here.
  struct Account {
    QString id;
    QString code;
    // Account status, welcome offer and provider session.
    AccountStatus status;
    std::optional<ProviderGrant> grant;
    WelcomeOfferState welcome;
    QStringList welcomeChoices;
    // Sign-in and account details.
    AccountContact contact;
    QString password;
    // Personal library by viewer ("" for the account's own) and playback metrics.
    std::map<QString, Library> libraries;
    QList<QByteArray> metrics;
    // Billing.
    QList<BillingCheckoutRecord> checkouts;
    MembershipRecord membership;
    QStringList portalSessions;
  };
  struct Session {
    QString accountID;
    QString accessToken;
    qint64 accessExpiresAt = 0;  ///< expired once `now_` reaches it
    QString refreshToken;
  };
  struct Failure {
    QByteArray method;
    QString path;
    ScriptedReply reply;
    int remaining = 0;
  };
  /// An authenticated call: the request and the account its bearer token belongs to.
  struct Call {
    const RecordedRequest& request;
    Account& account;
  };
  using Handler = ScriptedReply (ServiceModel::*)(const Call&);

  /// The gate's lock, for the operations defined in the model's other files.
  std::unique_lock<std::mutex> lockState() const;

  // All below run with the gate's lock held.
  ScriptedReply answer(const RecordedRequest& request);
  ScriptedReply answerUnshaped(const RecordedRequest& request);
  std::optional<ScriptedReply> takeFailure(const RecordedRequest& request);
  bool hasFailureFor(const RecordedRequest& request) const;
  ScriptedReply authorized(const RecordedRequest& request);
  SessionTokens openSession(const QString& accountID);
  Session* sessionByAccessToken(const QString& token);
  Session* sessionByRefreshToken(const QString& token);
  void dropSessionsOf(const QString& accountID);
  QString uniqueToken() const;
  QByteArray signInReply(const Account& account, const SessionTokens& tokens) const;

  // Calls of the service.
  ScriptedReply refresh(const RecordedRequest& request);
  ScriptedReply ping(const Call& call);
  // E-mail sign-in, pairing and account details (service_model_sign_in.cpp and
  // service_model_details.cpp).
  std::optional<ScriptedReply> answerSignIn(const RecordedRequest& request);
  ScriptedReply emailRequest(const RecordedRequest& request);
  ScriptedReply emailVerify(const RecordedRequest& request);
  ScriptedReply emailCompleteRegistration(const RecordedRequest& request);
  ScriptedReply emailPasswordLogin(const RecordedRequest& request);
  ScriptedReply deviceStart(const RecordedRequest& request);
  ScriptedReply deviceToken(const RecordedRequest& request);
  ScriptedReply deviceAcknowledge(const RecordedRequest& request);
  ScriptedReply deviceCancel(const RecordedRequest& request);
  PairingRecord* pairingOf(const RecordedRequest& request);
  Account* accountWithEmail(const QString& email);
  ScriptedReply accountDetailsReply(const Call& call);
  ScriptedReply updateAccountDetails(const Call& call);
  ScriptedReply setAccountPassword(const Call& call);
  ScriptedReply saveViewerProfile(const Call& call);
  ScriptedReply me(const Call& call);
  ScriptedReply welcomeOfferReply(const Call& call);
  ScriptedReply welcomeChoice(const Call& call);
  ScriptedReply providerSession(const Call& call);
  // Personal library and metrics (service_model_library.cpp).
  std::optional<ScriptedReply> answerLibrary(const Call& call);
  ScriptedReply playbackMetric(const Call& call);
  // Billing (service_model_billing.cpp).
  std::optional<ScriptedReply> answerBilling(const Call& call);
  ScriptedReply billingPlans(const Call& call);
  ScriptedReply startCheckout(const Call& call);
  ScriptedReply checkoutStatus(const Call& call, BillingCheckoutRecord& checkout);
  ScriptedReply abandonCheckout(const Call& call, BillingCheckoutRecord& checkout);
  ScriptedReply membershipReply(const Call& call);
  ScriptedReply openPortalSession(const Call& call);
  // The hosted checkout page and the return page (service_model_checkout_page.cpp).
  std::optional<ScriptedReply> answerCheckoutPage(const RecordedRequest& request);
  std::optional<ScriptedReply> answerPortalPage(const RecordedRequest& request);
  QString portalSubscriptionsHTML(const MembershipRecord& membership) const;
  BillingCheckoutRecord* checkoutByEmbedToken(QStringView token);
  // A paid checkout's package becomes the account's: its package, and a subscription to it.
  void activatePaidPackage(const BillingCheckoutRecord& checkout);
  Library& libraryOf(const QString& accountID, const QString& viewer);
  Account& knownAccount(const QString& accountID);
  const Account& knownAccount(const QString& accountID) const;

  std::shared_ptr<Gate> gate_;
  std::vector<EmailChallengeRecord> challenges_;
  std::map<QString, QString> registrationTokens_;  ///< token -> address
  qint64 challengeLifetime_ = 600;
  qint64 resendAfter_ = 60;
  RegistrationDefaults registrationDefaults_;
  std::function<void(const QString&, const QString&)> codeListener_;
  std::vector<PairingRecord> pairings_;
  QString pairingPage_ = QStringLiteral("https://velmora.tv/cihaz");
  int pairingInterval_ = 5;
  std::map<QString, Account> accounts_;
  std::vector<Session> sessions_;
  std::deque<Failure> failures_;
  std::map<std::pair<QByteArray, QString>, std::chrono::milliseconds> delays_;
  qint64 now_ = 0;
  QByteArray billingPlans_ = "[]";
  QString billingAPIHost_ = QStringLiteral("127.0.0.1");
  QString portalHost_ = QStringLiteral("billing.stripe.com");
  qint64 accessTokenLifetime_ = 3600;
  int refreshCount_ = 0;
  int rotationCount_ = 0;
};

}  // namespace velmora::fake
