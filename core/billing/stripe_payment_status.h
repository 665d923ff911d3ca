#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace velmora {

// The state of one checkout. The raw value is its only external form.
enum class StripePaymentStatus {
  awaitingPayment,
  processing,
  active,
  paidActivating,
  paidActivationReview,
  reviewRequired,
  expired,
  failed,
};

inline constexpr std::array<StripePaymentStatus, 8> allStripePaymentStatuses = {
    StripePaymentStatus::awaitingPayment,
    StripePaymentStatus::processing,
    StripePaymentStatus::active,
    StripePaymentStatus::paidActivating,
    StripePaymentStatus::paidActivationReview,
    StripePaymentStatus::reviewRequired,
    StripePaymentStatus::expired,
    StripePaymentStatus::failed,
};

constexpr std::string_view rawValue(StripePaymentStatus status) noexcept {
  switch (status) {
    case StripePaymentStatus::awaitingPayment: return "awaiting_payment";
    case StripePaymentStatus::processing: return "processing";
    case StripePaymentStatus::active: return "active";
    case StripePaymentStatus::paidActivating: return "paid_activating";
    case StripePaymentStatus::paidActivationReview: return "paid_activation_review";
    case StripePaymentStatus::reviewRequired: return "review_required";
    case StripePaymentStatus::expired: return "expired";
    case StripePaymentStatus::failed: return "failed";
  }
  return {};
}

// Exact, case-sensitive match of a raw value; any other text is no status.
constexpr std::optional<StripePaymentStatus> stripePaymentStatusFromRawValue(
    std::string_view text) noexcept {
  for (StripePaymentStatus status : allStripePaymentStatuses) {
    if (rawValue(status) == text) return status;
  }
  return std::nullopt;
}

// A final status ends the purchase of its checkout; the other five are still open.
constexpr bool isFinal(StripePaymentStatus status) noexcept {
  return status == StripePaymentStatus::active || status == StripePaymentStatus::expired ||
         status == StripePaymentStatus::failed;
}

}  // namespace velmora

// Hashes like its raw value.
template <>
struct std::hash<velmora::StripePaymentStatus> {
  std::size_t operator()(velmora::StripePaymentStatus status) const noexcept {
    return std::hash<std::string_view>{}(velmora::rawValue(status));
  }
};
