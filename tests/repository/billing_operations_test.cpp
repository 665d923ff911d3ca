// The billing operations against the fake service over TLS: paths, bodies and keys as sent,
// the readers on the real replies, the status mapping of billing paths, the refresh-and-retry
// with the same key, and staleness across a sign-out.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/billing/stripe_billing_error.h"
#include "core/model/velmora_error.h"
#include "repository/sign_in_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::capture;
using testing::finish;

// These tests drive the repository's billing calls and check two sides of each: the outcome that
// `finish` returns, and what the fake service recorded or its model now holds. The fixture signs
// one account in and puts two plans on sale. Each test then steers the model through one-shot
// failures, delays, checkout states or host names before calling. The path constants serve both to
// arm the model (`failNext`, `setReplyDelay`) and to look up recorded requests, so both sides must
// use the same spelling.
const QString kPlansPath = "/me/billing/stripe/plans";
const QString kCheckoutPath = "/me/billing/stripe/checkout";
const QString kManagementPath = "/me/billing/stripe/management";

// Without a `firstCharge` the key is left out altogether instead of being sent as null, so the
// reader's handling of a missing field is what gets tested. The remaining values are fixed; a test
// varies just the slug and the amounts.
json planJSON(const std::string& slug, int amount, std::optional<int> firstCharge = {}) {
  json plan = {{"slug", slug},        {"title", "Paket " + slug}, {"users", 1},
               {"durationMonths", 1}, {"billingDays", 30},        {"amountMinor", amount},
               {"currency", "TRY"}};
  if (firstCharge) plan["firstChargeMinor"] = *firstCharge;
  return plan;
}

// Fixture with a signed-in account and the plans "aylik" and "yillik". The two helpers start
// checkouts: one for tests that need an open checkout, one for tests that expect a refusal.
class BillingOperationsTest : public testing::SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    // The model issues the tokens itself, so it recognises them when they come back in a request.
    // A made-up pair would be answered as a failed sign-in.
    const fake::SessionTokens tokens = model_->issueSession(account_);
    const StoredSession session{tokens.accessToken.toStdString(), tokens.refreshToken.toStdString(),
                                account_.toStdString(), ""};
    // The lambda holds `session` by reference, which works because the result of `onActor` is read
    // before SetUp returns.
    auto adopt = [&]() -> QCoro::Task<void> { co_await actor().adoptSession(session); };
    ASSERT_TRUE(onActor(std::move(adopt)).value);
    // The two plans differ on purpose: "aylik" costs 19900 with a first charge of 9900, "yillik"
    // costs 199900 and has no first charge. Later tests rely on both the numbers and the missing
    // value.
    model_->setBillingPlans(QByteArray::fromStdString(
        json::array({planJSON("aylik", 19900, 9900), planJSON("yillik", 199900)}).dump()));
  }

  StripeCheckout startCheckout(const std::string& slug, UUID key,
                               std::optional<std::int64_t> expected = std::nullopt) {
    // A failure is recorded with EXPECT, as ASSERT can't be used in a function that returns a
    // value. The caller then goes on with a default checkout, so further failures in the same test
    // may just follow from this one.
    const auto started = finish(repository_->startStripeCheckout(slug, key, expected));
    EXPECT_TRUE(started.value) << slug;
    return started.value.value_or(StripeCheckout{});
  }

  std::optional<StripeBillingError> checkoutError(const std::string& slug = "aylik") {
    // Each call takes a new random key, so a refusal or checkout from an earlier call can't be
    // replayed to it. The result is compared as an optional, which also makes an unexpected
    // success fail the comparison.
    return finish(repository_->startStripeCheckout(slug, UUID::random()))
        .errorAs<StripeBillingError>();
  }
};

TEST_F(BillingOperationsTest, PlansWithAndWithoutAPendingCheckout) {
  const auto plans = finish(repository_->stripePlans());
  ASSERT_TRUE(plans.value);
  // Asserted, not expected, because the next lines index into the list.
  ASSERT_EQ(plans.value->items.size(), 2u);
  EXPECT_EQ(plans.value->items[0].firstChargeMinor, 9900);
  EXPECT_EQ(plans.value->items[1].firstChargeMinor, std::nullopt);
  EXPECT_EQ(plans.value->pendingCheckout, std::nullopt);
  const auto request = fake_.api().requestsTo(kPlansPath).last();
  EXPECT_EQ(request.method, "GET");
  EXPECT_TRUE(request.header("Authorization").value_or("").startsWith("Bearer "));
  // The key belongs to starting a checkout; a plain read must go out without it.
  EXPECT_FALSE(request.hasHeader("Idempotency-Key"));

  // 9900 is the first charge of "aylik", so the service accepts it. The open checkout then has to
  // show up in the next plans reply with the same id, slug and amount.
  const StripeCheckout checkout = startCheckout("aylik", UUID::random(), 9900);
  const auto again = finish(repository_->stripePlans());
  ASSERT_TRUE(again.value && again.value->pendingCheckout);
  EXPECT_EQ(again.value->pendingCheckout->checkoutId, checkout.id);
  EXPECT_EQ(again.value->pendingCheckout->packageSlug, "aylik");
  EXPECT_EQ(again.value->pendingCheckout->firstChargeMinor, 9900);
  EXPECT_EQ(again.value->pendingCheckout->status, StripePaymentStatus::awaitingPayment);
}

TEST_F(BillingOperationsTest, CheckoutBodiesKeysAndTheEmbedPage) {
  const UUID key = UUID::random();
  const StripeCheckout checkout = startCheckout("yillik", key);
  const auto request = fake_.api().requestsTo(kCheckoutPath).last();
  EXPECT_EQ(request.method, "POST");
  // The whole body is compared, so with no expected charge the field must be absent, not null.
  EXPECT_EQ(json::parse(request.body.toStdString()), (json{{"packageSlug", "yillik"}}));
  // The key travels in lower case. The service compares keys as text, so a retry has to spell it
  // the same way.
  EXPECT_EQ(request.header("Idempotency-Key"), QByteArray::fromStdString(key.lowerString()));
  // The embed address is judged against the API base address the actor uses, which here is the
  // fake server's.
  EXPECT_TRUE(StripeCheckout::isValidEmbedURL(checkout.embedURL, actor().apiBaseURL()));
  const auto records = model_->checkouts(account_);
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].id.toStdString(), checkout.id.lowerString());
  EXPECT_EQ(records[0].expectedFirstChargeMinor, std::nullopt);

  // The same key answers with the same checkout.
  EXPECT_EQ(startCheckout("yillik", key), checkout);
  // Still one record: the repeated key returned the existing checkout instead of opening another.
  EXPECT_EQ(model_->checkouts(account_).size(), 1);

  // The expected first charge goes out unchanged, whatever its value; the service refuses one
  // that is not the plan's.
  struct Case {
    std::int64_t expected;
    bool opened;
  };
  // Zero and a negative amount must not be treated as "no expectation": both are sent and refused,
  // since the plan's first charge is 9900. Just the third case opens a checkout.
  for (const Case c : {Case{0, false}, Case{-5, false}, Case{9900, true}}) {
    // The open checkout is abandoned first, otherwise the refusal would be about that one and not
    // about the price. In the second and third rounds the last record is still the "yillik" one,
    // as the refused cases opened nothing, so abandoning it again has to succeed too.
    const UUID last = *UUID::parse(model_->checkouts(account_).last().id.toStdString());
    ASSERT_TRUE(finish(repository_->abandonStripeCheckout(last)).value);
    const auto started =
        finish(repository_->startStripeCheckout("aylik", UUID::random(), c.expected));
    // The body is checked before the outcome, so that refused amounts are covered as well.
    EXPECT_EQ(json::parse(fake_.api().requestsTo(kCheckoutPath).last().body.toStdString()),
              (json{{"packageSlug", "aylik"}, {"expectedFirstChargeMinor", c.expected}}));
    if (c.opened) {
      EXPECT_TRUE(started.value);
      EXPECT_EQ(model_->checkouts(account_).last().expectedFirstChargeMinor, c.expected);
    } else {
      // A wrong price comes back as a plain conflict, distinct from `openCheckout`, which names a
      // checkout that is already open.
      EXPECT_EQ(started.errorAs<StripeBillingError>(), StripeBillingError::conflict);
    }
  }
}

TEST_F(BillingOperationsTest, ASlugThatIsNoPackageSlugSendsNothing) {
  // One way to go wrong per entry: a capital letter, an inner blank, nothing at all, a trailing
  // newline that a loose end-of-text match would let through, and 97 letters that are fine except
  // for their number.
  const std::string slugs[] = {"Aylik", "ay lik", "", "aylik\n", std::string(97, 'a')};
  for (const std::string& slug : slugs) {
    EXPECT_EQ(checkoutError(slug), StripeBillingError::invalidResponse) << slug;
  }
  // The slugs were turned down before a request was made, so the error above is the repository's
  // own and not a reply from the service.
  EXPECT_TRUE(fake_.api().requestsTo(kCheckoutPath).isEmpty());
}

TEST_F(BillingOperationsTest, StatusAndAbandonUseTheLowerCaseId) {
  const StripeCheckout checkout = startCheckout("aylik", UUID::random());
  // The id is parsed from upper-case text, so the lower-case path checked below must come from
  // formatting the UUID, not from passing the text through.
  const std::string upper = checkout.id.upperString();
  const UUID id = *UUID::parse(upper);
  const QString statusPath =
      QString::fromStdString("/me/billing/stripe/checkouts/" + checkout.id.lowerString());
  const QString record = QString::fromStdString(checkout.id.lowerString());

  struct Case {
    QString status;
    std::optional<QString> activation;
    StripePaymentStatus expected;
  };
  // The activation refines a status just where the two fit together. "processing" with
  // "paid_activating" becomes `paidActivating`, while "awaiting_payment" with the same activation
  // stays `awaitingPayment`, and "review_required" with "active" stays `reviewRequired`.
  const Case cases[] = {
      {"awaiting_payment", std::nullopt, StripePaymentStatus::awaitingPayment},
      {"processing", std::nullopt, StripePaymentStatus::processing},
      {"processing", "paid_activating", StripePaymentStatus::paidActivating},
      {"review_required", "paid_activation_review", StripePaymentStatus::paidActivationReview},
      {"review_required", "active", StripePaymentStatus::reviewRequired},
      {"awaiting_payment", "paid_activating", StripePaymentStatus::awaitingPayment},
      {"active", std::nullopt, StripePaymentStatus::active},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(model_->setCheckoutStatus(account_, record, c.status, c.activation));
    EXPECT_EQ(finish(repository_->stripeCheckoutStatus(id)).value, c.expected)
        << c.status.toStdString();
  }
  // One request per row: a status read goes to the service each time and isn't answered from an
  // earlier reply.
  EXPECT_EQ(std::size_t(fake_.api().requestsTo(statusPath).size()), std::size(cases));
  EXPECT_EQ(fake_.api().requestsTo(statusPath).last().method, "GET");

  // The last row left the checkout active, so it is set back to a payment still under way before
  // it is abandoned.
  ASSERT_TRUE(model_->setCheckoutStatus(account_, record, "processing"));
  // Abandoning reports the resulting status, and for a checkout given up that is `expired`.
  EXPECT_EQ(finish(repository_->abandonStripeCheckout(id)).value, StripePaymentStatus::expired);
  const auto abandon = fake_.api().requestsTo(statusPath + "/abandon");
  ASSERT_EQ(abandon.size(), 1);
  EXPECT_EQ(abandon[0].method, "POST");
  // The id in the path says everything, so the POST has neither a body nor a key.
  EXPECT_TRUE(abandon[0].body.isEmpty());
  EXPECT_FALSE(abandon[0].hasHeader("Idempotency-Key"));
}

TEST_F(BillingOperationsTest, EveryRefusalOfABillingPathMapsToABillingError) {
  const UUID open = *UUID::parse("6F1C2B9E-3D4A-4B5C-8E7F-0A1B2C3D4E5F");
  // The slug is taken as JSON so that a case can send any type. `nullptr` becomes a JSON null and
  // leaves the field out, and 5 is sent as a number. The id goes out in upper case, so reading it
  // must not depend on case.
  const auto conflictBody = [&](json slug) {
    json body = {{"error", "checkout_conflict"}, {"checkoutId", open.upperString()}};
    if (!slug.is_null()) body["packageSlug"] = slug;
    return fake::ScriptedReply::json(QByteArray::fromStdString(body.dump()), 409);
  };
  struct Case {
    const char* name;
    fake::ScriptedReply reply;
    StripeBillingError expected;
  };
  // A 409 becomes `openCheckout` when its error is "checkout_conflict" and its id parses. An
  // unusable slug then costs just the slug, while a bad id, another error name or a body that is
  // no JSON falls back to `conflict`. The row with "price_changed" has a valid id to show that the
  // id alone isn't enough.
  const Case cases[] = {
      {"429", fake::ScriptedReply::json(R"({"error":"rate"})", 429), StripeBillingError::limited},
      {"422", fake::ScriptedReply::json(R"({})", 422), StripeBillingError::unavailablePlan},
      {"409 with id and slug", conflictBody("yillik"),
       StripeBillingError::openCheckout(open, "yillik")},
      {"409 with a bad slug", conflictBody("Yillik"), StripeBillingError::openCheckout(open, {})},
      {"409 with a slug that is no text", conflictBody(5),
       StripeBillingError::openCheckout(open, {})},
      {"409 without slug", conflictBody(nullptr), StripeBillingError::openCheckout(open, {})},
      {"409 of another error",
       fake::ScriptedReply::json(
           R"({"error":"price_changed","checkoutId":"6f1c2b9e-3d4a-4b5c-8e7f-0a1b2c3d4e5f"})", 409),
       StripeBillingError::conflict},
      {"409 with a malformed id",
       fake::ScriptedReply::json(R"({"error":"checkout_conflict","checkoutId":"6f1c2b9e"})", 409),
       StripeBillingError::conflict},
      {"409 that is not JSON", fake::ScriptedReply::json("<html>", 409),
       StripeBillingError::conflict},
      {"403", fake::ScriptedReply::json(R"({})", 403), StripeBillingError::unavailable},
      {"404", fake::ScriptedReply::json(R"({})", 404), StripeBillingError::unavailable},
      {"500", fake::ScriptedReply::statusOnly(500), StripeBillingError::unavailable},
      {"503", fake::ScriptedReply::statusOnly(503), StripeBillingError::unavailable},
  };
  for (const Case& c : cases) {
    // The scripted reply answers one request in place of the model, so no checkout is opened and
    // the rows don't affect each other.
    model_->failNext("POST", kCheckoutPath, c.reply);
    EXPECT_EQ(checkoutError(), c.expected) << c.name;
  }
  // The same mapping on a read.
  model_->failNext("GET", kPlansPath, 403);
  EXPECT_EQ(finish(repository_->stripePlans()).errorAs<StripeBillingError>(),
            StripeBillingError::unavailable);

  // The model's own refusals: an open checkout, and a package no longer on sale.
  const StripeCheckout first = startCheckout("aylik", UUID::random());
  // The model knows the open checkout is for "aylik", so the error carries that slug and not the
  // "yillik" just asked for.
  EXPECT_EQ(checkoutError("yillik"), StripeBillingError::openCheckout(first.id, "aylik"));
  // With the first checkout still open, the next call would be refused for that reason before the
  // missing plan came into play.
  finish(repository_->abandonStripeCheckout(first.id));
  EXPECT_EQ(checkoutError("haftalik"), StripeBillingError::unavailablePlan);
}

TEST_F(BillingOperationsTest, AnExpiredTokenIsRefreshedAndTheSameRequestSentAgain) {
  // Just the access tokens lapse. The refresh token still works, which lets the call recover by
  // itself.
  model_->expireAccessTokens();
  const UUID key = UUID::random();
  const StripeCheckout checkout = startCheckout("aylik", key, 9900);
  // One rotation: the refresh happened once and the retry was accepted with the new token.
  EXPECT_EQ(model_->rotationCount(), 1);
  const auto requests = fake_.api().requestsTo(kCheckoutPath);
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].replyStatus, 401);
  EXPECT_EQ(requests[0].header("Idempotency-Key"), QByteArray::fromStdString(key.lowerString()));
  // The same key on the retry is what keeps a payment from being started twice, should the first
  // attempt have reached the service after all.
  EXPECT_EQ(requests[1].header("Idempotency-Key"), requests[0].header("Idempotency-Key"));
  EXPECT_EQ(requests[1].body, requests[0].body);
  // The authorization has to differ, as repeating the old token would earn the same 401.
  EXPECT_NE(requests[1].header("Authorization"), requests[0].header("Authorization"));
  EXPECT_EQ(model_->checkouts(account_).size(), 1);
  EXPECT_EQ(model_->checkouts(account_)[0].id.toStdString(), checkout.id.lowerString());
}

TEST_F(BillingOperationsTest, ASecond401SignsOut) {
  // Two failures, one for the first attempt and one for the retry after the refresh.
  model_->failNext("POST", kCheckoutPath, 401, 2);
  const UUID key = UUID::random();
  EXPECT_EQ(finish(repository_->startStripeCheckout("aylik", key)).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  const auto requests = fake_.api().requestsTo(kCheckoutPath);
  // Exactly two: after the second 401 there is no further refresh and no third attempt.
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[1].header("Idempotency-Key"), requests[0].header("Idempotency-Key"));
  EXPECT_EQ(currentSession(), std::nullopt);
  // The sign-out lasts, so an unrelated call afterwards fails in the same way.
  EXPECT_EQ(finish(repository_->stripePlans()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
}

TEST_F(BillingOperationsTest, AReplyAfterSignOutIsStale) {
  // The delay keeps the plans reply back long enough for the logout to finish first.
  model_->setReplyDelay("GET", kPlansPath, 400ms);
  // Counting from here makes the wait below independent of the requests made during sign-in.
  const qsizetype sent = fake_.api().requestCount();
  auto inFlight = capture(repository_->stripePlans());
  // The logout must come after the request has gone out. Otherwise the call would fail as signed
  // out, and staleness would not be tested.
  ASSERT_TRUE(fake_.api().waitForRequestCount(sent + 1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_EQ(QCoro::waitFor(std::move(inFlight)).errorAs<VelmoraError>(), VelmoraError::staleSource);
}

TEST_F(BillingOperationsTest, RepliesOutOfShapeAreInvalid) {
  // The embed page on another host.
  model_->setBillingHosts("api.elsewhere.example", "billing.stripe.com");
  EXPECT_EQ(checkoutError(), StripeBillingError::invalidResponse);
  // A portal session on the portal host with an explicit port.
  model_->setMembership(account_, {true, "[]"});
  // The first argument puts the embed host back to the fake server's, so the portal address with
  // its ":443" is the one thing out of place.
  model_->setBillingHosts("127.0.0.1", "billing.stripe.com:443");
  EXPECT_EQ(finish(repository_->membershipPortal()).errorAs<StripeBillingError>(),
            StripeBillingError::invalidResponse);
  // A catalogue whose plans break a rule.
  model_->setBillingPlans(QByteArray::fromStdString(json::array({planJSON("Aylik", 100)}).dump()));
  // The capital letter in "Aylik" breaks the slug rule. The reader reports an error for it and
  // does not return an empty catalogue.
  EXPECT_EQ(finish(repository_->stripePlans()).errorAs<StripeBillingError>(),
            StripeBillingError::invalidResponse);
  // A 2xx body that is not an object is the transport's invalid data.
  model_->failNext("GET", kPlansPath, fake::ScriptedReply::json("[1]"));
  // This is a `VelmoraError`, not a billing one: the reply is turned down before the billing
  // reader sees it.
  EXPECT_EQ(finish(repository_->stripePlans()).errorAs<VelmoraError>(), VelmoraError::invalidData);
}

TEST_F(BillingOperationsTest, MembershipSummaryAndPortal) {
  const auto none = finish(repository_->membershipSummary());
  ASSERT_TRUE(none.value);
  // An account without any membership reads as a default summary, not as an error.
  EXPECT_EQ(*none.value, MembershipSummary{});

  model_->setMembership(
      account_,
      {true,
       R"([{"slug":"aylik","renews":true,"endsAt":1767225600,"nextAmount":19900,"currency":"TRY"}])"});
  const auto summary = finish(repository_->membershipSummary());
  ASSERT_TRUE(summary.value);
  EXPECT_TRUE(summary.value->hasCustomer);
  ASSERT_EQ(summary.value->subscriptions.size(), 1u);
  // `endsAt` arrives as an integer and is held as a floating-point date, hence 1767225600.0.
  EXPECT_EQ(summary.value->subscriptions[0],
            (MembershipSummary::Period{"aylik", true, 1767225600.0, 19900, "TRY"}));
  // Summary and portal share one path and differ by method, so this must be checked before the
  // portal call adds its POST as the last request.
  EXPECT_EQ(fake_.api().requestsTo(kManagementPath).last().method, "GET");

  const auto portal = finish(repository_->membershipPortal());
  ASSERT_TRUE(portal.value);
  EXPECT_TRUE(MembershipSummary::validPortal(*portal.value));
  // The address is handed on exactly as the model issued it, and one call creates one session.
  EXPECT_EQ(model_->portalSessions(account_), QStringList{QString::fromStdString(*portal.value)});
  const auto request = fake_.api().requestsTo(kManagementPath).last();
  EXPECT_EQ(request.method, "POST");
  EXPECT_TRUE(request.body.isEmpty());
  EXPECT_FALSE(request.hasHeader("Content-Type"));
}

TEST_F(BillingOperationsTest, SignedOutCallsSendNothing) {
  ASSERT_TRUE(finish(repository_->logout()).value);
  // Sign-in and logout have left requests of their own. Clearing them lets the final count of zero
  // cover the whole API, including any attempt to refresh a token.
  fake_.api().clearRequests();
  const UUID id = UUID::random();
  EXPECT_EQ(finish(repository_->stripePlans()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(finish(repository_->startStripeCheckout("aylik", id)).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(finish(repository_->stripeCheckoutStatus(id)).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(finish(repository_->abandonStripeCheckout(id)).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(finish(repository_->membershipSummary()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(finish(repository_->membershipPortal()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
  EXPECT_EQ(fake_.api().requestCount(), 0);
}

}  // namespace
}  // namespace velmora
