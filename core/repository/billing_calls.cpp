/*
 * Sends the billing requests through the repository actor and passes each JSON reply to its
 * billing reader. The free functions work directly on an actor; the VelmoraRepository methods wrap
 * them in a lambda and await it on the executor, so a call goes from the caller through the
 * executor to the actor. Neither layer keeps anything between calls or catches a failure, be it
 * from the request or from the reader.
 */
#include "core/repository/billing_calls.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/billing/billing_readers.h"
#include "core/billing/stripe_billing_error.h"
#include "core/repository/repository_actor.h"
#include "core/repository/velmora_repository.h"

namespace velmora::billing_calls {

namespace {

// Ends with a slash because the checkout's identifier is appended directly.
constexpr const char* kCheckoutsPath = "/me/billing/stripe/checkouts/";

}  // namespace

QCoro::Task<StripePlanCatalog> stripePlans(RepositoryActor& actor, std::stop_token stop) {
  const JSONObjectReply reply = co_await actor.authorizedJSON(
      "/me/billing/stripe/plans", "GET", std::nullopt, std::nullopt, std::nullopt, std::move(stop));
  co_return parseStripePlanCatalog(reply.object);
}

QCoro::Task<StripeCheckout> startStripeCheckout(
    RepositoryActor& actor, std::string packageSlug, UUID idempotencyKey,
    std::optional<std::int64_t> expectedFirstChargeMinor, std::stop_token stop) {
  // Has to precede the next statement, which moves the slug into the body.
  if (!isPackageSlug(packageSlug)) throw StripeBillingError(StripeBillingError::invalidResponse);
  nlohmann::json body = {{"packageSlug", std::move(packageSlug)}};
  // Tests for presence, not for a nonzero amount: an expected charge of 0 is sent as 0, and only
  // an empty optional leaves the key out.
  if (expectedFirstChargeMinor) body["expectedFirstChargeMinor"] = *expectedFirstChargeMinor;
  // The only request here that carries an idempotency key. The key comes from the caller, so a
  // repeated attempt at the same purchase can send the same one again.
  const JSONObjectReply reply =
      co_await actor.authorizedJSON("/me/billing/stripe/checkout", "POST", std::move(body),
                                    idempotencyKey, std::nullopt, std::move(stop));
  co_return parseStripeCheckoutReply(reply.object, actor.apiBaseURL(), actor.checkoutTestPort());
}

QCoro::Task<StripePaymentStatus> abandonStripeCheckout(RepositoryActor& actor, UUID id,
                                                       std::stop_token stop) {
  // The path alone names the checkout, so the POST has no body. The reply goes through the same
  // reader as a status request, which lets the caller treat both results alike.
  const JSONObjectReply reply =
      co_await actor.authorizedJSON(kCheckoutsPath + id.lowerString() + "/abandon", "POST",
                                    std::nullopt, std::nullopt, std::nullopt, std::move(stop));
  co_return parsePaymentStatusReply(reply.object);
}

QCoro::Task<StripePaymentStatus> stripeCheckoutStatus(RepositoryActor& actor, UUID id,
                                                      std::stop_token stop) {
  const JSONObjectReply reply =
      co_await actor.authorizedJSON(kCheckoutsPath + id.lowerString(), "GET", std::nullopt,
                                    std::nullopt, std::nullopt, std::move(stop));
  co_return parsePaymentStatusReply(reply.object);
}

QCoro::Task<MembershipSummary> membershipSummary(RepositoryActor& actor, std::stop_token stop) {
  // Shares its path with membershipPortal; the method alone tells them apart, GET for the summary
  // and POST for a portal session.
  const JSONObjectReply reply =
      co_await actor.authorizedJSON("/me/billing/stripe/management", "GET", std::nullopt,
                                    std::nullopt, std::nullopt, std::move(stop));
  co_return parseMembershipSummary(reply.object);
}

QCoro::Task<std::string> membershipPortal(RepositoryActor& actor, std::stop_token stop) {
  const JSONObjectReply reply =
      co_await actor.authorizedJSON("/me/billing/stripe/management", "POST", std::nullopt,
                                    std::nullopt, std::nullopt, std::move(stop));
  // The reader also receives the portal host worked out from the actor's own API base and test
  // port, so that host does not come from the reply.
  co_return parseMembershipPortalReply(
      reply.object, customerPortalHost(actor.apiBaseURL(), actor.portalTestPort()),
      actor.portalTestPort());
}

}  // namespace velmora::billing_calls

namespace velmora {

// ---- The repository's billing operations, each run on the actor ----
// (Each call is named before it is handed to run(): see velmora_repository.cpp.)

QCoro::Task<StripePlanCatalog> VelmoraRepository::stripePlans(std::stop_token stop) {
  // A coroutine lambda finds its captures in the lambda object, not in the coroutine's frame, so
  // the object must live until the coroutine has ended. The same holds for the calls below.
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<StripePlanCatalog> {
    co_return co_await billing_calls::stripePlans(*actor_, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<StripeCheckout> VelmoraRepository::startStripeCheckout(std::string packageSlug,
                                                                   UUID idempotencyKey,
                                                                   std::stop_token stop) {
  // Leaves the expected charge empty, so its key is absent from the body. The other overload does
  // the hop to the executor, which therefore happens once.
  co_return co_await startStripeCheckout(std::move(packageSlug), idempotencyKey, std::nullopt,
                                         std::move(stop));
}

QCoro::Task<StripeCheckout> VelmoraRepository::startStripeCheckout(
    std::string packageSlug, UUID idempotencyKey,
    std::optional<std::int64_t> expectedFirstChargeMinor, std::stop_token stop) {
  // Mutable so that the slug can be moved out, which makes this call good for one run only: a
  // second would find a moved-from slug.
  auto call = [this, packageSlug = std::move(packageSlug), idempotencyKey, expectedFirstChargeMinor,
               stop = std::move(stop)]() mutable -> QCoro::Task<StripeCheckout> {
    co_return co_await billing_calls::startStripeCheckout(
        *actor_, std::move(packageSlug), idempotencyKey, expectedFirstChargeMinor, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<StripePaymentStatus> VelmoraRepository::abandonStripeCheckout(UUID id,
                                                                          std::stop_token stop) {
  auto call = [this, id, stop = std::move(stop)]() -> QCoro::Task<StripePaymentStatus> {
    co_return co_await billing_calls::abandonStripeCheckout(*actor_, id, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<StripePaymentStatus> VelmoraRepository::stripeCheckoutStatus(UUID id,
                                                                         std::stop_token stop) {
  auto call = [this, id, stop = std::move(stop)]() -> QCoro::Task<StripePaymentStatus> {
    co_return co_await billing_calls::stripeCheckoutStatus(*actor_, id, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<MembershipSummary> VelmoraRepository::membershipSummary(std::stop_token stop) {
  // Captures the repository as a plain pointer, so the repository has to outlive the awaited call.
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<MembershipSummary> {
    co_return co_await billing_calls::membershipSummary(*actor_, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

QCoro::Task<std::string> VelmoraRepository::membershipPortal(std::stop_token stop) {
  // Not mutable, so the stop token is copied into the inner call and the lambda keeps its own.
  auto call = [this, stop = std::move(stop)]() -> QCoro::Task<std::string> {
    co_return co_await billing_calls::membershipPortal(*actor_, stop);
  };
  co_return co_await executor_.run(std::move(call));
}

}  // namespace velmora
