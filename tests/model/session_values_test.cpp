/*
 * Checks the value types of the core model by building small instances and comparing them, parsing
 * them or asking for their derived strings. Two helpers supply a catalogue item and an account
 * with fixed contents, so a test changes one field and knows what caused an inequality.
 * Table-driven tests list inputs beside the expected outcome and stream the input into the failure
 * message. Nothing is shared between tests except constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "core/model/account.h"
#include "core/model/account_details.h"
#include "core/model/personal_library.h"
#include "core/model/playback_analytics_context.h"
#include "core/model/playback_request.h"
#include "core/model/programme.h"
#include "core/model/session_state.h"
#include "core/model/shelf.h"
#include "core/model/uuid.h"
#include "core/model/welcome_offer.h"

namespace velmora {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Items built here differ in nothing but their id, so when two lists of them compare unequal, the
// ids or their order are the cause.
CatalogItem makeItem(std::string id) {
  return CatalogItem(std::move(id), MediaKind::episode, "Bölüm", "1", "Dizi", "", "mkv", "a:1",
                     "42", 1, 1, "", "", 0);
}

// The account starts with an expiry set and a default trial countdown; the equality tests rely on
// both when they clear the one and replace the other.
Account makeAccount() {
  return Account{"acct", "1234", "Aylık", 1000.0, true, false, "Aktif", TrialCountdown{}};
}

TEST(WelcomeOffer, PromptOnlyForEligiblePendingOffers) {
  EXPECT_EQ(WelcomeOffer::campaign, "welcome-monthly-50-v1");
  // The state has to match "pending" exactly: a capital letter, a trailing space or an empty state
  // turns the prompt off, and so does an ineligible offer in the right state.
  const std::vector<std::tuple<bool, std::string, bool>> cases = {
      {true, "pending", true},   {false, "pending", false}, {true, "Pending", false},
      {true, "pending ", false}, {true, "accepted", false}, {true, "", false},
  };
  for (const auto& [eligible, state, expected] : cases) {
    // A fresh offer for each row keeps the remaining fields at their defaults, so the result
    // depends on state and eligibility alone.
    WelcomeOffer offer;
    offer.state = state;
    offer.eligible = eligible;
    EXPECT_EQ(offer.showPrompt(), expected) << state << " " << eligible;
    EXPECT_EQ(offer.canAcknowledge(), expected) << state << " " << eligible;
  }
}

TEST(SessionState, EqualityCoversAccountOfferAndScope) {
  const SessionState base{makeAccount(), std::nullopt, "acct:v1"};
  EXPECT_EQ(base, (SessionState{makeAccount(), std::nullopt, "acct:v1"}));

  SessionState scope = base;
  scope.sourceScope = "acct:v1/paid-content-v1";
  EXPECT_NE(base, scope);

  // First an absent offer is compared with a present one, then two present offers whose
  // dualPriceMinor is 19950 and 19951. The second step proves that equality looks inside the
  // optional and does not stop at whether it is filled.
  SessionState withOffer = base;
  withOffer.welcomeOffer = WelcomeOffer{"pending", true, 0, 0, 0, 12500, 19950};
  EXPECT_NE(base, withOffer);
  SessionState otherOffer = withOffer;
  otherOffer.welcomeOffer->dualPriceMinor = 19951;
  EXPECT_NE(withOffer, otherOffer);

  // The change sits two levels down, in the countdown inside the account, so session equality has
  // to pass through both nested types.
  SessionState account = base;
  account.account.trialCountdown.initialStatus = TrialCountdown::Status::pending;
  EXPECT_NE(base, account);
}

TEST(Account, EqualityComparesExpiryAsOptionalInstant) {
  Account a = makeAccount(), b = makeAccount();
  b.expiresAt.reset();
  EXPECT_NE(a, b);
  // Two empty optionals are equal, so clearing the second expiry makes the accounts match again
  // before the countdown is changed.
  a.expiresAt.reset();
  EXPECT_EQ(a, b);
  a.trialCountdown = TrialCountdown{TrialCountdown::Status::active, 10, 1};
  EXPECT_NE(a, b);
}

// The identity is the start in Unix seconds, a colon and the title as it stands. A whole number
// still gets a fraction, so 90 gives "90.0:News", and 1e17 is written out in digits without an
// exponent.
TEST(Programme, IdentityUsesShortestUnixSecondsWithAFraction) {
  const std::vector<std::tuple<double, std::string, std::string>> cases = {
      {90, "News", "90.0:News"},
      {90.5, "News", "90.5:News"},
      {0, "", "0.0:"},
      {-1.25, "Eski", "-1.25:Eski"},
      {1700000000, "Haber: Akşam", "1700000000.0:Haber: Akşam"},
      {1700000000.25, "x", "1700000000.25:x"},
      {1e17, "far", "100000000000000000.0:far"},
  };
  for (const auto& [unixSeconds, title, expected] : cases) {
    const Programme programme{title, dateFromUnixSeconds(unixSeconds), 0};
    EXPECT_EQ(programme.id(), expected);
  }
  // Shortest round trip, not a fixed number of digits.
  const Programme odd{"t", dateFromUnixSeconds(1700000000.1), 0};
  const std::string id = odd.id();
  // Cutting at the first colon isolates the seconds even for titles that contain colons, because
  // the number itself has none.
  const std::string seconds = id.substr(0, id.find(':'));
  // The expected value is read back from startsAt and not taken from the literal, since converting
  // to the stored date and back may round.
  EXPECT_EQ(std::stod(seconds), unixSecondsFromDate(odd.startsAt));
  // Seventeen significant digits are enough to restore any double, and two more characters leave
  // room for the decimal point and one other.
  EXPECT_LE(seconds.size(), 17u + 2u);
}

TEST(Programme, EqualityIsExactOnInstants) {
  const Programme a{"Haber", 10, 20};
  EXPECT_EQ(a, (Programme{"Haber", 10, 20}));
  // nextafter gives the closest double above 20, about 3.6e-15 away, so even the smallest
  // tolerance in the comparison would fail here.
  EXPECT_NE(a, (Programme{"Haber", 10, std::nextafter(20.0, 21.0)}));
  EXPECT_NE(a, (Programme{"haber", 10, 20}));
}

TEST(PersonalLibrary, FavouritesAreOrderedWatchedKeysAreASet) {
  const PersonalLibrary a{{makeItem("1"), makeItem("2")}, {"episode:42:1", "episode:42:2"}};
  PersonalLibrary reordered{{makeItem("2"), makeItem("1")}, a.watchedEpisodeKeys};
  EXPECT_NE(a, reordered);

  // The keys go in backwards and "episode:42:1" goes in twice, yet the library equals the first
  // one: neither insertion order nor repetition counts. A third distinct key then breaks the
  // equality.
  PersonalLibrary keys{a.favorites, {}};
  keys.watchedEpisodeKeys.insert("episode:42:2");
  keys.watchedEpisodeKeys.insert("episode:42:1");
  keys.watchedEpisodeKeys.insert("episode:42:1");
  EXPECT_EQ(a, keys);
  keys.watchedEpisodeKeys.insert("episode:42:3");
  EXPECT_NE(a, keys);
}

TEST(PlaybackRequest, StoresArgumentsInDeclaredFields) {
  // The last two arguments are left out here, which must give an empty episode list and no
  // analytics context.
  const PlaybackRequest film(makeItem("1"), "http://panel.example/movie/u/p/1.mkv", 500, 0,
                             std::nullopt, "a:1");
  EXPECT_TRUE(film.episodes.empty());
  EXPECT_FALSE(film.nextEpisode);
  EXPECT_FALSE(film.analyticsContext);

  // The context is made once and reused for the comparison below, because each call to make yields
  // a different id even for equal arguments.
  const auto context = PlaybackAnalyticsContext::make(12.5, 3, true);
  const PlaybackRequest episode(makeItem("1"), "http://panel.example/series/u/p/1.mkv", 500, 42.5,
                                makeItem("2"), "a:1", {makeItem("1"), makeItem("2")}, context);
  EXPECT_EQ(episode.url, "http://panel.example/series/u/p/1.mkv");
  EXPECT_EQ(episode.expiresAt, 500);
  EXPECT_EQ(episode.resumeSeconds, 42.5);
  EXPECT_EQ(episode.nextEpisode->id, "2");
  EXPECT_EQ(episode.scope, "a:1");
  EXPECT_EQ(episode.episodes.size(), 2u);
  EXPECT_EQ(episode.analyticsContext, context);
}

TEST(PlaybackAnalyticsContext, OnlyWhenEnabledWithAUsableStart) {
  // A start of zero is usable, negative zero included because it compares equal to zero, while
  // -1e-300 is already too low. Infinities and NaN are refused even when analytics is enabled.
  const std::vector<std::tuple<double, bool, bool>> cases = {
      {0, true, true},     {-0.0, true, true},   {1712345678901.0, true, true},
      {5, false, false},   {-1, true, false},    {-1e-300, true, false},
      {kInf, true, false}, {-kInf, true, false}, {kNaN, true, false},
  };
  for (const auto& [startedAt, enabled, expected] : cases) {
    const auto context = PlaybackAnalyticsContext::make(startedAt, 7, enabled);
    ASSERT_EQ(context.has_value(), expected) << startedAt << " " << enabled;
    if (context) {
      EXPECT_EQ(context->epoch, 7);
      // A NaN start never gets this far, which matters because NaN is unequal even to itself and
      // would fail this check.
      EXPECT_EQ(context->startedAt, startedAt);
    }
  }
  EXPECT_NE(PlaybackAnalyticsContext::make(1, 1, true)->id,
            PlaybackAnalyticsContext::make(1, 1, true)->id);
}

TEST(UUID, ParsesOnlyTheHyphenatedFormInEitherCase) {
  // Several bad rows are exactly 36 characters long, so a length check alone would let them
  // through: a misplaced hyphen, a "g", a space or plus sign that number parsers tend to skip, and
  // an embedded null. That last string needs its explicit length, or it would end at 35
  // characters.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"123e4567-e89b-42d3-a456-426614174000", true},
      {"123E4567-E89B-42D3-A456-426614174000", true},
      {"123e4567-E89B-42d3-a456-426614174000", true},
      {"00000000-0000-0000-0000-000000000000", true},
      {"{123e4567-e89b-42d3-a456-426614174000}", false},
      {"urn:uuid:123e4567-e89b-42d3-a456-426614174000", false},
      {"123e4567e89b42d3a456426614174000", false},
      {"123e4567-e89b-42d3-a456-42661417400", false},
      {"123e4567-e89b-42d3-a456-4266141740000", false},
      {"123e4567-e89b-42d3-a4564-26614174000", false},
      {"123e4567-e89b-42d3-a456-42661417400g", false},
      {"123e4567-e89b-42d3-a456-42661417400 ", false},
      {" 23e4567-e89b-42d3-a456-426614174000", false},
      {"+23e4567-e89b-42d3-a456-426614174000", false},
      {std::string("123e4567-e89b-42d3-a456-42661417400\0", 36), false},
      {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(UUID::parse(text).has_value(), valid) << text;

  // Mixed-case input comes back in one case from either function, so the original spelling is not
  // kept. Bytes follow the order of the text: the leading "12" is bytes[0] and the final "00" is
  // bytes[15].
  const auto uuid = UUID::parse("123e4567-E89B-42d3-a456-426614174000");
  EXPECT_EQ(uuid->upperString(), "123E4567-E89B-42D3-A456-426614174000");
  EXPECT_EQ(uuid->lowerString(), "123e4567-e89b-42d3-a456-426614174000");
  EXPECT_EQ(uuid->bytes[0], 0x12);
  EXPECT_EQ(uuid->bytes[15], 0x00);
  EXPECT_EQ(UUID::parse(uuid->upperString()), uuid);
}

TEST(UUID, RandomIdentifiersAreVersionFourAndDistinct) {
  std::set<UUID> seen;
  for (int i = 0; i < 64; ++i) {
    const UUID uuid = UUID::random();
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant. For
    // 0x42 and 0xa4 the shifts give 4 and 2, the values a random UUID must carry.
    EXPECT_EQ(uuid.bytes[6] >> 4, 4);
    EXPECT_EQ(uuid.bytes[8] >> 6, 2);
    EXPECT_EQ(UUID::parse(uuid.lowerString()), uuid);
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(AccountDetails, ConstructionLeavesPasswordFlagUnknownAndOrderMatters) {
  const ViewerProfile anna{*UUID::parse("00000000-0000-4000-8000-000000000001"), "Anna"};
  const ViewerProfile bora{*UUID::parse("00000000-0000-4000-8000-000000000002"), "Bora"};
  const AccountDetails details("Ada", "Yılmaz", "ada@example.com", "+90", {anna, bora});
  // canSetPassword is an optional, so this checks that it is empty, not that it holds false.
  EXPECT_FALSE(details.canSetPassword);
  EXPECT_NE(details, AccountDetails("Ada", "Yılmaz", "ada@example.com", "+90", {bora, anna}));
  AccountDetails flagged = details;
  // A known false must differ from an unknown value; code that treats the two alike would lose
  // that distinction.
  flagged.canSetPassword = false;
  EXPECT_NE(details, flagged);
  EXPECT_NE(anna, (ViewerProfile{anna.id, "anna"}));
}

TEST(Shelf, EqualityCoversIdTitleAndItems) {
  const Shelf shelf{"trending", "Gündemde", {makeItem("1")}};
  EXPECT_EQ(shelf, (Shelf{"trending", "Gündemde", {makeItem("1")}}));
  // This shelf differs from the first in its items alone, and the next one in its id alone.
  EXPECT_NE(shelf, (Shelf{"trending", "Gündemde", {}}));
  EXPECT_NE(shelf, (Shelf{"new", "Gündemde", {makeItem("1")}}));
}

}  // namespace
}  // namespace velmora
