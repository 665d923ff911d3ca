/*
 * Runs tables of inputs against the slug check, the check of a single plan and the check of a
 * whole list. Each row of the plan table starts from a fresh samplePlan and changes one thing, so
 * a failing row names the rule that moved. The list test builds its input with plans, which gives
 * distinct slugs, and reads the outcome of validateStripePlans through refusedAsInvalid.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "billing/billing_fixtures.h"
#include "core/billing/stripe_plan.h"

namespace velmora {
namespace {

using testing::refusedAsInvalid;
using testing::samplePlan;

// Counts copies of the piece, not bytes: 150 copies of a three-byte piece give 450 bytes. A count
// of zero or less gives an empty text.
std::string repeated(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Length must lie between 1 and 96, and the first character must be a lower-case ASCII letter or a
// digit. Underscore and hyphen are accepted further in, as "aylik_3-kisi" shows.
TEST(PackageSlugTest, WholeTextRule) {
  struct Case {
    std::string slug;
    bool valid;
  };
  const Case cases[] = {
      {"a", true},
      {"0", true},
      {"aylik_3-kisi", true},
      {"a" + std::string(95, 'x'), true},   // 96 characters
      {"a" + std::string(96, 'x'), false},  // 97
      {"", false},
      {"_aylik", false},
      {"-aylik", false},
      {"Aylik", false},
      {"ayl ik", false},
      {"aylik\n", false},  // a final line break is not the end of the text
      {"aylik\r\n", false},
      {"aylık", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPackageSlug(c.slug), c.valid) << c.slug;
}

// The "sample" row changes nothing and must pass. Without it, a sample that had become invalid
// would let the rows that expect a refusal succeed for the wrong reason.
TEST(StripePlanRuleTest, EveryFieldRule) {
  struct Case {
    const char* name;
    std::function<void(StripePlan&)> change;
    bool valid;
  };
  // Three bytes, so 150 copies are 450 bytes and 300 scalars yet still pass the limit of 150: the
  // title rule counts what a reader sees as one character. Two rows capture this string by
  // reference, so it must outlive the table.
  const std::string decomposedE = "e\xCC\x81";  // one character, two scalars
  // Spaces at the edges count towards the title length: 1 + 148 + 1 = 150 passes and 1 + 149 + 1 =
  // 151 does not. A first charge may be absent; when present it must lie between 1 and
  // amountMinor, both included.
  const Case cases[] = {
      {"sample", [](StripePlan&) {}, true},
      {"slug of 96", [](StripePlan& p) { p.slug = std::string(96, 'a'); }, true},
      {"slug of 97", [](StripePlan& p) { p.slug = std::string(97, 'a'); }, false},
      {"slug with a final line break", [](StripePlan& p) { p.slug += "\n"; }, false},
      {"slug with upper case", [](StripePlan& p) { p.slug = "Aylik"; }, false},
      {"title of spaces", [](StripePlan& p) { p.title = "   "; }, false},
      {"title of no-break spaces", [](StripePlan& p) { p.title = "\xC2\xA0\xE3\x80\x80"; }, false},
      {"empty title", [](StripePlan& p) { p.title = ""; }, false},
      {"title of 150 with edge spaces",
       [](StripePlan& p) { p.title = " " + std::string(148, 'x') + " "; }, true},
      {"title of 151 with edge spaces",
       [](StripePlan& p) { p.title = " " + std::string(149, 'x') + " "; }, false},
      {"title of 150 decomposed characters",
       [&](StripePlan& p) { p.title = repeated(decomposedE, 150); }, true},
      {"title of 151 decomposed characters",
       [&](StripePlan& p) { p.title = repeated(decomposedE, 151); }, false},
      {"title of 150 flags", [](StripePlan& p) { p.title = repeated("\U0001F1F9\U0001F1F7", 150); },
       true},
      {"title with a tab inside", [](StripePlan& p) { p.title = "Aylık\tPaket"; }, false},
      {"title with a final line break", [](StripePlan& p) { p.title = "Aylık Paket\n"; }, false},
      {"title with a bell", [](StripePlan& p) { p.title = "\aAylık"; }, false},
      {"title with U+0085", [](StripePlan& p) { p.title = "Aylık\xC2\x85"; }, false},
      {"title with a zero-width space (Cf)", [](StripePlan& p) { p.title = "Ay\xE2\x80\x8Blık"; },
       false},
      {"title with a byte-order mark (Cf)",
       [](StripePlan& p) {
         // The literal is split because a hex escape takes every hex digit that follows: joined,
         // the "A" of "Aylık" would become part of \xBF.
         p.title =
             "\xEF\xBB\xBF"
             "Aylık";
       },
       false},
      {"title with a right-to-left mark (Cf)", [](StripePlan& p) { p.title = "Aylık\xE2\x80\x8F"; },
       false},
      {"zero users", [](StripePlan& p) { p.users = 0; }, false},
      {"zero months", [](StripePlan& p) { p.durationMonths = 0; }, false},
      {"negative billing days", [](StripePlan& p) { p.billingDays = -30; }, false},
      {"zero amount", [](StripePlan& p) { p.amountMinor = 0; }, false},
      {"currency TRY", [](StripePlan& p) { p.currency = "TRY"; }, true},
      {"currency try", [](StripePlan& p) { p.currency = "try"; }, false},
      {"currency TRX", [](StripePlan& p) { p.currency = "TRX"; }, false},
      {"currency TRY with a line break", [](StripePlan& p) { p.currency = "TRY\n"; }, false},
      {"first charge absent", [](StripePlan& p) { p.firstChargeMinor.reset(); }, true},
      {"first charge 0", [](StripePlan& p) { p.firstChargeMinor = 0; }, false},
      {"first charge 1", [](StripePlan& p) { p.firstChargeMinor = 1; }, true},
      {"first charge equal to the amount",
       [](StripePlan& p) { p.firstChargeMinor = p.amountMinor; }, true},
      {"first charge over the amount",
       [](StripePlan& p) { p.firstChargeMinor = p.amountMinor + 1; }, false},
      {"negative first charge", [](StripePlan& p) { p.firstChargeMinor = -1; }, false},
  };
  for (const Case& c : cases) {
    // A new sample for each row keeps one row's change from reaching the next.
    StripePlan plan = samplePlan();
    c.change(plan);
    EXPECT_EQ(isValidStripePlan(plan), c.valid) << c.name;
  }
}

// Slugs run from "paket-0" upwards and differ from each other, so a list made here can only be
// refused for its length until a test alters an entry.
std::vector<StripePlan> plans(int count) {
  std::vector<StripePlan> out;
  for (int i = 0; i < count; ++i) out.push_back(samplePlan("paket-" + std::to_string(i)));
  return out;
}

TEST(StripePlanListTest, CountDuplicatesAndOrder) {
  // The flag has the opposite sense to the valid flag of the other tables: true means the list
  // must be turned down.
  struct Case {
    const char* name;
    std::vector<StripePlan> plans;
    bool refused;
  };
  std::vector<StripePlan> duplicate = plans(2);
  // Only the slug is shared with the first plan, so the refusal must come from comparing slugs,
  // not whole plans.
  duplicate[1] = StripePlan{"paket-0", "Başka", 3, 12, 365, 99900, 100, "TRY"};
  std::vector<StripePlan> caseOnly = plans(2);
  caseOnly[1].slug = "Paket-0";  // a different text, but not a valid slug
  // The bad plan stands last, so a check that stopped after the first entries would miss it.
  std::vector<StripePlan> lastInvalid = plans(5);
  lastInvalid[4].currency = "EUR";
  const Case cases[] = {
      {"empty", {}, false},
      {"one", plans(1), false},
      {"100", plans(100), false},
      {"101", plans(101), true},
      {"same slug, all else different", duplicate, true},
      {"slugs that differ in case only", caseOnly, true},
      {"one invalid plan at the end", lastInvalid, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusedAsInvalid([&] { validateStripePlans(c.plans); }), c.refused) << c.name;
  }
}

}  // namespace
}  // namespace velmora
