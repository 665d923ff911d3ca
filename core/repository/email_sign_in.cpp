// E-mail sign-in: a one-time code (which also opens a registration) or address and password.
// Every operation runs only while signed out.
#include <exception>
#include <mutex>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/model/email_login_error.h"
#include "core/model/velmora_error.h"
#include "core/replies/auth_reply.h"
#include "core/replies/email_replies.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"
#include "core/text/regex_cache.h"
#include "core/text/unicode.h"

namespace velmora {

using repository::isCancellation;
using repository::stale;

namespace {

constexpr std::size_t kLongestName = 80;       // UTF-16 units, after trimming
constexpr std::size_t kShortestPassword = 8;   // UTF-16 units, registration
constexpr std::size_t kLongestPassword = 128;  // UTF-16 units
constexpr const char* kPlatform = "macos";
constexpr const char* kDeviceName = "Velmora macOS";

// A refused reply's "reason", when the body is an object that names one.
std::optional<std::string> refusalReason(const QByteArray& body) {
  try {
    const JSONObjectReply reply = jsonObject(body);
    if (const auto reason = jsonString(field(reply.object, "reason"))) return std::string(*reason);
  } catch (const VelmoraError&) {
    // An unreadable body says nothing more than its status.
  }
  return std::nullopt;
}

}  // namespace

QCoro::Task<std::string> SessionArea::installationID() {
  auto read = [](SessionVault& vault) { return vault.installationID(); };
  co_return co_await onVault(std::move(read));
}

QCoro::Task<JSONObjectReply> SessionArea::emailAuthRequest(std::string action, nlohmann::json body,
                                                           std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  if (s.session) stale();
  const std::uint64_t generation = s.authGeneration;
  const std::string url = apiBaseURL() + "/auth/email/" + action;

  std::optional<HTTPResult> result;
  try {
    result = co_await client().request(url, "POST", std::move(body), std::nullopt, std::nullopt,
                                       std::nullopt, stop);
  } catch (const VelmoraError&) {
    // A stop aborts the exchange, which the client reports as a lost connection.
    throwIfCancelled(stop);
    throw;
  }
  throwIfCancelled(stop);
  if (s.session || s.authGeneration != generation) stale();

  const std::int64_t status = result->status;
  if (status >= 200 && status <= 299) co_return jsonObject(result->data);

  const std::optional<std::string> reason = refusalReason(result->data);
  if (reason) {
    const auto known = EmailLoginError::fromRawValue(*reason);
    // The repository alone decides that a session was kept; the service cannot say so.
    if (known && *known != EmailLoginError::retainedSession) throw EmailLoginError(*known);
  }
  if (status == 503) throw EmailLoginError(EmailLoginError::unavailable);
  if (status == 429) throw EmailLoginError(EmailLoginError::limited);
  if (reason == "origin_forbidden") throw EmailLoginError(EmailLoginError::unavailable);
  throw VelmoraError(VelmoraError::network);
}

QCoro::Task<SessionState> SessionArea::establishSession(JSONObjectReply reply,
                                                        std::uint64_t generation,
                                                        std::stop_token stop) {
  Fields& s = fields_;
  throwIfCancelled(stop);
  if (s.authGeneration != generation || s.session) stale();
  const StoredSession stored = parseAuthReply(reply.object);
  co_await adoptSession(stored);
  // A start-up restore still reading the vault must not install its older session over this.
  s.restoreAttempt.reset();

  std::exception_ptr failure;
  try {
    co_return co_await refreshSession(stop);
  } catch (...) {
    failure = std::current_exception();
  }
  // The session stays installed: only the account could not be read, and loading it again is
  // all the caller has to do. (A refresh that signed out has changed the generation.)
  if (!isCancellation(failure) && s.authGeneration == generation && s.session &&
      s.session->accountID == stored.accountID) {
    throw EmailLoginError(EmailLoginError::retainedSession);
  }
  std::rethrow_exception(failure);
}

QCoro::Task<EmailChallenge> SessionArea::requestEmailCode(std::string email, bool registering,
                                                          std::stop_token stop) {
  assertOnExecutor();
  const std::string address = isValidEmailAddress(email);
  const std::string installation = co_await installationID();
  nlohmann::json body = {{"email", address},
                         {"intent", registering ? "register" : "login"},
                         {"installationId", installation},
                         {"platform", kPlatform},
                         {"deviceName", kDeviceName}};
  const JSONObjectReply reply = co_await emailAuthRequest("request", std::move(body), stop);
  co_return parseEmailChallenge(reply.object, configuration_.wallClock->now());
}

QCoro::Task<EmailVerification> SessionArea::verifyEmailCode(EmailChallenge challenge,
                                                            std::string code,
                                                            std::stop_token stop) {
  assertOnExecutor();
  const std::uint64_t generation = fields_.authGeneration;
  if (!(challenge.expiresAt > configuration_.wallClock->now())) {
    throw EmailLoginError(EmailLoginError::invalidCode);
  }
  // ASCII digits only: full-width digits are not a code the service sent.
  if (!regexMatchesWhole(code, "^[0-9]{6}$")) throw EmailLoginError(EmailLoginError::invalidCode);

  const std::string installation = co_await installationID();
  nlohmann::json body = {{"challengeId", challenge.id},
                         {"challengeSecret", challenge.secret},
                         {"code", code},
                         {"installationId", installation}};
  JSONObjectReply reply = co_await emailAuthRequest("verify", std::move(body), stop);

  if (const JSONField required = field(reply.object, "registrationRequired")) {
    // An address without an account: a registration token, and certainly no session.
    const auto token = jsonString(field(reply.object, "registrationToken"));
    if (strictBool(required) != true || field(reply.object, "accessToken") ||
        field(reply.object, "refreshToken") || !token || !isServiceSecret(*token)) {
      throw VelmoraError(VelmoraError::invalidData);
    }
    co_return EmailRegistrationToken{std::string(*token)};
  }
  co_return co_await establishSession(std::move(reply), generation, stop);
}

QCoro::Task<SessionState> SessionArea::completeEmailRegistration(std::string token,
                                                                 std::string firstName,
                                                                 std::string lastName,
                                                                 std::string password,
                                                                 std::stop_token stop) {
  assertOnExecutor();
  const std::uint64_t generation = fields_.authGeneration;
  if (!isServiceSecret(token)) throw EmailLoginError(EmailLoginError::invalidCode);
  const std::string_view first = text::trimmed(firstName);
  const std::string_view last = text::trimmed(lastName);
  for (const std::string_view name : {first, last}) {
    const std::size_t length = text::utf16Length(name);
    if (length < 1 || length > kLongestName) throw EmailLoginError(EmailLoginError::invalidName);
  }
  nlohmann::json body = {{"registrationToken", token},
                         {"firstName", std::string(first)},
                         {"lastName", std::string(last)}};
  if (!password.empty()) {
    const std::size_t length = text::utf16Length(password);
    if (length < kShortestPassword || length > kLongestPassword ||
        text::trimmed(password).empty()) {
      throw EmailLoginError(EmailLoginError::invalidPassword);
    }
    body["password"] = password;  // exactly as typed: spaces are part of a password
  }
  JSONObjectReply reply = co_await emailAuthRequest("complete-registration", std::move(body), stop);
  co_return co_await establishSession(std::move(reply), generation, stop);
}

QCoro::Task<SessionState> SessionArea::login(std::string email, std::string password,
                                             std::stop_token stop) {
  assertOnExecutor();
  const std::uint64_t generation = fields_.authGeneration;
  const std::size_t length = text::utf16Length(password);
  if (length < 1 || length > kLongestPassword) {
    throw EmailLoginError(EmailLoginError::invalidCredentials);
  }
  const std::string address = isValidEmailAddress(email);
  nlohmann::json body = {{"email", address}, {"password", password}, {"deviceName", kDeviceName}};
  JSONObjectReply reply = co_await emailAuthRequest("password-login", std::move(body), stop);
  co_return co_await establishSession(std::move(reply), generation, stop);
}

}  // namespace velmora
