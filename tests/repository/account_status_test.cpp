// The account read and the play decision, the session state and the welcome-offer answer,
// against the fake service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "core/model/velmora_error.h"
#include "repository/provider_fixture.h"

namespace velmora {
namespace {

using testing::finish;

// The exact texts `Account::message` must hold. One text can cover several causes: a missing
// subscription, a missing or ended package and a refused grant all give `kNoAccess`.
constexpr std::string_view kPlaying = "İzleme erişimin açık.";
constexpr std::string_view kBlocked = "Hesabın için destek ekibimizle iletişime geç.";
constexpr std::string_view kNoAccess = "Aktif izleme erişimin bulunmuyor.";
constexpr std::string_view kLinkNotReady = "İçerik bağlantın henüz hazır değil.";

// Reads the account straight through the actor, which lets a test choose between the cached
// account and a forced read.
class AccountStatusTest : public testing::ProviderFixture {
 protected:
  // With `force` the service is asked even when a fresh account is cached. The lambda captures by
  // value and is moved into `onActor`, so the coroutine does not lean on this function's locals.
  testing::Outcome<Account> account(bool force) {
    auto call = [this, force]() -> QCoro::Task<Account> {
      co_return co_await repository_->actor().account(force);
    };
    return onActor(std::move(call));
  }

  // A "/me" reply of the test's own for the next request.
  void replyToMe(const nlohmann::json& reply) {
    model_->failNext("GET", "/me",
                     fake::ScriptedReply::json(QByteArray::fromStdString(reply.dump())));
  }

  // A user that may play, with the given keys laid over it. `update` replaces key by key: passing
  // only `hasAssignedLink` changes that one and keeps the id and the subscription.
  nlohmann::json meReply(nlohmann::json user) {
    nlohmann::json base = {
        {"id", account_.toStdString()}, {"hasAssignedLink", true}, {"hasActiveSubscription", true}};
    base.update(user);
    return {{"user", base}};
  }

  bool holdsProvider() {
    return actorValue([](RepositoryActor& a) { return a.currentProvider().has_value(); });
  }
};

// Walks through the reasons for not playing one at a time. Reasons found in the account itself are
// decided without asking for a provider session; a refused grant is known only after asking.
TEST_F(AccountStatusTest, ThePlayDecisionAndItsMessage) {
  struct Case {
    const char* name;
    fake::AccountStatus status;
    bool grant;
    bool canPlay;
    std::string_view message;
    // Whether this row's read sends a provider-session request.
    bool asksProvider;
  };
  // Starts from the default status, which the first row shows to be playable, so each row differs
  // from it by exactly the change it names.
  const auto status = [](auto change) {
    fake::AccountStatus s;
    change(s);
    return s;
  };
  // The ended package has its end set to the current time: an end equal to now already counts as
  // passed.
  const Case cases[] = {
      {"plays", {}, true, true, kPlaying, true},
      {"blocked", status([](auto& s) { s.status = "blocked"; }), true, false, kBlocked, false},
      {"no link", status([](auto& s) { s.hasAssignedLink = false; }), true, false, kLinkNotReady,
       false},
      {"no subscription", status([](auto& s) { s.hasActiveSubscription = false; }), true, false,
       kNoAccess, false},
      {"no package", status([](auto& s) { s.packageTitle.reset(); }), true, false, kNoAccess,
       false},
      {"package ended", status([&](auto& s) { s.packageEndsAt = testing::serviceTime(now()); }),
       true, false, kNoAccess, false},
      {"grant refused", {}, false, false, kNoAccess, true},
  };
  signIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_->setAccountStatus(account_, c.status);
    // Without a grant the service has no provider session to give.
    model_->setProviderGrant(account_, c.grant ? std::optional(grant_) : std::nullopt);
    // The counter runs on across sign-in and earlier rows, so only the difference belongs to this
    // row.
    const std::size_t before = serviceRequests("/me/provider-session");
    // Forced, because the rows follow each other within a minute and the cache would answer with
    // the previous row's account.
    const auto read = account(true);
    ASSERT_TRUE(read.value);
    EXPECT_EQ(read.value->canPlay, c.canPlay);
    EXPECT_EQ(read.value->message, c.message);
    EXPECT_EQ(serviceRequests("/me/provider-session") - before, c.asksProvider ? 1u : 0u);
    // A not-playing account never sits beside a provider session.
    EXPECT_EQ(holdsProvider(), c.canPlay);
    if (c.canPlay) {
      EXPECT_EQ(read.value->expiresAt,
                actorValue([](RepositoryActor& a) { return a.currentProvider()->expiresAt; }));
    }
  }
}

TEST_F(AccountStatusTest, PlayingAccessEndsWithTheGrantNotThePackage) {
  // Set before the sign-in so the first session already gets the shorter grant, one hour from now.
  changeGrant([&](auto& g) { g.expiresAt = testing::serviceTime(now() + 3600); });
  const SessionState state = signIn();
  EXPECT_TRUE(state.account.canPlay);
  EXPECT_EQ(state.account.expiresAt, now() + 3600);

  // Not playing: the package's end, absent without a package.
  model_->setAccountStatus(account_, [] {
    fake::AccountStatus s;
    // The package end is still there, but without a subscription there is no grant to take the end
    // from, so the package's own date is reported.
    s.hasActiveSubscription = false;
    s.packageEndsAt = fake::farFuture();
    return s;
  }());
  EXPECT_EQ(account(true).value->expiresAt,
            dateFromUnixSeconds(static_cast<double>(fake::farFuture().toSecsSinceEpoch())));
  model_->setAccountStatus(account_, [] {
    fake::AccountStatus s;
    s.packageTitle.reset();
    return s;
  }());
  EXPECT_EQ(account(true).value->expiresAt, std::nullopt);
}

// Two kinds of refusal: a malformed reply is dropped and the provider session stays, while a
// well-formed reply for another account also ends the provider session.
TEST_F(AccountStatusTest, RefusedRepliesAndAnotherAccount) {
  signIn();
  // Types are taken strictly: neither 1 nor the text "true" passes for a boolean, and null does
  // not count as false. The ids are refused for being empty, for being 257 characters long and for
  // holding a control character.
  for (const nlohmann::json& user :
       {nlohmann::json{{"hasAssignedLink", 1}}, nlohmann::json{{"hasAssignedLink", "true"}},
        nlohmann::json{{"hasActiveSubscription", nullptr}}, nlohmann::json{{"id", ""}},
        nlohmann::json{{"id", std::string(257, 'a')}}, nlohmann::json{{"id", "a\x01b"}}}) {
    SCOPED_TRACE(user.dump());
    replyToMe(meReply(user));
    EXPECT_EQ(account(true).errorAs<VelmoraError>(), VelmoraError::invalidData);
  }
  model_->failNext("GET", "/me", fake::ScriptedReply::json(R"({"user": 1})"));
  EXPECT_EQ(account(true).errorAs<VelmoraError>(), VelmoraError::invalidData);
  ASSERT_TRUE(holdsProvider());  // a refused reply changes nothing

  // Everything but the id is valid, so the mismatch with the signed-in account alone causes the
  // refusal.
  replyToMe(meReply({{"id", "someone-else"}}));
  EXPECT_EQ(account(true).errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_FALSE(holdsProvider());
}

TEST_F(AccountStatusTest, CodeSuffixAndTrialTitles) {
  signIn();  // the stored session's code suffix is "WXYZ9876"
  struct Case {
    std::optional<std::string> code;
    std::string title;
    std::string suffix;
    bool trial;
  };
  // The suffix is the last four characters: "ABCDEFGH" gives "EFGH", and the shorter "AB" stays
  // whole. Characters count, not bytes: "çğış" is eight bytes in UTF-8 and is kept entire. An
  // empty code falls back to the session's suffix, as the overlong one does. For trials, outer and
  // repeated white space is ignored, but letter case matters and the whole title must match, so
  // "24 saat test" and the title with "!" are no trials.
  const Case cases[] = {
      {"ABCDEFGH", "24 Saat Test", "EFGH", true},
      {"AB", "24 saat test", "AB", false},
      {std::string(17, 'Q'), "  3   Saat\tDeneme ", "9876", true},  // too long: the session's
      {"", "Aylık Paket", "9876", false},
      {"çğış", "3 Saat Deneme!", "çğış", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    replyToMe(
        meReply({{"codeSuffix", *c.code},
                 {"activePackage", {{"title", c.title}, {"endsAt", "2099-01-01T00:00:00Z"}}}}));
    // Forced, since the scripted reply answers one request and a cached account would leave it
    // unused.
    const auto read = account(true);
    ASSERT_TRUE(read.value);
    EXPECT_EQ(read.value->codeSuffix, c.suffix);
    EXPECT_EQ(read.value->trial, c.trial);
  }
}

TEST_F(AccountStatusTest, TheOneMinuteCache) {
  // Starts with an account that may not play, so the end of a grant cannot cut the cache short in
  // the first half.
  model_->setAccountStatus(account_, [] {
    fake::AccountStatus s;
    s.hasActiveSubscription = false;
    return s;
  }());
  signIn();
  const auto meRequests = [&] { return serviceRequests("/me"); };
  const std::size_t first = meRequests();

  advance(59);
  // 59 seconds after the read the cached account still serves; at exactly 60 it no longer does.
  EXPECT_FALSE(account(false).value->canPlay);
  EXPECT_EQ(meRequests(), first);
  advance(1);  // 60 s
  account(false);
  EXPECT_EQ(meRequests(), first + 1);
  account(true);  // forced: always asks
  EXPECT_EQ(meRequests(), first + 2);
  // A clock stepped back: the cached account is not trusted until the clock catches up.
  advance(-5);
  // The last read now lies 5 seconds in the future. Its negative age is below 60, so a check of
  // the upper limit alone would have kept it.
  account(false);
  EXPECT_EQ(meRequests(), first + 3);

  // A playing account whose access end has passed is read again within the minute.
  model_->setAccountStatus(account_, {});
  // The grant ends 10 seconds after the read. At 5 seconds the cache answers; at 11 the end has
  // passed, and the account is read again although the minute is far from over.
  changeGrant([&](auto& g) { g.expiresAt = testing::serviceTime(now() + 10); });
  EXPECT_TRUE(account(true).value->canPlay);
  const std::size_t playing = meRequests();
  advance(5);
  account(false);
  EXPECT_EQ(meRequests(), playing);
  advance(6);
  changeGrant([&](auto& g) { g.expiresAt = testing::serviceTime(now() + 3600); });
  account(false);
  EXPECT_EQ(meRequests(), playing + 1);
}

TEST_F(AccountStatusTest, SessionStateScopes) {
  // Not playing: no provider session, no scope.
  model_->setAccountStatus(account_, [] {
    fake::AccountStatus s;
    s.hasAssignedLink = false;
    return s;
  }());
  EXPECT_EQ(signIn().sourceScope, "");

  model_->setAccountStatus(account_, {});
  auto refresh = [this] { return finish(repository_->refreshSession()); };
  EXPECT_EQ(refresh().value->sourceScope, account_.toStdString() + ":v1");
  // The movie policy is part of the scope, so the same account gets a different scope when its
  // policy changes.
  changeGrant([](auto& g) { g.moviePolicy = "paid-package"; });
  EXPECT_EQ(refresh().value->sourceScope, account_.toStdString() + ":v1/paid-content-v1");
}

TEST_F(AccountStatusTest, WelcomeOfferAnswers) {
  // Set before the sign-in, because the state returned by it already carries the offer.
  model_->setWelcomeOffer(account_, fake::WelcomeOfferState::pending());
  const SessionState signedIn = signIn();
  ASSERT_TRUE(signedIn.welcomeOffer);
  EXPECT_TRUE(signedIn.welcomeOffer->showPrompt());

  const auto acknowledged = finish(repository_->acknowledgeWelcome());
  ASSERT_TRUE(acknowledged.value) << "acknowledgement failed";
  // Acknowledging sends the choice "trial" and returns the session state with the offer's new
  // state.
  EXPECT_EQ(acknowledged.value->welcomeOffer->state, "dismissed");
  EXPECT_EQ(model_->welcomeChoices(account_), QStringList{"trial"});
  const auto sent = fake_.api().requestsTo("/me/welcome-offer/choice");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(nlohmann::json::parse(sent.back().body.toStdString()),
            (nlohmann::json{{"choice", "trial"}}));

  // A service that did not record the answer still says "pending".
  fake::WelcomeOfferState stuck = fake::WelcomeOfferState::pending();
  // The service receives the choice but goes on reporting the offer as pending, which the
  // repository must not take for success.
  stuck.recordsChoice = false;
  model_->setWelcomeOffer(account_, stuck);
  EXPECT_EQ(finish(repository_->chooseWelcome(true)).errorAs<VelmoraError>(),
            VelmoraError::invalidData);
  // "monthly" is what `chooseWelcome(true)` sends. Its presence shows that the request did arrive
  // and that the error came from judging the reply.
  EXPECT_EQ(model_->welcomeChoices(account_), (QStringList{"trial", "monthly"}));

  // Any other answer is taken, an offer no longer eligible too; the cached account is reused.
  model_->setWelcomeOffer(account_, {});
  // The clock has not moved since sign-in, so the cached account is within its minute and the
  // answer needs no new account read.
  const std::size_t reads = serviceRequests("/me");
  const auto chosen = finish(repository_->chooseWelcome(true));
  ASSERT_TRUE(chosen.value);
  EXPECT_FALSE(chosen.value->welcomeOffer->eligible);
  EXPECT_EQ(serviceRequests("/me"), reads);
}

}  // namespace
}  // namespace velmora
