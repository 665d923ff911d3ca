#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora::fake {

/// One checkout the service opened for an account.
struct BillingCheckoutRecord {
  QString id;  ///< lower-case UUID text
  QString packageSlug;
  /// The first payment it was opened for: the plan's "firstChargeMinor", else its amount.
  std::optional<qint64> firstChargeMinor;
  /// The "expectedFirstChargeMinor" of the request, when it carried one.
  std::optional<qint64> expectedFirstChargeMinor;
  QString idempotencyKey;  ///< as received
  QString embedToken;      ///< the capability in the embed address
  QString status = QStringLiteral("awaiting_payment");
  /// "activationState" of the status reply; left out when absent.
  std::optional<QString> activationState;
};

/// Whether a checkout of this status may still be paid or abandoned.
inline bool isOpenCheckoutStatus(const QString& status) {
  return status != u"active" && status != u"expired" && status != u"failed";
}

/// What "GET /me/billing/stripe/management" reports of an account.
struct MembershipRecord {
  bool hasCustomer = false;
  QByteArray subscriptions = "[]";  ///< a JSON array text, served as given
};

}  // namespace velmora::fake
