// The hosted checkout page a checkout's embed address opens, and the service's return page.
// The payment browser opens them without the account's token: the embed token in the address
// is the capability. Pressing "Öde" pays the checkout (it turns active, and its package becomes
// the account's) and sends the browser to the return page.
#include "tools/fake-service/billing_pages.h"
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmora::fake {

namespace {

using nlohmann::json;
using billing_pages::amountText;
using billing_pages::escaped;
using billing_pages::htmlPage;
using billing_pages::planWithSlug;

constexpr QStringView kEmbed = u"/me/billing/stripe/embed/";
constexpr QStringView kReturn = u"/me/billing/stripe/return";

}  // namespace

// Takes a checkout stored in one of the accounts and finds its owner by searching for the
// checkout's id. When the plan list no longer has the slug, it returns without touching the
// account, though the caller has already marked the checkout active.
void ServiceModel::activatePaidPackage(const BillingCheckoutRecord& checkout) {
  const json plan = planWithSlug(billingPlans_, checkout.packageSlug);
  if (!plan.is_object()) return;
  for (auto& [id, account] : accounts_) {
    const bool owner = std::any_of(account.checkouts.begin(), account.checkouts.end(),
                                   [&](const BillingCheckoutRecord& c) { return c.id == checkout.id; });
    if (!owner) continue;
    // The period runs from the moment of payment, not from the end of an earlier package; a plan
    // without "billingDays" gets 30 days.
    const QDateTime endsAt =
        QDateTime::currentDateTimeUtc().addDays(plan.value("billingDays", 30));
    account.status.packageTitle = QString::fromStdString(plan.value("title", ""));
    account.status.packageEndsAt = endsAt;
    account.status.hasActiveSubscription = true;
    // Here "endsAt" is in whole seconds since the epoch, unlike the ISO text in "/me". The next
    // amount is the plan's regular "amountMinor", even if the first charge was different.
    const json subscription = {{"slug", model_json::text(checkout.packageSlug)},
                               {"renews", true},
                               {"endsAt", endsAt.toSecsSinceEpoch()},
                               {"nextAmount", plan.value("amountMinor", 0)},
                               {"currency", plan.value("currency", "TRY")}};
    // Overwrites the whole membership, so earlier subscriptions are dropped. The single entry is
    // wrapped in an array, the shape setMembership also demands, and the customer flag lets
    // openPortalSession succeed.
    account.membership = {true, QByteArray::fromStdString(json::array({subscription}).dump())};
    return;
  }
}

// The result points into the account's own list, so changes through it are kept; it must not be
// used after that list changes. An empty token matches nothing, so the bare embed path finds no
// checkout.
BillingCheckoutRecord* ServiceModel::checkoutByEmbedToken(QStringView token) {
  if (token.isEmpty()) return nullptr;
  for (auto& [id, account] : accounts_) {
    for (BillingCheckoutRecord& checkout : account.checkouts) {
      if (checkout.embedToken == token) return &checkout;
    }
  }
  return nullptr;
}

std::optional<ScriptedReply> ServiceModel::answerCheckoutPage(const RecordedRequest& request) {
  const QString& path = request.path;
  const QByteArray& method = request.method;
  if (path == kReturn) {
    if (method != "GET") return model_json::errorReply(405, "method_not_allowed");
    return htmlPage(QStringLiteral("Ödeme"),
                    QStringLiteral("<h1>Ödeme alındı</h1><p>Uygulamaya dönebilirsin.</p>"));
  }
  // Nullopt tells the caller that the path is not one of these pages, as opposed to an error
  // reply.
  if (!path.startsWith(kEmbed)) return std::nullopt;
  // Everything after the prefix counts as the token, so "abc/x" is looked up whole and does not
  // match "abc".
  BillingCheckoutRecord* checkout = checkoutByEmbedToken(QStringView(path).sliced(kEmbed.size()));
  if (!checkout) {
    return htmlPage(QStringLiteral("Ödeme"),
                    QStringLiteral("<h1>Ödeme oturumu bulunamadı</h1>"), 404);
  }
  const bool open = isOpenCheckoutStatus(checkout->status);
  if (method == "POST") {
    // Stops a repeated payment from activating the package again and moving its end date.
    if (!open) {
      return htmlPage(QStringLiteral("Ödeme"),
                      QStringLiteral("<h1>Bu ödeme artık açık değil</h1>"), 409);
    }
    checkout->status = QStringLiteral("active");
    checkout->activationState.reset();
    activatePaidPackage(*checkout);
    // Status 303 makes the browser fetch the next address with GET, the only method the return
    // page accepts.
    ScriptedReply reply = ScriptedReply::redirect(
        QStringLiteral("https://%1%2").arg(billingAPIHost_, kReturn).toUtf8(), 303);
    reply.withHeader("Cache-Control", "no-store");
    return reply;
  }
  if (method != "GET") return model_json::errorReply(405, "method_not_allowed");

  // The slug and "TRY" stand in when the plan has left the list, so the page can still be shown.
  QString title = checkout->packageSlug;
  QString currency = QStringLiteral("TRY");
  if (const json plan = planWithSlug(billingPlans_, checkout->packageSlug); plan.is_object()) {
    title = QString::fromStdString(plan.value("title", model_json::text(title)));
    currency = QString::fromStdString(plan.value("currency", "TRY"));
  }
  // Shows the charge stored when the checkout was opened, so a later change to the plan list
  // doesn't alter it; a missing charge shows as 0.
  const QString amount = amountText(checkout->firstChargeMinor.value_or(0), currency);
  // Both values go in through one arg call, so a "%2" inside a title is not taken for the amount's
  // place.
  QString body = QStringLiteral("<h1>%1</h1><p>Ödenecek tutar</p><p class=\"amount\">%2</p>")
                     .arg(escaped(title), escaped(amount));
  if (open) {
    // The form has no action, so it posts back to this same embed address and reaches the POST
    // branch above with the same token.
    body += QStringLiteral(
        "<form method=\"post\"><button type=\"submit\" id=\"pay\">Öde</button></form>"
        "<p class=\"note\">Deneme ödemesi: kartından para çekilmez.</p>");
  } else {
    body += QStringLiteral("<p>Bu ödeme artık açık değil.</p>");
  }
  return htmlPage(QStringLiteral("Ödeme"), body);
}

}  // namespace velmora::fake
