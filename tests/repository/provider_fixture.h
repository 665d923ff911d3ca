#pragma once

// A repository against the fake service (TLS) and the fake panel (plain HTTP, installed as the
// built-in panel) on loopback, with one account that may play and a provider grant the panel
// accepts. The panel password holds every character a query or a path could mangle.
#include <gtest/gtest.h>

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "async/async_test_support.h"
#include "core/model/date.h"
#include "core/model/email_login_error.h"
#include "core/model/provider_session.h"
#include "core/model/session_state.h"
#include "core/replies/service_readers.h"
#include "core/repository/velmora_repository.h"
#include "repository/area_probes.h"
#include "repository/repository_fixture.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora::testing {

inline constexpr const char* kPanelUser = "user one";
inline constexpr const char* kPanelPassword = "p+a&s=s#w%o rd/ğü?";
inline const QString kRevisionA = QString(64, QChar('a'));
inline const QString kRevisionB = QString(64, QChar('b'));

// A wall clock the test sets, also backwards (a clock the user or NTP stepped back).
class SettableClock final : public Clock {
 public:
  explicit SettableClock(double start) : now_(start) {}
  double now() const override { return now_.load(); }
  void set(double value) { now_.store(value); }
  // Nothing here waits on the wall clock.
  std::unique_ptr<ClockAlarm> schedule(double, std::function<void()>) override {
    return std::make_unique<ClockAlarm>();
  }

 private:
  std::atomic<double> now_;
};

// The wall-clock moment `date` (the repository's clock) as the service writes it.
inline QDateTime serviceTime(Date date) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(unixSecondsFromDate(date) * 1000),
                                        Qt::UTC);
}

class ProviderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake_.start());
    model_ = &fake_.installModel();
    panel_ = &fake_.installPanelModel();
    panelOrigin_ = fake_.panel().baseUrl().toString().toStdString();
    installBuiltInPanelOrigin(panelOrigin_);
    account_ = model_->addAccount({"", "ABCD1234"}).id;
    grant_.origin = QString::fromStdString(panelOrigin_);
    grant_.username = QString::fromUtf8(kPanelUser);
    grant_.password = QString::fromUtf8(kPanelPassword);
    model_->setProviderGrant(account_, grant_);
    panel_->acceptCredentials(grant_.username, grant_.password);

    repository_ = newRepository();
  }

  // A repository over this fixture's folders, fake service and clock.
  std::unique_ptr<VelmoraRepository> newRepository(bool readCataloguesAhead = false,
                                                   bool catalogueReadsAfterHomePage = false) {
    RepositoryConfiguration configuration =
        parts_.configuration(fake_.api().baseUrl().toString().toStdString());
    configuration.readCataloguesAhead = readCataloguesAhead;
    configuration.catalogueReadsAfterHomePage = catalogueReadsAfterHomePage;
    configuration.http.extraCACertificatesPEM = fake_.authority().caPem().toStdString();
    configuration.http.exchangeBound = std::chrono::seconds(5);
    configuration.wallClock = clock_;
    return std::make_unique<VelmoraRepository>(std::move(configuration));
  }

  // The repository of the next run on the same folders, restored from the vault.
  void restartRepository() {
    repository_.reset();
    repository_ = newRepository();
    ASSERT_TRUE(finish(repository_->restore()).value);
  }

  void TearDown() override {
    repository_.reset();
    installBuiltInPanelOrigin(defaultBuiltInPanelOrigin());
  }

  Date now() const { return clock_->now(); }
  void advance(double seconds) { clock_->set(clock_->now() + seconds); }

  // Changes the account's grant; the next provider-session reply carries it.
  template <typename F>
  void changeGrant(F change) {
    change(grant_);
    model_->setProviderGrant(account_, grant_);
    panel_->acceptCredentials(grant_.username, grant_.password);
  }

  // A session the service issued, in the vault as an earlier run left it.
  StoredSession storeIssuedSession(std::string codeSuffix = "WXYZ9876") {
    const fake::SessionTokens tokens = model_->issueSession(account_);
    StoredSession session{tokens.accessToken.toStdString(), tokens.refreshToken.toStdString(),
                          account_.toStdString(), std::move(codeSuffix)};
    parts_.vault->saveSession(session);
    return session;
  }

  // Restores that session; the account read succeeds.
  SessionState signIn() {
    storeIssuedSession();
    auto restored = finish(repository_->restore());
    EXPECT_FALSE(restored.error) << "restore failed";
    if (!restored.value || !*restored.value) return {};
    return **restored.value;
  }

  template <typename F>
  auto onActor(F call) {
    return finish(repository_->executor().run(std::move(call)));
  }

  // What `read` makes of the actor (through its test seams), read on the actor's thread.
  template <typename F>
  auto actorValue(F read) {
    auto call = [this, read] { return read(repository_->actor()); };
    return *onActor(std::move(call)).value;
  }

  QCoro::Task<ProviderSession> providerSession(bool force) {
    auto call = [this, force]() -> QCoro::Task<ProviderSession> {
      co_return co_await repository_->actor().providerSession(force);
    };
    return repository_->executor().run(std::move(call));
  }

  QCoro::Task<QByteArray> panelRequest(ProviderSession provider, std::string action,
                                       std::optional<std::string> id = std::nullopt) {
    auto call = [this, provider = std::move(provider), action = std::move(action),
                 id = std::move(id)]() -> QCoro::Task<QByteArray> {
      co_return co_await repository_->actor().panelRequest(provider, action, id);
    };
    return repository_->executor().run(std::move(call));
  }

  std::size_t serviceRequests(const QString& path) const {
    return static_cast<std::size_t>(fake_.api().requestsTo(path).size());
  }

  fake::FakeService fake_;
  fake::ServiceModel* model_ = nullptr;
  fake::PanelModel* panel_ = nullptr;
  std::string panelOrigin_;
  QString account_;
  fake::ProviderGrant grant_;
  RepositoryParts parts_;
  std::shared_ptr<SettableClock> clock_ = std::make_shared<SettableClock>(800'000'000);
  std::unique_ptr<VelmoraRepository> repository_;
};

}  // namespace velmora::testing
