// A restore from the real Secret Service: the session a sign-in stored on an earlier run comes
// back on the repository's worker read, and sign-out removes it.
#include <gtest/gtest.h>

#include <memory>

#include "async/async_test_support.h"
#include "core/model/email_login_error.h"
#include "core/platform/libsecret_store.h"
#include "core/repository/velmora_repository.h"
#include "repository/repository_fixture.h"
#include "tests/common/secret_service_harness.h"

namespace velmora {
namespace {

using testing::finish;

class RepositoryKeyringTest : public SecretServiceTest {};

TEST_F(RepositoryKeyringTest, RestoresTheStoredSessionAndSignOutRemovesIt) {
  startKeyring();
  if (HasFatalFailure()) return;
  testing::RepositoryParts parts;
  parts.vault = std::make_shared<KeychainStore>(KeychainStore::Configuration::application(
      parts.defaults, std::make_shared<LibsecretStore>(options())));
  {
    const std::lock_guard lock(keychainLock());
    parts.vault->saveSession(testing::sampleSession());
  }

  VelmoraRepository repository(parts.configuration());
  EXPECT_EQ(finish(repository.restore()).errorAs<EmailLoginError>(),
            EmailLoginError::retainedSession);
  auto session = [&] { return repository.actor().state().session; };
  EXPECT_EQ(finish(repository.executor().run(session)).value, testing::sampleSession());

  ASSERT_TRUE(finish(repository.logout()).value);
  const std::lock_guard lock(keychainLock());
  EXPECT_EQ(parts.vault->loadSession(), std::nullopt);
  LibsecretStore secrets(options());
  EXPECT_EQ(secrets.get(parts.vault->service(), "session").status, SecretStatus::itemNotFound);
}

}  // namespace
}  // namespace velmora
