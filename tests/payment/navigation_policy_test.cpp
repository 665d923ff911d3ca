/*
 * Tests which addresses the payment window may load. The policy is built from the service's base
 * address plus optional port and portal settings, and each test asks it about one kind of
 * decision: whether an address is acceptable at all, whether a frame may go there, whether a
 * return address needs trimming, and whether a first page suits its mode. The rules for the main
 * frame depend on the page already loaded, so the navigation cases pass that page along with the
 * target. Expected addresses come from the payment fixture, so they must agree with its base
 * address.
 */
#include <optional>

#include <gtest/gtest.h>

#include "app/billing/payment_navigation_policy.h"
#include "payment/payment_fixture.h"

namespace velmora {
namespace {

using namespace payment_test;

struct URLCase {
  const char* url;
  bool allowed;
};

TEST(PaymentNavigationPolicyTest, AllowsOnlyHttpsOnTheDefaultPortWithoutCredentials) {
  const PaymentNavigationPolicy policy(kAPIBase);
  // The host is not restricted at this level, since a card check may lead to any bank; the scheme,
  // the port and the absence of a user name or password decide. Writing :443 changes nothing
  // because it is the https default. Of the about: pages, exactly two spellings pass, and a
  // fragment is enough to refuse one. Addresses without a scheme fail.
  const URLCase cases[] = {
      {"about:blank", true},
      {"about:srcdoc", true},
      {"about:blank#x", false},
      {"about:config", false},
      {"https://bank.example/3ds", true},
      {"HTTPS://bank.example/3ds", true},
      {"https://bank.example:443/3ds", true},
      {"https://bank.example:8443/3ds", false},
      {"http://bank.example/3ds", false},
      {"https://user@bank.example/", false},
      {"https://user:pw@bank.example/", false},
      {"https://:pw@bank.example/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,hi", false},
      {"javascript:alert(1)", false},
      {"//bank.example/3ds", false},
      {"bank.example/3ds", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(policy.isAllowedPaymentURL(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
  }
  // A missing address is refused, in the same way as the empty one in the table.
  EXPECT_FALSE(policy.isAllowedPaymentURL(std::nullopt));
}

// The second constructor argument admits one further port. With 8443 given, 9000 on the same host
// is still refused.
TEST(PaymentNavigationPolicyTest, TestPortIsAllowedOnlyWhenGiven) {
  const QUrl fake(QStringLiteral("https://127.0.0.1:8443/x"));
  EXPECT_FALSE(PaymentNavigationPolicy(kAPIBase).isAllowedPaymentURL(fake));
  EXPECT_TRUE(PaymentNavigationPolicy("https://127.0.0.1:8443", 8443).isAllowedPaymentURL(fake));
  EXPECT_FALSE(PaymentNavigationPolicy("https://127.0.0.1:8443", 8443)
                   .isAllowedPaymentURL(QUrl(QStringLiteral("https://127.0.0.1:9000/x"))));
}

struct NavigationCase {
  const char* name;
  QUrl url;
  // The page the window was opened with, which decides whether checkout or portal rules apply; it
  // is empty before anything has loaded.
  std::optional<QUrl> loaded;
  bool mainFrame;
  bool permitted;
};

TEST(PaymentNavigationPolicyTest, MainFrameOfACheckoutStaysOnItsPageOrTheReturnPage) {
  const PaymentNavigationPolicy policy(kAPIBase);
  const QUrl embed = embedURL();
  // In a checkout the main frame may go to exactly the loaded page or exactly the return page, so
  // even a query on the return page is refused here; returnURLRewrite yields the plain address
  // that passes. Subframes are held to the general address rules, which lets a provider's script
  // frame load while http and port 8443 still fail. In the last row the target equals the loaded
  // page but uses http, so being the same page does not override the scheme rule.
  const NavigationCase cases[] = {
      {"the loaded page", embed, embed, true, true},
      {"the return page", returnURL(), embed, true, true},
      {"the return page with a query", QUrl(returnURL().toString() + "?session_id=1"), embed, true,
       false},
      {"another page of the service", QUrl("https://api.velmora.test/me"), embed, true, false},
      {"a bank", QUrl("https://bank.example/3ds"), embed, true, false},
      {"a provider host", QUrl("https://pay.stripe.com/x"), embed, true, false},
      {"nothing loaded, the return page", returnURL(), std::nullopt, true, true},
      {"nothing loaded, another page", embed, std::nullopt, true, false},
      {"a subframe anywhere allowed", QUrl("https://js.stripe.com/v3"), embed, false, true},
      {"a subframe about:srcdoc", QUrl("about:srcdoc"), embed, false, true},
      {"a subframe over http", QUrl("http://js.stripe.com/v3"), embed, false, false},
      {"a subframe on port 8443", QUrl("https://js.stripe.com:8443/v3"), embed, false, false},
      {"the loaded page over http", QUrl("http://api.velmora.test/me/billing/stripe/embed/" +
                                         token()),
       QUrl("http://api.velmora.test/me/billing/stripe/embed/" + token()), true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(policy.isPermittedNavigation(c.url, c.loaded, c.mainFrame), c.permitted) << c.name;
  }
  // Without a target there is nothing to judge, so the answer is no even for a subframe, where the
  // rules are wider.
  EXPECT_FALSE(policy.isPermittedNavigation(std::nullopt, embed, false));
}

TEST(PaymentNavigationPolicyTest, MainFrameOfAPortalStaysOnTheProvidersHosts) {
  const PaymentNavigationPolicy policy(kAPIBase);
  const QUrl portal = portalURL();
  // With a portal loaded the main frame may move among the provider's three hosts, so
  // pay.stripe.com passes here although a checkout refuses it. Hosts are compared whole, which is
  // why a name that merely begins with pay.stripe.com fails. Both return pages are refused as
  // pages to show. Subframes keep the general rules, so the bank is allowed there.
  const NavigationCase cases[] = {
      {"the portal host", QUrl("https://billing.stripe.com/p/other"), portal, true, true},
      {"the invoice host", QUrl("https://invoice.stripe.com/i/1"), portal, true, true},
      {"the payment host", QUrl("https://pay.stripe.com/p"), portal, true, true},
      {"the payment host on 443", QUrl("https://pay.stripe.com:443/p"), portal, true, true},
      {"a look-alike host", QUrl("https://pay.stripe.com.evil.example/p"), portal, true, false},
      {"the service's return page", QUrl(portalReturnText()), portal, true, false},
      {"the checkout return page", returnURL(), portal, true, false},
      {"the provider over http", QUrl("http://billing.stripe.com/p/other"), portal, true, false},
      {"a bank in a subframe", QUrl("https://bank.example/3ds"), portal, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(policy.isPermittedNavigation(c.url, c.loaded, c.mainFrame), c.permitted) << c.name;
  }
}

TEST(PaymentNavigationPolicyTest, RewritesOnlyTheReturnPageWithSomethingAppended) {
  const PaymentNavigationPolicy policy(kAPIBase);
  const struct {
    const char* url;
    bool rewritten;
  } cases[] = {
      {"https://api.velmora.test/me/billing/stripe/return?session_id=cs_1", true},
      {"https://api.velmora.test/me/billing/stripe/return#done", true},
      {"https://api.velmora.test/me/billing/stripe/return?", true},
      {"https://api.velmora.test/me/billing/stripe/return?a=1#b", true},
      {"https://api.velmora.test/me/billing/stripe/return", false},
      {"https://api.velmora.test/me/billing/stripe/return/x?a=1", false},
      {"https://api.velmora.test/me/billing/stripe/management/return?a=1", false},
      {"https://other.test/me/billing/stripe/return?a=1", false},
      {"https://api.velmora.test:8443/me/billing/stripe/return?a=1", false},
      {"/me/billing/stripe/return?a=1", false},
  };
  for (const auto& c : cases) {
    const auto rewritten = policy.returnURLRewrite(QUrl(QString::fromUtf8(c.url)));
    EXPECT_EQ(rewritten.has_value(), c.rewritten) << c.url;
    if (rewritten) {
      // Whatever was appended is dropped, so the result is the one form of the return page that
      // the main frame accepts.
      EXPECT_EQ(*rewritten, returnURL()) << c.url;
    }
  }
  EXPECT_FALSE(policy.returnURLRewrite(std::nullopt));
}

TEST(PaymentNavigationPolicyTest, ChecksTheFirstPageByItsMode) {
  const PaymentNavigationPolicy policy(kAPIBase);
  // The two checks are not interchangeable: each accepts its own kind of first page and refuses
  // the other's.
  EXPECT_TRUE(policy.isValidCheckoutURL(embedURL()));
  EXPECT_FALSE(policy.isValidCheckoutURL(portalURL()));
  EXPECT_TRUE(policy.isValidPortalURL(portalURL()));
  EXPECT_FALSE(policy.isValidPortalURL(embedURL()));

  // A test build's fake serves its embed page on its own port, and only there.
  const PaymentNavigationPolicy testPolicy("https://127.0.0.1:8443", 8443);
  const QString path = QStringLiteral("/me/billing/stripe/embed/") + token();
  EXPECT_TRUE(testPolicy.isValidCheckoutURL(QUrl("https://127.0.0.1:8443" + path)));
  EXPECT_FALSE(testPolicy.isValidCheckoutURL(QUrl("https://127.0.0.1:9000" + path)));
  // Without a port the address means 443, which is not where this policy's service lives.
  EXPECT_FALSE(testPolicy.isValidCheckoutURL(QUrl("https://127.0.0.1" + path)));
  // Naming 8443 in the base address is not enough; the port must also be passed as the second
  // argument, or the general port rule refuses the page.
  EXPECT_FALSE(PaymentNavigationPolicy("https://127.0.0.1:8443")
                   .isValidCheckoutURL(QUrl("https://127.0.0.1:8443" + path)));
}

// The demo's fake serves its own portal on its host and port; the policy then takes exactly
// that as a portal's first page and keeps the portal's main frame there, and its return
// page is still the return, never a page the portal shows.
TEST(PaymentNavigationPolicyTest, DemoPortalOnTheFakesOwnPort) {
  // The third and fourth arguments name the portal's host and port. They replace the provider's
  // portal as the accepted first page, as the checks below show.
  const PaymentNavigationPolicy demo("https://127.0.0.1:8443", 8443, "127.0.0.1", 8443);
  const QUrl portal("https://127.0.0.1:8443/p/session/demo_1");
  EXPECT_TRUE(demo.isValidPortalURL(portal));
  EXPECT_FALSE(demo.isValidPortalURL(QUrl("https://127.0.0.1/p/session/demo_1")));
  EXPECT_FALSE(demo.isValidPortalURL(QUrl("https://127.0.0.1:9000/p/session/demo_1")));
  EXPECT_FALSE(demo.isValidPortalURL(portalURL())) << "the provider's portal is not the demo's";
  // A deeper path on the same host and port is still inside the portal, while a change of port
  // leaves it.
  EXPECT_TRUE(demo.isPermittedNavigation(QUrl("https://127.0.0.1:8443/p/session/demo_1/x"),
                                         portal, true));
  EXPECT_FALSE(demo.isPermittedNavigation(QUrl("https://127.0.0.1:9000/p/session/demo_1"),
                                          portal, true));
  EXPECT_EQ(demo.portalReturnText(),
            QStringLiteral("https://127.0.0.1:8443/me/billing/stripe/management/return"));

  // The same fake address under the application's rules (no portal port) is refused.
  EXPECT_FALSE(PaymentNavigationPolicy("https://127.0.0.1:8443", 8443).isValidPortalURL(portal));
  // Giving the portal's host without its port does not admit the fake portal either; both are
  // needed.
  EXPECT_FALSE(PaymentNavigationPolicy("https://127.0.0.1:8443", 8443, "127.0.0.1")
                   .isValidPortalURL(portal));
}

}  // namespace
}  // namespace velmora
