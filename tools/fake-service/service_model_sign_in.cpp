// E-mail sign-in ("/auth/email/...") and device pairing ("/auth/device/..."): the calls made
// before there is a session, so without a bearer token.
#include "tools/fake-service/service_model.h"

#include "tools/fake-service/model_json.h"
#include "tools/fake-service/qr_png.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace velmora::fake {

namespace {

using model_json::bodyOf;
using model_json::jsonReply;
using model_json::kLongestPassword;
using model_json::kShortestPassword;
using model_json::text;
using model_json::textMember;
using nlohmann::json;

// The pairing expiry in the reply is a real date: the model's clock counted from here.
const QDateTime kModelEpoch = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
// In seconds of the model's clock, like the other times it is added to.
constexpr qint64 kPairingLifetime = 180;

// Every refusal in this file carries its cause in "reason", including those a test sets through
// refuseNext.
ScriptedReply refusal(int status, const char* reason) {
  return jsonReply(json{{"reason", reason}}, status);
}

// The text member `key`, or nothing when it is absent or not text.
QString newIdentifier() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Built as text so that leading zeros survive: digits(6) may give "004217".
QString digits(int count) {
  QString out;
  for (int i = 0; i < count; ++i) out += QChar(u'0' + QRandomGenerator::system()->bounded(10));
  return out;
}

// Position 4 of the nine is the dash, which gives four letters on each side, as in "ABCD-EFGH".
QString userCode() {
  QString out;
  for (int i = 0; i < 9; ++i) {
    out += i == 4 ? QChar(u'-') : QChar(u'A' + QRandomGenerator::system()->bounded(26));
  }
  return out;
}

// "a***@ornek.com": the first letter of the local part, the domain as it is.
QString masked(const QString& email) {
  // Counts on an "@" being there; emailRequest has checked that before it calls this.
  const qsizetype at = email.indexOf(u'@');
  return email.left(1) + QStringLiteral("***") + email.mid(at);
}

// Letter case is ignored in the whole address, the part before the "@" included.
bool sameAddress(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- Dispatch (the gate's lock held) --------------------------------------------------------

std::optional<ScriptedReply> ServiceModel::answerSignIn(const RecordedRequest& request) {
  using Route = ScriptedReply (ServiceModel::*)(const RecordedRequest&);
  // Paths are matched whole. A new call needs its entry here and a handler of the same signature;
  // the prefix, path and method checks below then apply to it.
  static const std::map<QString, Route> routes = {
      {QStringLiteral("/auth/email/request"), &ServiceModel::emailRequest},
      {QStringLiteral("/auth/email/verify"), &ServiceModel::emailVerify},
      {QStringLiteral("/auth/email/complete-registration"),
       &ServiceModel::emailCompleteRegistration},
      {QStringLiteral("/auth/email/password-login"), &ServiceModel::emailPasswordLogin},
      {QStringLiteral("/auth/device/start"), &ServiceModel::deviceStart},
      {QStringLiteral("/auth/device/token"), &ServiceModel::deviceToken},
      {QStringLiteral("/auth/device/ack"), &ServiceModel::deviceAcknowledge},
      {QStringLiteral("/auth/device/cancel"), &ServiceModel::deviceCancel},
  };
  // Other paths are left to the rest of the model, while an unknown path under these two prefixes
  // is refused here with a 404.
  if (!request.path.startsWith(u"/auth/email/") && !request.path.startsWith(u"/auth/device/")) {
    return std::nullopt;
  }
  const auto route = routes.find(request.path);
  if (route == routes.end()) return refusal(404, "not_found");
  if (request.method != "POST") return refusal(405, "method_not_allowed");
  return (this->*route->second)(request);
}

// The pointer leads into the account table itself, so callers can work on the stored account
// without a copy. Null means that no account has the address.
ServiceModel::Account* ServiceModel::accountWithEmail(const QString& email) {
  for (auto& [id, account] : accounts_) {
    // Accounts without an address are passed over, so an empty one cannot match them.
    if (!account.contact.email.isEmpty() && sameAddress(account.contact.email, email)) {
      return &account;
    }
  }
  return nullptr;
}

// ---- E-mail sign-in -------------------------------------------------------------------------

// {"email", "intent", "installationId", "platform", "deviceName"}: a new six-digit code.
ScriptedReply ServiceModel::emailRequest(const RecordedRequest& request) {
  const json body = bodyOf(request);
  const auto email = textMember(body, "email");
  const auto intent = textMember(body, "intent");
  const auto installation = textMember(body, "installationId");
  if (!email || !email->contains(u'@')) return refusal(400, "invalid_email");
  if (!intent || (*intent != u"login" && *intent != u"register") || !installation) {
    return refusal(400, "invalid_request");
  }
  // The wait applies per address and ends early once the code has been used. With a wait of 60 s,
  // a code sent at 100 blocks new ones up to 159, and 160 is accepted. Earlier challenges stay in
  // the list and remain valid until their own expiry.
  for (const EmailChallengeRecord& earlier : challenges_) {
    if (sameAddress(earlier.email, *email) && !earlier.used && now_ < earlier.resendAt) {
      return refusal(429, "resend_cooldown");
    }
  }
  // Only registration is refused for a known address. A login for an unknown one still gets a
  // code, and emailVerify then turns it into a registration.
  if (*intent == u"register" && accountWithEmail(*email)) return refusal(409, "account_conflict");

  EmailChallengeRecord challenge;
  challenge.id = newIdentifier();
  challenge.secret = uniqueToken();
  challenge.email = *email;
  challenge.code = digits(6);
  challenge.intent = *intent;
  challenge.installationID = *installation;
  challenge.expiresAt = now_ + challengeLifetime_;
  // The wait cannot outlast the code: with a lifetime of 30 and a wait of 60, a new code may be
  // requested after 30 s.
  challenge.resendAt = now_ + std::min(resendAfter_, challengeLifetime_);
  challenges_.push_back(challenge);
  // The reply does not contain the code, so it reaches a test through this listener or through
  // lastEmailChallenge. The listener runs within the request, after the challenge is stored and
  // before the reply is built.
  if (codeListener_) codeListener_(challenge.email, challenge.code);
  // The wait is worked out from the stored time, so the client sees the shortened value where the
  // limit applied.
  return jsonReply({{"delivery", "accepted"},
                    {"challengeId", text(challenge.id)},
                    {"challengeSecret", text(challenge.secret)},
                    {"maskedEmail", text(masked(*email))},
                    {"expiresInSeconds", challengeLifetime_},
                    {"resendAfterSeconds", challenge.resendAt - now_}});
}

// {"challengeId", "challengeSecret", "code", "installationId"}: a session for a known address,
// a registration token for a new one. A challenge is good for one successful verification.
ScriptedReply ServiceModel::emailVerify(const RecordedRequest& request) {
  const json body = bodyOf(request);
  const auto id = textMember(body, "challengeId");
  const auto secret = textMember(body, "challengeSecret");
  const auto code = textMember(body, "code");
  // A missing id or secret matches nothing and ends in the same refusal as a wrong one.
  const auto it = std::find_if(challenges_.begin(), challenges_.end(), [&](const auto& c) {
    return id && secret && c.id == *id && c.secret == *secret;
  });
  // One reason covers all the causes, so the reply does not tell which one it was. The end test
  // has to come first, as the others read the challenge. A wrong code does not use it up, and at
  // the very second of expiry it is already too late.
  if (it == challenges_.end() || it->used || now_ >= it->expiresAt || !code || *code != it->code) {
    return refusal(400, "invalid_or_expired");
  }
  // Set before the two outcomes part, so a registration uses up the challenge just as a sign-in
  // does.
  it->used = true;
  // What counts is whether the account exists now, not the intent of the request: a "register"
  // challenge signs in if the address has gained an account in the meantime.
  if (Account* account = accountWithEmail(it->email)) {
    return ScriptedReply::json(signInReply(*account, openSession(account->id)));
  }
  const QString token = uniqueToken();
  // The token stands for the verified address. Registration takes the address from here and not
  // from its own request.
  registrationTokens_[token] = it->email;
  return jsonReply({{"registrationRequired", true}, {"registrationToken", text(token)}});
}

// {"registrationToken", "firstName", "lastName", "password"?}: the new account, signed in.
ScriptedReply ServiceModel::emailCompleteRegistration(const RecordedRequest& request) {
  const json body = bodyOf(request);
  const auto token = textMember(body, "registrationToken");
  const auto first = textMember(body, "firstName");
  const auto last = textMember(body, "lastName");
  // A missing token is treated like an unknown one.
  const auto registration = token ? registrationTokens_.find(*token) : registrationTokens_.end();
  if (registration == registrationTokens_.end()) return refusal(400, "invalid_or_expired");
  // This refusal and the ones below leave the token in place, so the client can correct its input
  // and try again with it.
  if (!first || !last || first->trimmed().isEmpty() || last->trimmed().isEmpty()) {
    return refusal(400, "invalid_name");
  }
  QString password;
  // Leaving the password out is allowed, but a member that is present must be valid: null or "" is
  // refused and does not count as left out.
  if (body.contains("password")) {
    const auto given = textMember(body, "password");
    if (!given || given->size() < kShortestPassword || given->size() > kLongestPassword) {
      return refusal(400, "invalid_password");
    }
    password = *given;
  }
  // Checked again because the address may have gained an account since the code was verified, for
  // example through a second token.
  if (accountWithEmail(registration->second)) return refusal(409, "account_conflict");

  Account account;
  // Draws again until the id is free, as it becomes the key in the account table.
  do {
    account.id = QStringLiteral("acc_") + digits(12);
  } while (accounts_.contains(account.id));
  account.code = digits(8);
  account.contact.firstName = *first;
  account.contact.lastName = *last;
  account.contact.email = registration->second;
  // True exactly when no password was chosen, which is what lets setAccountPassword accept one
  // later.
  account.contact.canSetPassword = password.isEmpty();
  account.password = password;
  account.status = registrationDefaults_.status;
  account.grant = registrationDefaults_.grant;
  account.welcome = registrationDefaults_.welcome;
  // Only a completed registration uses up the token. The address must have been copied by now,
  // because erasing ends the iterator's life.
  registrationTokens_.erase(registration);
  // The local account has been moved from, so the reply and the session are made from the stored
  // one.
  const Account& added = accounts_.emplace(account.id, std::move(account)).first->second;
  return ScriptedReply::json(signInReply(added, openSession(added.id)));
}

// {"email", "password", "deviceName"}.
ScriptedReply ServiceModel::emailPasswordLogin(const RecordedRequest& request) {
  const json body = bodyOf(request);
  const auto email = textMember(body, "email");
  const auto password = textMember(body, "password");
  Account* account = email ? accountWithEmail(*email) : nullptr;
  // An account without a password cannot sign in this way; without the empty check, a request with
  // "" would match it. Unknown address and wrong password get the same answer.
  if (!account || !password || account->password.isEmpty() || account->password != *password) {
    return refusal(401, "invalid_credentials");
  }
  return ScriptedReply::json(signInReply(*account, openSession(account->id)));
}

// ---- Device pairing -------------------------------------------------------------------------

PairingRecord* ServiceModel::pairingOf(const RecordedRequest& request) {
  // Shared by the token, acknowledge and cancel calls: the id and the secret must both match. The
  // pointer leads to the stored pairing, so the counters and states its callers set are kept.
  const json body = bodyOf(request);
  const auto id = textMember(body, "requestId");
  const auto secret = textMember(body, "deviceSecret");
  const auto it = std::find_if(pairings_.begin(), pairings_.end(), [&](const PairingRecord& p) {
    return id && secret && p.requestID == *id && p.deviceSecret == *secret;
  });
  return it == pairings_.end() ? nullptr : &*it;
}

// {"platform", "deviceName", "installationId"}: a pairing, its code and the QR image of the
// pairing page with that code.
ScriptedReply ServiceModel::deviceStart(const RecordedRequest& request) {
  // The installation id is the one member required here; the others are not read.
  const auto installation = textMember(bodyOf(request), "installationId");
  if (!installation) return refusal(400, "invalid_request");
  PairingRecord pairing;
  pairing.requestID = newIdentifier();
  pairing.deviceSecret = uniqueToken();
  // The code must differ from those of all stored pairings, finished ones too, because
  // approvePairing and denyPairing find a pairing by its code alone.
  do {
    pairing.userCode = userCode();
  } while (std::any_of(pairings_.begin(), pairings_.end(),
                       [&](const PairingRecord& p) { return p.userCode == pairing.userCode; }));
  pairing.installationID = *installation;
  pairing.expiresAt = now_ + kPairingLifetime;
  pairings_.push_back(pairing);

  // The QR image holds this full address, so scanning it saves typing the code. Letters and a dash
  // need no escaping in a query.
  const QString complete = pairingPage_ + QStringLiteral("?code=") + pairing.userCode;
  const QByteArray png = qrCodePNG(complete.toUtf8());
  // The expiry goes out twice: as a span and as a date counted from the epoch above. A pairing
  // started at 320 expires at 500, which is 8 minutes 20 seconds after the epoch.
  return jsonReply(
      {{"requestId", text(pairing.requestID)},
       {"deviceSecret", text(pairing.deviceSecret)},
       {"userCode", text(pairing.userCode)},
       {"verificationUri", text(pairingPage_)},
       {"verificationUriComplete", text(complete)},
       {"qrPngBase64", png.toBase64().toStdString()},
       {"expiresInSeconds", kPairingLifetime},
       {"expiresAt", text(kModelEpoch.addSecs(pairing.expiresAt).toString(Qt::ISODate))},
       {"intervalSeconds", pairingInterval_}});
}

// {"requestId", "deviceSecret"}: the pairing's status; the session once, when approved.
ScriptedReply ServiceModel::deviceToken(const RecordedRequest& request) {
  PairingRecord* pairing = pairingOf(request);
  if (!pairing) return refusal(404, "unknown_pairing");
  // Counts every poll with a valid id and secret, whatever the answer turns out to be.
  ++pairing->polls;
  using State = PairingRecord::State;
  // Cancelling counts only while the pairing is pending; one that was approved first still hands
  // out its session.
  if (pairing->cancellations > 0 && pairing->state == State::pending) {
    return jsonReply({{"status", "cancelled"}});
  }
  switch (pairing->state) {
    case State::denied: return jsonReply({{"status", "denied"}});
    // The session has gone out already, so a repeated poll learns that it is done but gets no
    // second session.
    case State::delivered:
    case State::acknowledged: return jsonReply({{"status", "complete"}});
    case State::approved: {
      // Approval stored just the account's id, so the account is looked up now. If it is gone, the
      // device is told "denied".
      const auto account = accounts_.find(pairing->accountID);
      if (account == accounts_.end()) return jsonReply({{"status", "denied"}});
      // Moved on as the session is opened, so the next poll takes the "complete" branch.
      pairing->state = State::delivered;
      // The sign-in reply is JSON text; parsing it nests the session as an object and not as one
      // long string.
      const json session =
          json::parse(signInReply(account->second, openSession(account->first)).toStdString());
      return jsonReply({{"status", "authorized"}, {"session", session}});
    }
    case State::pending: break;
  }
  // Reached by pending pairings only, so an approved session can still be collected after the
  // expiry. The expiry is worked out on each poll and not stored as a state.
  if (now_ >= pairing->expiresAt) return jsonReply({{"status", "expired"}});
  return jsonReply({{"status", "pending"}});
}

// {"requestId", "deviceSecret"}: "complete" once the session went out.
ScriptedReply ServiceModel::deviceAcknowledge(const RecordedRequest& request) {
  PairingRecord* pairing = pairingOf(request);
  if (!pairing) return refusal(404, "unknown_pairing");
  ++pairing->acknowledgements;
  using State = PairingRecord::State;
  // An acknowledgement before the session went out is counted but changes no state. A repeated one
  // after it gets "complete" again.
  if (pairing->state != State::delivered && pairing->state != State::acknowledged) {
    return jsonReply({{"status", "pending"}});
  }
  pairing->state = State::acknowledged;
  return jsonReply({{"status", "complete"}});
}

// {"requestId", "deviceSecret"}: recorded; a pending pairing can no longer be approved.
ScriptedReply ServiceModel::deviceCancel(const RecordedRequest& request) {
  PairingRecord* pairing = pairingOf(request);
  if (!pairing) return refusal(404, "unknown_pairing");
  // Only the count changes and not the state; deviceToken and approvePairing read the count to
  // treat a pending pairing as cancelled.
  ++pairing->cancellations;
  return jsonReply(json::object());
}

// ---- Test controls --------------------------------------------------------------------------

void ServiceModel::setAccountEmail(const QString& accountID, const QString& email,
                                   const QString& password) {
  const auto lock = lockState();
  if (!accounts_.contains(accountID)) throw std::invalid_argument("unknown account");
  Account& account = accounts_.at(accountID);
  account.contact.email = email;
  // An empty password turns password sign-in off for this account. The canSetPassword flag is not
  // adjusted here.
  account.password = password;
}

std::optional<ServiceAccount> ServiceModel::accountByEmail(const QString& email) const {
  const auto lock = lockState();
  for (const auto& [id, account] : accounts_) {
    if (sameAddress(account.contact.email, email)) return ServiceAccount{id, account.code};
  }
  return std::nullopt;
}

std::optional<EmailChallengeRecord> ServiceModel::lastEmailChallenge(const QString& email) const {
  const auto lock = lockState();
  // Challenges are appended as they are made, so going backwards finds the newest first. Used and
  // expired ones are returned too.
  for (auto it = challenges_.rbegin(); it != challenges_.rend(); ++it) {
    if (sameAddress(it->email, email)) return *it;
  }
  return std::nullopt;
}

void ServiceModel::setEmailChallengeTimes(qint64 expiresIn, qint64 resendAfter) {
  const auto lock = lockState();
  // Applies to codes requested from now on; existing challenges keep the times they were given.
  challengeLifetime_ = expiresIn;
  resendAfter_ = resendAfter;
}

void ServiceModel::setRegistrationDefaults(RegistrationDefaults defaults) {
  const auto lock = lockState();
  registrationDefaults_ = std::move(defaults);
}

void ServiceModel::setCodeListener(
    std::function<void(const QString& email, const QString& code)> listener) {
  const auto lock = lockState();
  // An empty function switches the notification off.
  codeListener_ = std::move(listener);
}

void ServiceModel::refuseNext(const QString& path, int status, const QString& reason, int count) {
  // Every sign-in route takes only POST, so the method is fixed and the caller names just the
  // path.
  failNext("POST", path, refusal(status, reason.toUtf8().constData()), count);
}

void ServiceModel::setPairingPage(const QString& address) {
  const auto lock = lockState();
  pairingPage_ = address;
}

void ServiceModel::setPairingInterval(int seconds) {
  const auto lock = lockState();
  // The interval is only reported to the device; deviceToken does not refuse polls that come
  // faster.
  pairingInterval_ = seconds;
}

QList<PairingRecord> ServiceModel::pairings() const {
  const auto lock = lockState();
  // Copies of the records, so counters and states are those of this moment and a later look needs
  // a new call.
  return QList<PairingRecord>(pairings_.begin(), pairings_.end());
}

std::optional<PairingRecord> ServiceModel::pairing(const QString& code) const {
  const auto lock = lockState();
  for (const PairingRecord& p : pairings_) {
    // The code has to match exactly, with its dash and in capitals.
    if (p.userCode == code) return p;
  }
  return std::nullopt;
}

bool ServiceModel::approvePairing(const QString& code, const QString& accountID) {
  const auto lock = lockState();
  // Checked before the code is looked up, so an unknown account throws even when no pairing has
  // the code.
  if (!accounts_.contains(accountID)) throw std::invalid_argument("unknown account");
  for (PairingRecord& p : pairings_) {
    if (p.userCode != code) continue;
    // A pairing can be approved once, and not after a cancel or from the second of its expiry on.
    if (p.state != PairingRecord::State::pending || p.cancellations > 0 || now_ >= p.expiresAt) {
      return false;
    }
    // No session is opened here; that happens when the device polls next.
    p.state = PairingRecord::State::approved;
    p.accountID = accountID;
    return true;
  }
  return false;
}

bool ServiceModel::denyPairing(const QString& code) {
  const auto lock = lockState();
  for (PairingRecord& p : pairings_) {
    if (p.userCode != code) continue;
    // Only the state decides: an approved pairing cannot be denied any more, while a cancelled or
    // expired one that is still pending can.
    if (p.state != PairingRecord::State::pending) return false;
    p.state = PairingRecord::State::denied;
    return true;
  }
  return false;
}

}  // namespace velmora::fake
