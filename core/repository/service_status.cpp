/*
 * Turns a service reply into a JSON object or a typed exception, chosen by path first and status
 * second. Billing failures all end in the first block. The account blocks pick out only certain
 * statuses and let the rest, successes included, fall through to the general rules at the end.
 */
#include "core/repository/service_status.h"

#include <optional>
#include <string>

#include "core/billing/stripe_billing_error.h"
#include "core/billing/stripe_plan.h"
#include "core/model/account_edit_error.h"
#include "core/model/email_login_error.h"
#include "core/model/uuid.h"
#include "core/model/velmora_error.h"

namespace velmora {

namespace {

// A 409 of a billing path names the checkout that is already open, when it can.
StripeBillingError billingConflict(JSONBytes body) {
  try {
    const JSONObjectReply reply = jsonObject(body);
    const auto error = jsonString(field(reply.object, "error"));
    const auto checkout = jsonString(field(reply.object, "checkoutId"));
    // Both the error code and a checkout that parses as a UUID are required; if either is missing,
    // the result is the plain conflict below.
    if (error && *error == "checkout_conflict" && checkout) {
      if (const auto id = UUID::parse(*checkout)) {
        std::optional<std::string> slug;
        const auto packageSlug = jsonString(field(reply.object, "packageSlug"));
        // A slug that fails the check is dropped, but the open checkout is still reported.
        if (packageSlug && isPackageSlug(*packageSlug)) slug = std::string(*packageSlug);
        return StripeBillingError::openCheckout(*id, std::move(slug));
      }
    }
  } catch (const VelmoraError&) {
    // An unreadable body is a plain conflict.
  }
  return StripeBillingError::conflict;
}

}  // namespace

JSONObjectReply mapServiceReply(std::string_view path, int status, JSONBytes body) {
  const bool success = status >= 200 && status <= 299;
  // A 2xx billing reply skips this block and is read as JSON at the end.
  if (path.starts_with("/me/billing/stripe/") && !success) {
    switch (status) {
      case 429: throw StripeBillingError(StripeBillingError::limited);
      case 422: throw StripeBillingError(StripeBillingError::unavailablePlan);
      case 409: throw billingConflict(body);
      default: throw StripeBillingError(StripeBillingError::unavailable);
    }
  }
  if (path == "/me/account-password") {
    switch (status) {
      case 409: throw AccountEditError(AccountEditError::passwordUnavailable);
      case 403: throw AccountEditError(AccountEditError::ownerRequired);
      case 400: throw EmailLoginError(EmailLoginError::invalidPassword);
      default: break;
    }
  }
  if (path == "/me/account-details" || path.starts_with("/me/viewer-profiles/")) {
    // Library paths under a viewer profile give 403 and 409 another meaning: a 409 on
    // "/me/viewer-profiles/x/library" throws network, while on "/me/viewer-profiles/x" it throws
    // duplicate. 400 and 404 are the same for both.
    const bool library = path.find("/library") != std::string_view::npos;
    switch (status) {
      case 400: throw AccountEditError(AccountEditError::invalid);
      case 403:
        if (library) throw VelmoraError(VelmoraError::accessExpired);
        throw AccountEditError(AccountEditError::ownerRequired);
      case 404: throw AccountEditError(AccountEditError::missing);
      case 409:
        if (library) throw VelmoraError(VelmoraError::network);
        throw AccountEditError(AccountEditError::duplicate);
      default: break;
    }
  }
  // Reached by other paths and by statuses the blocks above let through: a 500 on
  // "/me/account-password" matches no case there and ends as network.
  if (status == 403) throw VelmoraError(VelmoraError::accessExpired);
  if (success) return jsonObject(body);
  throw VelmoraError(VelmoraError::network);
}

}  // namespace velmora
