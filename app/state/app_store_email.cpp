// The store's side of signing in by e-mail: one step per perform(), its outcome published on
// the flow's fields. The attempt token (a copy of `generation`) makes a step that outlived a
// sign-out publish nothing, not even its failure.

#include <utility>

#include "app/state/app_store.h"
#include "app/state/error_cases.h"
#include "app/state/store_logging.h"
#include "app/state/user_message.h"

namespace velmora {

void AppStore::resetEmailFlow() {
  setEmailChallenge(std::nullopt);
  setEmailRegistrationToken(std::nullopt);
  setError(std::nullopt);
}

QCoro::Task<void> AppStore::perform(EmailAction action) {
  if (signingIn_ || session_) {
    qCInfo(accessLog(), "A sign-in step was asked for while %s: nothing to do",
           session_ ? "signed in" : "another step runs");
    co_return;
  }
  qCInfo(accessLog(), "A sign-in step begins");
  setSigningIn(true);
  setError(std::nullopt);
  const UUID attempt = generation_;
  const int epoch = consentEpoch();
  const QPointer<AppStore> self(this);
  const auto repository = repository_;

  // A start-up restore still running could install its session behind this sign-in: stop it
  // and wait until the repository has let go of it.
  abandonStartup();
  if (const auto pending = cancelRestoreTask_) {
    try {
      co_await pending.wait();
    } catch (...) {
      // Asking to cancel does not fail; the attempt goes on either way.
    }
    if (!self) co_return;
  }
  // Only a sign-out renews the token while signed out, and it clears `signingIn` itself.
  if (generation_ != attempt) co_return;

  std::optional<SessionState> signedInSession;
  std::exception_ptr failure;
  try {
    if (auto* request = std::get_if<EmailAction::Request>(&action.step)) {
      auto call = repository->requestEmailCode(std::move(request->email), request->registering);
      EmailChallenge challenge = co_await call;
      if (self && generation_ == attempt) setEmailChallenge(std::move(challenge));
    } else if (auto* verify = std::get_if<EmailAction::Verify>(&action.step)) {
      auto call =
          repository->verifyEmailCode(std::move(verify->challenge), std::move(verify->code));
      EmailVerification outcome = co_await call;
      if (self && generation_ == attempt) {
        if (auto* session = std::get_if<SessionState>(&outcome)) {
          signedInSession = std::move(*session);
        } else {
          std::string token = std::get<EmailRegistrationToken>(outcome).token;
          setEmailChallenge(std::nullopt);
          setEmailRegistrationToken(token);
          // With the sign-up details at hand the account is created in the same step;
          // without them the screen now asks for the names and the password.
          if (verify->registration) {
            RegistrationDetails details = std::move(*verify->registration);
            auto complete = repository->completeEmailRegistration(
                std::move(token), std::move(details.firstName), std::move(details.lastName),
                std::move(details.password));
            signedInSession = co_await complete;
          }
        }
      }
    } else if (auto* complete = std::get_if<EmailAction::Complete>(&action.step)) {
      auto call = repository->completeEmailRegistration(
          std::move(complete->token), std::move(complete->firstName), std::move(complete->lastName),
          std::move(complete->password));
      signedInSession = co_await call;
    } else if (auto* password = std::get_if<EmailAction::Password>(&action.step)) {
      auto call = repository->login(std::move(password->email), std::move(password->password));
      signedInSession = co_await call;
    } else {
      auto call = repository->refreshSession();
      signedInSession = co_await call;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;

  if (failure) {
    emailStepFailed(failure, attempt);
  } else if (signedInSession && generation_ == attempt) {
    // The session is published before `signingIn` turns false.
    resetEmailFlow();
    setNeedsAccountReload(false);
    signedIn(*signedInSession, epoch);
  }
  if (generation_ == attempt) setSigningIn(false);
}

void AppStore::emailStepFailed(const std::exception_ptr& error, const UUID& attempt) {
  if (generation_ != attempt || error_cases::isCancellation(error)) return;
  qCWarning(accessLog(), "A sign-in step failed: %s", error_cases::kindOf(error).c_str());
  const auto emailCase = error_cases::emailCase(error);
  if (emailCase == EmailLoginError::retainedSession) {
    // The service accepted the sign-in; only the account read failed. The screen offers to
    // reload it rather than showing an error.
    resetEmailFlow();
    setNeedsAccountReload(true);
    return;
  }
  if (emailRegistrationToken_ && emailCase == EmailLoginError::invalidCode) {
    // The registration token is no longer good: start again from the address.
    setEmailRegistrationToken(std::nullopt);
    setEmailChallenge(std::nullopt);
  } else if (error_cases::velmoraCase(error) == VelmoraError::authentication) {
    setNeedsAccountReload(false);
  }
  setError(userMessage(error));
}

}  // namespace velmora
