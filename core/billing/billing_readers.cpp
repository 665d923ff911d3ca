/*
 * Turns parsed JSON replies about billing into model values, strictly: a required field that is
 * missing or has the wrong type throws, so the caller never gets a half-filled result. Small typed
 * readers handle one field each, plan() and pendingCheckout() combine them into records, and the
 * parse functions at the end add the checks that concern a whole reply. The one lenient field is
 * activationState, which is ignored when it is unusable.
 */
#include "core/billing/billing_readers.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include <QString>
#include <QUrl>

#include "core/billing/billing_url.h"
#include "core/billing/stripe_billing_error.h"
#include "core/json/json_readers.h"
#include "core/model/uuid.h"

namespace velmora {

namespace {

using simdjson::dom::element_type;

// Being noreturn lets a reader dereference its value right after a failed check has called this,
// and lets a switch end in it without a return.
[[noreturn]] void refuse() {
  throw StripeBillingError(StripeBillingError::invalidResponse);
}

// An optional key: missing or null is absent.
bool isAbsent(const JSONField& value) {
  return !value || value->type() == element_type::NULL_VALUE;
}

std::string text(const JSONField& value) {
  const auto string = jsonString(value);
  if (!string) refuse();
  return std::string(*string);
}

// The type is tested first because value_unsafe() does not look at the error state.
bool boolean(const JSONField& value) {
  if (!value || value->type() != element_type::BOOL) refuse();
  return value->get_bool().value_unsafe();
}

// A JSON number with an integral value that fits a signed 64-bit integer (5 and 5.0 alike).
std::int64_t integer(const JSONField& value) {
  if (!value) refuse();
  // simdjson reports UINT64 only for integers too large for the signed type, so
  // 9223372036854775808 is refused while 9223372036854775807 arrives as INT64.
  switch (value->type()) {
    case element_type::INT64: return value->get_int64().value_unsafe();
    case element_type::DOUBLE: {
      const double v = value->get_double().value_unsafe();
      // [-2^63, 2^63): both bounds are exact doubles.
      if (!std::isfinite(v) || v != std::trunc(v) || v < -9223372036854775808.0 ||
          v >= 9223372036854775808.0) {
        refuse();
      }
      // Reached only after the range test, since converting a double outside the target range is
      // undefined behaviour. 5.0 gives 5; 5.5 was refused above.
      return static_cast<std::int64_t>(v);
    }
    default: refuse();  // UINT64 is above the signed range
  }
}

// Only absence gives nullopt. A value that is present but unusable, such as the string "12" or
// 1.5, still throws.
std::optional<std::int64_t> optionalInteger(const JSONField& value) {
  if (isAbsent(value)) return std::nullopt;
  return integer(value);
}

// Unlike integer(), this accepts fractions and the unsigned range. Integers beyond 2^53 may be
// rounded to the nearest double.
std::optional<double> optionalNumber(const JSONField& value) {
  if (isAbsent(value)) return std::nullopt;
  switch (value->type()) {
    case element_type::INT64: return static_cast<double>(value->get_int64().value_unsafe());
    case element_type::UINT64: return static_cast<double>(value->get_uint64().value_unsafe());
    case element_type::DOUBLE: return value->get_double().value_unsafe();
    default: refuse();
  }
}

std::optional<std::string> optionalText(const JSONField& value) {
  if (isAbsent(value)) return std::nullopt;
  return text(value);
}

UUID uuid(const JSONField& value) {
  const auto string = jsonString(value);
  if (!string) refuse();
  const auto parsed = UUID::parse(*string);
  if (!parsed) refuse();
  return *parsed;
}

// A status text that the model does not know fails the whole reply instead of being mapped to a
// default.
StripePaymentStatus status(const JSONField& value) {
  const auto string = jsonString(value);
  if (!string) refuse();
  const auto parsed = stripePaymentStatusFromRawValue(*string);
  if (!parsed) refuse();
  return *parsed;
}

// The result is a view into the parser's document, not a copy, so that document must stay alive
// and unchanged while the fields are read.
simdjson::dom::object object(const JSONField& value) {
  simdjson::dom::object out;
  if (!value || value->get_object().get(out) != simdjson::SUCCESS) refuse();
  return out;
}

simdjson::dom::array array(const JSONField& value) {
  simdjson::dom::array out;
  if (!value || value->get_array().get(out) != simdjson::SUCCESS) refuse();
  return out;
}

// Every field is required except firstChargeMinor, which stays empty when it is missing or null.
StripePlan plan(simdjson::dom::object item) {
  StripePlan plan;
  plan.slug = text(field(item, "slug"));
  plan.title = text(field(item, "title"));
  plan.users = integer(field(item, "users"));
  plan.durationMonths = integer(field(item, "durationMonths"));
  plan.billingDays = integer(field(item, "billingDays"));
  plan.amountMinor = integer(field(item, "amountMinor"));
  plan.firstChargeMinor = optionalInteger(field(item, "firstChargeMinor"));
  plan.currency = text(field(item, "currency"));
  return plan;
}

StripePendingCheckout pendingCheckout(simdjson::dom::object item) {
  StripePendingCheckout pending;
  pending.checkoutId = uuid(field(item, "checkoutId"));
  pending.packageSlug = text(field(item, "packageSlug"));
  pending.firstChargeMinor = optionalInteger(field(item, "firstChargeMinor"));
  pending.status = status(field(item, "status"));
  return pending;
}

// A text that parses as an absolute URL: what the rules below it can be asked about.
bool isURLText(std::string_view text) {
  if (!billing_url::split(text)) return false;
  // Strict mode rejects malformed text instead of repairing it. A relative reference such as
  // "/pay" can be valid to QUrl, hence the separate test for a scheme.
  const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                 QUrl::StrictMode);
  return url.isValid() && !url.isRelative();
}

}  // namespace

StripePlanCatalog parseStripePlanCatalog(simdjson::dom::object reply) {
  StripePlanCatalog catalog;
  const simdjson::dom::array items = array(field(reply, "items"));
  // More than 100 fails anyway; stop reading before the rest of a huge list.
  if (items.size() > 100) refuse();
  for (simdjson::dom::element item : items) {
    catalog.items.push_back(plan(object(item)));
  }
  validateStripePlans(catalog.items);
  const JSONField pending = field(reply, "pendingCheckout");
  // Missing or null leaves the catalog without a pending checkout; anything else must be a
  // complete object.
  if (!isAbsent(pending)) {
    catalog.pendingCheckout = pendingCheckout(object(pending));
    // The slug's form is checked here because pendingCheckout() only makes sure that it is a
    // string.
    if (!isPackageSlug(catalog.pendingCheckout->packageSlug)) refuse();
  }
  return catalog;
}

// The activation state can refine only processing and reviewRequired; any other status is returned
// as reported. For example, processing with an activation text that parses to paidActivating
// returns paidActivating.
StripePaymentStatus parsePaymentStatusReply(simdjson::dom::object reply) {
  const StripePaymentStatus reported = status(field(reply, "status"));
  if (reported != StripePaymentStatus::processing &&
      reported != StripePaymentStatus::reviewRequired) {
    return reported;
  }
  const auto activation = jsonString(field(reply, "activationState"));
  if (!activation) return reported;
  const auto state = stripePaymentStatusFromRawValue(*activation);
  // An unknown text leaves state empty, which equals neither value, so the reported status is
  // kept. So do known statuses other than these two.
  if (state == StripePaymentStatus::paidActivating ||
      state == StripePaymentStatus::paidActivationReview) {
    return *state;
  }
  return reported;
}

MembershipSummary parseMembershipSummary(simdjson::dom::object reply) {
  MembershipSummary summary;
  summary.hasCustomer = boolean(field(reply, "hasCustomer"));
  // The key must hold an array, but an empty one is accepted and gives no subscriptions, whatever
  // hasCustomer says.
  for (simdjson::dom::element item : array(field(reply, "subscriptions"))) {
    const simdjson::dom::object period = object(item);
    MembershipSummary::Period entry;
    entry.slug = text(field(period, "slug"));
    entry.renews = boolean(field(period, "renews"));
    // endsAt may carry a fraction, while nextAmount below must be a whole number.
    entry.endsAt = optionalNumber(field(period, "endsAt"));
    entry.nextAmount = optionalInteger(field(period, "nextAmount"));
    entry.currency = optionalText(field(period, "currency"));
    summary.subscriptions.push_back(std::move(entry));
  }
  return summary;
}

// Requires embedUrl to be an absolute URL but does not compare it with an expected address;
// parseStripeCheckoutReply() does that with the values its caller supplies.
StripeCheckout::Session parseCheckoutSession(simdjson::dom::object reply) {
  StripeCheckout::Session session;
  session.checkoutId = uuid(field(reply, "checkoutId"));
  session.embedUrl = text(field(reply, "embedUrl"));
  if (!isURLText(session.embedUrl)) refuse();
  return session;
}

StripeCheckout parseStripeCheckoutReply(simdjson::dom::object reply, std::string_view apiBaseURL,
                                        std::optional<int> testPort) {
  StripeCheckout::Session session = parseCheckoutSession(reply);
  if (!StripeCheckout::isValidEmbedURL(session.embedUrl, apiBaseURL, testPort)) refuse();
  return StripeCheckout{session.checkoutId, std::move(session.embedUrl)};
}

std::string parseMembershipPortalReply(simdjson::dom::object reply, std::string_view portalHost,
                                       std::optional<int> portalPort) {
  std::string url = text(field(reply, "url"));
  // The order matters: validPortal() is asked only about text that has already parsed as an
  // absolute URL.
  if (!isURLText(url) || !MembershipSummary::validPortal(url, portalHost, portalPort)) refuse();
  return url;
}

}  // namespace velmora
