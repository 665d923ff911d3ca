// The model's billing calls as a plain client sees them: the refusals the repository tests do
// not reach, and the demo packages read by the client's own rules.
#include "tests/fake_service/fake_client.h"
#include "tools/fake-service/demo_data_set.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

#include <initializer_list>

#include <gtest/gtest.h>

#include "core/billing/billing_readers.h"
#include "core/json/json_readers.h"

namespace velmora::fake {
namespace {

using testing::fetch;
using testing::Fetched;
using testing::plainRequest;

// Gives each test its own running service holding one account, a session for it and the demo
// plans. GoogleTest builds a new fixture for every test, so checkouts and memberships never carry
// over from one to the next. Members are destroyed in reverse order, so the manager goes before
// the service it talks to.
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

  // Sends one request as the signed-in account and waits for its end through fetch(). An empty
  // body sends no content type and an empty key sends no Idempotency-Key header, so the defaults
  // also serve to test a missing key.
  Fetched call(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
               const QByteArray& key = {}) {
    QNetworkRequest request = plainRequest(service.api().url(path), service.sslConfiguration());
    request.setRawHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!key.isEmpty()) request.setRawHeader("Idempotency-Key", key);
    return fetch(manager, request, method, body);
  }
  // The slug is pasted into the JSON unescaped, so it must hold no quotes or backslashes; the
  // default gives {"packageSlug":"aylik-1"}.
  Fetched start(const QByteArray& key, const QByteArray& slug = "aylik-1") {
    return call("POST", "/me/billing/stripe/checkout", R"({"packageSlug":")" + slug + R"("})", key);
  }
  // A body that is not a JSON object gives an empty object, whose fields read as empty strings,
  // zero or false, so a bad reply shows up as failed expectations.
  static QJsonObject objectOf(const Fetched& fetched) {
    return QJsonDocument::fromJson(fetched.body).object();
  }
  // A fresh key for each call makes two starts two separate requests, not a repeat of the first.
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
  // Refusing is not enough: none of the calls above may leave a checkout on the account.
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
  // Reading takes GET and abandoning takes POST. The swapped methods must leave the checkout open,
  // or the conflict expected below would not occur.
  EXPECT_EQ(call("POST", path).status, 405);
  EXPECT_EQ(call("GET", path + "/abandon").status, 405);

  // Another checkout while this one is open names it.
  const Fetched second = start(newKey(), "yillik-4");
  // The key is new and the slug differs, so this is no repeat of the first start. The refusal
  // names the checkout already open, with its slug aylik-1 and not the yillik-4 just asked for.
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(objectOf(second)["error"].toString(), "checkout_conflict");
  EXPECT_EQ(objectOf(second)["checkoutId"].toString(), id);
  EXPECT_EQ(objectOf(second)["packageSlug"].toString(), "aylik-1");

  // A paid checkout keeps its status when abandoned, and no longer blocks another.
  ASSERT_TRUE(model().setCheckoutStatus(account.id, id.toUpper(), "active"));
  // The model took the id in upper case just above, although the HTTP path matches it only as
  // sent.
  const Fetched abandoned = call("POST", path + "/abandon");
  EXPECT_EQ(objectOf(abandoned)["status"].toString(), "active");
  EXPECT_EQ(start(newKey(), "yillik-4").status, 200);
}

// The hosted page is opened without the account's token: only the embed token admits it.
TEST_F(BillingModelTest, CheckoutPagePaysTheCheckoutItsTokenNames) {
  // The port is known only once the service runs, and it has to be in place before the checkout
  // starts so that the embed address points at this server.
  model().setBillingHosts("127.0.0.1:" + QString::number(service.api().port()),
                          "billing.stripe.com");
  const Fetched opened = start(newKey());
  ASSERT_EQ(opened.status, 200);
  const QString embed = objectOf(opened)["embedUrl"].toString();
  const QString base = "https://127.0.0.1:" + QString::number(service.api().port());
  ASSERT_TRUE(embed.startsWith(base + "/me/billing/stripe/embed/")) << embed.toStdString();
  // The client's own rules accept the address only with the fake's port allowed.
  EXPECT_TRUE(StripeCheckout::isValidEmbedURL(embed.toStdString(), base.toStdString(),
                                              service.api().port()));
  EXPECT_FALSE(StripeCheckout::isValidEmbedURL(embed.toStdString(), base.toStdString()));
  const QByteArray path = QUrl(embed).path().toUtf8();
  // Unlike call(), this sends no Authorization header.
  const auto page = [&](const QByteArray& method, const QByteArray& target) {
    return fetch(manager, plainRequest(service.api().url(target), service.sslConfiguration()),
                 method);
  };

  struct Refused {
    QByteArray method;
    QByteArray target;
    int status;
  };
  const QByteArray otherToken(43, 'A');
  // The cases try a foreign token, none, one with a character too many and one a character short,
  // then the right path with a method it does not take. The token cases use POST, so one matched
  // too loosely would pay the checkout.
  for (const Refused& c : std::initializer_list<Refused>{
           {"POST", "/me/billing/stripe/embed/" + otherToken, 404},
           {"POST", "/me/billing/stripe/embed/", 404},
           {"POST", path + "x", 404},
           {"POST", path.chopped(1), 404},
           {"DELETE", path, 405},
       }) {
    EXPECT_EQ(page(c.method, c.target).status, c.status) << c.method.data() << " " << c.target.data();
  }
  // Shows that no refused POST paid it.
  EXPECT_EQ(model().checkouts(account.id)[0].status, "awaiting_payment");

  const Fetched shown = page("GET", path);
  ASSERT_EQ(shown.status, 200);
  EXPECT_TRUE(shown.header("Content-Type").startsWith("text/html"));
  const QString html = QString::fromUtf8(shown.body);
  EXPECT_TRUE(html.contains("Aylık Paket")) << html.toStdString();
  EXPECT_TRUE(html.contains("99,50 TRY"));  // the first charge, not the plan's amount
  EXPECT_TRUE(html.contains(">Öde<"));

  // An account without a package until it pays.
  AccountStatus unpaid = model().accountStatus(account.id);
  // Cleared first, so that the title and the flag read from /me later can come only from the
  // payment.
  unpaid.packageTitle.reset();
  unpaid.hasActiveSubscription = false;
  // The status above is a copy, so the edits reach the model only through this call.
  model().setAccountStatus(account.id, unpaid);
  // plainRequest() does not follow redirects, so the 303 and its Location stay visible; a followed
  // one would report the return page's status.
  const Fetched paid = page("POST", path);
  EXPECT_EQ(paid.status, 303);
  EXPECT_EQ(paid.header("Location"), base.toUtf8() + "/me/billing/stripe/return");
  EXPECT_EQ(model().checkouts(account.id)[0].status, "active");
  EXPECT_EQ(page("GET", "/me/billing/stripe/return").status, 200);
  // The package is the account's now: in its session and as a renewing subscription.
  const QJsonObject user = objectOf(call("GET", "/me"))["user"].toObject();
  EXPECT_TRUE(user["hasActiveSubscription"].toBool());
  EXPECT_EQ(user["activePackage"].toObject()["title"].toString(), "Aylık Paket");
  const QJsonObject membership = objectOf(call("GET", "/me/billing/stripe/management"));
  EXPECT_TRUE(membership["hasCustomer"].toBool());
  ASSERT_EQ(membership["subscriptions"].toArray().size(), 1);
  const QJsonObject subscription = membership["subscriptions"].toArray()[0].toObject();
  EXPECT_EQ(subscription["slug"].toString(), "aylik-1");
  EXPECT_TRUE(subscription["renews"].toBool());
  // Amounts count hundredths, so 19900 is 199,00 TRY: the next charge is the full price, not the
  // 99,50 TRY of the first one.
  EXPECT_EQ(subscription["nextAmount"].toInt(), 19900);
  EXPECT_EQ(subscription["currency"].toString(), "TRY");
  EXPECT_GT(subscription["endsAt"].toDouble(), double(QDateTime::currentSecsSinceEpoch()));
  // A paid checkout is not paid again, and its page no longer offers the button.
  EXPECT_EQ(page("POST", path).status, 409);
  EXPECT_FALSE(QString::fromUtf8(page("GET", path).body).contains(">Öde<"));
}

TEST_F(BillingModelTest, PortalNeedsACustomer) {
  EXPECT_EQ(call("POST", "/me/billing/stripe/management").status, 409);
  // The list of subscriptions is empty: being a customer is enough for a portal session.
  model().setMembership(account.id, {true, "[]"});
  const Fetched portal = call("POST", "/me/billing/stripe/management");
  ASSERT_EQ(portal.status, 200);
  EXPECT_TRUE(
      objectOf(portal)["url"].toString().startsWith("https://billing.stripe.com/p/session/"));
  // One session from two calls, so the refused one left none behind.
  EXPECT_EQ(model().portalSessions(account.id).size(), 1);
}

// The demo hands out portal sessions on its own host: a plain page without the account's token
// that shows the plan and leads back to the portal's return page.
TEST_F(BillingModelTest, OwnPortalPageShowsThePlanAndTheWayBack) {
  const QString ownHost = "127.0.0.1:" + QString::number(service.api().port());
  // The second host is the one portal addresses are built on; giving it the port lets the test
  // open the page on this server.
  model().setBillingHosts(ownHost, ownHost);
  model().setMembership(
      account.id,
      {true, R"([{"slug":"aylik-1","renews":true,"nextAmount":19900,"currency":"TRY"}])"});
  const Fetched portal = call("POST", "/me/billing/stripe/management");
  ASSERT_EQ(portal.status, 200);
  const std::string url = objectOf(portal)["url"].toString().toStdString();
  // The client's rule takes it only with the demo's port.
  EXPECT_TRUE(MembershipSummary::validPortal(url, "127.0.0.1", service.api().port())) << url;
  EXPECT_FALSE(MembershipSummary::validPortal(url));
  const QByteArray path = QUrl(QString::fromStdString(url)).path().toUtf8();
  const auto page = [&](const QByteArray& method, const QByteArray& target) {
    return fetch(manager, plainRequest(service.api().url(target), service.sslConfiguration()),
                 method);
  };

  const Fetched shown = page("GET", path);
  ASSERT_EQ(shown.status, 200);
  EXPECT_TRUE(shown.header("Content-Type").startsWith("text/html"));
  EXPECT_EQ(shown.header("Cache-Control"), "no-store");
  EXPECT_TRUE(shown.header("Content-Security-Policy").startsWith("default-src 'none'"));
  const QString html = QString::fromUtf8(shown.body);
  EXPECT_FALSE(html.contains("<script"));
  EXPECT_TRUE(html.contains("Aylık Paket")) << html.toStdString();
  // Derived from nextAmount: 19900 hundredths, written with a decimal comma.
  EXPECT_TRUE(html.contains("199,00 TRY"));
  // The link carries the port as well, or it would lead away from this server.
  EXPECT_TRUE(html.contains("href=\"https://" + ownHost + "/me/billing/stripe/management/return\""));
  EXPECT_EQ(page("GET", "/me/billing/stripe/management/return").status, 200);

  struct Refused {
    QByteArray method;
    QByteArray target;
    int status;
  };
  // Unknown, empty and lengthened tokens are not found, while the two real pages refuse POST
  // because they are only read.
  for (const Refused& c : std::initializer_list<Refused>{
           {"GET", "/p/session/" + QByteArray(43, 'A'), 404},
           {"GET", "/p/session/", 404},
           {"GET", path + "x", 404},
           {"POST", path, 405},
           {"POST", "/me/billing/stripe/management/return", 405},
       }) {
    EXPECT_EQ(page(c.method, c.target).status, c.status) << c.method.data() << " " << c.target.data();
  }
}

}  // namespace
}  // namespace velmora::fake
