/*
 * Decides what the plan list and the checkout panel show, as functions of plans, a payment status
 * and a few flags. No state is kept here, so a view can ask again after every change. The price
 * wording is shared: the headline and a row's accessible label both go through `priceSummary`, and
 * amounts stay in minor units until `money` formats them. An absent status means one not known yet
 * and has its own result in each function that takes one.
 */
#include "app/billing/packages_sheet_rules.h"

#include "app/billing/payment_formatting.h"

namespace velmora {

namespace {

QString money(const StripePlan& plan, std::int64_t minor) {
  return formatMoney(minor, plan.currency);
}

QString everyDays(const StripePlan& plan) {
  return QString::number(plan.billingDays) + QStringLiteral(" günde bir");
}

}  // namespace

QString priceSummary(const StripePlan& plan, std::optional<std::int64_t> firstChargeMinor) {
  const QString regular = everyDays(plan) + QLatin1Char(' ') + money(plan, plan.amountMinor);
  // With 30 days, a regular 999 and a first charge of 500, both parts appear; a first charge of
  // 999 is not lower, so only the regular part does.
  if (firstChargeMinor && *firstChargeMinor < plan.amountMinor) {
    return QStringLiteral("İlk ödeme ") + money(plan, *firstChargeMinor) +
           QStringLiteral(", sonra ") + regular;
  }
  return regular;
}

QString statusMessage(std::optional<StripePaymentStatus> status) {
  if (!status) return QStringLiteral("Ödeme durumu kontrol ediliyor…");
  switch (*status) {
    case StripePaymentStatus::processing:
      return QStringLiteral(
          "Ödeme ve izleme hattının durumu doğrulanıyor. Hattın hazır olduğunda paketin burada "
          "görünecek.");
    case StripePaymentStatus::active: return QStringLiteral("Ödeme onaylandı. Paketin etkinleştirildi.");
    case StripePaymentStatus::paidActivating:
      return QStringLiteral("Ödemen alındı. İzleme paketin etkinleştiriliyor.");
    case StripePaymentStatus::paidActivationReview:
      return QStringLiteral(
          "Ödemen alındı. İzleme hattın için ek kontrol gerekiyor. Tekrar ödeme yapmana gerek "
          "yok.");
    case StripePaymentStatus::reviewRequired:
      return QStringLiteral("Ödemen incelemede. Sonucu daha sonra buradan kontrol edebilirsin.");
    case StripePaymentStatus::expired: return QStringLiteral("Bu ödemenin süresi doldu.");
    case StripePaymentStatus::failed: return QStringLiteral("Ödeme tamamlanamadı.");
    // Awaiting payment shares the text of an unknown status. Without a default case, the compiler
    // can warn when a status is added and not handled.
    case StripePaymentStatus::awaitingPayment: break;
  }
  return QStringLiteral("Ödeme durumu kontrol ediliyor…");
}

PlanListFace planListFace(bool loading, bool plansEmpty, bool hasMessage) {
  // Loading is tested first, so an empty list shows progress even beside a message. Plans already
  // there stay on screen during a reload.
  if (loading && plansEmpty) return PlanListFace::progress;
  if (plansEmpty && !hasMessage) return PlanListFace::emptyNotice;
  return PlanListFace::list;
}

CheckoutMainArea checkoutMainArea(std::optional<StripePaymentStatus> status, bool hasPage,
                                  bool hasSelected) {
  const bool awaiting = status == StripePaymentStatus::awaitingPayment;
  // An open page stays up while processing too; any other status replaces it with text or a
  // button, even if `hasPage` is true.
  if ((awaiting || status == StripePaymentStatus::processing) && hasPage) {
    return CheckoutMainArea::paymentPage;
  }
  if (awaiting) return hasSelected ? CheckoutMainArea::reopenButton : CheckoutMainArea::unverifiable;
  return CheckoutMainArea::statusMessage;
}

bool showsProcessingNote(std::optional<StripePaymentStatus> status, bool hasPage) {
  return status == StripePaymentStatus::processing && hasPage;
}

bool showsCheckStatusButton(std::optional<StripePaymentStatus> status) {
  if (!status) return false;
  switch (*status) {
    case StripePaymentStatus::awaitingPayment:
    case StripePaymentStatus::processing:
    case StripePaymentStatus::paidActivating:
    case StripePaymentStatus::paidActivationReview:
    case StripePaymentStatus::reviewRequired: return true;
    case StripePaymentStatus::active:
    case StripePaymentStatus::expired:
    case StripePaymentStatus::failed: return false;
  }
  // Reached only by a value outside the enum, which hides the button as an unknown status does.
  return false;
}

QString checkoutHeadline(const StripePlan& selected,
                         const std::optional<StripePendingCheckout>& pending) {
  // The slugs are not compared here: a checkout of another package would lend its first charge to
  // this headline.
  const std::optional<std::int64_t> first = pending && pending->firstChargeMinor
                                                ? pending->firstChargeMinor
                                                : selected.firstChargeMinor;
  return QString::fromStdString(selected.title) + QStringLiteral(" · ") +
         priceSummary(selected, first);
}

PlanRow planRow(const StripePlan& plan, const std::optional<StripePendingCheckout>& pending) {
  PlanRow row;
  row.slug = QString::fromStdString(plan.slug);
  row.title = QString::fromStdString(plan.title);
  row.usersLine = QString::number(plan.users) + QStringLiteral(" cihazda eşzamanlı izleme");
  // Presence alone decides here, while `priceSummary` also asks that the first charge be lower.
  if (plan.firstChargeMinor) {
    row.priceLine = QStringLiteral("İlk ödeme ") + money(plan, *plan.firstChargeMinor);
    row.thenLine = QStringLiteral("Sonra ") + money(plan, plan.amountMinor);
  } else {
    row.priceLine = money(plan, plan.amountMinor);
  }
  row.billingLine = everyDays(plan);
  // With a processing checkout of package A, row A stays enabled and row B does not; while A
  // awaits payment, both are enabled.
  const bool samePackage = pending && pending->packageSlug == plan.slug;
  row.buttonLabel = samePackage && pending->status == StripePaymentStatus::active
                        ? QStringLiteral("Mevcut paket")
                        : QStringLiteral("Seç");
  // A settled or running checkout of another package blocks this one; an unpaid one does not.
  row.enabled = !(pending && !samePackage &&
                  pending->status != StripePaymentStatus::awaitingPayment);
  row.accessibleLabel = row.title + QStringLiteral(", ") +
                        priceSummary(plan, plan.firstChargeMinor) + QStringLiteral(". Seç");
  return row;
}

}  // namespace velmora
