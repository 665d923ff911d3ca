// The hosted checkout page a checkout's embed address opens, and the service's return page.
// The payment browser opens them without the account's token: the embed token in the address
// is the capability. Pressing "Öde" pays the checkout (it turns active, and its package becomes
// the account's) and sends the browser to the return page.
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmora::fake {

namespace {

using nlohmann::json;

constexpr QStringView kEmbed = u"/me/billing/stripe/embed/";
constexpr QStringView kReturn = u"/me/billing/stripe/return";

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// "99,50 TRY": the exact decimal of the minor units.
QString amountText(qint64 minor, const QString& currency) {
  const qint64 magnitude = minor < 0 ? -minor : minor;
  return QStringLiteral("%1%2,%3 %4")
      .arg(minor < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 100)
      .arg(magnitude % 100, 2, 10, QLatin1Char('0'))
      .arg(currency);
}

ScriptedReply htmlPage(const QString& title, const QString& body, int status = 200) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = QStringLiteral(
                   "<!DOCTYPE html><html lang=\"tr\"><head><meta charset=\"utf-8\">"
                   "<title>%1</title><style>"
                   "body{font-family:sans-serif;background:#f6f7f9;color:#1d232b;margin:0}"
                   "main{max-width:420px;margin:48px auto;background:#fff;border-radius:8px;"
                   "padding:28px 32px;box-shadow:0 1px 4px rgba(0,0,0,.12)}"
                   "h1{font-size:20px;margin:0 0 16px}p{margin:8px 0}"
                   ".amount{font-size:28px;font-weight:600;margin:16px 0 24px}"
                   "button{width:100%;padding:12px;font:inherit;font-size:16px;border:0;border-radius:6px;"
                   "background:#3d5afe;color:#fff;cursor:pointer}"
                   ".note{color:#5f6b7a;font-size:13px;margin-top:16px}"
                   "</style></head><body><main>%2</main></body></html>")
                   .arg(escaped(title), body)
                   .toUtf8();
  reply.headers = {{"Content-Type", "text/html; charset=utf-8"},
                   {"Cache-Control", "no-store"},
                   {"Referrer-Policy", "no-referrer"},
                   {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; "
                                               "form-action 'self'"}};
  return reply;
}

// The plan of the package list with this slug; null when there is none.
json planWithSlug(const QByteArray& plansText, const QString& slug) {
  const json plans = model_json::parsed(plansText);
  if (!plans.is_array()) return nullptr;
  for (const json& plan : plans) {
    if (plan.is_object() && plan.value("slug", "") == model_json::text(slug)) return plan;
  }
  return nullptr;
}

}  // namespace

void ServiceModel::activatePaidPackage(const BillingCheckoutRecord& checkout) {
  const json plan = planWithSlug(billingPlans_, checkout.packageSlug);
  if (!plan.is_object()) return;
  for (auto& [id, account] : accounts_) {
    const bool owner = std::any_of(account.checkouts.begin(), account.checkouts.end(),
                                   [&](const BillingCheckoutRecord& c) { return c.id == checkout.id; });
    if (!owner) continue;
    const QDateTime endsAt =
        QDateTime::currentDateTimeUtc().addDays(plan.value("billingDays", 30));
    account.status.packageTitle = QString::fromStdString(plan.value("title", ""));
    account.status.packageEndsAt = endsAt;
    account.status.hasActiveSubscription = true;
    const json subscription = {{"slug", model_json::text(checkout.packageSlug)},
                               {"renews", true},
                               {"endsAt", endsAt.toSecsSinceEpoch()},
                               {"nextAmount", plan.value("amountMinor", 0)},
                               {"currency", plan.value("currency", "TRY")}};
    account.membership = {true, QByteArray::fromStdString(json::array({subscription}).dump())};
    return;
  }
}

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
  if (!path.startsWith(kEmbed)) return std::nullopt;
  BillingCheckoutRecord* checkout = checkoutByEmbedToken(QStringView(path).sliced(kEmbed.size()));
  if (!checkout) {
    return htmlPage(QStringLiteral("Ödeme"),
                    QStringLiteral("<h1>Ödeme oturumu bulunamadı</h1>"), 404);
  }
  const bool open = isOpenCheckoutStatus(checkout->status);
  if (method == "POST") {
    if (!open) {
      return htmlPage(QStringLiteral("Ödeme"),
                      QStringLiteral("<h1>Bu ödeme artık açık değil</h1>"), 409);
    }
    checkout->status = QStringLiteral("active");
    checkout->activationState.reset();
    activatePaidPackage(*checkout);
    ScriptedReply reply = ScriptedReply::redirect(
        QStringLiteral("https://%1%2").arg(billingAPIHost_, kReturn).toUtf8(), 303);
    reply.withHeader("Cache-Control", "no-store");
    return reply;
  }
  if (method != "GET") return model_json::errorReply(405, "method_not_allowed");

  QString title = checkout->packageSlug;
  QString currency = QStringLiteral("TRY");
  if (const json plan = planWithSlug(billingPlans_, checkout->packageSlug); plan.is_object()) {
    title = QString::fromStdString(plan.value("title", model_json::text(title)));
    currency = QString::fromStdString(plan.value("currency", "TRY"));
  }
  const QString amount = amountText(checkout->firstChargeMinor.value_or(0), currency);
  QString body = QStringLiteral("<h1>%1</h1><p>Ödenecek tutar</p><p class=\"amount\">%2</p>")
                     .arg(escaped(title), escaped(amount));
  if (open) {
    body += QStringLiteral(
        "<form method=\"post\"><button type=\"submit\" id=\"pay\">Öde</button></form>"
        "<p class=\"note\">Deneme ödemesi: kartından para çekilmez.</p>");
  } else {
    body += QStringLiteral("<p>Bu ödeme artık açık değil.</p>");
  }
  return htmlPage(QStringLiteral("Ödeme"), body);
}

}  // namespace velmora::fake
