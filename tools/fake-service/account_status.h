#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::fake {

/// A moment far enough ahead that nothing a test does reaches it (2099-01-01 UTC).
QDateTime farFuture();

/// What "GET /me" reports of an account. The defaults describe an account that may play.
struct AccountStatus {
  bool hasAssignedLink = true;
  bool hasActiveSubscription = true;
  QString status = QStringLiteral("active");  ///< "blocked" blocks the account
  /// "activePackage"."title"; no "activePackage" object at all when absent.
  std::optional<QString> packageTitle = QStringLiteral("Aylık Paket");
  /// "activePackage"."endsAt"; left out when invalid.
  QDateTime packageEndsAt = farFuture();
  /// "user"."codeSuffix"; the account's code when absent.
  std::optional<QString> codeSuffix;
  /// The top-level "trialCountdown" value as raw JSON; left out when empty.
  QByteArray trialCountdown;
};

/// The panel grant "GET /me/provider-session" hands out. Without one the service refuses the
/// call with 403, as it does for an account without content.
struct ProviderGrant {
  QString accountID;  ///< empty: the account's own id
  QString sourceVersion = QStringLiteral("v1");
  QString origin;  ///< "providerOrigin"
  QString username;
  QString password;
  QDateTime expiresAt = farFuture();
  QString moviePolicy = QStringLiteral("general-audience-only");
  /// "livePolicy"."revision" (64 lower-case hex digits); no live policy when absent.
  std::optional<QString> liveRevision;
  QStringList excludedLiveIDs;
};

/// The welcome offer of an account. A choice ("POST /me/welcome-offer/choice") moves a pending
/// offer to "dismissed" unless `recordsChoice` is false (the service then still answers
/// "pending").
struct WelcomeOfferState {
  bool eligible = false;
  QString state = QStringLiteral("not_eligible");  ///< pending, dismissed, not_eligible, redeemed
  qint64 movies = 0;
  qint64 live = 0;
  qint64 series = 0;
  bool recordsChoice = true;

  /// An offer the welcome screen is due for.
  static WelcomeOfferState pending();
};

}  // namespace velmora::fake
