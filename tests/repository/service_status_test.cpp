/*
 * Checks how mapServiceReply turns a path, an HTTP status and a body into either a parsed object
 * or one of four exception types. outcome() flattens the result to a short text, and the small
 * helpers build the expected text in the same form, so one table can compare errors of unrelated
 * types. Tests that need the reply object or the data inside an error call mapServiceReply
 * directly instead.
 */
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "core/billing/stripe_billing_error.h"
#include "core/model/account_edit_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "core/repository/service_status.h"

namespace velmora {
namespace {

// What a mapping ended with, as one comparable text: "ok", "velmora:<case>", "edit:<case>",
// "login:<case>" or "billing:<case>".
std::string outcome(const std::string& path, int status, const std::string& body = "{}") {
  // An exception of some other type passes through and fails the test. The default body "{}"
  // matters for the success rows, since a 200 without an object is refused.
  try {
    mapServiceReply(path, status, body);
    return "ok";
  } catch (const VelmoraError& e) {
    // position() has to give the integer value of the case, because the expected texts are built
    // from int(c).
    return "velmora:" + std::to_string(e.position());
  } catch (const AccountEditError& e) {
    return "edit:" + std::to_string(e.position());
  } catch (const EmailLoginError& e) {
    return "login:" + std::to_string(e.position());
  } catch (const StripeBillingError& e) {
    return "billing:" + std::to_string(static_cast<int>(e.errorCase()));
  }
}

// The prefix keeps types apart whose cases share a number: case 1 gives "velmora:1" here and
// "edit:1" from the next helper.
std::string velmora(VelmoraError::Case c) { return "velmora:" + std::to_string(int(c)); }
std::string edit(AccountEditError::Case c) { return "edit:" + std::to_string(int(c)); }
std::string billing(StripeBillingError::Case c) { return "billing:" + std::to_string(int(c)); }

// The same status means different things by path: 403 is accessExpired on /me, unavailable under
// billing and ownerRequired on account-details.
TEST(ServiceStatusTest, MapsStatusByPathFamily) {
  struct Case {
    std::string path;
    int status;
    std::string expected;
  };
  // Longer paths are not simply covered by their parents: 403 on /me/viewer-profiles/X is
  // ownerRequired, but with /library added it is accessExpired. Likewise 404 is missing on
  // account-details, yet network on account-password.
  const Case cases[] = {
      {"/me", 200, "ok"},
      {"/me", 204, "ok"},
      {"/me", 403, velmora(VelmoraError::accessExpired)},
      {"/me", 404, velmora(VelmoraError::network)},
      {"/me", 500, velmora(VelmoraError::network)},
      {"/me", 302, velmora(VelmoraError::network)},
      {"/me/billing/stripe/plans", 200, "ok"},
      {"/me/billing/stripe/plans", 403, billing(StripeBillingError::unavailable)},
      {"/me/billing/stripe/checkout", 429, billing(StripeBillingError::limited)},
      {"/me/billing/stripe/checkout", 422, billing(StripeBillingError::unavailablePlan)},
      {"/me/billing/stripe/checkout", 409, billing(StripeBillingError::conflict)},
      {"/me/billing/stripe/checkout", 500, billing(StripeBillingError::unavailable)},
      {"/me/account-password", 409, edit(AccountEditError::passwordUnavailable)},
      {"/me/account-password", 403, edit(AccountEditError::ownerRequired)},
      {"/me/account-password", 400, "login:" + std::to_string(int(EmailLoginError::invalidPassword))},
      {"/me/account-password", 404, velmora(VelmoraError::network)},
      {"/me/account-details", 400, edit(AccountEditError::invalid)},
      {"/me/account-details", 403, edit(AccountEditError::ownerRequired)},
      {"/me/account-details", 404, edit(AccountEditError::missing)},
      {"/me/account-details", 409, edit(AccountEditError::duplicate)},
      {"/me/account-details", 500, velmora(VelmoraError::network)},
      {"/me/viewer-profiles/X", 403, edit(AccountEditError::ownerRequired)},
      {"/me/viewer-profiles/X/library", 403, velmora(VelmoraError::accessExpired)},
      {"/me/viewer-profiles/X/library", 409, velmora(VelmoraError::network)},
      {"/me/viewer-profiles/X/library/progress", 404, edit(AccountEditError::missing)},
      {"/me/personal-library", 403, velmora(VelmoraError::accessExpired)},
      {"/me/personal-library", 409, velmora(VelmoraError::network)},
  };
  for (const Case& c : cases) {
    // The path and status are printed because every row fails at this same line.
    EXPECT_EQ(outcome(c.path, c.status), c.expected) << c.path << " " << c.status;
  }
}

TEST(ServiceStatusTest, SuccessNeedsAnObjectBody) {
  // A good status does not excuse the body: both empty text and a valid JSON array end as
  // invalidData.
  EXPECT_EQ(outcome("/me", 200, ""), velmora(VelmoraError::invalidData));
  EXPECT_EQ(outcome("/me", 200, "[]"), velmora(VelmoraError::invalidData));
  const JSONObjectReply reply = mapServiceReply("/me", 200, std::string(R"({"a":1})"));
  EXPECT_TRUE(field(reply.object, "a"));
}

// A 409 counts as an existing checkout only when the error text is checkout_conflict and
// checkoutId is a string holding a bare UUID; otherwise it stays a plain conflict.
TEST(ServiceStatusTest, BillingConflictNamesTheOpenCheckout) {
  const std::string id = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
  struct Case {
    std::string body;
    bool open;
    // The slug is optional: when it is absent, "Gold" or the number 7, the checkout is still
    // reported, only without a slug.
    std::optional<std::string> slug;
  };
  // The upper-case id must yield the same UUID as the lower-case one, while the same id wrapped in
  // braces is refused.
  const Case cases[] = {
      {R"({"error":"checkout_conflict","checkoutId":")" + id + R"(","packageSlug":"gold-12"})",
       true, "gold-12"},
      {R"({"error":"checkout_conflict","checkoutId":"3F2504E0-4F89-41D3-9A0C-0305E82C3301"})",
       true, std::nullopt},
      {R"({"error":"checkout_conflict","checkoutId":")" + id + R"(","packageSlug":"Gold"})", true,
       std::nullopt},
      {R"({"error":"checkout_conflict","checkoutId":")" + id + R"(","packageSlug":7})", true,
       std::nullopt},
      {R"({"error":"checkout_conflict"})", false, std::nullopt},
      {R"({"error":"other","checkoutId":")" + id + R"("})", false, std::nullopt},
      {R"({"error":"checkout_conflict","checkoutId":"{)" + id + R"(}"})", false, std::nullopt},
      {R"({"error":"checkout_conflict","checkoutId":5})", false, std::nullopt},
      {"not json", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      mapServiceReply("/me/billing/stripe/checkout", 409, c.body);
      // Reached only when the mapping returns normally; without it a row that throws nothing would
      // pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const StripeBillingError& e) {
      // Asserted first, so the id and slug are read only from an error of the expected case.
      ASSERT_EQ(e.errorCase(), c.open ? StripeBillingError::existingCheckout
                                      : StripeBillingError::conflict);
      if (c.open) {
        EXPECT_EQ(e.checkoutID(), UUID::parse(id));
        EXPECT_EQ(e.packageSlug(), c.slug);
      }
    }
  }
}

}  // namespace
}  // namespace velmora
