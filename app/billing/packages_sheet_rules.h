#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "core/billing/stripe_plan.h"

namespace velmora {

// "{billingDays} günde bir {amount}", preceded by "İlk ödeme {first}, sonra " when the first
// charge is strictly below the regular amount.
QString priceSummary(const StripePlan& plan, std::optional<std::int64_t> firstChargeMinor);

// The checkout panel's text for a status; none reads as a status not known yet.
QString statusMessage(std::optional<StripePaymentStatus> status);

// What the plan area shows below its message.
enum class PlanListFace { progress, emptyNotice, list };
PlanListFace planListFace(bool loading, bool plansEmpty, bool hasMessage);

// The checkout panel's main area.
enum class CheckoutMainArea { paymentPage, reopenButton, unverifiable, statusMessage };
CheckoutMainArea checkoutMainArea(std::optional<StripePaymentStatus> status, bool hasPage,
                                  bool hasSelected);

bool showsProcessingNote(std::optional<StripePaymentStatus> status, bool hasPage);
bool showsCheckStatusButton(std::optional<StripePaymentStatus> status);

// The checkout panel's headline: "{title} · {summary}", the first charge the open checkout's
// when it has one.
QString checkoutHeadline(const StripePlan& selected,
                         const std::optional<StripePendingCheckout>& pending);

// One plan row as shown.
struct PlanRow {
  QString slug;
  QString title;
  QString usersLine;
  QString priceLine;      // the first charge when there is one, else the amount
  QString thenLine;       // "Sonra {amount}" with a first charge; empty otherwise
  QString billingLine;
  QString buttonLabel;    // "Seç" or "Mevcut paket"
  bool enabled = true;
  QString accessibleLabel;
  friend bool operator==(const PlanRow&, const PlanRow&) = default;
};
PlanRow planRow(const StripePlan& plan, const std::optional<StripePendingCheckout>& pending);

// The open-checkout button's label, or empty when it is hidden. `needsConfirmation` answers
// the store's question for a plan.
template <typename NeedsConfirmation>
QString openCheckoutLabel(const std::vector<StripePlan>& plans,
                          const std::optional<StripePendingCheckout>& pending,
                          NeedsConfirmation needsConfirmation) {
  if (!pending) return {};
  for (const StripePlan& plan : plans) {
    // The open form was made for a price this plan no longer has.
    if (plan.slug == pending->packageSlug && needsConfirmation(plan)) return {};
  }
  return pending->status == StripePaymentStatus::active
             ? QStringLiteral("Mevcut paketimin durumunu gör")
             : QStringLiteral("Önceki ödeme işlemini görüntüle");
}

}  // namespace velmora
