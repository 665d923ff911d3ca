// The billing readers (catalogue, checkout, payment status, membership summary, portal) and the
// embed-page and portal rules. A JSON object input is read as every reply; any input is also
// judged as a URL text by both rules. Checked:
//   - the readers throw only StripeBillingError(invalidResponse);
//   - an accepted catalogue has at most 100 valid plans with distinct slugs, and a pending
//     checkout only with a package slug;
//   - an accepted status is the reply's "status", or its "activationState" in exactly the two
//     cases where that overrides it;
//   - an accepted checkout or portal address passes its rule, and what a rule passes has the
//     fixed shape it promises (scheme and host, no user, query or fragment where refused).
#include <string>
#include <unordered_set>

#include "core/billing/billing_readers.h"
#include "core/billing/stripe_billing_error.h"
#include "core/json/json_readers.h"
#include "fuzz_support.h"

using namespace velmora;

namespace {

constexpr std::string_view kAPIBase = "https://api.velmora.tv";

template <class Body>
bool acceptedByReader(Body&& body) {
  try {
    body();
    return true;
  } catch (const StripeBillingError& error) {
    FUZZ_CHECK(error == StripeBillingError::invalidResponse);
    return false;
  } catch (const std::exception&) {
    fuzzing::failed(__FILE__, __LINE__, "a billing reader threw something else");
  }
}

void checkEmbedRule(std::string_view url) {
  if (!StripeCheckout::isValidEmbedURL(url, kAPIBase)) return;
  constexpr std::string_view page = "/me/billing/stripe/embed/";
  FUZZ_CHECK(url.starts_with("https://api.velmora.tv/") ||
             url.starts_with("https://api.velmora.tv:443/"));
  FUZZ_CHECK(url.find_first_of("?#@\\ ") == std::string_view::npos);
  const std::size_t at = url.find(page);
  FUZZ_CHECK(at != std::string_view::npos && url.size() == at + page.size() + 43);
}

void checkPortalRule(std::string_view url) {
  if (!MembershipSummary::validPortal(url)) return;
  // The authority is the bare host: no user, password or port ("@" may stand in the path).
  FUZZ_CHECK(url.starts_with("https://billing.stripe.com/p/"));
}

void checkCatalog(simdjson::dom::object reply) {
  StripePlanCatalog catalog;
  if (!acceptedByReader([&] { catalog = parseStripePlanCatalog(reply); })) return;
  FUZZ_CHECK(catalog.items.size() <= 100);
  std::unordered_set<std::string> slugs;
  for (const StripePlan& plan : catalog.items) {
    FUZZ_CHECK(isValidStripePlan(plan));
    FUZZ_CHECK(slugs.insert(plan.slug).second);
  }
  if (catalog.pendingCheckout) FUZZ_CHECK(isPackageSlug(catalog.pendingCheckout->packageSlug));
}

void checkStatus(simdjson::dom::object reply) {
  StripePaymentStatus status{};
  if (!acceptedByReader([&] { status = parsePaymentStatusReply(reply); })) return;
  const auto reported = stripePaymentStatusFromRawValue(*jsonString(field(reply, "status")));
  FUZZ_CHECK(reported);
  if (status == *reported) return;
  FUZZ_CHECK(*reported == StripePaymentStatus::processing ||
             *reported == StripePaymentStatus::reviewRequired);
  FUZZ_CHECK(status == StripePaymentStatus::paidActivating ||
             status == StripePaymentStatus::paidActivationReview);
  FUZZ_CHECK(jsonString(field(reply, "activationState")) == rawValue(status));
}

void checkReplies(simdjson::dom::object reply) {
  checkCatalog(reply);
  checkStatus(reply);
  StripeCheckout checkout;
  if (acceptedByReader([&] { checkout = parseStripeCheckoutReply(reply, kAPIBase); })) {
    FUZZ_CHECK(StripeCheckout::isValidEmbedURL(checkout.embedURL, kAPIBase));
  }
  acceptedByReader([&] { parseMembershipSummary(reply); });
  std::string portal;
  if (acceptedByReader([&] { portal = parseMembershipPortalReply(reply); })) {
    FUZZ_CHECK(MembershipSummary::validPortal(portal));
  }
  for (const char* key : {"embedUrl", "url"}) {
    if (const auto text = jsonString(field(reply, key))) {
      checkEmbedRule(*text);
      checkPortalRule(*text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzzing::bytesOf(data, size);
  checkEmbedRule(input);
  checkPortalRule(input);
  try {
    const JSONObjectReply reply = jsonObject(input);
    checkReplies(reply.object);
  } catch (const VelmoraError&) {
    // Not a JSON object: only the rules above apply.
  }
  return 0;
}
