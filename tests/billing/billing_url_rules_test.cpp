#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/billing/membership_summary.h"
#include "core/billing/stripe_checkout.h"

namespace velmora {
namespace {

constexpr const char* kAPIBase = "https://api.velmora.tv";
const std::string kToken(43, 'T');

TEST(EmbedURLRuleTest, OnlyTheAPIHostsEmbedPage) {
  const std::string page = "/me/billing/stripe/embed/";
  struct Case {
    std::string url;
    bool valid;
  };
  const Case cases[] = {
      {"https://api.velmora.tv" + page + kToken, true},
      {"https://api.velmora.tv:443" + page + kToken, true},
      {"https://api.velmora.tv" + page + "aZ09_-" + std::string(37, 'x'), true},
      {"https://api.velmora.tv:8443" + page + kToken, false},
      {"https://api.velmora.tv:" + page + kToken, false},
      {"http://api.velmora.tv" + page + kToken, false},
      {"HTTPS://api.velmora.tv" + page + kToken, false},
      {"https://evil.example" + page + kToken, false},
      {"https://api.velmora.tv.evil.example" + page + kToken, false},
      {"https://API.velmora.tv" + page + kToken, false},
      {"https://api.velmora.tv" + page + kToken + "?", false},  // a bare question mark
      {"https://api.velmora.tv" + page + kToken + "?a=1", false},
      {"https://api.velmora.tv" + page + kToken + "#", false},
      {"https://api.velmora.tv" + page + kToken + "#top", false},
      {"https://user@api.velmora.tv" + page + kToken, false},
      {"https://user:pass@api.velmora.tv" + page + kToken, false},
      {"https://@api.velmora.tv" + page + kToken, false},
      {"https://api.velmora.tv" + page + std::string(42, 'T'), false},
      {"https://api.velmora.tv" + page + std::string(44, 'T'), false},
      {"https://api.velmora.tv" + page + std::string(42, 'T') + "=", false},
      {"https://api.velmora.tv" + page + std::string(42, 'T') + "%41", false},
      {"https://api.velmora.tv" + page + kToken + "/", false},
      {"https://api.velmora.tv" + page + kToken + "\n", false},
      {"https://api.velmora.tv/me/billing/stripe/embed//" + std::string(42, 'T'), false},
      {"https://api.velmora.tv/me/billing/stripe/embed/../embed/" + kToken, false},
      {"//api.velmora.tv" + page + kToken, false},
      {"api.velmora.tv" + page + kToken, false},
      {"https://api.velmora.tv " + page + kToken, false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripeCheckout::isValidEmbedURL(c.url, kAPIBase), c.valid) << c.url;
  }
}

TEST(EmbedURLRuleTest, TheHostComesFromTheBaseURL) {
  const std::string url = "https://127.0.0.1/me/billing/stripe/embed/" + kToken;
  EXPECT_TRUE(StripeCheckout::isValidEmbedURL(url, "https://127.0.0.1:8443"));
  EXPECT_FALSE(StripeCheckout::isValidEmbedURL(url, "https://127.0.0.2"));
  EXPECT_FALSE(StripeCheckout::isValidEmbedURL(url, ""));
  const std::string v6 = "https://[::1]/me/billing/stripe/embed/" + kToken;
  EXPECT_TRUE(StripeCheckout::isValidEmbedURL(v6, "https://[::1]:8443"));
  EXPECT_FALSE(StripeCheckout::isValidEmbedURL(v6, "https://[::2]"));
}

// The loopback fake's port is allowed only when named, and only exactly.
TEST(EmbedURLRuleTest, ATestPortAllowsExactlyThatPort) {
  const std::string page = "/me/billing/stripe/embed/" + kToken;
  struct Case {
    std::string url;
    bool valid;
  };
  const Case cases[] = {
      {"https://127.0.0.1:8443" + page, true},
      {"https://127.0.0.1" + page, true},
      {"https://127.0.0.1:443" + page, true},
      {"https://127.0.0.1:8444" + page, false},
      {"https://127.0.0.1:08443" + page, false},
      {"https://127.0.0.1:84430" + page, false},
      {"https://127.0.0.2:8443" + page, false},
      {"https://127.0.0.1:8443" + page + "?a=1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripeCheckout::isValidEmbedURL(c.url, "https://127.0.0.1:8443", 8443), c.valid)
        << c.url;
  }
  EXPECT_FALSE(StripeCheckout::isValidEmbedURL("https://127.0.0.1:8443" + page,
                                               "https://127.0.0.1:8443"));
}

TEST(PortalURLRuleTest, SessionPathsOnThePortalHost) {
  struct Case {
    std::string url;
    bool valid;
  };
  const Case cases[] = {
      {"https://billing.stripe.com/p/session/live_abc", true},
      {"https://billing.stripe.com/p/session/x", true},
      {"https://billing.stripe.com/p/session/x?secret=", true},  // the query is not read here
      {"https://billing.stripe.com/p/session/x#frag", true},
      {"https://billing.stripe.com/p/session/", false},  // nothing after the slash
      {"https://billing.stripe.com/p/session?secret=abc", true},
      {"https://billing.stripe.com/p/session?a=1&secret=abc#x", true},
      {"https://billing.stripe.com/p/session?secret=&secret=abc", true},
      {"https://billing.stripe.com/p/session?secret=%61", true},
      {"https://billing.stripe.com/p/session?%73ecret=abc", true},
      {"https://billing.stripe.com/p/session?secret=", false},
      {"https://billing.stripe.com/p/session?secret", false},  // no value counts as empty
      {"https://billing.stripe.com/p/session?Secret=abc", false},
      {"https://billing.stripe.com/p/session?", false},
      {"https://billing.stripe.com/p/session", false},
      {"https://billing.stripe.com/p/session%2Fabc", true},  // the decoded path is compared
      {"https://billing.stripe.com/p/sessions/abc", false},
      {"https://billing.stripe.com/P/session/abc", false},
      {"https://billing.stripe.com/", false},
      {"https://billing.stripe.com:443/p/session/abc", false},  // no port at all
      {"https://billing.stripe.com:/p/session/abc", false},
      {"https://billing.stripe.com:8443/p/session/abc", false},
      {"https://user@billing.stripe.com/p/session/abc", false},
      {"https://:pw@billing.stripe.com/p/session/abc", false},
      {"http://billing.stripe.com/p/session/abc", false},
      {"https://billing.stripe.com.evil.example/p/session/abc", false},
      {"https://evil.example/p/session/abc", false},
      {"https://billing.stripe.com/p/session/%zz", false},
      {"https://billing.stripe.com/p/session/a b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MembershipSummary::validPortal(c.url), c.valid) << c.url;
}

TEST(PortalURLRuleTest, AnotherConfiguredHost) {
  EXPECT_TRUE(MembershipSummary::validPortal("https://portal.test/p/session/abc", "portal.test"));
  EXPECT_FALSE(MembershipSummary::validPortal("https://portal.test/p/session/abc"));
}

// The demo's fake serves its own portal: exactly its host and port, nothing else.
TEST(PortalURLRuleTest, TheDemosOwnHostAndPort) {
  struct Case {
    std::string url;
    std::optional<int> port;
    bool valid;
  };
  const Case cases[] = {
      {"https://127.0.0.1:4433/p/session/abc", 4433, true},
      {"https://127.0.0.1:4433/p/session?secret=abc", 4433, true},
      {"https://127.0.0.1:4433/p/session/", 4433, false},
      {"https://127.0.0.1:4433/me/billing/stripe/return", 4433, false},
      {"https://127.0.0.1/p/session/abc", 4433, false},  // the port is required
      {"https://127.0.0.1:443/p/session/abc", 4433, false},
      {"https://127.0.0.1:4434/p/session/abc", 4433, false},
      {"https://127.0.0.1:04433/p/session/abc", 4433, false},
      {"https://127.0.0.1:/p/session/abc", 4433, false},
      {"https://localhost:4433/p/session/abc", 4433, false},
      {"https://billing.stripe.com:4433/p/session/abc", 4433, false},
      {"https://user@127.0.0.1:4433/p/session/abc", 4433, false},
      {"http://127.0.0.1:4433/p/session/abc", 4433, false},
      // Without the demo's port (the application) the fake's address is never a portal.
      {"https://127.0.0.1:4433/p/session/abc", std::nullopt, false},
      {"https://127.0.0.1/p/session/abc", std::nullopt, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MembershipSummary::validPortal(c.url, "127.0.0.1", c.port), c.valid)
        << c.url << " port " << c.port.value_or(-1);
  }
}

TEST(PortalURLRuleTest, PortalHostIsTheProvidersUnlessTheDemoSetsItsPort) {
  EXPECT_EQ(customerPortalHost("https://api.velmora.tv", std::nullopt), "billing.stripe.com");
  EXPECT_EQ(customerPortalHost("https://127.0.0.1:4433", std::nullopt), "billing.stripe.com");
  EXPECT_EQ(customerPortalHost("https://127.0.0.1:4433", 4433), "127.0.0.1");
}

}  // namespace
}  // namespace velmora
