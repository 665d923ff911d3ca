// Device pairing against the fake service over TLS: the start reply's real QR image, the poll
// against the injected pairing clock and application activity, adoption, the acknowledgement
// schedule, and the cancellations the service is told about.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "core/model/velmora_error.h"
#include "core/replies/png_check.h"
#include "repository/sign_in_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::finish;

// The helpers look at a pairing from both ends: pairing() and interval() read what the repository
// holds, while waitForCancellations() and the request counts read what the service saw. Tests
// steer timing through the pairing clock, reply delays and scripted failures, and wait on
// conditions where the repository works in the background.
class DevicePairingTest : public testing::SignInTest {
 protected:
  DeviceLoginPresentation start() {
    // An EXPECT is used because ASSERT macros cannot return from a function with a result. On a
    // failed start the test goes on with an empty presentation.
    const auto presentation = finish(repository_->startDeviceLogin());
    EXPECT_TRUE(presentation.value);
    return presentation.value.value_or(DeviceLoginPresentation{});
  }

  // Runs on the actor and hands back its answer. The outer optional, dereferenced here, belongs to
  // the outcome; the inner one is empty when no attempt is held, so ASSERT_TRUE(pairing()) tests
  // for an attempt.
  std::optional<DeviceLoginAttempt> pairing() {
    return *onActor([this] { return SessionAreaProbe::pairing(actor()); }).value;
  }

  // Reads 2 when no attempt is held, so a test that expects another value also shows that the
  // attempt is still there.
  std::int64_t interval() { return *finish(repository_->deviceLoginInterval()).value; }

  // The service heard of this many cancellations of the pairing with `code`.
  bool waitForCancellations(const std::string& code, int count) {
    // Returns as soon as the count matches, so it does not notice a later extra cancellation, and
    // a count of 0 would match at once for a known code. Tests that expect no cancellation read
    // the record directly instead.
    return fake::waitUntil([&] {
      const auto record = model_->pairing(QString::fromStdString(code));
      return record && record->cancellations == count;
    });
  }

  // A token reply of the test's own for the next poll.
  void nextPollReplies(const json& body, int status = 200) {
    // The script is used up by one request; after it the model answers from its own pairing state
    // again.
    model_->failNext("POST", "/auth/device/token",
                     fake::ScriptedReply::json(QByteArray::fromStdString(body.dump()), status));
  }
};

TEST_F(DevicePairingTest, PairsEndToEndWithTheServicesQRImage) {
  EXPECT_EQ(interval(), 2);  // no pairing yet
  const DeviceLoginPresentation shown = start();
  EXPECT_EQ(lastBody("/auth/device/start"),
            (json{{"platform", "macos"},
                  {"deviceName", "Velmora macOS"},
                  {"installationId", parts_.vault->installationID()}}));
  EXPECT_EQ(shown.duration, 180);
  EXPECT_EQ(shown.interval, 5);
  EXPECT_EQ(interval(), 5);
  // The image is the model's QR code of the pairing page with this code, a square PNG.
  const auto size = decodeStillPNG(std::span(shown.png), 1024);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, size->height);
  EXPECT_GT(size->width, 100u);

  // Nobody has confirmed the code yet, so the model's own answer is pending and no session may
  // exist.
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::pending);
  EXPECT_FALSE(*finish(repository_->hasDeviceLoginSession()).value);

  // The person confirms the code on the pairing page.
  ASSERT_TRUE(model_->approvePairing(QString::fromStdString(shown.userCode), account_));
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::authorized);
  const auto session = currentSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->accountID, account_.toStdString());
  EXPECT_TRUE(model_->isAccessTokenValid(QString::fromStdString(session->accessToken)));
  // Adoption stores the session as well as holding it in memory, and both copies must be equal.
  EXPECT_EQ(parts_.vault->loadSession(), session);
  EXPECT_TRUE(*finish(repository_->hasDeviceLoginSession()).value);

  // Acknowledged at once; the service's "complete" ends the pairing, the session stays.
  ASSERT_TRUE(fake::waitUntil([&] { return !pairing(); }));
  EXPECT_EQ(requestsTo("/auth/device/ack"), 1);
  // The paired session is tracked apart from the attempt: the attempt is gone by now, yet the
  // answer stays true.
  EXPECT_TRUE(*finish(repository_->hasDeviceLoginSession()).value);
  EXPECT_EQ(model_->pairing(QString::fromStdString(shown.userCode))->state,
            fake::PairingRecord::State::acknowledged);
  // Signed in: no new pairing, no poll.
  EXPECT_EQ(finish(repository_->startDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
}

TEST_F(DevicePairingTest, AcknowledgementsFollowTheirScheduleUntilComplete) {
  const DeviceLoginPresentation shown = start();
  ASSERT_TRUE(model_->approvePairing(QString::fromStdString(shown.userCode), account_));
  // Three failures cover the immediate acknowledgement and those 2 and 5 seconds later. The one
  // after a further 10 seconds is the first to reach the model's own answer.
  model_->failNext("POST", "/auth/device/ack", 500, 3);
  ASSERT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::authorized);
  ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/ack") == 1; }));

  // Adopted: a cancel keeps the attempt so that its acknowledgement can finish.
  ASSERT_TRUE(finish(repository_->cancelDeviceLogin()).value);
  ASSERT_TRUE(pairing());
  EXPECT_TRUE(pairing()->adopted);

  // Then after 2, 5 and 10 more seconds; the fourth is answered "complete".
  for (const double delay : {2.0, 5.0, 10.0}) {
    const int sent = static_cast<int>(requestsTo("/auth/device/ack"));
    // The clock may move only once the schedule is asleep on its alarm; an advance made earlier
    // could be over before the alarm is set, and the step would never come due.
    ASSERT_TRUE(fake::waitUntil([&] { return parts_.pairingClock->pendingAlarms() == 1; }));
    // Stops half a second short of the step, for example at 1.5 of 2 seconds, and settles so that
    // an early request would have time to show. The remaining half second then brings it due.
    parts_.pairingClock->advance(delay - 0.5);
    testing::settle();
    EXPECT_EQ(requestsTo("/auth/device/ack"), sent) << delay;  // not early
    parts_.pairingClock->advance(0.5);
    ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/ack") == sent + 1; }));
  }
  ASSERT_TRUE(fake::waitUntil([&] { return !pairing(); }));
  // The last step (20 s) finds no attempt and sends nothing.
  ASSERT_TRUE(fake::waitUntil([&] { return parts_.pairingClock->pendingAlarms() == 1; }));
  parts_.pairingClock->advance(20);
  ASSERT_TRUE(fake::waitUntil([&] { return parts_.pairingClock->pendingAlarms() == 0; }));
  testing::settle();
  // One immediate acknowledgement and three from the loop make four; the 20 second step added
  // none.
  EXPECT_EQ(requestsTo("/auth/device/ack"), 4);
  EXPECT_EQ(model_->pairing(QString::fromStdString(shown.userCode))->cancellations, 0);
}

TEST_F(DevicePairingTest, ThePollWindowEndsFourMinutesAfterTheStart) {
  const DeviceLoginPresentation shown = start();
  // The window is measured on the pairing clock and is longer than the 180 seconds shown to the
  // person. At 239 seconds a poll still goes out; at exactly 240 it is already too late.
  parts_.pairingClock->advance(239);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::pending);
  EXPECT_EQ(requestsTo("/auth/device/token"), 1);
  parts_.pairingClock->advance(1);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::expired);
  EXPECT_EQ(requestsTo("/auth/device/token"), 1);  // no token request
  EXPECT_TRUE(waitForCancellations(shown.userCode, 1));
  EXPECT_FALSE(pairing());
  // Expiry is reported once. The attempt was dropped with it, so a further poll is refused as
  // having no pairing rather than answered as expired again.
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
}

TEST_F(DevicePairingTest, AnInactiveApplicationCancelsOnTheServer) {
  active_->store(false);
  EXPECT_EQ(finish(repository_->startDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  // The refusal comes before anything is sent, so the service has no pairing to clean up.
  EXPECT_EQ(fake_.api().requestCount(), 0);

  active_->store(true);
  const DeviceLoginPresentation shown = start();
  active_->store(false);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  EXPECT_TRUE(waitForCancellations(shown.userCode, 1));
  EXPECT_FALSE(pairing());
  EXPECT_EQ(requestsTo("/auth/device/token"), 0);
  // Becoming active again does not bring the attempt back; a new start is needed.
  active_->store(true);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
}

TEST_F(DevicePairingTest, IntervalsFollowTheServiceAndBackOff) {
  start();
  struct Step {
    json reply;
    int status;
    std::int64_t interval;
  };
  // The steps build on each other, so their order matters: a reply without a usable interval works
  // from the one left by the step before. For example 58 + 5 gives 63, which is cut to 60, and an
  // offered 0 is raised to 2. A slow_down that names 3.0 gives 3, not the previous 2 + 5.
  const Step steps[] = {
      {{{"status", "slow_down"}}, 200, 10},  // 5 + 5
      {{{"status", "pending"}, {"intervalSeconds", 58}}, 200, 58},
      {{{"status", "slow_down"}}, 200, 60},  // at most 60
      {{{"status", "pending"}, {"intervalSeconds", 0}}, 200, 2},
      {{{"status", "slow_down"}, {"intervalSeconds", 3.0}}, 200, 3},  // the service's value wins
      {{{"status", "pending"}, {"intervalSeconds", 90}}, 200, 60},
      {{{"status", "pending"}, {"intervalSeconds", 7.5}}, 200, 60},  // not an integer: kept
      {{{"status", "pending"}, {"intervalSeconds", 20}}, 200, 20},
      {{{"error", "busy"}}, 503, 25},  // network: + 5
      {{{"error", "slow"}}, 429, 30},
  };
  for (const Step& step : steps) {
    nextPollReplies(step.reply, step.status);
    // The outcome is ignored because the last two steps are error replies; only the interval they
    // leave matters. The pairing clock stands still throughout, so pollDeviceLogin does not itself
    // hold callers to the interval.
    finish(repository_->pollDeviceLogin());
    EXPECT_EQ(interval(), step.interval) << step.reply.dump();
  }
}

TEST_F(DevicePairingTest, MalformedPollRepliesLeaveThePairingPending) {
  const DeviceLoginPresentation shown = start();
  // The session must be present exactly when the status is authorized: pending with one is
  // refused, and so is authorized with none, with a string or with an incomplete object. An
  // unknown or absent status is refused too.
  const json cases[] = {
      {{"status", "pending"}, {"session", json::object()}},
      {{"status", "authorized"}},
      {{"status", "authorized"}, {"session", "tokens"}},
      {{"status", "authorized"}, {"session", {{"accessToken", "a"}}}},
      {{"status", "waiting"}},
      {{"state", "pending"}},
  };
  for (const json& body : cases) {
    nextPollReplies(body);
    EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
              VelmoraError::invalidData)
        << body.dump();
    ASSERT_TRUE(pairing());
    // A polling mark left set after a failed reply would make the next poll be refused as a second
    // one in flight.
    EXPECT_FALSE(pairing()->polling);
  }
  // A 404 counts as invalid data, unlike the 503 and 429 replies that lengthen the interval, but
  // it does not end the pairing either: the poll after it gets the model's own pending.
  nextPollReplies({{"error", "gone"}}, 404);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::invalidData);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::pending);
  EXPECT_FALSE(currentSession());
  (void)shown;
}

TEST_F(DevicePairingTest, ADeniedPairingIsOver) {
  const DeviceLoginPresentation shown = start();
  ASSERT_TRUE(model_->denyPairing(QString::fromStdString(shown.userCode)));
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::denied);
  EXPECT_FALSE(pairing());
  // Back to the value for no pairing, since the interval of 5 went with the attempt.
  EXPECT_EQ(interval(), 2);
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
}

TEST_F(DevicePairingTest, OnePollAtATime) {
  start();
  model_->setReplyDelay("POST", "/auth/device/token", 300ms);
  auto first = testing::capture(repository_->pollDeviceLogin());
  // The first poll must be in flight before the second is made. The 300 ms delay holds its reply
  // back long enough for the two to overlap.
  ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/token") == 1; }));
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::staleSource);
  // The refused second poll neither disturbs the first nor sends a request of its own.
  EXPECT_EQ(QCoro::waitFor(std::move(first)).value, DeviceLoginStatus::pending);
  EXPECT_EQ(requestsTo("/auth/device/token"), 1);
}

TEST_F(DevicePairingTest, RefusedStartsAndTheirCleanUp) {
  // A presentation the checks refuse: the pairing the service granted is cancelled there.
  model_->setPairingInterval(1);
  EXPECT_EQ(finish(repository_->startDeviceLogin()).errorAs<VelmoraError>(),
            VelmoraError::invalidData);
  ASSERT_EQ(model_->pairings().size(), 1);
  EXPECT_TRUE(waitForCancellations(model_->pairings().front().userCode.toStdString(), 1));
  EXPECT_FALSE(pairing());

  struct Case {
    fake::ScriptedReply reply;
    VelmoraError::Case error;
  };
  // Only 429 maps to the limit error. Other unexpected statuses count as network errors, even the
  // successful 201, and a JSON reply that lacks required fields is invalid data.
  const Case cases[] = {
      {fake::ScriptedReply::statusOnly(429), VelmoraError::limit},
      {fake::ScriptedReply::statusOnly(500), VelmoraError::network},
      {fake::ScriptedReply::statusOnly(201), VelmoraError::network},
      {fake::ScriptedReply::json(R"({"requestId":"x","deviceSecret":"y"})"),
       VelmoraError::invalidData},
  };
  for (const Case& c : cases) {
    model_->failNext("POST", "/auth/device/start", c.reply);
    EXPECT_EQ(finish(repository_->startDeviceLogin()).errorAs<VelmoraError>(), c.error);
  }
  EXPECT_EQ(requestsTo("/auth/device/cancel"), 1);  // nothing to cancel for those
}

TEST_F(DevicePairingTest, ASecondStartCancelsTheFirst) {
  const DeviceLoginPresentation first = start();
  const DeviceLoginPresentation second = start();
  EXPECT_TRUE(waitForCancellations(first.userCode, 1));
  ASSERT_TRUE(pairing());
  // The cancellation must name the replaced pairing. If it took the attempt held at the time of
  // sending, it could end the second one instead.
  EXPECT_EQ(model_->pairing(QString::fromStdString(second.userCode))->cancellations, 0);
  ASSERT_TRUE(finish(repository_->cancelDeviceLogin()).value);
  EXPECT_TRUE(waitForCancellations(second.userCode, 1));
  EXPECT_FALSE(pairing());
}

TEST_F(DevicePairingTest, PairingUsesTheNewAccountsViewerAndSurvivesARefusingVault) {
  // A viewer left from an earlier account, and this account's own saved choice.
  const UUID leftOver = UUID::random();
  const UUID saved = UUID::random();
  // The viewer is planted in the actor and the account's own choice in the defaults, under a key
  // that ends in the account ID. Adoption has to replace the first with the second.
  onActor([&] { SessionAreaProbe::setViewer(actor(), leftOver); });
  parts_.defaults->setString("active-viewer." + account_.toStdString(), saved.upperString());
  // No secret service: the session lives in memory only.
  parts_.secrets->setStandingStatus(MemorySecretStore::Operation::set, SecretStatus::unavailable);

  const DeviceLoginPresentation shown = start();
  ASSERT_TRUE(model_->approvePairing(QString::fromStdString(shown.userCode), account_));
  EXPECT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::authorized);
  EXPECT_TRUE(currentSession());
  // The vault refused the write, so nothing can be loaded from it, although the poll reported
  // authorized and the session is in use.
  EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);
  EXPECT_EQ(onActor([&] { return actor().activeViewer(); }).value, saved);
  EXPECT_FALSE(*onActor([&] { return SessionAreaProbe::canPersistSession(actor()); }).value);
}

TEST_F(DevicePairingTest, SignOutEndsAnAdoptedPairingOnTheServer) {
  const DeviceLoginPresentation shown = start();
  ASSERT_TRUE(model_->approvePairing(QString::fromStdString(shown.userCode), account_));
  // More failures than the test uses, so no acknowledgement can complete the pairing before the
  // sign-out does its part.
  model_->failNext("POST", "/auth/device/ack", 500, 5);  // the pairing stays adopted
  ASSERT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::authorized);
  ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/ack") == 1; }));

  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_TRUE(waitForCancellations(shown.userCode, 1));
  EXPECT_FALSE(pairing());
  EXPECT_FALSE(*finish(repository_->hasDeviceLoginSession()).value);
  EXPECT_FALSE(*onActor([&] { return SessionAreaProbe::pairedSessionAdopted(actor()); }).value);
  // The acknowledgement schedule is over.
  ASSERT_TRUE(fake::waitUntil([&] { return parts_.pairingClock->pendingAlarms() == 0; }));
  // The steps left would have come due within 2 + 5 + 10 + 20 = 37 seconds, so 60 passes them all.
  // The count staying at 1 shows that none was still waiting.
  parts_.pairingClock->advance(60);
  testing::settle();
  EXPECT_EQ(requestsTo("/auth/device/ack"), 1);
}

TEST_F(DevicePairingTest, AnAuthorizationThatArrivesTooLateIsNotAdopted) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    std::optional<DeviceLoginStatus> status;
    std::optional<VelmoraError::Case> error;
  };
  // Each change is made after the token request has reached the service and before its delayed
  // reply arrives, so the checks made before sending have already passed. The state has to be
  // checked again when the authorization comes in.
  const Case cases[] = {
      {"the window closed",
       [&] { parts_.pairingClock->advance(240); },
       DeviceLoginStatus::expired,
       {}},
      {"the application went inactive",
       [&] { active_->store(false); },
       {},
       VelmoraError::staleSource},
  };
  for (const Case& c : cases) {
    // A case may leave the application inactive, and a start would then be refused.
    active_->store(true);
    const DeviceLoginPresentation shown = start();
    ASSERT_TRUE(model_->approvePairing(QString::fromStdString(shown.userCode), account_));
    model_->setReplyDelay("POST", "/auth/device/token", 300ms);
    // Requests add up over the cases, so the wait below compares against the count before this
    // poll.
    const qsizetype polls = requestsTo("/auth/device/token");
    auto polling = testing::capture(repository_->pollDeviceLogin());
    ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/token") == polls + 1; }));
    c.meanwhile();
    const auto outcome = QCoro::waitFor(std::move(polling));
    // Exactly one of status and error is set in a case; comparing both optionals also checks that
    // the other stays empty.
    EXPECT_EQ(outcome.value, c.status) << c.what;
    EXPECT_EQ(outcome.errorAs<VelmoraError>(), c.error) << c.what;
    EXPECT_FALSE(currentSession()) << c.what;
    EXPECT_FALSE(pairing()) << c.what;
    EXPECT_TRUE(waitForCancellations(shown.userCode, 1)) << c.what;
    model_->setReplyDelay("POST", "/auth/device/token", 0ms);
  }
}

TEST_F(DevicePairingTest, AStartOvertakenByACancelIsCancelledOnTheServer) {
  model_->setReplyDelay("POST", "/auth/device/start", 300ms);
  auto starting = testing::capture(repository_->startDeviceLogin());
  ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/start") == 1; }));
  // The start has no attempt to cancel yet, as its reply is still on the way. The cancel has to be
  // noticed when that reply arrives, or the pairing would be taken up after the person gave it up.
  ASSERT_TRUE(finish(repository_->cancelDeviceLogin()).value);
  EXPECT_EQ(QCoro::waitFor(std::move(starting)).errorAs<VelmoraError>(), VelmoraError::staleSource);
  ASSERT_EQ(model_->pairings().size(), 1);
  // The overtaken start returned no presentation, so the code is taken from the model's record.
  EXPECT_TRUE(waitForCancellations(model_->pairings().front().userCode.toStdString(), 1));
  EXPECT_FALSE(pairing());
}

TEST_F(DevicePairingTest, TheRepositoryMayGoWhileItsBackgroundTasksRun) {
  // An acknowledgement schedule asleep, and a server cancellation waiting for its reply.
  const DeviceLoginPresentation adopted = start();
  ASSERT_TRUE(model_->approvePairing(QString::fromStdString(adopted.userCode), account_));
  model_->failNext("POST", "/auth/device/ack", 500, 5);
  ASSERT_EQ(finish(repository_->pollDeviceLogin()).value, DeviceLoginStatus::authorized);
  // Waiting for the alarm, not just for the first request, makes sure the schedule is asleep when
  // the repository goes.
  ASSERT_TRUE(fake::waitUntil([&] { return parts_.pairingClock->pendingAlarms() == 1; }));
  model_->setReplyDelay("POST", "/auth/device/cancel", 500ms);
  // Called directly on the actor, this sends the cancellation but leaves the acknowledgement
  // schedule alone, as the alarm still pending below confirms. Both tasks are then alive at once.
  onActor([&] { actor().abandonDeviceLoginOnServer(*SessionAreaProbe::pairing(actor())); });
  ASSERT_TRUE(fake::waitUntil([&] { return requestsTo("/auth/device/cancel") == 1; }));
  ASSERT_EQ(parts_.pairingClock->pendingAlarms(), 1u);

  // The cancellation's reply is still held back by its 500 ms delay here. Advancing the clock
  // afterwards would wake a schedule that had outlived its repository, and no alarm may remain.
  repository_.reset();
  parts_.pairingClock->advance(60);
  testing::settle();
  EXPECT_EQ(parts_.pairingClock->pendingAlarms(), 0u);
}

}  // namespace
}  // namespace velmora
