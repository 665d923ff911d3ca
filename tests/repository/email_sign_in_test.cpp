// E-mail sign-in against the fake service over TLS: codes read from the model as the person
// reads the message, registration, password sign-in, the service's reasons, and the checks
// that refuse a request before anything is sent.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <type_traits>
#include <variant>

#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "repository/sign_in_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::finish;
using testing::Outcome;

// Forty-three characters is the length the fake service gives its own registration tokens, so this
// value passes the local shape check that refuses "kisa". The model never issued it, so a request
// that carries it is still turned down by the service.
const std::string kToken(43, 't');

// Each test awaits a repository call through finish and judges it by three things: the typed
// outcome, the last body the fake service received, and the session held by the repository and the
// vault. The model plays the service's side, so codes, accounts and stored passwords are read from
// it and not from the client.
class EmailSignInTest : public testing::SignInTest {
 protected:
  // The session is installed and kept in the vault; with `accountLoaded` the sign-in also
  // returned the account as the service reports it, else it ended with the session retained.
  template <typename T>
  void expectSignedIn(const Outcome<T>& outcome, const QString& account,
                      bool accountLoaded = true) {
    // The sign-in has two successful endings for the session. With false the call reports an error
    // although the session was installed, so there is no value to look into and only the error
    // case is checked.
    if (accountLoaded) {
      // An ASSERT in a helper returns from the helper only. The calling test carries on, so
      // whatever it checks afterwards still runs.
      ASSERT_TRUE(outcome.value);
      const SessionState* state = nullptr;
      // Verification returns a variant while password sign-in and registration return the state
      // itself. The branch must be chosen at compile time, because get_if does not accept a plain
      // SessionState and the other assignment does not accept a variant.
      if constexpr (std::is_same_v<T, EmailVerification>) {
        // Null when the variant holds a registration token instead, which the assertion after the
        // branches turns into a failure.
        state = std::get_if<SessionState>(&*outcome.value);
      } else {
        state = &*outcome.value;
      }
      ASSERT_TRUE(state);
      EXPECT_EQ(state->account.id, account.toStdString());
    } else {
      // The template keyword is needed because the type of outcome depends on T; without it the
      // angle bracket would be read as a comparison.
      ASSERT_EQ(outcome.template errorAs<EmailLoginError>(), EmailLoginError::retainedSession);
    }
    // Checked for both endings: the repository's current session must belong to the account, and
    // the vault must hold an equal one, so a session kept in one place only fails here.
    const auto session = currentSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->accountID, account.toStdString());
    EXPECT_EQ(parts_.vault->loadSession(), session);
  }

  // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value. A
  // failed request therefore hands back an empty challenge, and the test goes on to fail at its
  // later steps too.
  EmailChallenge requestCode(const std::string& email, bool registering = false) {
    const auto challenge = finish(repository_->requestEmailCode(email, registering));
    EXPECT_TRUE(challenge.value);
    return challenge.value.value_or(EmailChallenge{});
  }

  // Reads the code of the latest challenge for the address. Callers may pass the address in
  // another case than the one it was requested with; without a challenge the result is an empty
  // string.
  std::string codeFor(const QString& email) {
    const auto challenge = model_->lastEmailChallenge(email);
    return challenge ? challenge->code.toStdString() : std::string();
  }
};

// Follows one code from request to session, with the address written in mixed case and with blanks
// around it, then checks that a signed-in repository refuses to start another sign-in.
TEST_F(EmailSignInTest, CodeSignInOfAnExistingAccount) {
  model_->setAccountEmail(account_, "Ayse@Ornek.com");
  const EmailChallenge challenge = requestCode("  Ayse@Ornek.com \n");
  const json sent = lastBody("/auth/email/request");
  // The whole body is compared, so an additional field fails as well as a missing one. The address
  // is trimmed but keeps its capitals; matching it without regard to case is left to the service.
  EXPECT_EQ(sent, (json{{"email", "Ayse@Ornek.com"},
                        {"intent", "login"},
                        {"installationId", parts_.vault->installationID()},
                        {"platform", "macos"},
                        {"deviceName", "Velmora macOS"}}));
  EXPECT_EQ(challenge.maskedEmail, "A***@Ornek.com");
  // The exact comparisons rely on the fixture's clock standing still between the reply and this
  // read. The code then lives 600 seconds and may be requested again after 60.
  const Date now = parts_.wallClock->now();
  EXPECT_EQ(challenge.expiresAt, now + 600);
  EXPECT_EQ(challenge.resendAt, now + 60);

  const auto verified = finish(repository_->verifyEmailCode(challenge, codeFor("ayse@ornek.com")));
  expectSignedIn(verified, account_);
  // The secret handed out with the challenge goes back with the code, which ties the verification
  // to that one request.
  EXPECT_EQ(lastBody("/auth/email/verify")["challengeSecret"], challenge.secret);

  // Signed in: every sign-in call is stale and sends nothing.
  fake_.api().clearRequests();
  EXPECT_EQ(finish(repository_->requestEmailCode("ayse@ornek.com", false)).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  EXPECT_EQ(finish(repository_->login("ayse@ornek.com", "parola123")).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  // Counted since the requests were cleared, so it covers both refused calls above.
  EXPECT_EQ(fake_.api().requestCount(), 0);
}

// Registration takes one step more than sign-in: verifying the code yields a token instead of a
// session, and only completing the registration with that token signs the person in.
TEST_F(EmailSignInTest, RegistrationOfANewAddress) {
  const EmailChallenge challenge = requestCode("yeni@ornek.com", true);
  EXPECT_EQ(lastBody("/auth/email/request")["intent"], "register");
  const auto verified = finish(repository_->verifyEmailCode(challenge, codeFor("yeni@ornek.com")));
  ASSERT_TRUE(verified.value);
  const auto* token = std::get_if<EmailRegistrationToken>(&*verified.value);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->token.size(), 43u);
  // Proving the address alone must not sign anyone in; the session first appears after the names
  // have been sent.
  EXPECT_FALSE(currentSession());

  // Names are sent trimmed; an empty password adds no field.
  const auto registered =
      finish(repository_->completeEmailRegistration(token->token, "  Ayşe\n", "Yılmaz ", ""));
  EXPECT_EQ(
      lastBody("/auth/email/complete-registration"),
      (json{{"registrationToken", token->token}, {"firstName", "Ayşe"}, {"lastName", "Yılmaz"}}));
  // The service chooses the new account's id, so the test learns it by looking the address up in
  // the model.
  const auto account = model_->accountByEmail("yeni@ornek.com");
  ASSERT_TRUE(account);
  expectSignedIn(registered, account->id);
  // The account was registered without a password, so the service reports that one can still be
  // set.
  EXPECT_EQ(model_->accountContact(account->id).canSetPassword, true);
}

// Unlike names, a password must not be trimmed: its two leading blanks belong to it, and without
// them the person could not sign in with what was typed.
TEST_F(EmailSignInTest, RegistrationSendsThePasswordAsTyped) {
  const EmailChallenge challenge = requestCode("sifreli@ornek.com", true);
  const auto verified =
      finish(repository_->verifyEmailCode(challenge, codeFor("sifreli@ornek.com")));
  ASSERT_TRUE(verified.value);
  const std::string token = std::get<EmailRegistrationToken>(*verified.value).token;
  const auto registered =
      finish(repository_->completeEmailRegistration(token, "Can", "Demir", "  boşluklu"));
  EXPECT_EQ(lastBody("/auth/email/complete-registration")["password"], "  boşluklu");
  const auto account = model_->accountByEmail("sifreli@ornek.com");
  ASSERT_TRUE(account);
  expectSignedIn(registered, account->id);
  // The body shows what left the client; this shows what the service stored, so the blanks
  // survived the whole way.
  EXPECT_EQ(model_->accountPassword(account->id), "  boşluklu");
}

TEST_F(EmailSignInTest, PasswordSignIn) {
  model_->setAccountEmail(account_, "can@ornek.com", "dogru-parola");
  // The refused attempt comes first on purpose. After a successful sign-in the repository would
  // answer staleSource without asking the service about the password.
  EXPECT_EQ(finish(repository_->login("can@ornek.com", "yanlis-parola")).errorAs<EmailLoginError>(),
            EmailLoginError::invalidCredentials);
  EXPECT_FALSE(currentSession());
  const auto signedIn = finish(repository_->login(" CAN@ornek.com ", "dogru-parola"));
  // Again the whole body: the address is trimmed with its capitals kept, and the installation id
  // and platform sent with a code request are absent.
  EXPECT_EQ(lastBody("/auth/email/password-login"), (json{{"email", "CAN@ornek.com"},
                                                          {"password", "dogru-parola"},
                                                          {"deviceName", "Velmora macOS"}}));
  expectSignedIn(signedIn, account_);
}

TEST_F(EmailSignInTest, AFailedAccountLoadKeepsTheSession) {
  model_->setAccountEmail(account_, "kalici@ornek.com", "dogru-parola");
  // The password request itself succeeds and only the account fetch after it gets the 500. By then
  // tokens have been issued, so the sign-in ends with retainedSession instead of throwing the
  // session away.
  model_->failNext("GET", "/me", 500);
  const auto signedIn = finish(repository_->login("kalici@ornek.com", "dogru-parola"));
  expectSignedIn(signedIn, account_, false);
}

// Each row scripts one reply to the same code request and names the error it must become. A known
// reason decides first; without one, 429 and 503 still have a sign-in error of their own, while
// 400 and 500 become a general network error.
TEST_F(EmailSignInTest, TheServicesReasonsAndStatuses) {
  struct Case {
    const char* what;
    fake::ScriptedReply reply;
    // Exactly one of the two errors is set in each row. Both are compared, so the empty one
    // demands that the outcome is not an error of that type.
    std::optional<EmailLoginError::Case> emailError;
    std::optional<VelmoraError::Case> error;
  };
  const auto reason = [](int status, const char* text) {
    return fake::ScriptedReply::json(QByteArray::fromStdString(json{{"reason", text}}.dump()),
                                     status);
  };
  // The row with "retainedSession" uses the name of a case that only the client may conclude.
  // Taken from the service it would claim a kept session that does not exist, so it counts as an
  // unknown reason and ends as network.
  const Case cases[] = {
      {"429 cool-down", reason(429, "resend_cooldown"), EmailLoginError::cooldown, {}},
      {"429 without a body", fake::ScriptedReply::statusOnly(429), EmailLoginError::limited, {}},
      {"429 unknown reason", reason(429, "slow"), EmailLoginError::limited, {}},
      {"503 delivery", reason(503, "delivery_unavailable"), EmailLoginError::delivery, {}},
      {"503 without a reason",
       fake::ScriptedReply::statusOnly(503),
       EmailLoginError::unavailable,
       {}},
      {"403 origin", reason(403, "origin_forbidden"), EmailLoginError::unavailable, {}},
      {"409 conflict", reason(409, "account_conflict"), EmailLoginError::conflict, {}},
      {"400 IP limit",
       reason(400, "registration_ip_limit"),
       EmailLoginError::registrationIPLimit,
       {}},
      {"400 our own reason", reason(400, "retainedSession"), {}, VelmoraError::network},
      {"400 unknown reason", reason(400, "nope"), {}, VelmoraError::network},
      {"500 plain", fake::ScriptedReply::statusOnly(500), {}, VelmoraError::network},
      {"200 not an object", fake::ScriptedReply::json("[]"), {}, VelmoraError::invalidData},
      {"200 not a challenge",
       fake::ScriptedReply::json(R"({"delivery":"queued"})"),
       {},
       VelmoraError::invalidData},
  };
  for (const Case& c : cases) {
    // The scripted reply serves one request and has to be set again for each row. It also stands
    // in for the model's own answer, so asking repeatedly for one address does not run into the
    // model's cool-down.
    model_->failNext("POST", "/auth/email/request", c.reply);
    const auto outcome = finish(repository_->requestEmailCode("a@ornek.com", false));
    EXPECT_EQ(outcome.errorAs<EmailLoginError>(), c.emailError) << c.what;
    EXPECT_EQ(outcome.errorAs<VelmoraError>(), c.error) << c.what;
  }

  // The model's own cool-down and wrong codes.
  const EmailChallenge challenge = requestCode("b@ornek.com");
  // The same address again at once, well within the 60 seconds before a resend is allowed.
  EXPECT_EQ(finish(repository_->requestEmailCode("b@ornek.com", false)).errorAs<EmailLoginError>(),
            EmailLoginError::cooldown);
  std::string wrong = codeFor("b@ornek.com");
  // Moves the first digit on by one, with 9 going round to 0: 473920 becomes 573920. The result
  // always differs from the real code yet is still six digits, so it passes the local check and
  // the service has to refuse it.
  wrong[0] = wrong[0] == '9' ? '0' : char(wrong[0] + 1);
  EXPECT_EQ(finish(repository_->verifyEmailCode(challenge, wrong)).errorAs<EmailLoginError>(),
            EmailLoginError::invalidCode);
  // The correct code is sent this time, so the error can only come from the scripted reason.
  model_->refuseNext("/auth/email/verify", 400, "existing_account_unverified");
  EXPECT_EQ(finish(repository_->verifyEmailCode(challenge, codeFor("b@ornek.com")))
                .errorAs<EmailLoginError>(),
            EmailLoginError::unverifiedAccount);
}

TEST_F(EmailSignInTest, VerifyRepliesThatAreNeitherSessionNorRegistration) {
  const EmailChallenge challenge = requestCode("c@ornek.com");
  // The first two mix a valid registration with a sign-in token and are refused as ambiguous. Once
  // the key is present it must be the boolean true: neither false nor 1 is read as "no
  // registration needed", and the token must have the right shape.
  const char* cases[] = {
      R"({"registrationRequired":true,"registrationToken":"TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT","accessToken":"a"})",
      R"({"registrationRequired":true,"registrationToken":"TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT","refreshToken":"r"})",
      R"({"registrationRequired":false,"registrationToken":"TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"})",
      R"({"registrationRequired":1,"registrationToken":"TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT"})",
      R"({"registrationRequired":true,"registrationToken":"short"})",
      R"({"registrationRequired":true})",
      R"({"accessToken":"a","refreshToken":"r"})",  // a sign-in reply without "user"
  };
  for (const char* body : cases) {
    model_->failNext("POST", "/auth/email/verify", fake::ScriptedReply::json(body));
    // Any six digits will do, since the scripted reply answers in place of the model's check of
    // the code.
    EXPECT_EQ(finish(repository_->verifyEmailCode(challenge, "123456")).errorAs<VelmoraError>(),
              VelmoraError::invalidData)
        << body;
    // A refused reply must leave no session behind. One left here would also make the next round's
    // call stale before it reached its reply.
    EXPECT_FALSE(currentSession());
  }
  // Without the key the reply is a sign-in.
  const fake::SessionTokens tokens = model_->issueSession(account_);
  // The tokens are issued by the model because the sign-in goes on to load the account with them;
  // invented ones would end without the account that the last check requires.
  const json signIn = {{"accessToken", tokens.accessToken.toStdString()},
                       {"refreshToken", tokens.refreshToken.toStdString()},
                       {"user", {{"id", account_.toStdString()}}}};
  model_->failNext("POST", "/auth/email/verify",
                   fake::ScriptedReply::json(QByteArray::fromStdString(signIn.dump())));
  const auto signedIn = finish(repository_->verifyEmailCode(challenge, "123456"));
  expectSignedIn(signedIn, account_);
}

// Each row breaks one rule that the client checks itself, and the request count at the end proves
// that none of them reached the service.
TEST_F(EmailSignInTest, LocalChecksSendNothing) {
  const std::string astral = "\xF0\x9D\x90\x80";  // U+1D400, two UTF-16 units
  std::string name80;
  // Forty characters make 80 UTF-16 units but 160 bytes. A limit of 80 counted in bytes would
  // refuse this name.
  for (int i = 0; i < 40; ++i) name80 += astral;
  // This is 81 units but only 41 characters, so a limit counted in characters would wrongly let it
  // pass. Together the two names pin the unit that is counted.
  const std::string name81 = name80 + "a";
  EmailChallenge live;
  // Everything about this challenge is in order, so the rows that use it can fail on the code
  // alone.
  live.id = "6f1c2b9e-3d4a-4b5c-8e7f-0a1b2c3d4e5f";
  live.secret = kToken;
  live.expiresAt = parts_.wallClock->now() + 60;
  EmailChallenge expired = live;
  // Equal to the present moment, not earlier: a challenge is already expired in the second named
  // by expiresAt.
  expired.expiresAt = parts_.wallClock->now();
  // The domain part with its @ is 9 bytes long, so 246 letters before it give 255.
  const std::string address255 = std::string(255 - 9, 'x') + "@ornek.tr";

  using Call = std::function<QCoro::Task<void>()>;
  // Wraps tasks of different result types into one type that the table can hold. The result is
  // discarded, but an exception passes through the co_await and reaches finish.
  const auto drop = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
  struct Case {
    const char* what;
    // A function and not a task, because a QCoro task starts running as soon as it is created;
    // this way each request begins only when its row is reached.
    Call call;
    EmailLoginError::Case error;
  };
  // Where two rules are broken the expected error shows the order of the checks: an empty password
  // with an unusable address gives invalidCredentials, so the password is looked at first. The
  // full-width digits are six digits to Unicode, but only ASCII ones count.
  const Case cases[] = {
      {"blank address", [&] { return drop(repository_->requestEmailCode(" ", false)); },
       EmailLoginError::invalidEmail},
      {"no dot after @", [&] { return drop(repository_->requestEmailCode("a@ornek", true)); },
       EmailLoginError::invalidEmail},
      {"255-byte address", [&] { return drop(repository_->requestEmailCode(address255, false)); },
       EmailLoginError::invalidEmail},
      {"five digits", [&] { return drop(repository_->verifyEmailCode(live, "12345")); },
       EmailLoginError::invalidCode},
      {"seven digits", [&] { return drop(repository_->verifyEmailCode(live, "1234567")); },
       EmailLoginError::invalidCode},
      {"full-width digits",
       [&] { return drop(repository_->verifyEmailCode(live, "１２３４５６")); },
       EmailLoginError::invalidCode},
      {"expired challenge", [&] { return drop(repository_->verifyEmailCode(expired, "123456")); },
       EmailLoginError::invalidCode},
      {"malformed token",
       [&] { return drop(repository_->completeEmailRegistration("kisa", "Ad", "Soyad", "")); },
       EmailLoginError::invalidCode},
      {"81 units in a name",
       [&] { return drop(repository_->completeEmailRegistration(kToken, name81, "Soyad", "")); },
       EmailLoginError::invalidName},
      {"blank last name",
       [&] { return drop(repository_->completeEmailRegistration(kToken, "Ad", " \n", "")); },
       EmailLoginError::invalidName},
      {"seven-character password",
       [&] {
         return drop(repository_->completeEmailRegistration(kToken, "Ad", "Soyad", "1234567"));
       },
       EmailLoginError::invalidPassword},
      {"eight spaces",
       [&] {
         // Long enough by count, but a password of nothing but blanks is refused.
         return drop(repository_->completeEmailRegistration(kToken, "Ad", "Soyad", "        "));
       },
       EmailLoginError::invalidPassword},
      {"129-unit password",
       [&] {
         // The same length gives invalidPassword here and invalidCredentials at sign-in, where the
         // person is not choosing a new password.
         return drop(
             repository_->completeEmailRegistration(kToken, "Ad", "Soyad", std::string(129, 'p')));
       },
       EmailLoginError::invalidPassword},
      {"empty sign-in password, before the address",
       [&] { return drop(repository_->login("not an address", "")); },
       EmailLoginError::invalidCredentials},
      {"129-unit sign-in password",
       [&] { return drop(repository_->login("a@ornek.com", std::string(129, 'p'))); },
       EmailLoginError::invalidCredentials},
      {"sign-in address", [&] { return drop(repository_->login("a@ornek", "parola")); },
       EmailLoginError::invalidEmail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(finish(c.call()).errorAs<EmailLoginError>(), c.error) << c.what;
  }
  EXPECT_EQ(fake_.api().requestCount(), 0);

  // 80 units with an astral character pass, and the service has its say.
  EXPECT_EQ(finish(repository_->completeEmailRegistration(kToken, name80, "Soyad", ""))
                .errorAs<EmailLoginError>(),
            EmailLoginError::invalidCode);
  // The service's refusal is the same invalidCode as a local one, so only the recorded body proves
  // that the request was sent, with the name uncut.
  EXPECT_EQ(lastBody("/auth/email/complete-registration")["firstName"], name80);
}

TEST_F(EmailSignInTest, ASignOutDuringTheRequestMakesItStale) {
  model_->setAccountEmail(account_, "gec@ornek.com", "dogru-parola");
  // The delay keeps the reply back long enough for the sign-out to finish first.
  model_->setReplyDelay("POST", "/auth/email/password-login", 300ms);
  auto signingIn = testing::capture(repository_->login("gec@ornek.com", "dogru-parola"));
  // The sign-out may start only once the service has the request. Earlier, it could finish before
  // the sign-in began, and the sign-in would then rightly succeed.
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  const auto outcome = QCoro::waitFor(std::move(signingIn));
  // The reply that arrives late carries valid tokens, yet they belong to a state the sign-out has
  // ended, so they must reach neither the repository nor the vault.
  EXPECT_EQ(outcome.errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_FALSE(currentSession());
  EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);
}

TEST_F(EmailSignInTest, ACancelledRequestEndsAsACancellation) {
  model_->setReplyDelay("POST", "/auth/email/request", 2s);
  std::stop_source stop;
  auto requesting =
      testing::capture(repository_->requestEmailCode("iptal@ornek.com", false, stop.get_token()));
  // Makes sure the stop hits a request already on its way, not one that has yet to be sent.
  ASSERT_TRUE(fake_.api().waitForRequestCount(1));
  stop.request_stop();
  // A cancellation is an outcome of its own, so a caller can tell it from a network error.
  EXPECT_TRUE(QCoro::waitFor(std::move(requesting)).cancelled());
}

}  // namespace
}  // namespace velmora
