// A restore from the real Secret Service: the session a sign-in stored on an earlier run comes
// back on the repository's worker read, the account is read from the fake service, and sign-out
// removes the session.
#include <gtest/gtest.h>

#include <memory>

#include "async/async_test_support.h"
#include "core/model/email_login_error.h"
#include "core/platform/libsecret_store.h"
#include "core/repository/velmora_repository.h"
#include "repository/area_probes.h"
#include "repository/repository_fixture.h"
#include "tests/common/secret_service_harness.h"
#include "tools/fake-service/fake_service.h"
#include "tools/fake-service/service_model.h"

namespace velmora {
namespace {

using testing::finish;

class RepositoryKeyringTest : public SecretServiceTest {};

TEST_F(RepositoryKeyringTest, RestoresTheStoredSessionAndSignOutRemovesIt) {
  startKeyring();
  // A fatal assertion inside a helper returns only from that helper, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;
  fake::FakeService service;
  ASSERT_TRUE(service.start());
  fake::ServiceModel& model = service.installModel();
  const QString account = model.addAccount({"", "KEYR1234"}).id;
  const fake::SessionTokens tokens = model.issueSession(account);
  // Compared as a whole with the repository's session after the restore, so each field has to
  // survive the trip through the keyring.
  const StoredSession stored{tokens.accessToken.toStdString(), tokens.refreshToken.toStdString(),
                             account.toStdString(), "1234"};

  testing::RepositoryParts parts;
  // Replaces the in-memory vault before configuration() picks it up. Secrets now go to the Secret
  // Service, while the defaults stay in memory.
  parts.vault = std::make_shared<KeychainStore>(KeychainStore::Configuration::application(
      parts.defaults, std::make_shared<LibsecretStore>(options())));
  {
    // The inner block releases the lock before the repository exists, so this thread does not hold
    // it during the restore.
    const std::lock_guard lock(keychainLock());
    parts.vault->saveSession(stored);
  }

  RepositoryConfiguration configuration =
      parts.configuration(service.api().baseUrl().toString().toStdString());
  // The service's certificate comes from its own authority, which the client must be told to
  // accept for the TLS handshake to succeed.
  configuration.http.extraCACertificatesPEM = service.authority().caPem().toStdString();
  VelmoraRepository repository(std::move(configuration));
  const auto restored = finish(repository.restore());
  ASSERT_TRUE(restored.value && *restored.value) << "restore did not sign in";
  EXPECT_EQ((*restored.value)->account.id, account.toStdString());
  // Run through the executor because the session is actor state and must be read on the actor's
  // thread.
  auto session = [&] { return SessionAreaProbe::session(repository.actor()); };
  EXPECT_EQ(finish(repository.executor().run(session)).value, stored);

  ASSERT_TRUE(finish(repository.logout()).value);
  const std::lock_guard lock(keychainLock());
  EXPECT_EQ(parts.vault->loadSession(), std::nullopt);
  // A separate store asks the keyring directly, without the vault. The status itemNotFound tells a
  // removed item from one that could not be read.
  LibsecretStore secrets(options());
  EXPECT_EQ(secrets.get(parts.vault->service(), "session").status, SecretStatus::itemNotFound);
}

}  // namespace
}  // namespace velmora
