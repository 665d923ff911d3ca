/*
 * Pins down the wording and choices of the package list and checkout sheet as functions of plain
 * values, without opening a window. Amounts in minor units become Turkish price text, which feeds
 * the price summary, the row labels and the checkout headline. A pending checkout then decides
 * which buttons work, what the main area shows and which status text appears. The two helpers fix
 * everything about a plan or a checkout that a case does not vary. Expected texts are UTF-8
 * literals, so each is decoded before the comparison.
 */
#include <optional>

#include <gtest/gtest.h>

#include "app/billing/packages_sheet_rules.h"
#include "app/billing/payment_formatting.h"

namespace velmora {
namespace {

using Status = StripePaymentStatus;

// The 4 and the 30 reappear in the expected texts as the number of devices and the billing
// interval in days, and "Aile" as the name shown. Changing them here breaks those texts. The slug
// identifies the plan and is not displayed.
StripePlan plan(std::string slug, std::int64_t amount, std::optional<std::int64_t> first = {}) {
  return StripePlan{std::move(slug), "Aile", 4, 1, 30, amount, first, "TRY"};
}

// The id is random, so cases must depend on slug, status and first charge and not on which
// checkout it is.
StripePendingCheckout pendingFor(std::string slug, Status status,
                                 std::optional<std::int64_t> first = {}) {
  return StripePendingCheckout{UUID::random(), std::move(slug), first, status};
}

TEST(PaymentFormattingTest, MoneyIsExactTurkishCurrency) {
  const struct {
    std::int64_t minor;
    const char* currency;
    const char* text;
  } cases[] = {
      {999, "try", "₺9,99"},
      {999, "TRY", "₺9,99"},
      {19900, "TRY", "₺199,00"},
      {123456789, "TRY", "₺1.234.567,89"},
      {5, "TRY", "₺0,05"},
      {0, "TRY", "₺0,00"},
      {-250, "TRY", "-₺2,50"},
      // 2^53 + 1 minor units would lose its last digit through a double.
      {9007199254740993, "TRY", "₺90.071.992.547.409,93"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatMoney(c.minor, c.currency), QString::fromUtf8(c.text)) << c.minor;
  }
  // Number style stays Turkish whatever the currency, so 1050 in euros has a decimal comma too.
  EXPECT_EQ(formatMoney(1050, "EUR"), QString::fromUtf8("€10,50"));
  EXPECT_EQ(formatMoney(1050, "x"), QString::fromUtf8("10,50 X")) << "an odd code stays visible";
}

TEST(PaymentFormattingTest, MembershipDatesUseDayFullMonthAndYear) {
  // 2027-03-14 12:00 UTC: the same day in every time zone Turkey has used.
  EXPECT_EQ(formatMembershipDate(1805025600), QString::fromUtf8("14 Mart 2027"));
  // This is noon UTC on 1 January 2027; the day is written without a leading zero.
  EXPECT_EQ(formatMembershipDate(1798804800), QString::fromUtf8("1 Ocak 2027"));
}

TEST(PackagesSheetRulesTest, PriceSummaryShowsALowerFirstChargeOnly) {
  const struct {
    const char* name;
    std::optional<std::int64_t> first;
    const char* summary;
  } cases[] = {
      {"no first charge", std::nullopt, "30 günde bir ₺199,00"},
      {"a lower first charge", 999, "İlk ödeme ₺9,99, sonra 30 günde bir ₺199,00"},
      {"a first charge equal to the amount", 19900, "30 günde bir ₺199,00"},
      {"a higher first charge", 25000, "30 günde bir ₺199,00"},
      {"one minor unit", 1, "İlk ödeme ₺0,01, sonra 30 günde bir ₺199,00"},
  };
  for (const auto& c : cases) {
    // The plan has no first charge of its own here; the value under test arrives as the separate
    // argument.
    EXPECT_EQ(priceSummary(plan("aile", 19900), c.first), QString::fromUtf8(c.summary)) << c.name;
  }
}

TEST(PackagesSheetRulesTest, RowPriceColumnAgainstItsSummary) {
  // Equal first charge: both lines in the column, only the regular amount in the label.
  const PlanRow equal = planRow(plan("aile", 19900, 19900), std::nullopt);
  EXPECT_EQ(equal.priceLine, QString::fromUtf8("İlk ödeme ₺199,00"));
  EXPECT_EQ(equal.thenLine, QString::fromUtf8("Sonra ₺199,00"));
  EXPECT_EQ(equal.accessibleLabel, QString::fromUtf8("Aile, 30 günde bir ₺199,00. Seç"));

  // Without a first charge the regular amount moves up into the price line and the second line
  // stays empty.
  const PlanRow plain = planRow(plan("aile", 19900), std::nullopt);
  EXPECT_EQ(plain.priceLine, QString::fromUtf8("₺199,00"));
  EXPECT_TRUE(plain.thenLine.isEmpty());
  EXPECT_EQ(plain.billingLine, QString::fromUtf8("30 günde bir"));
  EXPECT_EQ(plain.usersLine, QString::fromUtf8("4 cihazda eşzamanlı izleme"));

  const PlanRow lower = planRow(plan("aile", 19900, 999), std::nullopt);
  // The label is the plan's name, the price summary and the button's word, so it follows the
  // summary's rule for lower first charges.
  EXPECT_EQ(lower.accessibleLabel,
            QString::fromUtf8("Aile, İlk ödeme ₺9,99, sonra 30 günde bir ₺199,00. Seç"));
}

TEST(PackagesSheetRulesTest, RowButtonsByTheOpenCheckout) {
  const struct {
    const char* name;
    std::optional<StripePendingCheckout> pending;
    const char* rowSlug;
    const char* label;
    bool enabled;
  } cases[] = {
      {"no open checkout", std::nullopt, "a", "Seç", true},
      {"unpaid for this plan", pendingFor("a", Status::awaitingPayment), "a", "Seç", true},
      {"unpaid for another plan", pendingFor("a", Status::awaitingPayment), "b", "Seç", true},
      {"active for this plan", pendingFor("a", Status::active), "a", "Mevcut paket", true},
      {"active for another plan", pendingFor("a", Status::active), "b", "Seç", false},
      {"processing for another plan", pendingFor("a", Status::processing), "b", "Seç", false},
      {"processing for this plan", pendingFor("a", Status::processing), "a", "Seç", true},
      {"failed for another plan", pendingFor("a", Status::failed), "b", "Seç", false},
  };
  for (const auto& c : cases) {
    const PlanRow row = planRow(plan(c.rowSlug, 19900), c.pending);
    EXPECT_EQ(row.buttonLabel, QString::fromUtf8(c.label)) << c.name;
    EXPECT_EQ(row.enabled, c.enabled) << c.name;
    // The spoken label keeps its ending even where the visible button says "Mevcut paket", so the
    // two texts are not interchangeable.
    EXPECT_TRUE(row.accessibleLabel.endsWith(QStringLiteral(". Seç"))) << c.name;
  }
}

TEST(PackagesSheetRulesTest, OpenCheckoutButton) {
  const std::vector<StripePlan> plans = {plan("a", 19900), plan("b", 29900)};
  // These callbacks answer whether a plan needs confirming again. The button is hidden when that
  // is true of the pending checkout's own plan.
  const auto never = [](const StripePlan&) { return false; };
  const auto forA = [](const StripePlan& p) { return p.slug == "a"; };
  EXPECT_TRUE(openCheckoutLabel(plans, std::nullopt, never).isEmpty());
  EXPECT_EQ(openCheckoutLabel(plans, pendingFor("a", Status::awaitingPayment), never),
            QString::fromUtf8("Önceki ödeme işlemini görüntüle"));
  EXPECT_EQ(openCheckoutLabel(plans, pendingFor("a", Status::active), never),
            QString::fromUtf8("Mevcut paketimin durumunu gör"));
  EXPECT_TRUE(openCheckoutLabel(plans, pendingFor("a", Status::awaitingPayment, 1), forA).isEmpty())
      << "the open form's price is no longer the plan's";
  EXPECT_FALSE(openCheckoutLabel(plans, pendingFor("b", Status::awaitingPayment), forA).isEmpty())
      << "another plan needing confirmation does not hide it";
  // The slug "gone" matches no plan in the list, yet the button must appear so that the open
  // checkout stays reachable.
  EXPECT_FALSE(openCheckoutLabel(plans, pendingFor("gone", Status::awaitingPayment), never).isEmpty())
      << "a package no longer sold";
}

TEST(PackagesSheetRulesTest, PlanListFace) {
  // Progress is shown while loading with nothing to display yet; plans already present stay
  // visible during a reload. The empty notice needs a finished load, an empty list and no error.
  EXPECT_EQ(planListFace(true, true, false), PlanListFace::progress);
  EXPECT_EQ(planListFace(true, true, true), PlanListFace::progress);
  EXPECT_EQ(planListFace(true, false, false), PlanListFace::list);
  EXPECT_EQ(planListFace(false, true, false), PlanListFace::emptyNotice);
  EXPECT_EQ(planListFace(false, true, true), PlanListFace::list) << "the error and an empty list";
  EXPECT_EQ(planListFace(false, false, false), PlanListFace::list);
}

TEST(PackagesSheetRulesTest, CheckoutMainAreaByTheFirstMatchingRow) {
  using Area = CheckoutMainArea;
  const struct {
    std::optional<Status> status;
    bool page;
    bool selected;
    Area area;
  } cases[] = {
      {Status::awaitingPayment, true, true, Area::paymentPage},
      {Status::awaitingPayment, true, false, Area::paymentPage},
      {Status::processing, true, false, Area::paymentPage},
      {Status::awaitingPayment, false, true, Area::reopenButton},
      {Status::awaitingPayment, false, false, Area::unverifiable},
      {Status::processing, false, true, Area::statusMessage},
      {std::nullopt, true, true, Area::statusMessage},
      {Status::active, true, true, Area::statusMessage},
      {Status::failed, false, false, Area::statusMessage},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checkoutMainArea(c.status, c.page, c.selected), c.area)
        << (c.status ? rawValue(*c.status) : "none") << " " << c.page << c.selected;
  }
  // The note accompanies a visible page during processing. Without a page, the main area already
  // shows the processing message, so the note would repeat it.
  EXPECT_TRUE(showsProcessingNote(Status::processing, true));
  EXPECT_FALSE(showsProcessingNote(Status::processing, false));
  EXPECT_FALSE(showsProcessingNote(Status::awaitingPayment, true));
}

TEST(PackagesSheetRulesTest, StatusMessageAndCheckButtonForEveryStatus) {
  const struct {
    std::optional<Status> status;
    const char* message;
    bool checkButton;
  } cases[] = {
      {std::nullopt, "Ödeme durumu kontrol ediliyor…", false},
      {Status::awaitingPayment, "Ödeme durumu kontrol ediliyor…", true},
      {Status::processing,
       "Ödeme ve izleme hattının durumu doğrulanıyor. Hattın hazır olduğunda paketin burada "
       "görünecek.",
       true},
      {Status::active, "Ödeme onaylandı. Paketin etkinleştirildi.", false},
      {Status::paidActivating, "Ödemen alındı. İzleme paketin etkinleştiriliyor.", true},
      {Status::paidActivationReview,
       "Ödemen alındı. İzleme hattın için ek kontrol gerekiyor. Tekrar ödeme yapmana gerek yok.",
       true},
      {Status::reviewRequired, "Ödemen incelemede. Sonucu daha sonra buradan kontrol edebilirsin.",
       true},
      {Status::expired, "Bu ödemenin süresi doldu.", false},
      {Status::failed, "Ödeme tamamlanamadı.", false},
  };
  for (const auto& c : cases) {
    // This keeps a bare pointer to the raw value's characters, so that text must outlive the call
    // and end with a null character.
    const char* name = c.status ? rawValue(*c.status).data() : "none";
    EXPECT_EQ(statusMessage(c.status), QString::fromUtf8(c.message)) << name;
    EXPECT_EQ(showsCheckStatusButton(c.status), c.checkButton) << name;
  }
}

TEST(PackagesSheetRulesTest, HeadlineTakesTheOpenCheckoutsFirstCharge) {
  // The plan's first charge is 4900 and its regular amount 19900, so a headline reveals which
  // source was used: "₺49,00" comes from the plan and "₺9,99" from the checkout.
  const StripePlan selected = plan("aile", 19900, 4900);
  EXPECT_EQ(checkoutHeadline(selected, std::nullopt),
            QString::fromUtf8("Aile · İlk ödeme ₺49,00, sonra 30 günde bir ₺199,00"));
  EXPECT_EQ(checkoutHeadline(selected, pendingFor("aile", Status::awaitingPayment, 999)),
            QString::fromUtf8("Aile · İlk ödeme ₺9,99, sonra 30 günde bir ₺199,00"));
  // A pending checkout without a first charge falls back to the plan's, giving the same headline
  // as no checkout at all.
  EXPECT_EQ(checkoutHeadline(selected, pendingFor("aile", Status::awaitingPayment)),
            QString::fromUtf8("Aile · İlk ödeme ₺49,00, sonra 30 günde bir ₺199,00"));
}

}  // namespace
}  // namespace velmora
