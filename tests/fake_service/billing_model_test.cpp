// The model's billing calls as a plain client sees them: the refusals the repository tests do
// not reach, and the demo packages read by the client's own rules.
#include "tests/fake_service/fake_client.h"
#include "tools/fake-service/demo_data_set.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

#include "core/billing/billing_readers.h"
#include "core/json/json_readers.h"

namespace velmora::fake {
namespace {

using testing::fetch;
using testing::Fetched;
using testing::plainRequest;

class BillingModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service.start());
    service.installModel();
    account = model().addAccount();
    tokens = model().issueSession(account.id);
    model().setBillingPlans(demoBillingPlans());
  }

  ServiceModel& model() { return service.model(); }

  Fetched call(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
               const QByteArray& key = {}) {
    QNetworkRequest request = plainRequest(service.api().url(path), service.sslConfiguration());
    request.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!key.isEmpty()) request.setRawHeader("Idempotency-Key", key);
    return fetch(manager, request, method, body);
  }
  Fetched start(const QByteArray& key, const QByteArray& slug = "aylik-1") {
    return call("POST", "/me/billing/stripe/checkout", R"({"packageSlug":")" + slug + R"("})", key);
  }
  static QJsonObject objectOf(const Fetched& fetched) {
    return QJsonDocument::fromJson(fetched.body).object();
  }
  static QByteArray newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8(); }

  FakeService service;
  QNetworkAccessManager manager;
  ServiceAccount account;
  SessionTokens tokens;
};

TEST_F(BillingModelTest, TheDemoPackagesPassTheClientsRules) {
  const Fetched plans = call("GET", "/me/billing/stripe/plans");
  ASSERT_EQ(plans.status, 200);
  const JSONObjectReply reply = jsonObject(std::string(plans.body.constData(), plans.body.size()));
  const StripePlanCatalog catalog = parseStripePlanCatalog(reply.object);
  EXPECT_GE(catalog.items.size(), 2u);
  EXPECT_FALSE(catalog.pendingCheckout);
}

TEST_F(BillingModelTest, CheckoutRefusals) {
  EXPECT_EQ(start({}).status, 400);  // no key
  EXPECT_EQ(start("not-a-uuid").status, 400);
  EXPECT_EQ(start(newKey(), "baska").status, 422);
  EXPECT_EQ(call("GET", "/me/billing/stripe/checkout").status, 405);
  EXPECT_EQ(call("PUT", "/me/billing/stripe/plans").status, 405);
  EXPECT_EQ(call("GET", "/me/billing/stripe/elsewhere").status, 404);
  EXPECT_TRUE(model().checkouts(account.id).isEmpty());
}

TEST_F(BillingModelTest, CheckoutLifecycle) {
  const Fetched opened = start(newKey());
  ASSERT_EQ(opened.status, 200);
  const QString id = objectOf(opened)["checkoutId"].toString();
  EXPECT_EQ(id, id.toLower());
  EXPECT_TRUE(objectOf(opened)["embedUrl"].toString().startsWith(
      "https://127.0.0.1/me/billing/stripe/embed/"));
  const QByteArray path = "/me/billing/stripe/checkouts/" + id.toUtf8();

  // Ids are matched as sent, in lower case.
  EXPECT_EQ(call("GET", "/me/billing/stripe/checkouts/" + id.toUpper().toUtf8()).status, 404);
  EXPECT_EQ(call("POST", path).status, 405);
  EXPECT_EQ(call("GET", path + "/abandon").status, 405);

  // Another checkout while this one is open names it.
  const Fetched second = start(newKey(), "yillik-4");
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(objectOf(second)["error"].toString(), "checkout_conflict");
  EXPECT_EQ(objectOf(second)["checkoutId"].toString(), id);
  EXPECT_EQ(objectOf(second)["packageSlug"].toString(), "aylik-1");

  // A paid checkout keeps its status when abandoned, and no longer blocks another.
  ASSERT_TRUE(model().setCheckoutStatus(account.id, id.toUpper(), "active"));
  const Fetched abandoned = call("POST", path + "/abandon");
  EXPECT_EQ(objectOf(abandoned)["status"].toString(), "active");
  EXPECT_EQ(start(newKey(), "yillik-4").status, 200);
}

TEST_F(BillingModelTest, PortalNeedsACustomer) {
  EXPECT_EQ(call("POST", "/me/billing/stripe/management").status, 409);
  model().setMembership(account.id, {true, "[]"});
  const Fetched portal = call("POST", "/me/billing/stripe/management");
  ASSERT_EQ(portal.status, 200);
  EXPECT_TRUE(
      objectOf(portal)["url"].toString().startsWith("https://billing.stripe.com/p/session/"));
  EXPECT_EQ(model().portalSessions(account.id).size(), 1);
}

}  // namespace
}  // namespace velmora::fake
