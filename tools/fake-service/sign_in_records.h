#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velmora::fake {

/// A one-time code the model "sent" by e-mail. Tests read the code here, as the person would
/// read the message: it is never written to a log.
struct EmailChallengeRecord {
  QString id;
  QString secret;
  QString email;
  QString code;    ///< six ASCII digits
  QString intent;  ///< "login" or "register"
  QString installationID;
  qint64 expiresAt = 0;  ///< on the model's clock
  qint64 resendAt = 0;
  bool used = false;
};

/// One device pairing as the service keeps it.
struct PairingRecord {
  enum class State { pending, approved, denied, delivered, acknowledged };

  QString requestID;
  QString deviceSecret;
  QString userCode;  ///< "ABCD-EFGH"
  QString installationID;
  State state = State::pending;
  QString accountID;     ///< the account that approved it
  qint64 expiresAt = 0;  ///< on the model's clock
  int polls = 0;         ///< "auth/device/token" requests
  int acknowledgements = 0;
  int cancellations = 0;  ///< "auth/device/cancel" requests
};

/// A viewer profile of an account; the id in upper case.
struct ViewerProfileRecord {
  QString id;
  QString name;

  friend bool operator==(const ViewerProfileRecord&, const ViewerProfileRecord&) = default;
};

/// The contact data and profiles "GET /me/account-details" reports.
struct AccountContact {
  QString firstName;
  QString lastName;
  QString email;
  QString phone;
  QList<ViewerProfileRecord> profiles;
  std::optional<bool> canSetPassword;  ///< left out of the reply when absent
};

}  // namespace velmora::fake
