// The billing calls under "/me/billing/stripe/": the package list (with the open checkout),
// opening a checkout (idempotent by its key), following and abandoning it, the membership
// summary and customer-portal sessions.
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <QRandomGenerator>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace velmora::fake {

namespace {

using model_json::bodyOf;
using model_json::errorReply;
using model_json::jsonReply;
using model_json::parsed;
using model_json::text;
using model_json::textMember;
using nlohmann::json;

constexpr QStringView kBilling = u"/me/billing/stripe/";
constexpr QStringView kCheckouts = u"/me/billing/stripe/checkouts/";

// 32 random bytes, base64url without padding: 43 characters.
QString capabilityToken() {
  QByteArray bytes(32, Qt::Uninitialized);
  for (char& byte : bytes) byte = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(
      bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A plan of the list by its slug; null when none.
json planNamed(const json& plans, const QString& slug) {
  if (!plans.is_array()) return nullptr;
  for (const json& plan : plans) {
    if (plan.is_object() && plan.contains("slug") && plan["slug"] == text(slug)) return plan;
  }
  return nullptr;
}

std::optional<qint64> integerMember(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_number_integer()) {
    return std::nullopt;
  }
  return object[key].get<qint64>();
}

// The reply that opened (or, for a repeated key, reopens) a checkout; the embed page is on the
// service's own API host.
ScriptedReply checkoutReply(const BillingCheckoutRecord& checkout, const QString& apiHost) {
  return jsonReply({{"checkoutId", text(checkout.id)},
                    {"embedUrl", text("https://" + apiHost + "/me/billing/stripe/embed/" +
                                      checkout.embedToken)}});
}

}  // namespace

std::optional<ScriptedReply> ServiceModel::answerBilling(const Call& call) {
  const QString& path = call.request.path;
  if (!path.startsWith(kBilling)) return std::nullopt;
  const QByteArray& method = call.request.method;
  const auto route = [&](QByteArrayView wanted, auto&& handler) -> ScriptedReply {
    if (method != wanted) return errorReply(405, "method_not_allowed");
    return handler();
  };
  if (path == u"/me/billing/stripe/plans") {
    return route("GET", [&] { return billingPlans(call); });
  }
  if (path == u"/me/billing/stripe/checkout") {
    return route("POST", [&] { return startCheckout(call); });
  }
  if (path == u"/me/billing/stripe/management") {
    if (method == "GET") return membershipReply(call);
    return route("POST", [&] { return openPortalSession(call); });
  }
  if (path.startsWith(kCheckouts)) {
    // "<id>" or "<id>/abandon"; ids are matched as sent, in lower case.
    const QStringList rest = path.sliced(kCheckouts.size()).split(u'/');
    for (BillingCheckoutRecord& checkout : call.account.checkouts) {
      if (checkout.id != rest[0]) continue;
      if (rest.size() == 1) return route("GET", [&] { return checkoutStatus(call, checkout); });
      if (rest.size() == 2 && rest[1] == u"abandon") {
        return route("POST", [&] { return abandonCheckout(call, checkout); });
      }
    }
    return errorReply(404, "checkout_not_found");
  }
  return errorReply(404, "not_found");
}

// "GET /me/billing/stripe/plans": {"items": [...]}, with "pendingCheckout" while a checkout
// of the account is still open.
ScriptedReply ServiceModel::billingPlans(const Call& call) {
  json reply = {{"items", parsed(billingPlans_)}};
  const auto& checkouts = call.account.checkouts;
  const auto open = std::find_if(checkouts.rbegin(), checkouts.rend(),
                                 [](const BillingCheckoutRecord& c) { return isOpenCheckoutStatus(c.status); });
  if (open != checkouts.rend()) {
    json pending = {{"checkoutId", text(open->id)},
                    {"packageSlug", text(open->packageSlug)},
                    {"status", text(open->status)}};
    if (open->firstChargeMinor) pending["firstChargeMinor"] = *open->firstChargeMinor;
    reply["pendingCheckout"] = pending;
  }
  return jsonReply(reply);
}

// "POST /me/billing/stripe/checkout" {"packageSlug", "expectedFirstChargeMinor"?} with an
// "Idempotency-Key": a key seen before answers with its own checkout; an unknown package is
// 422; another open checkout is 409 "checkout_conflict"; an expected first charge that is not
// the plan's is 409 "price_changed".
ScriptedReply ServiceModel::startCheckout(const Call& call) {
  const auto key = call.request.header("Idempotency-Key");
  if (!key || QUuid::fromString(QString::fromLatin1(*key)).isNull()) {
    return errorReply(400, "idempotency_key_required");
  }
  const QString keyText = QString::fromLatin1(*key);
  Account& account = call.account;
  for (const BillingCheckoutRecord& checkout : account.checkouts) {
    if (checkout.idempotencyKey == keyText) return checkoutReply(checkout, billingAPIHost_);
  }
  const json body = bodyOf(call.request);
  const auto slug = textMember(body, "packageSlug");
  if (!slug) return errorReply(400, "invalid_request");
  if (body.contains("expectedFirstChargeMinor") &&
      !body["expectedFirstChargeMinor"].is_number_integer()) {
    return errorReply(400, "invalid_request");
  }
  const json plan = planNamed(parsed(billingPlans_), *slug);
  if (plan.is_null()) return errorReply(422, "plan_unavailable");
  for (const BillingCheckoutRecord& checkout : account.checkouts) {
    if (!isOpenCheckoutStatus(checkout.status)) continue;
    return jsonReply({{"error", "checkout_conflict"},
                      {"checkoutId", text(checkout.id)},
                      {"packageSlug", text(checkout.packageSlug)}},
                     409);
  }
  const auto firstCharge = integerMember(plan, "firstChargeMinor")
                               ? integerMember(plan, "firstChargeMinor")
                               : integerMember(plan, "amountMinor");
  const auto expected = integerMember(body, "expectedFirstChargeMinor");
  if (expected && expected != firstCharge) return errorReply(409, "price_changed");

  BillingCheckoutRecord checkout;
  checkout.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  checkout.packageSlug = *slug;
  checkout.firstChargeMinor = firstCharge;
  checkout.expectedFirstChargeMinor = expected;
  checkout.idempotencyKey = keyText;
  checkout.embedToken = capabilityToken();
  account.checkouts.append(checkout);
  return checkoutReply(checkout, billingAPIHost_);
}

// "GET /me/billing/stripe/checkouts/<id>": {"status", "activationState"?}.
ScriptedReply ServiceModel::checkoutStatus(const Call&, BillingCheckoutRecord& checkout) {
  json reply = {{"status", text(checkout.status)}};
  if (checkout.activationState) reply["activationState"] = text(*checkout.activationState);
  return jsonReply(reply);
}

// "POST /me/billing/stripe/checkouts/<id>/abandon": an open checkout expires; a final one
// keeps its status. Either way the reply is the status after the call.
ScriptedReply ServiceModel::abandonCheckout(const Call& call, BillingCheckoutRecord& checkout) {
  if (isOpenCheckoutStatus(checkout.status)) {
    checkout.status = QStringLiteral("expired");
    checkout.activationState.reset();
  }
  return checkoutStatus(call, checkout);
}

// "GET /me/billing/stripe/management": {"hasCustomer", "subscriptions"}.
ScriptedReply ServiceModel::membershipReply(const Call& call) {
  const MembershipRecord& membership = call.account.membership;
  return jsonReply({{"hasCustomer", membership.hasCustomer},
                    {"subscriptions", parsed(membership.subscriptions)}});
}

// "POST /me/billing/stripe/management": {"url"} of a fresh customer-portal session; only for
// an account with a customer record (else 409).
ScriptedReply ServiceModel::openPortalSession(const Call& call) {
  if (!call.account.membership.hasCustomer) return errorReply(409, "no_customer");
  const QString url = "https://" + portalHost_ + "/p/session/" + capabilityToken();
  call.account.portalSessions.append(url);
  return jsonReply({{"url", text(url)}});
}

// ---- Test controls ----------------------------------------------------------------------------

void ServiceModel::setBillingPlans(const QByteArray& items) {
  if (!parsed(items).is_array()) throw std::invalid_argument("a JSON array is expected");
  const auto lock = lockState();
  billingPlans_ = items;
}

void ServiceModel::setBillingHosts(const QString& apiHost, const QString& portalHost) {
  const auto lock = lockState();
  billingAPIHost_ = apiHost;
  portalHost_ = portalHost;
}

QList<BillingCheckoutRecord> ServiceModel::checkouts(const QString& accountID) const {
  const auto lock = lockState();
  return knownAccount(accountID).checkouts;
}

bool ServiceModel::setCheckoutStatus(const QString& accountID, const QString& checkoutID,
                                     const QString& status,
                                     std::optional<QString> activationState) {
  const auto lock = lockState();
  for (BillingCheckoutRecord& checkout : knownAccount(accountID).checkouts) {
    if (checkout.id != checkoutID.toLower()) continue;
    checkout.status = status;
    checkout.activationState = std::move(activationState);
    return true;
  }
  return false;
}

void ServiceModel::setMembership(const QString& accountID, MembershipRecord membership) {
  if (!parsed(membership.subscriptions).is_array()) {
    throw std::invalid_argument("a JSON array is expected");
  }
  const auto lock = lockState();
  knownAccount(accountID).membership = std::move(membership);
}

QStringList ServiceModel::portalSessions(const QString& accountID) const {
  const auto lock = lockState();
  return knownAccount(accountID).portalSessions;
}

}  // namespace velmora::fake
