#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

#include "billing/billing_fixtures.h"
#include "core/billing/billing_readers.h"

namespace velmora {
namespace {

using nlohmann::json;
using testing::billingReply;
using testing::planJSON;
using testing::refusedAsInvalid;

constexpr const char* kCheckoutID = "6F1C2B9E-3D4A-4B5C-8E7F-0A1B2C3D4E5F";

StripePlanCatalog readCatalog(const json& value) {
  return parseStripePlanCatalog(billingReply(value).object);
}

json pendingJSON() {
  return {{"checkoutId", kCheckoutID}, {"packageSlug", "aylik-1"}, {"status", "processing"}};
}

TEST(PlanCatalogReaderTest, ReadsPlansAndPendingCheckout) {
  json second = planJSON("yillik");
  second["firstChargeMinor"] = 100;
  second["users"] = 3.0;  // an integral number in any spelling
  second["extra"] = "ignored";
  json pending = pendingJSON();
  pending["firstChargeMinor"] = 0;  // taken as it comes
  const StripePlanCatalog catalog =
      readCatalog({{"items", {planJSON(), second}}, {"pendingCheckout", pending}});
  ASSERT_EQ(catalog.items.size(), 2u);
  EXPECT_EQ(catalog.items[0], testing::samplePlan());
  EXPECT_EQ(catalog.items[1].slug, "yillik");
  EXPECT_EQ(catalog.items[1].users, 3);
  EXPECT_EQ(catalog.items[1].firstChargeMinor, 100);
  ASSERT_TRUE(catalog.pendingCheckout);
  EXPECT_EQ(catalog.pendingCheckout->checkoutId, *UUID::parse(kCheckoutID));
  EXPECT_EQ(catalog.pendingCheckout->status, StripePaymentStatus::processing);
  EXPECT_EQ(catalog.pendingCheckout->firstChargeMinor, 0);

  EXPECT_EQ(readCatalog({{"items", json::array()}}), StripePlanCatalog::empty());
  EXPECT_EQ(readCatalog({{"items", json::array()}, {"pendingCheckout", nullptr}}),
            StripePlanCatalog::empty());
}

TEST(PlanCatalogReaderTest, RefusesEveryMisshapenReply) {
  struct Case {
    const char* name;
    std::function<void(json&)> change;
    bool refused;
  };
  const Case cases[] = {
      {"sample", [](json&) {}, false},
      {"items missing", [](json& r) { r.erase("items"); }, true},
      {"items null", [](json& r) { r["items"] = nullptr; }, true},
      {"items an object", [](json& r) { r["items"] = json::object(); }, true},
      {"a plan that is not an object", [](json& r) { r["items"].push_back(1); }, true},
      {"slug missing", [](json& r) { r["items"][0].erase("slug"); }, true},
      {"slug a number", [](json& r) { r["items"][0]["slug"] = 5; }, true},
      {"users as text", [](json& r) { r["items"][0]["users"] = "1"; }, true},
      {"users a fraction", [](json& r) { r["items"][0]["users"] = 1.5; }, true},
      {"users a Boolean", [](json& r) { r["items"][0]["users"] = true; }, true},
      {"amount above the signed range",
       [](json& r) { r["items"][0]["amountMinor"] = 9223372036854775808ull; }, true},
      {"amount 1e300", [](json& r) { r["items"][0]["amountMinor"] = 1e300; }, true},
      {"amount null", [](json& r) { r["items"][0]["amountMinor"] = nullptr; }, true},
      {"first charge null", [](json& r) { r["items"][0]["firstChargeMinor"] = nullptr; }, false},
      {"first charge as text", [](json& r) { r["items"][0]["firstChargeMinor"] = "5"; }, true},
      {"first charge 0", [](json& r) { r["items"][0]["firstChargeMinor"] = 0; }, true},
      {"currency lower case", [](json& r) { r["items"][0]["currency"] = "try"; }, true},
      {"key in another case",
       [](json& r) {
         r["items"][0]["Slug"] = r["items"][0]["slug"];
         r["items"][0].erase("slug");
       },
       true},
      {"duplicate slugs", [](json& r) { r["items"].push_back(planJSON()); }, true},
      {"101 plans",
       [](json& r) {
         r["items"] = json::array();
         for (int i = 0; i <= 100; ++i) r["items"].push_back(planJSON("p" + std::to_string(i)));
       },
       true},
      {"100 plans",
       [](json& r) {
         r["items"] = json::array();
         for (int i = 0; i < 100; ++i) r["items"].push_back(planJSON("p" + std::to_string(i)));
       },
       false},
      {"pending checkout", [](json& r) { r["pendingCheckout"] = pendingJSON(); }, false},
      {"pending checkout with any status",
       [](json& r) {
         r["pendingCheckout"] = pendingJSON();
         r["pendingCheckout"]["status"] = "expired";
       },
       false},
      {"pending slug with upper case",
       [](json& r) {
         r["pendingCheckout"] = pendingJSON();
         r["pendingCheckout"]["packageSlug"] = "Aylik";
       },
       true},
      {"pending slug of no plan",
       [](json& r) {
         r["pendingCheckout"] = pendingJSON();
         r["pendingCheckout"]["packageSlug"] = "baska";
       },
       false},
      {"pending unknown status",
       [](json& r) {
         r["pendingCheckout"] = pendingJSON();
         r["pendingCheckout"]["status"] = "Active";
       },
       true},
      {"pending malformed id",
       [](json& r) {
         r["pendingCheckout"] = pendingJSON();
         r["pendingCheckout"]["checkoutId"] = "{6f1c2b9e-3d4a-4b5c-8e7f-0a1b2c3d4e5f}";
       },
       true},
      {"pending an array", [](json& r) { r["pendingCheckout"] = json::array(); }, true},
      {"pending without status",
       [](json& r) {
         r["pendingCheckout"] = pendingJSON();
         r["pendingCheckout"].erase("status");
       },
       true},
  };
  for (const Case& c : cases) {
    json reply = {{"items", {planJSON()}}};
    c.change(reply);
    EXPECT_EQ(refusedAsInvalid([&] { readCatalog(reply); }), c.refused) << c.name;
  }
}

TEST(PaymentStatusReaderTest, StatusAndActivationState) {
  struct Case {
    json reply;
    std::optional<StripePaymentStatus> expected;  // nothing: refused
  };
  using S = StripePaymentStatus;
  const Case cases[] = {
      {{{"status", "awaiting_payment"}}, S::awaitingPayment},
      {{{"status", "processing"}}, S::processing},
      {{{"status", "active"}}, S::active},
      {{{"status", "paid_activating"}}, S::paidActivating},
      {{{"status", "paid_activation_review"}}, S::paidActivationReview},
      {{{"status", "review_required"}}, S::reviewRequired},
      {{{"status", "expired"}}, S::expired},
      {{{"status", "failed"}}, S::failed},
      // The override applies to these two only, and only with these two activation states.
      {{{"status", "processing"}, {"activationState", "paid_activating"}}, S::paidActivating},
      {{{"status", "processing"}, {"activationState", "paid_activation_review"}},
       S::paidActivationReview},
      {{{"status", "review_required"}, {"activationState", "paid_activating"}}, S::paidActivating},
      {{{"status", "review_required"}, {"activationState", "paid_activation_review"}},
       S::paidActivationReview},
      {{{"status", "review_required"}, {"activationState", "active"}}, S::reviewRequired},
      {{{"status", "processing"}, {"activationState", "failed"}}, S::processing},
      {{{"status", "processing"}, {"activationState", "PAID_ACTIVATING"}}, S::processing},
      {{{"status", "processing"}, {"activationState", 1}}, S::processing},
      {{{"status", "processing"}, {"activationState", nullptr}}, S::processing},
      {{{"status", "awaiting_payment"}, {"activationState", "paid_activating"}},
       S::awaitingPayment},
      {{{"status", "active"}, {"activationState", "paid_activation_review"}}, S::active},
      {{{"status", "paid_activating"}, {"activationState", "paid_activation_review"}},
       S::paidActivating},
      {{{"status", "paid_activation_review"}, {"activationState", "paid_activating"}},
       S::paidActivationReview},
      {{{"status", "expired"}, {"activationState", "paid_activating"}}, S::expired},
      {{{"status", "failed"}, {"activationState", "paid_activating"}}, S::failed},
      {{{"status", "Active"}}, std::nullopt},
      {{{"status", "active "}}, std::nullopt},
      {{{"status", "cancelled"}}, std::nullopt},
      {{{"status", 2}}, std::nullopt},
      {{{"status", nullptr}}, std::nullopt},
      {{{"activationState", "paid_activating"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<StripePaymentStatus> got;
    const bool refused =
        refusedAsInvalid([&] { got = parsePaymentStatusReply(billingReply(c.reply).object); });
    if (!c.expected) {
      EXPECT_TRUE(refused) << c.reply.dump();
    } else {
      EXPECT_EQ(got, c.expected) << c.reply.dump();
    }
  }
}

TEST(PaymentStatusTest, RawValuesRoundTripAndFinalStatuses) {
  int finals = 0;
  for (StripePaymentStatus status : allStripePaymentStatuses) {
    EXPECT_EQ(stripePaymentStatusFromRawValue(rawValue(status)), status);
    if (isFinal(status)) ++finals;
  }
  EXPECT_TRUE(isFinal(StripePaymentStatus::active));
  EXPECT_TRUE(isFinal(StripePaymentStatus::expired));
  EXPECT_TRUE(isFinal(StripePaymentStatus::failed));
  EXPECT_EQ(finals, 3);
  EXPECT_FALSE(stripePaymentStatusFromRawValue("awaitingPayment"));
}

TEST(MembershipSummaryReaderTest, ReadsAndRefuses) {
  const json full = {{"hasCustomer", true},
                     {"subscriptions",
                      {{{"slug", "aylik"},
                        {"renews", true},
                        {"endsAt", 1767225600.5},
                        {"nextAmount", -5},
                        {"currency", "usd"}},
                       {{"slug", ""}, {"renews", false}, {"endsAt", nullptr}}}}};
  const MembershipSummary summary = parseMembershipSummary(billingReply(full).object);
  EXPECT_TRUE(summary.hasCustomer);
  ASSERT_EQ(summary.subscriptions.size(), 2u);
  EXPECT_EQ(summary.subscriptions[0],
            (MembershipSummary::Period{"aylik", true, 1767225600.5, -5, "usd"}));
  EXPECT_EQ(summary.subscriptions[1], (MembershipSummary::Period{"", false, {}, {}, {}}));

  const MembershipSummary none = parseMembershipSummary(
      billingReply({{"hasCustomer", false}, {"subscriptions", json::array()}}).object);
  EXPECT_EQ(none, MembershipSummary{});

  const json refused[] = {
      {{"subscriptions", json::array()}},
      {{"hasCustomer", 1}, {"subscriptions", json::array()}},
      {{"hasCustomer", true}},
      {{"hasCustomer", true}, {"subscriptions", nullptr}},
      {{"hasCustomer", true}, {"subscriptions", {1}}},
      {{"hasCustomer", true}, {"subscriptions", {{{"renews", true}}}}},
      {{"hasCustomer", true}, {"subscriptions", {{{"slug", "a"}, {"renews", "yes"}}}}},
      {{"hasCustomer", true},
       {"subscriptions", {{{"slug", "a"}, {"renews", true}, {"endsAt", "1"}}}}},
      {{"hasCustomer", true},
       {"subscriptions", {{{"slug", "a"}, {"renews", true}, {"nextAmount", 1.5}}}}},
      {{"hasCustomer", true},
       {"subscriptions", {{{"slug", "a"}, {"renews", true}, {"currency", 1}}}}},
  };
  for (const json& reply : refused) {
    EXPECT_TRUE(refusedAsInvalid([&] { parseMembershipSummary(billingReply(reply).object); }))
        << reply.dump();
  }
}

TEST(CheckoutReplyReaderTest, IdAndEmbedURL) {
  const std::string base = "https://api.velmora.tv";
  const std::string embed = base + "/me/billing/stripe/embed/" + std::string(43, 'k');
  const StripeCheckout checkout = parseStripeCheckoutReply(
      billingReply({{"checkoutId", kCheckoutID}, {"embedUrl", embed}}).object, base);
  EXPECT_EQ(checkout.id, *UUID::parse(kCheckoutID));
  EXPECT_EQ(checkout.embedURL, embed);

  const json refused[] = {
      {{"embedUrl", embed}},
      {{"checkoutId", kCheckoutID}},
      {{"checkoutId", kCheckoutID}, {"embedURL", embed}},  // the key ends in "Url"
      {{"checkoutId", "not-a-uuid"}, {"embedUrl", embed}},
      {{"checkoutId", kCheckoutID}, {"embedUrl", 5}},
      {{"checkoutId", kCheckoutID}, {"embedUrl", "not a url"}},
      {{"checkoutId", kCheckoutID}, {"embedUrl", embed + "?x=1"}},
      {{"checkoutId", kCheckoutID},
       {"embedUrl", "https://evil.example/me/billing/stripe/embed/" + std::string(43, 'k')}},
  };
  for (const json& reply : refused) {
    EXPECT_TRUE(refusedAsInvalid([&] {
      parseStripeCheckoutReply(billingReply(reply).object, base);
    })) << reply.dump();
  }
}

TEST(PortalReplyReaderTest, UrlMustBeAPortalSession) {
  const std::string url = "https://billing.stripe.com/p/session/live_x";
  EXPECT_EQ(parseMembershipPortalReply(billingReply({{"url", url}}).object), url);
  const json refused[] = {
      json::object(),
      {{"url", nullptr}},
      {{"url", 1}},
      {{"url", "billing.stripe.com/p/session/live_x"}},
      {{"url", "https://billing.stripe.com:443/p/session/live_x"}},
  };
  for (const json& reply : refused) {
    EXPECT_TRUE(refusedAsInvalid([&] { parseMembershipPortalReply(billingReply(reply).object); }))
        << reply.dump();
  }
}

TEST(StripeBillingErrorTest, ConflictCasesShareTheirText) {
  EXPECT_EQ(StripeBillingError::description(StripeBillingError::existingCheckout),
            StripeBillingError::description(StripeBillingError::conflict));
}

}  // namespace
}  // namespace velmora
