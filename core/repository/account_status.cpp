// The account read and the decision whether the signed-in account may watch, the session state
// built from it, and the answer to the welcome offer.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/start_trace.h"
#include "core/json/json_readers.h"
#include "core/model/trial_countdown.h"
#include "core/model/velmora_error.h"
#include "core/replies/service_readers.h"
#include "core/replies/trial_countdown_reader.h"
#include "core/repository/catalog_cache_scope.h"
#include "core/repository/provider_source.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"
#include "core/text/unicode.h"

namespace velmora {

using repository::isVelmoraError;

namespace {

// Counted in seconds since the last stored read: 59.9 still reuses the account, exactly 60 asks
// the service again.
constexpr double kAccountReuseSeconds = 60;

constexpr std::string_view kPlaying = "İzleme erişimin açık.";
constexpr std::string_view kBlocked = "Hesabın için destek ekibimizle iletişime geç.";
constexpr std::string_view kNoAccess = "Aktif izleme erişimin bulunmuyor.";
constexpr std::string_view kLinkNotReady = "İçerik bağlantın henüz hazır değil.";

// Never returns, so the code after a failed check may dereference the optionals that were just
// tested.
[[noreturn]] void invalid() {
  throw VelmoraError(VelmoraError::invalidData);
}

// An absent field, a null and a value of another type all give nullopt; the caller decides whether
// that is an error. For "user" it is, for "activePackage" it is not.
std::optional<simdjson::dom::object> objectValue(const JSONField& value) {
  simdjson::dom::object object;
  if (!value || value->get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  return object;
}

// Matches the whole title exactly, so another case or an extra word makes the package no trial. It
// only sets the account's trial flag and has no part in deciding access.
bool isTrialPackage(std::string_view title) {
  return title == "3 Saat Deneme" || title == "24 Saat Test";
}

// Everything of the account reply the decision and the account need, read while the reply's
// document is alive.
struct AccountReply {
  bool hasAssignedLink = false;
  bool hasActiveSubscription = false;
  std::string id;
  std::string codeSuffix;  // cleaned; empty when absent or refused
  std::string packageTitle;
  // Without a value the account cannot play, because the decision needs an end that lies in the
  // future.
  std::optional<Date> endsAt;
  bool blocked = false;
  TrialCountdown trialCountdown;
};

// The required part first, in the order the service's contract lists it.
AccountReply readAccountReply(simdjson::dom::object reply) {
  AccountReply read;
  const auto user = objectValue(field(reply, "user"));
  if (!user) invalid();
  // A flag that cannot be read fails the whole reply instead of counting as false, which would
  // look like an account that lost its access.
  const auto link = strictBool(field(*user, "hasAssignedLink"));
  const auto subscription = strictBool(field(*user, "hasActiveSubscription"));
  if (!link || !subscription) invalid();
  read.hasAssignedLink = *link;
  read.hasActiveSubscription = *subscription;
  read.id = requiredText(field(*user, "id"), 256);
  read.codeSuffix = displayText(field(*user, "codeSuffix"), 16);
  read.trialCountdown =
      parseTrialCountdown(field(reply, "trialCountdown"), TrialMonotonicClock::now());
  // Without a package the title stays empty and the end unset: the reply is still valid, but the
  // account cannot play.
  if (const auto package = objectValue(field(*user, "activePackage"))) {
    read.packageTitle = displayText(field(*package, "title"), 256);
    read.endsAt = parseISO8601Date(field(*package, "endsAt"));
  }
  // Only the exact text "blocked" blocks; an absent or different status leaves the flag false.
  const auto status = jsonString(field(*user, "status"));
  read.blocked = status && *status == "blocked";
  return read;
}

}  // namespace

// Answers from the stored account while that is fresh; otherwise reads "/me", asks for a provider
// session if the reply allows watching, and stores the result. The account can play only if that
// provider session was obtained, whatever the reply's flags say.
QCoro::Task<Account> SessionArea::account(bool force, std::stop_token stop) {
  Fields& s = fields_;
  const auto now = [this] { return configuration_.wallClock->now(); };

  if (!force && s.currentAccount) {
    // A clock that stepped back makes the elapsed time negative: that counts as stale too.
    const double elapsed = now() - s.accountCheckedAt;
    // A missing end becomes the distant past, so a playing account without one is read again. An
    // account that cannot play is reused whatever its end: checked 20 seconds ago with an end 5
    // seconds ago, it is returned, while a playing one is not.
    const Date accessEnd = s.currentAccount->expiresAt.value_or(kDistantPast);
    if (elapsed >= 0 && elapsed < kAccountReuseSeconds &&
        (!s.currentAccount->canPlay || accessEnd > now())) {
      // A copy: QCoro 0.8 would move out of a non-const lvalue handed to co_return.
      const Account cached = *s.currentAccount;
      co_return cached;
    }
  }

  // Taken before the first suspension. The session may change while a request is awaited, so
  // checkCurrent compares against this value after each await and before the session is
  // dereferenced.
  const std::uint64_t generation = s.authGeneration;
  const auto checkCurrent = [&] {
    if (s.authGeneration != generation || !s.session) throw VelmoraError(VelmoraError::staleSource);
    throwIfCancelled(stop);
  };

  AccountReply read;
  {
    const JSONObjectReply reply =
        co_await authorizedJSON("/me", "GET", std::nullopt, std::nullopt, std::nullopt, stop);
    checkCurrent();
    read = readAccountReply(reply.object);
  }
  // The reply belongs to another account than the session: the source state is dropped and nothing
  // of the reply is stored.
  if (read.id != s.session->accountID) {
    resetSourceState();
    throw VelmoraError(VelmoraError::staleSource);
  }

  Account built;
  // The end is tested for presence before it is dereferenced, and an end equal to the current time
  // is already over.
  const bool mayPlay = read.hasAssignedLink && read.hasActiveSubscription && !read.blocked &&
                       read.endsAt && *read.endsAt > now();
  bool playing = false;
  if (mayPlay) {
    std::exception_ptr failure;
    try {
      const ProviderSession provider = co_await providerSession(force, stop);
      // Inside the try on purpose: a stale source or a cancellation raised here is not
      // accessExpired, so it is rethrown below and does not turn into an account that cannot play.
      checkCurrent();
      playing = true;
      // The provider session's end, not the package's, is stored for a playing account, so the
      // reuse test above follows the provider session.
      built.expiresAt = provider.expiresAt;
      built.message = kPlaying;
    } catch (...) {
      failure = std::current_exception();
    }
    // Refused panel credentials show the account as not playing; anything else is the error.
    if (failure && !isVelmoraError(failure, VelmoraError::accessExpired)) {
      std::rethrow_exception(failure);
    }
  }
  // Reached when the reply itself denies access and also when the provider session was refused
  // with accessExpired.
  if (!playing) {
    // A stored account that cannot play never sits beside a provider session taken earlier.
    resetSourceState();
    // The session is read again further down, so it must still stand after the reset and after a
    // refused provider request.
    checkCurrent();
    built.expiresAt = read.endsAt;
    // The first match wins: a blocked account without a link gets the blocked message. The last
    // branch covers a missing subscription, a missing or past end, and refused panel credentials.
    if (read.blocked) {
      built.message = kBlocked;
    } else if (!read.hasAssignedLink) {
      built.message = kLinkNotReady;
    } else {
      built.message = kNoAccess;
    }
  }

  const std::string code = read.codeSuffix.empty() ? s.session->codeSuffix : read.codeSuffix;
  built.id = std::move(read.id);
  built.codeSuffix = text::lastGraphemes(code, 4);
  // Has to come before the next statement, which moves the title away.
  built.trial = isTrialPackage(read.packageTitle);
  built.packageTitle = std::move(read.packageTitle);
  built.canPlay = playing;
  built.trialCountdown = read.trialCountdown;
  // Nothing suspends between the last checkCurrent and this store, so the account cannot land in a
  // session that replaced its own.
  s.currentAccount = built;
  // Read anew after the requests, so the time they took does not shorten the reuse period.
  s.accountCheckedAt = now();
  co_return built;
}

// Not a coroutine: the check and the read of the provider happen without a suspension between
// them. The generation must be the one the caller took before its first await.
SessionState SessionArea::sessionState(Account account, WelcomeOffer offer,
                                       std::uint64_t generation, const std::stop_token& stop) {
  const Fields& s = fields_;
  if (s.authGeneration != generation || !s.session) throw VelmoraError(VelmoraError::staleSource);
  throwIfCancelled(stop);
  // Stays empty without a provider session, as for an account that cannot play.
  std::string scope;
  if (s.provider) scope = sessionSourceScope(*s.provider);
  return SessionState{std::move(account), std::move(offer), std::move(scope)};
}

QCoro::Task<SessionState> SessionArea::refreshSession(std::stop_token stop) {
  // Covers both requests: a change of sign-in during the offer read, after account() has made its
  // own checks, is still caught by sessionState.
  const std::uint64_t generation = fields_.authGeneration;
  Account current = co_await account(true, stop);
  start_trace::mark("restore read the account");
  WelcomeOffer offer;
  {
    const JSONObjectReply reply = co_await authorizedJSON("/me/welcome-offer", "GET", std::nullopt,
                                                          std::nullopt, std::nullopt, stop);
    offer = parseWelcomeOffer(reply.object);
  }
  co_return sessionState(std::move(current), std::move(offer), generation, stop);
}

QCoro::Task<SessionState> SessionArea::chooseWelcome(bool monthly, std::stop_token stop) {
  const std::uint64_t generation = fields_.authGeneration;
  // Gives {"choice": "monthly"} or {"choice": "trial"}.
  std::optional<nlohmann::json> body = nlohmann::json{{"choice", monthly ? "monthly" : "trial"}};
  WelcomeOffer offer;
  {
    const JSONObjectReply reply = co_await authorizedJSON(
        "/me/welcome-offer/choice", "POST", std::move(body), std::nullopt, std::nullopt, stop);
    offer = parseWelcomeOffer(reply.object);
  }
  // An offer that still asks for an answer means the service did not record this one.
  if (offer.canAcknowledge()) invalid();
  Account current = co_await account(false, stop);
  co_return sessionState(std::move(current), std::move(offer), generation, stop);
}

}  // namespace velmora
