// The e-mail sign-in steps: each transition of the flow's states, and the guards around them.
#include <functional>
#include <string>
#include <vector>

#include "app_state/store_fixture.h"

namespace velmora {
namespace {

using testing::Gate;
using testing::kRegistrationToken;
using testing::makeChallenge;
using testing::makeSession;

class EmailSignInTest : public testing::StoreFixture {};

// Names for combinations of the store's fields, used by this test alone. The switch at the end of
// Transitions says which fields make up each state, so a new state needs a case there, one in
// name() and a way to reach it in the set-up.
enum class FlowState { entry, codePending, registrationPending, accountReload, signedIn };

const char* name(FlowState state) {
  switch (state) {
    case FlowState::entry: return "entry";
    case FlowState::codePending: return "code pending";
    case FlowState::registrationPending: return "registration pending";
    case FlowState::accountReload: return "account reload";
    case FlowState::signedIn: return "signed in";
  }
  // Reached just for a value outside the enumerators. Leaving out a default case lets a compiler
  // warn when a new state has no name.
  return "";
}

const std::string kInvalidCode =
    "Kod veya doğrulama süresi geçersiz. Bilgileri kontrol et ya da yeni kod iste.";
const std::string kSignedOut = "Oturumun sona erdi. Yeniden giriş yap.";
const std::string kNetwork = "Bağlantı kurulamadı. Lütfen tekrar dene.";
// Sent together with a code to sign up in a single step. The same values are sent by the separate
// completion step.
const RegistrationDetails kDetails{"Ada", "Yılmaz", "parola123"};

// Makes a handler that throws instead of answering. The template keeps the concrete type of the
// error, so the store's handling sees an EmailLoginError, a VelmoraError or a CancellationError as
// it would from a real call.
template <typename E>
std::function<SessionState()> failsWith(E error) {
  return [error]() -> SessionState { throw error; };
}

// One transition: the state to start in, the step to take, what the repository answers to it, and
// the state and error text expected afterwards.
struct StepRow {
  const char* name;
  FlowState from;
  // A function of the store and not a ready action, because the challenge or token it sends exists
  // only once the set-up steps have run.
  std::function<EmailAction(const AppStore&)> action;
  // Answers of the repository for this step.
  std::function<void(testing::HeldRepository&)> answers;
  FlowState to;
  // Empty means that no error may be shown, which is checked as strictly as a text.
  std::optional<std::string> error;
};

// Sends the challenge the store holds now, or a stand-alone one if there is none. The repository's
// handler for this call takes no arguments, so the row's answers decide the result and not the
// code "123456". With details, the step also registers the account if the code belongs to none.
EmailAction verify(const AppStore& store, std::optional<RegistrationDetails> details) {
  return {EmailAction::Verify{store.emailChallenge().value_or(makeChallenge()), "123456",
                              std::move(details)}};
}

TEST_F(EmailSignInTest, Transitions) {
  const auto requestCode = [](const AppStore&) {
    return EmailAction{EmailAction::Request{"a@example.com", false}};
  };
  const auto verifyCode = [](const AppStore& s) { return verify(s, std::nullopt); };
  const auto verifyAndRegister = [](const AppStore& s) { return verify(s, kDetails); };
  // Takes the token from the store, so these rows also depend on the earlier verification having
  // put it there.
  const auto complete = [](const AppStore& s) {
    return EmailAction{EmailAction::Complete{s.emailRegistrationToken().value_or(""), "Ada",
                                             "Yılmaz", "parola123"}};
  };
  const auto password = [](const AppStore&) {
    return EmailAction{EmailAction::Password{"a@example.com", "parola123"}};
  };
  const auto retry = [](const AppStore&) { return EmailAction{EmailAction::Retry{}}; };
  // Gives the challenge the id that the code-pending check below expects after a successful
  // request.
  const auto challengeOK = [](testing::HeldRepository& r) {
    r.onRequestEmailCode = [] { return makeChallenge("6fa459ea-ee8a-3ca4-894e-db77e160355e"); };
  };
  const auto verifiedSession = [](testing::HeldRepository& r) {
    r.onVerifyEmailCode = [] { return EmailVerification(makeSession()); };
  };
  const auto verifiedToken = [](testing::HeldRepository& r) {
    r.onVerifyEmailCode = [] {
      return EmailVerification(EmailRegistrationToken{kRegistrationToken});
    };
  };
  // For a step that makes two calls: the verification hands out a registration token, and the
  // completion then gives the row's own answer. That lets a row fail in the second half of
  // verify-and-register.
  const auto verifiedTokenThen = [verifiedToken](std::function<SessionState()> completion) {
    return [verifiedToken, completion](testing::HeldRepository& r) {
      verifiedToken(r);
      r.onCompleteEmailRegistration = completion;
    };
  };
  // This wrapper and the two after it put the same kind of answer, a session or a thrown error,
  // behind different calls: completion, password login and session refresh.
  const auto completion = [](std::function<SessionState()> answer) {
    return [answer](testing::HeldRepository& r) { r.onCompleteEmailRegistration = answer; };
  };
  const auto signIn = [](std::function<SessionState()> answer) {
    return [answer](testing::HeldRepository& r) { r.onLogin = answer; };
  };
  const auto refresh = [](std::function<SessionState()> answer) {
    return [answer](testing::HeldRepository& r) { r.onRefreshSession = answer; };
  };
  const auto session = [] { return makeSession(); };
  // The return type of the inner lambda is spelled out because its body only throws. Deduced, it
  // would be void and would not fit the handler.
  const auto verifyFails = [](auto error) {
    return [error](testing::HeldRepository& r) {
      r.onVerifyEmailCode = [error]() -> EmailVerification { throw error; };
    };
  };
  const auto requestFails = [](auto error) {
    return [error](testing::HeldRepository& r) {
      r.onRequestEmailCode = [error]() -> EmailChallenge { throw error; };
    };
  };
  using EL = EmailLoginError;
  using VE = VelmoraError;

  // The same error can lead to different states. From the code check, invalidCode keeps the
  // challenge for another try; from the completion it drops the token and returns to the entry. A
  // refused name or password keeps the token, so the user can correct it. A retained session leads
  // to the reload offer without a text, and a cancellation is silent.
  const std::vector<StepRow> rows = {
      {"a code is requested", FlowState::entry, requestCode, challengeOK, FlowState::codePending,
       std::nullopt},
      {"a code is requested again", FlowState::codePending, requestCode, challengeOK,
       FlowState::codePending, std::nullopt},
      {"the code signs in", FlowState::codePending, verifyCode, verifiedSession,
       FlowState::signedIn, std::nullopt},
      {"the code belongs to no account", FlowState::codePending, verifyCode, verifiedToken,
       FlowState::registrationPending, std::nullopt},
      {"the code with sign-up details creates the account", FlowState::codePending,
       verifyAndRegister, verifiedTokenThen(session), FlowState::signedIn, std::nullopt},
      {"the completion refuses the token", FlowState::codePending, verifyAndRegister,
       verifiedTokenThen(failsWith(EL(EL::invalidCode))), FlowState::entry, kInvalidCode},
      {"the completion refuses the names", FlowState::codePending, verifyAndRegister,
       verifiedTokenThen(failsWith(EL(EL::invalidName))), FlowState::registrationPending,
       "Adını ve soyadını kontrol et."},
      {"a wrong code", FlowState::codePending, verifyCode, verifyFails(EL(EL::invalidCode)),
       FlowState::codePending, kInvalidCode},
      {"the registration completes", FlowState::registrationPending, complete, completion(session),
       FlowState::signedIn, std::nullopt},
      {"the registration token expired", FlowState::registrationPending, complete,
       completion(failsWith(EL(EL::invalidCode))), FlowState::entry, kInvalidCode},
      {"the registration password is refused", FlowState::registrationPending, complete,
       completion(failsWith(EL(EL::invalidPassword))), FlowState::registrationPending,
       "Şifre 8–128 karakter olmalı."},
      {"the password signs in", FlowState::entry, password, signIn(session), FlowState::signedIn,
       std::nullopt},
      {"a wrong password", FlowState::entry, password,
       signIn(failsWith(EL(EL::invalidCredentials))), FlowState::entry,
       "E-posta adresi veya şifre yanlış."},
      {"the reload succeeds", FlowState::accountReload, retry, refresh(session),
       FlowState::signedIn, std::nullopt},
      {"the reload finds the session ended", FlowState::accountReload, retry,
       refresh(failsWith(VE(VE::authentication))), FlowState::entry, kSignedOut},
      {"the reload fails on the network", FlowState::accountReload, retry,
       refresh(failsWith(VE(VE::network))), FlowState::accountReload, kNetwork},
      {"the password sign-in keeps a session whose account did not load", FlowState::entry,
       password, signIn(failsWith(EL(EL::retainedSession))), FlowState::accountReload,
       std::nullopt},
      {"a code check keeps a session whose account did not load", FlowState::codePending,
       verifyCode, verifyFails(EL(EL::retainedSession)), FlowState::accountReload, std::nullopt},
      {"a completion keeps a session whose account did not load", FlowState::registrationPending,
       complete, completion(failsWith(EL(EL::retainedSession))), FlowState::accountReload,
       std::nullopt},
      {"too many requests", FlowState::codePending, requestCode, requestFails(EL(EL::limited)),
       FlowState::codePending, "Çok sık deneme yaptın. Yeni kod istemeden önce biraz bekle."},
      {"a stale source", FlowState::entry, password, signIn(failsWith(VE(VE::staleSource))),
       FlowState::entry, "Hesap bilgisi değişti. Lütfen tekrar dene."},
      {"a cancelled request", FlowState::entry, requestCode, requestFails(CancellationError()),
       FlowState::entry, std::nullopt},
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new repository and store for each row, so no handler, token or error carries over from the
    // row before.
    repository_ = std::make_shared<testing::HeldRepository>();
    makeStore();
    // Start-up finds no saved session, which puts the store in the entry state. It is set before
    // start(), which asks for it.
    repository_->onRestore = [] { return std::optional<SessionState>(); };
    store_->start();
    settle();

    // Bring the flow into the starting state through its own steps.
    if (row.from != FlowState::entry && row.from != FlowState::accountReload) {
      repository_->onRequestEmailCode = [] { return makeChallenge(); };
      run(store_->perform({EmailAction::Request{"a@example.com", false}}));
    }
    if (row.from == FlowState::registrationPending) {
      repository_->onVerifyEmailCode = [] {
        return EmailVerification(EmailRegistrationToken{kRegistrationToken});
      };
      run(store_->perform(verify(*store_, std::nullopt)));
    }
    // The reload offer is reached by a password sign-in whose session is kept although its account
    // did not load.
    if (row.from == FlowState::accountReload) {
      repository_->onLogin = failsWith(EmailLoginError(EmailLoginError::retainedSession));
      run(store_->perform({EmailAction::Password{"a@example.com", "parola123"}}));
    }
    // Stops here if the set-up itself failed, so that its error is not taken for the row's. An
    // ASSERT leaves the whole test, so the remaining rows do not run then.
    ASSERT_FALSE(store_->error());
    // Taken between set-up and step, as the value a failed step has to leave alone.
    const std::optional<EmailChallenge> challengeBefore = store_->emailChallenge();

    // Installed after the set-up, which uses some of the same handlers. Set any earlier, the
    // set-up would overwrite them or fail with the row's error.
    row.answers(*repository_);
    run(store_->perform(row.action(*store_)));

    SCOPED_TRACE(name(row.to));
    // Holds for failures and cancellations too: a flag left up would make the store ignore every
    // later step.
    EXPECT_FALSE(store_->signingIn());
    EXPECT_EQ(store_->error(), row.error);
    switch (row.to) {
      case FlowState::entry:
        EXPECT_FALSE(store_->session());
        EXPECT_FALSE(store_->emailChallenge());
        EXPECT_FALSE(store_->emailRegistrationToken());
        EXPECT_FALSE(store_->needsAccountReload());
        break;
      case FlowState::codePending:
        EXPECT_FALSE(store_->session());
        // An ASSERT, because the challenge is dereferenced below.
        ASSERT_TRUE(store_->emailChallenge());
        // A successful request replaces the challenge; a failure keeps the earlier one.
        if (row.error) {
          EXPECT_EQ(store_->emailChallenge(), challengeBefore);
        } else {
          EXPECT_EQ(store_->emailChallenge()->id, "6fa459ea-ee8a-3ca4-894e-db77e160355e");
        }
        EXPECT_FALSE(store_->emailRegistrationToken());
        break;
      case FlowState::registrationPending:
        EXPECT_FALSE(store_->session());
        // The token takes the place of the challenge: once a code has been accepted, there is
        // nothing left to verify.
        EXPECT_FALSE(store_->emailChallenge());
        EXPECT_EQ(store_->emailRegistrationToken(), kRegistrationToken);
        break;
      case FlowState::accountReload:
        // The retained session is not published. The store has just the offer to reload until a
        // refresh brings the account.
        EXPECT_FALSE(store_->session());
        EXPECT_TRUE(store_->needsAccountReload());
        EXPECT_FALSE(store_->emailChallenge());
        EXPECT_FALSE(store_->emailRegistrationToken());
        break;
      case FlowState::signedIn:
        EXPECT_TRUE(store_->session());
        EXPECT_EQ(store_->route(), AppRoute::home);
        EXPECT_FALSE(store_->emailChallenge());
        EXPECT_FALSE(store_->emailRegistrationToken());
        EXPECT_FALSE(store_->needsAccountReload());
        // Guards the back() below, which is undefined on an empty vector.
        ASSERT_FALSE(events_.empty());
        EXPECT_EQ(events_.back().name, "login");
        break;
    }
  }
}

TEST_F(EmailSignInTest, AStepWhileOneRunsIsIgnoredAndLeavesTheErrorAlone) {
  // A failed restore leaves an error on screen, so the test can see when an attempt clears it.
  repository_->onRestore = []() -> std::optional<SessionState> {
    throw VelmoraError(VelmoraError::network);
  };
  store_->start();
  settle();
  ASSERT_TRUE(store_->error());
  // Holds the step inside the repository, so a second one can be tried while the first is running.
  repository_->emailGate = std::make_shared<Gate>();
  repository_->onLogin = [] { return makeSession(); };
  // A held step: signingIn stays true while it waits.
  auto first = testing::capture(store_->perform({EmailAction::Password{"a@example.com", "x"}}));
  settle();
  ASSERT_TRUE(store_->signingIn());
  EXPECT_FALSE(store_->error());  // the attempt cleared it when it began
  store_->setNotice("n");
  run(store_->perform({EmailAction::Request{"a@example.com", false}}));
  // The second step never reaches the repository, and below it leaves the busy flag to the step
  // that owns it.
  EXPECT_EQ(repository_->count("requestEmailCode"), 0u);
  EXPECT_TRUE(store_->signingIn());
  repository_->emailGate->open();
  settle();
  // The first step still ends normally after the ignored one.
  EXPECT_TRUE(store_->session());
  EXPECT_FALSE(store_->signingIn());
}

TEST_F(EmailSignInTest, NothingRunsWhileASessionIsInstalled) {
  startSignedIn(makeSession());
  // Start-up has made calls of its own. Clearing them lets the check below ask for none at all.
  repository_->calls.clear();
  run(store_->perform({EmailAction::Retry{}}));
  run(store_->perform({EmailAction::Password{"a@example.com", "parola123"}}));
  EXPECT_TRUE(repository_->calls.empty());
  EXPECT_FALSE(store_->signingIn());
}

TEST_F(EmailSignInTest, AnAttemptAbandonsARunningRestoreAndWaitsForItsCancellation) {
  // Two gates separate the stages: one holds the restore's answer, the other the cancellation that
  // the attempt has to wait for.
  repository_->restoreGate = std::make_shared<Gate>();
  repository_->cancelGate = std::make_shared<Gate>();
  // The restored account differs from the one that signs in, so the id checked below shows whose
  // session was installed.
  repository_->onRestore = [] { return std::optional(makeSession("acc-old", "acc-old:v1")); };
  repository_->onLogin = [] { return makeSession(); };
  store_->start();
  settle();
  ASSERT_TRUE(store_->startupID());

  auto attempt =
      testing::capture(store_->perform({EmailAction::Password{"a@example.com", "parola123"}}));
  settle();
  // Start-up is given up at once, while the cancellation is still held at its gate.
  EXPECT_FALSE(store_->startupID());
  EXPECT_EQ(repository_->count("cancelPendingRestore"), 1u);
  EXPECT_EQ(repository_->count("login"), 0u);  // not before the restore has been cancelled

  repository_->cancelGate->open();
  settle();
  EXPECT_EQ(repository_->count("login"), 1u);
  ASSERT_TRUE(store_->session());
  EXPECT_EQ(store_->session()->account.id, "acc-1");

  // The abandoned restore answering now changes nothing.
  repository_->restoreGate->open();
  settle();
  EXPECT_EQ(store_->session()->account.id, "acc-1");
  // The late answer does not cause a second cancellation.
  EXPECT_EQ(repository_->count("cancelPendingRestore"), 1u);
}

TEST_F(EmailSignInTest, ASignOutDuringAStepLeavesNothingOfIt) {
  repository_->onRestore = [] { return std::optional<SessionState>(); };
  store_->start();
  settle();
  // Separate gates let the step answer while the logout is still waiting, which is the order this
  // test is about.
  repository_->emailGate = std::make_shared<Gate>();
  repository_->logoutGate = std::make_shared<Gate>();
  repository_->onRequestEmailCode = [] { return makeChallenge(); };
  auto attempt = testing::capture(store_->perform({EmailAction::Request{"a@example.com", false}}));
  settle();
  // Unlike a second e-mail step, a sign-out is accepted while a step is running.
  auto signingOut = testing::capture(store_->signOut());
  settle();
  ASSERT_TRUE(store_->signingOut());

  // The step answers while the sign-out still waits for the logout: it publishes nothing and
  // leaves the busy flag to the sign-out.
  repository_->emailGate->open();
  settle();
  EXPECT_FALSE(store_->emailChallenge());
  EXPECT_FALSE(store_->error());
  EXPECT_TRUE(store_->signingIn());

  repository_->logoutGate->open();
  settle();
  // The flag drops with the end of the sign-out, not with the step's earlier answer.
  EXPECT_FALSE(store_->signingIn());
  EXPECT_FALSE(store_->signingOut());
  EXPECT_FALSE(store_->emailChallenge());
}

TEST_F(EmailSignInTest, TheSessionIsPublishedBeforeTheBusyFlagDrops) {
  repository_->onRestore = [] { return std::optional<SessionState>(); };
  store_->start();
  settle();
  // Gets the flag's value at each emission. The slot has no context object, so Qt calls it
  // directly during the signal and it reads the flag as it is at that moment.
  std::vector<bool> signingInWhenSessionChanged;
  QObject::connect(store_.get(), &AppStore::sessionChanged,
                   [&] { signingInWhenSessionChanged.push_back(store_->signingIn()); });
  repository_->onLogin = [] { return makeSession(); };
  run(store_->perform({EmailAction::Password{"a@example.com", "parola123"}}));
  // A single true says two things: the session changed once, and the flag was still up then. A
  // listener therefore never sees a moment with neither a session nor a running sign-in.
  EXPECT_EQ(signingInWhenSessionChanged, std::vector<bool>{true});
  EXPECT_FALSE(store_->signingIn());
}

TEST_F(EmailSignInTest, TheLoginEventCarriesTheEpochTakenWhenTheAttemptBegan) {
  repository_->onRestore = [] { return std::optional<SessionState>(); };
  store_->start();
  settle();
  repository_->emailGate = std::make_shared<Gate>();
  repository_->onLogin = [] { return makeSession(); };
  // Set before the attempt starts, as this is the value the event has to carry.
  epoch_ = 4;
  auto attempt =
      testing::capture(store_->perform({EmailAction::Password{"a@example.com", "parola123"}}));
  settle();
  epoch_ = 5;  // the user changed the analytics consent meanwhile
  repository_->emailGate->open();
  settle();
  // Searched by name, since other events may have been recorded around it.
  const auto login = std::find_if(events_.begin(), events_.end(),
                                  [](const Event& event) { return event.name == "login"; });
  ASSERT_NE(login, events_.end());
  // 4, although the epoch is already 5 when the login is recorded.
  EXPECT_EQ(login->epoch, 4);
}

TEST_F(EmailSignInTest, ResetEmailFlowKeepsTheReloadOffer) {
  // Start-up can end in the reload offer as well, without any e-mail step before it.
  repository_->onRestore = []() -> std::optional<SessionState> {
    throw EmailLoginError(EmailLoginError::retainedSession);
  };
  store_->start();
  settle();
  ASSERT_TRUE(store_->needsAccountReload());
  // Resetting clears the steps of the flow, but the offer concerns a session that is still kept,
  // and dropping it would leave the user no way to retry the reload.
  store_->resetEmailFlow();
  EXPECT_TRUE(store_->needsAccountReload());
}

TEST_F(EmailSignInTest, ASignInLandsWhereTheAccountAndItsOfferSay) {
  struct Row {
    const char* name;
    SessionState session;
    AppRoute route;
    bool showWelcome;
  };
  // The same account as in the first row with just the offer added, so a difference in showWelcome
  // comes from the offer.
  SessionState withOffer = makeSession();
  withOffer.welcomeOffer = testing::makeOffer("pending", true);
  const std::vector<Row> rows = {
      {"an account that may play", makeSession(), AppRoute::home, false},
      {"one with a pending offer", withOffer, AppRoute::home, true},
      {"one that may not play", makeSession("acc-1", "acc-1:v1", false), AppRoute::account, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    repository_ = std::make_shared<testing::HeldRepository>();
    makeStore();
    repository_->onRestore = [] { return std::optional<SessionState>(); };
    store_->start();
    settle();
    // Moves away from home first, so that landing on home is the work of the sign-in and not the
    // route the store began with.
    store_->select(AppRoute::series);
    // The handler gets its own copy of the session through the init capture.
    repository_->onLogin = [session = row.session] { return session; };
    run(store_->perform({EmailAction::Password{"a@example.com", "parola123"}}));
    ASSERT_TRUE(store_->session());
    EXPECT_EQ(store_->route(), row.route);
    EXPECT_EQ(store_->showWelcome(), row.showWelcome);
    EXPECT_FALSE(store_->initialLoading());
  }
}

}  // namespace
}  // namespace velmora
