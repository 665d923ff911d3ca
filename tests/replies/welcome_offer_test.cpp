/*
 * Checks the strict reading of a welcome offer reply. Most cases start from a complete eligible
 * reply, change it in place and expect either a parsed offer or invalidData. Eligibility decides
 * the shape: an eligible reply needs both offers and a catalogue, while one that is not eligible
 * needs an empty offers array and may leave the catalogue out. The prices are fixed, so a
 * differing amount is refused instead of being passed on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/replies/service_readers.h"
#include "core/model/velmora_error.h"
#include "fixtures.h"

namespace velmora {
namespace {

using nlohmann::json;
using velmora::testing::loadFixture;
using velmora::testing::replyOf;

using Mutation = std::function<void(json&)>;

// The name appears in the failure trace, and mutate edits the reply it is given, which must be a
// fresh copy for each case.
struct Case {
  const char* name;
  Mutation mutate;
};

// Returned by value, so a mutation in one case cannot reach the next.
json eligible() {
  return loadFixture("welcome_offer_eligible.json");
}

// The smallest accepted reply without eligibility. The offers array is present but empty, and
// there is no catalogue key.
json notEligible(const char* state) {
  return {{"campaign", "welcome-monthly-50-v1"},
          {"eligible", false},
          {"state", state},
          {"offers", json::array()}};
}

// The parsed reply is kept in a local so that it stays alive while its object is being read.
WelcomeOffer read(const json& reply) {
  const auto parsed = replyOf(reply);
  return parseWelcomeOffer(parsed.object);
}

// True only for invalidData. A reply that is accepted, or refused with another VelmoraError case,
// gives false, and other exceptions pass through to the test.
bool rejects(const json& reply) {
  try {
    read(reply);
  } catch (const VelmoraError& error) {
    return error == VelmoraError::invalidData;
  }
  return false;
}

TEST(WelcomeOfferReader, ReadsAnEligibleOffer) {
  const WelcomeOffer offer = read(eligible());
  EXPECT_EQ(offer.state, "pending");
  EXPECT_TRUE(offer.eligible);
  EXPECT_EQ(offer.movies, 12000);
  EXPECT_EQ(offer.live, 3400);
  EXPECT_EQ(offer.series, 900);
  EXPECT_EQ(offer.singlePriceMinor, 12500);
  EXPECT_EQ(offer.dualPriceMinor, 19950);
}

// The reply holds no amounts at all, so 12500 and 19950 come from the reader itself and the counts
// default to 0.
TEST(WelcomeOfferReader, NotEligibleRepliesCarryTheFixedPricesAndOptionalCounts) {
  for (const char* state : {"redeemed", "not_eligible"}) {
    SCOPED_TRACE(state);
    const WelcomeOffer offer = read(notEligible(state));
    EXPECT_EQ(offer, (WelcomeOffer{state, false, 0, 0, 0, 12500, 19950}));
  }
  // Without eligibility a catalogue that is not an object counts as none.
  for (const json& catalogue : {json(nullptr), json::array(), json("12"), json(3)}) {
    SCOPED_TRACE(catalogue.dump());
    json reply = notEligible("redeemed");
    reply["catalogue"] = catalogue;
    const WelcomeOffer offer = read(reply);
    EXPECT_EQ(offer.movies + offer.live + offer.series, 0);
  }
  // A catalogue object is read, even without eligibility.
  json reply = notEligible("not_eligible");
  // Zero and one million are both accepted, the ends of the allowed range; the rejection table
  // below covers -1 and 1,000,001.
  reply["catalogue"] = {{"movies", 5}, {"live", 0}, {"series", 1'000'000}};
  const WelcomeOffer offer = read(reply);
  EXPECT_EQ(offer.movies, 5);
  EXPECT_EQ(offer.series, 1'000'000);
}

// After the swap the two-user offer stands first, yet the single price is still 12500, so position
// in the array does not decide which price is which.
TEST(WelcomeOfferReader, AcceptsTheOffersInEitherOrderAndDismissedState) {
  json reply = eligible();
  std::swap(reply["offers"][0], reply["offers"][1]);
  reply["state"] = "dismissed";
  const WelcomeOffer offer = read(reply);
  EXPECT_EQ(offer.state, "dismissed");
  EXPECT_EQ(offer.singlePriceMinor, 12500);

  // Starts again from a fresh reply, so the swap and the dismissed state do not carry over into
  // the number check.
  reply = eligible();
  reply["offers"][0]["durationMonths"] = 1.0;  // a whole number written with a fraction
  reply["catalogue"]["movies"] = 7.0;
  EXPECT_EQ(read(reply).movies, 7);
}

TEST(WelcomeOfferReader, RejectsEveryBrokenRule) {
  // The unchanged reply is accepted by the first test, so a refusal here is due to the mutation.
  // Values that almost fit, such as true for 1 or digits in text, are included because the reader
  // must not convert them.
  const std::vector<Case> cases = {
      {"empty reply", [](json& r) { r = json::object(); }},
      // campaign, eligibility and state
      {"campaign missing", [](json& r) { r.erase("campaign"); }},
      {"campaign other", [](json& r) { r["campaign"] = "welcome-monthly-60-v1"; }},
      {"campaign with trailing line feed",
       [](json& r) { r["campaign"] = "welcome-monthly-50-v1\n"; }},
      {"eligible missing", [](json& r) { r.erase("eligible"); }},
      {"eligible as text", [](json& r) { r["eligible"] = "true"; }},
      {"eligible as number", [](json& r) { r["eligible"] = 1; }},
      {"eligible null", [](json& r) { r["eligible"] = nullptr; }},
      {"state missing", [](json& r) { r.erase("state"); }},
      {"state null", [](json& r) { r["state"] = nullptr; }},
      {"state unknown", [](json& r) { r["state"] = "accepted"; }},
      {"state in capitals", [](json& r) { r["state"] = "PENDING"; }},
      {"pending but not eligible",
       [](json& r) {
         // Offers and catalogue are brought into the not-eligible shape as well, which leaves the
         // pending state as the only thing that does not fit.
         r["eligible"] = false;
         r["offers"] = json::array();
         r.erase("catalogue");
       }},
      {"eligible but redeemed", [](json& r) { r["state"] = "redeemed"; }},
      {"eligible but not_eligible", [](json& r) { r["state"] = "not_eligible"; }},
      // the offers array
      {"offers missing", [](json& r) { r.erase("offers"); }},
      {"offers null", [](json& r) { r["offers"] = nullptr; }},
      {"offers as object", [](json& r) { r["offers"] = r["offers"][0]; }},
      {"offers with a null element", [](json& r) { r["offers"].push_back(nullptr); }},
      {"one offer", [](json& r) { r["offers"].erase(1); }},
      {"three offers", [](json& r) { r["offers"].push_back(r["offers"][0]); }},
      {"both offers for one user", [](json& r) { r["offers"][1] = r["offers"][0]; }},
      {"both offers for two users", [](json& r) { r["offers"][0] = r["offers"][1]; }},
      {"two users first, one-user offer priced as two",
       [](json& r) {
         // After the swap, index 1 holds the one-user offer. 19950 is a valid amount for two
         // users, so the refusal shows that the amount is checked against the offer's own user
         // count and not against a list of known prices.
         std::swap(r["offers"][0], r["offers"][1]);
         r["offers"][1]["amountMinor"] = 19950;
       }},
      // one offer's fields
      {"users 0", [](json& r) { r["offers"][0]["users"] = 0; }},
      {"users 3", [](json& r) { r["offers"][1]["users"] = 3; }},
      {"users as text", [](json& r) { r["offers"][0]["users"] = "1"; }},
      {"users 1.5", [](json& r) { r["offers"][0]["users"] = 1.5; }},
      {"users true", [](json& r) { r["offers"][0]["users"] = true; }},
      {"offer id other", [](json& r) { r["offers"][0]["id"] = "1-ay"; }},
      {"offer id missing", [](json& r) { r["offers"][1].erase("id"); }},
      {"currency in capitals", [](json& r) { r["offers"][0]["currency"] = "TRY"; }},
      {"currency missing", [](json& r) { r["offers"][1].erase("currency"); }},
      {"duration 2 months", [](json& r) { r["offers"][0]["durationMonths"] = 2; }},
      {"duration as text", [](json& r) { r["offers"][0]["durationMonths"] = "1"; }},
      {"amount as digit text", [](json& r) { r["offers"][0]["amountMinor"] = "12500"; }},
      {"amount off by one", [](json& r) { r["offers"][1]["amountMinor"] = 19951; }},
      {"regular amount of the other package",
       [](json& r) { r["offers"][0]["regularAmountMinor"] = 39900; }},
      {"regular amount over its maximum",
       [](json& r) { r["offers"][1]["regularAmountMinor"] = 100'001; }},
      {"package slug of the other package",
       [](json& r) { r["offers"][0]["packageSlug"] = "1-ay-2-kullanici"; }},
      {"package slug null", [](json& r) { r["offers"][1]["packageSlug"] = nullptr; }},
      {"offers for a not-eligible reply",
       [](json& r) {
         // The state fits the missing eligibility and a catalogue is allowed there, so the two
         // offers left in the reply are what must cause the refusal.
         r["eligible"] = false;
         r["state"] = "redeemed";
       }},
      // the catalogue
      {"eligible without catalogue", [](json& r) { r.erase("catalogue"); }},
      {"eligible with null catalogue", [](json& r) { r["catalogue"] = nullptr; }},
      {"eligible with catalogue array", [](json& r) { r["catalogue"] = json::array(); }},
      {"catalogue lacks series", [](json& r) { r["catalogue"].erase("series"); }},
      {"count 1,000,001", [](json& r) { r["catalogue"]["movies"] = 1'000'001; }},
      {"count true", [](json& r) { r["catalogue"]["live"] = true; }},
      {"count as digit text", [](json& r) { r["catalogue"]["live"] = "3400"; }},
      {"count -1", [](json& r) { r["catalogue"]["series"] = -1; }},
      {"count 1.5", [](json& r) { r["catalogue"]["series"] = 1.5; }},
      {"count null", [](json& r) { r["catalogue"]["movies"] = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json reply = eligible();
    c.mutate(reply);
    EXPECT_TRUE(rejects(reply));
  }
}

// Leniency ends once the catalogue is an object: null or an array counts as none, but an object
// without series is refused even when nothing is offered.
TEST(WelcomeOfferReader, NotEligibleCatalogueStillNeedsEveryCount) {
  json reply = notEligible("not_eligible");
  reply["catalogue"] = {{"movies", 1}, {"live", 2}};
  EXPECT_TRUE(rejects(reply));
}

// Without a catalogue the count is 0, whereas a catalogue that lacks the key throws. Keys match
// exactly, so "Movies" does not find "movies".
TEST(WelcomeCatalogueCount, ZeroWithoutACatalogue) {
  EXPECT_EQ(welcomeCatalogueCount("movies", std::nullopt), 0);
  const auto parsed = jsonObject(R"({"movies": 0, "live": 1000000})");
  EXPECT_EQ(welcomeCatalogueCount("movies", parsed.object), 0);
  EXPECT_EQ(welcomeCatalogueCount("live", parsed.object), 1'000'000);
  EXPECT_THROW(welcomeCatalogueCount("Movies", parsed.object), VelmoraError);
}

}  // namespace
}  // namespace velmora
