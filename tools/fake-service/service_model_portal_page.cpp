// The customer portal's page for the sessions the model hands out on its own host (the demo's),
// and the portal's return page. Like the checkout page it is opened without the account's
// token: the session address is the capability. It shows the plans and a way back.
#include "tools/fake-service/billing_pages.h"
#include "tools/fake-service/model_json.h"
#include "tools/fake-service/service_model.h"

#include <nlohmann/json.hpp>

namespace velmora::fake {

namespace {

using billing_pages::amountText;
using billing_pages::escaped;
using billing_pages::htmlPage;
using billing_pages::planWithSlug;
using nlohmann::json;

// The slash at the end means that a session id is expected to follow.
constexpr QStringView kSession = u"/p/session/";
// Serves twice: as the route answered below and as the target of the link back on the session
// page.
constexpr QStringView kPortalReturn = u"/me/billing/stripe/management/return";

QString portalTitle() { return QStringLiteral("Abonelik yönetimi"); }

}  // namespace

// Builds a fragment for the session page. Texts are escaped here, so the caller must insert the
// result as it is.
QString ServiceModel::portalSubscriptionsHTML(const MembershipRecord& membership) const {
  QString html;
  const json subscriptions = model_json::parsed(membership.subscriptions);
  // Anything but an array yields an empty fragment, and the page still opens with its link back.
  if (!subscriptions.is_array()) return html;
  for (const json& subscription : subscriptions) {
    // Reading a member with a default throws on a value that is not an object, so such entries are
    // skipped first.
    if (!subscription.is_object()) continue;
    const QString slug = QString::fromStdString(subscription.value("slug", ""));
    QString title = slug;
    // The slug is the fallback twice: for a plan that is not in the list and for a plan without a
    // title.
    if (const json plan = planWithSlug(billingPlans_, slug); plan.is_object()) {
      title = QString::fromStdString(plan.value("title", model_json::text(slug)));
    }
    html += QStringLiteral("<p class=\"plan\">%1</p>").arg(escaped(title));
    // The next payment needs both the renewal flag and an amount; with either missing the plan is
    // shown as not renewing.
    if (subscription.value("renews", false) && subscription.contains("nextAmount")) {
      const QString currency = QString::fromStdString(subscription.value("currency", "TRY"));
      html += QStringLiteral("<p>Sonraki ödeme</p><p class=\"amount\">%1</p>")
                  .arg(escaped(amountText(subscription.value("nextAmount", qint64(0)), currency)));
    } else {
      html += QStringLiteral("<p>Yenilenmeyecek.</p>");
    }
  }
  return html;
}

std::optional<ScriptedReply> ServiceModel::answerPortalPage(const RecordedRequest& request) {
  const QString& path = request.path;
  // Compared as a whole and answered without looking for a session.
  if (path == kPortalReturn) {
    if (request.method != "GET") return model_json::errorReply(405, "method_not_allowed");
    return htmlPage(portalTitle(), QStringLiteral("<h1>%1</h1><p>Uygulamaya dönebilirsin.</p>")
                                       .arg(escaped(portalTitle())));
  }
  if (!path.startsWith(kSession)) return std::nullopt;
  if (request.method != "GET") return model_json::errorReply(405, "method_not_allowed");
  const QString address = "https://" + portalHost_ + path;
  for (const auto& [id, account] : accounts_) {
    // The session is looked up and not used up, so reloading the page works.
    if (!account.portalSessions.contains(address)) continue;
    const QString back = "https://" + billingAPIHost_ + kPortalReturn.toString();
    // Both places are filled in one call, so a "%2" inside a plan's title is not taken for the
    // link.
    return htmlPage(portalTitle(),
                    QStringLiteral("<h1>Aboneliğin</h1>%1<a class=\"button\" id=\"return\" "
                                   "href=\"%2\">Uygulamaya dön</a><p class=\"note\">Deneme "
                                   "portalı: kart ve fatura değişiklikleri burada yapılmaz.</p>")
                        .arg(portalSubscriptionsHTML(account.membership), escaped(back)));
  }
  // An HTML page and not a JSON error, since this address is opened in a browser.
  return htmlPage(portalTitle(), QStringLiteral("<h1>Portal oturumu bulunamadı</h1>"), 404);
}

}  // namespace velmora::fake
