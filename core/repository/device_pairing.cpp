// Device pairing: the person confirms on the service's pairing page a code this application
// shows, while the caller polls; the session of an authorized pairing is installed here and
// acknowledged to the service in the background.
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "core/async/cancellation_error.h"
#include "core/async/sleep.h"
#include "core/async/worker.h"
#include "core/model/velmora_error.h"
#include "core/platform/logging.h"
#include "core/replies/auth_reply.h"
#include "core/replies/device_login_reply.h"
#include "core/replies/email_replies.h"
#include "core/replies/whole_number.h"
#include "core/repository/repository_actor.h"
#include "core/repository/repository_errors.h"
#include "core/repository/session_area.h"

namespace velmora {

using repository::stale;

namespace {

constexpr std::int64_t kPairingDuration = DeviceLoginLifetime::kMaximumDuration;
constexpr std::int64_t kShortestInterval = 2;
constexpr std::int64_t kLongestInterval = 60;
constexpr std::int64_t kBackOff = 5;
// Acknowledgements go out at about 0, 2, 7, 17 and 37 seconds after adoption.
constexpr std::array<double, 5> kAcknowledgementDelays = {0, 2, 5, 10, 20};

bool isNetworkError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const VelmoraError& e) {
    return e == VelmoraError::network;
  } catch (...) {
    return false;
  }
}

nlohmann::json proofBody(const DeviceLoginAttempt& attempt) {
  return {{"requestId", attempt.requestID}, {"deviceSecret", attempt.proof}};
}

// One unauthenticated pairing request. A stop aborts the exchange, which the client reports as
// a lost connection; the caller hears of it as a cancellation.
QCoro::Task<HTTPResult> pairingRequest(HTTPClient& client, std::string url, nlohmann::json body,
                                       std::stop_token stop) {
  try {
    co_return co_await client.request(std::move(url), "POST", std::move(body), std::nullopt,
                                      std::nullopt, std::nullopt, stop);
  } catch (const VelmoraError&) {
    throwIfCancelled(stop);
    throw;
  }
}

// The acknowledgement schedule.
QCoro::Task<void> acknowledgeOnSchedule(SessionArea* area, std::shared_ptr<Clock> clock,
                                        std::stop_token stop) {
  for (const double delay : kAcknowledgementDelays) {
    if (delay > 0) {
      try {
        co_await sleepFor(*clock, delay, stop);
      } catch (const CancellationError&) {
        co_return;
      }
    }
    if (stop.stop_requested()) co_return;
    co_await area->acknowledgeDeviceLogin();
  }
}

// Tells the service to drop a pairing; the outcome does not matter. The record `key` of
// `cleanup` goes when it ends.
QCoro::Task<void> cancelOnServer(HTTPClient& client, std::map<UUID, SharedTask<void>>& cleanup,
                                 UUID key, DeviceLoginAttempt attempt, std::string url,
                                 std::stop_token stop) {
  try {
    nlohmann::json body = proofBody(attempt);
    co_await pairingRequest(client, std::move(url), std::move(body), stop);
  } catch (...) {
    // Nothing to do: the pairing expires at the service on its own.
  }
  cleanup.erase(key);
}

}  // namespace

QCoro::Task<bool> SessionArea::deviceLoginIsActive() {
  if (!configuration_.applicationIsActive) co_return true;
  co_return co_await configuration_.applicationIsActive();
}

QCoro::Task<DeviceLoginPresentation> SessionArea::startDeviceLogin(std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  co_await cancelDeviceLogin();
  const bool active = co_await deviceLoginIsActive();
  throwIfCancelled(stop);
  if (!active || s.session) stale();

  const UUID epoch = UUID::random();
  const std::uint64_t generation = s.authGeneration;
  s.pairingEpoch = epoch;

  const std::string installation = co_await installationID();
  throwIfCancelled(stop);
  if (s.pairingEpoch != epoch || s.session || s.authGeneration != generation) stale();
  nlohmann::json body = {
      {"platform", "macos"}, {"deviceName", "Velmora macOS"}, {"installationId", installation}};
  const HTTPResult result =
      co_await pairingRequest(client(), apiBaseURL() + "/auth/device/start", std::move(body), stop);
  if (result.status == 429) throw VelmoraError(VelmoraError::limit);
  if (result.status != 200) throw VelmoraError(VelmoraError::network);
  JSONObjectReply reply = jsonObject(result.data);
  const auto requestID = jsonString(field(reply.object, "requestId"));
  const auto proof = jsonString(field(reply.object, "deviceSecret"));
  if (!requestID || !UUID::parse(*requestID) || !proof || !isServiceSecret(*proof)) {
    throw VelmoraError(VelmoraError::invalidData);
  }

  DeviceLoginAttempt attempt;
  attempt.epoch = epoch;
  attempt.requestID = std::string(*requestID);
  attempt.proof = std::string(*proof);
  attempt.auth = generation;
  attempt.lifetime = DeviceLoginLifetime(kPairingDuration, configuration_.pairingClock->now());
  attempt.interval = kShortestInterval;

  // From here on the service holds a pairing: every way out but success cancels it there.
  const auto stillCurrent = [&] {
    return s.pairingEpoch == epoch && s.authGeneration == generation && !s.session;
  };
  const bool stillActive = co_await deviceLoginIsActive();
  if (!stillActive || !stillCurrent() || stop.stop_requested()) {
    abandonDeviceLoginOnServer(attempt);
    throwIfCancelled(stop);
    stale();
  }

  // The image is decoded off the executor; the state may move on meanwhile.
  std::exception_ptr failure;
  std::optional<DeviceLoginPresentation> presentation;
  try {
    auto read = [reply = std::move(reply),
                 page = deviceLoginPage(configuration_.endpoints.webBaseURL)] {
      return parseDeviceLoginPresentation(reply.object, page);
    };
    presentation = co_await runOnWorker(std::move(read));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    abandonDeviceLoginOnServer(attempt);
    std::rethrow_exception(failure);
  }
  if (!stillCurrent() || stop.stop_requested()) {
    abandonDeviceLoginOnServer(attempt);
    throwIfCancelled(stop);
    stale();
  }

  attempt.interval = presentation->interval;
  s.pairing = attempt;
  co_return *std::move(presentation);
}

QCoro::Task<DeviceLoginStatus> SessionArea::pollDeviceLogin(std::stop_token stop) {
  assertOnExecutor();
  Fields& s = fields_;
  const bool active = co_await deviceLoginIsActive();
  if (!active || stop.stop_requested()) {
    co_await cancelDeviceLogin();
    throwIfCancelled(stop);
    stale();
  }
  if (!s.pairing || s.pairing->adopted || s.pairing->polling ||
      s.pairing->auth != s.authGeneration || s.session) {
    stale();
  }
  if (!s.pairing->lifetime.canPoll(configuration_.pairingClock->now())) {
    co_await cancelDeviceLogin();
    co_return DeviceLoginStatus::expired;
  }

  const DeviceLoginAttempt attempt = *s.pairing;
  const auto ours = [&] { return s.pairing && s.pairing->epoch == attempt.epoch; };
  const auto stillCurrent = [&] {
    return s.pairingEpoch == attempt.epoch && ours() && s.authGeneration == attempt.auth &&
           !s.session;
  };
  // Set until this poll ends, so that a second poll cannot overtake it at any of its waits.
  s.pairing->polling = true;

  std::exception_ptr failure;
  try {
    nlohmann::json body = proofBody(attempt);
    const HTTPResult result = co_await pairingRequest(client(), apiBaseURL() + "/auth/device/token",
                                                      std::move(body), stop);
    if (!stillCurrent()) stale();
    throwIfCancelled(stop);
    if (result.status == 429 || result.status >= 500) throw VelmoraError(VelmoraError::network);
    if (result.status != 200) throw VelmoraError(VelmoraError::invalidData);
    const JSONObjectReply reply = jsonObject(result.data);
    const auto statusText = jsonString(field(reply.object, "status"));
    const auto status = statusText ? deviceLoginStatusFromRawValue(*statusText) : std::nullopt;
    if (!status) throw VelmoraError(VelmoraError::invalidData);

    if (const auto interval = wholeNumberLimited(field(reply.object, "intervalSeconds"),
                                                 kShortestInterval, kLongestInterval)) {
      s.pairing->interval = *interval;
    } else if (*status == DeviceLoginStatus::slowDown) {
      s.pairing->interval = std::min(kLongestInterval, s.pairing->interval + kBackOff);
    }

    const JSONField session = field(reply.object, "session");
    if (*status != DeviceLoginStatus::authorized) {
      if (session) throw VelmoraError(VelmoraError::invalidData);
      s.pairing->polling = false;
      if (terminal(*status)) {
        s.pairing.reset();
        s.pairingEpoch = UUID::random();
      }
      co_return *status;
    }

    simdjson::dom::object sessionObject;
    if (!session || session->get_object().get(sessionObject) != simdjson::SUCCESS) {
      throw VelmoraError(VelmoraError::invalidData);
    }
    const StoredSession stored = parseAuthReply(sessionObject);
    const bool stillActive = co_await deviceLoginIsActive();
    if (!stillActive) {
      co_await cancelDeviceLogin();
      stale();
    }
    throwIfCancelled(stop);
    if (!stillCurrent()) stale();
    if (!s.pairing->lifetime.canPoll(configuration_.pairingClock->now())) {
      co_await cancelDeviceLogin();
      co_return DeviceLoginStatus::expired;
    }

    // The service issued these tokens once: without a secret store they live in memory only,
    // as a sign-in's do, rather than being thrown away. No session is held here, so the viewer
    // is the one last chosen for this account, never one left from an earlier account.
    std::function<bool()> wanted = stillCurrent;
    co_await adoptSession(stored, std::move(wanted));
    s.pairing->polling = false;
    s.pairing->adopted = true;
    s.pairedSessionAdopted = true;
    scheduleDeviceLoginAcknowledgement();
    co_return DeviceLoginStatus::authorized;
  } catch (...) {
    failure = std::current_exception();
  }
  if (ours()) {
    s.pairing->polling = false;
    if (isNetworkError(failure)) {
      s.pairing->interval = std::min(kLongestInterval, s.pairing->interval + kBackOff);
    }
  }
  std::rethrow_exception(failure);
}

bool SessionArea::hasDeviceLoginSession() const {
  return fields_.pairedSessionAdopted && fields_.session.has_value();
}

std::int64_t SessionArea::deviceLoginInterval() const {
  return fields_.pairing ? fields_.pairing->interval : kShortestInterval;
}

QCoro::Task<void> SessionArea::acknowledgeDeviceLogin() {
  assertOnExecutor();
  Fields& s = fields_;
  if (!s.pairing || !s.pairing->adopted || !s.session) co_return;
  const DeviceLoginAttempt attempt = *s.pairing;
  try {
    nlohmann::json body = proofBody(attempt);
    const HTTPResult result =
        co_await pairingRequest(client(), apiBaseURL() + "/auth/device/ack", std::move(body), {});
    if (result.status != 200) co_return;
    const JSONObjectReply reply = jsonObject(result.data);
    if (jsonString(field(reply.object, "status")) == "complete" && s.pairing &&
        s.pairing->epoch == attempt.epoch) {
      s.pairing.reset();
    }
  } catch (...) {
    // A later step of the schedule tries again.
  }
}

void SessionArea::scheduleDeviceLoginAcknowledgement() {
  Fields& s = fields_;
  s.pairingAcknowledgement.cancel();
  auto schedule = [this, clock = configuration_.pairingClock](std::stop_token stop) {
    return acknowledgeOnSchedule(this, clock, std::move(stop));
  };
  s.pairingAcknowledgement = SharedTask<void>::start(std::move(schedule));
}

QCoro::Task<void> SessionArea::cancelDeviceLogin() {
  assertOnExecutor();
  Fields& s = fields_;
  s.pairingEpoch = UUID::random();
  // An adopted pairing stays until its acknowledgement is through (or sign-out ends it).
  if (s.pairing && !s.pairing->adopted) {
    const DeviceLoginAttempt attempt = *std::move(s.pairing);
    s.pairing.reset();
    abandonDeviceLoginOnServer(attempt);
  }
  co_return;
}

void SessionArea::abandonDeviceLoginOnServer(const DeviceLoginAttempt& attempt) {
  Fields& s = fields_;
  const UUID key = UUID::random();
  auto cancel = [this, key, attempt,
                 url = apiBaseURL() + "/auth/device/cancel"](std::stop_token stop) {
    return cancelOnServer(client(), fields_.pairingCleanup, key, attempt, url, std::move(stop));
  };
  s.pairingCleanup.emplace(key, SharedTask<void>::start(std::move(cancel)));
}

}  // namespace velmora
