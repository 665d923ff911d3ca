#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/uuid.h"

namespace velmora {

// Failures of the billing operations. Unlike the other error enumerations one case carries
// data: the checkout the service says is already open.
class StripeBillingError : public std::exception {
 public:
  enum Case { existingCheckout, invalidResponse, unavailable, conflict, limited, unavailablePlan };

  StripeBillingError(Case c) noexcept : case_(c) {}  // NOLINT: implicit from a case on purpose
  static StripeBillingError openCheckout(UUID checkoutID, std::optional<std::string> packageSlug);

  Case errorCase() const noexcept { return case_; }
  // Only for `existingCheckout`.
  const std::optional<UUID>& checkoutID() const noexcept { return checkoutID_; }
  const std::optional<std::string>& packageSlug() const noexcept { return packageSlug_; }

  static std::string_view description(Case c) noexcept;
  std::string_view errorDescription() const noexcept { return description(case_); }
  std::string message() const { return std::string(errorDescription()); }
  const char* what() const noexcept override { return description(case_).data(); }

  // Spelled out: std::exception has no operator== for a defaulted one to use.
  friend bool operator==(const StripeBillingError& a, const StripeBillingError& b) noexcept {
    return a.case_ == b.case_ && a.checkoutID_ == b.checkoutID_ && a.packageSlug_ == b.packageSlug_;
  }
  friend bool operator==(const StripeBillingError& e, Case c) noexcept { return e.case_ == c; }

 private:
  Case case_;
  std::optional<UUID> checkoutID_;
  std::optional<std::string> packageSlug_;
};

}  // namespace velmora
