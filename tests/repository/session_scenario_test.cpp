// One session from the user-interface thread, through the interface where it has the call and
// through run() for the actor's own: a stored session restored → the account plays → the
// provider session → a live category list from the panel → sign-out while a panel request
// waits for its reply.
#include <gtest/gtest.h>

#include <chrono>

#include "core/json/json_readers.h"
#include "core/model/velmora_error.h"
#include "core/replies/panel_readers.h"
#include "repository/provider_fixture.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::capture;
using testing::finish;

class SessionScenarioTest : public testing::ProviderFixture {};

TEST_F(SessionScenarioTest, FromRestoreToACategoryListAndSignOut) {
  model_->setWelcomeOffer(account_, fake::WelcomeOfferState::pending());
  const SessionState state = signIn();
  EXPECT_TRUE(state.account.canPlay);
  EXPECT_EQ(state.account.id, account_.toStdString());
  EXPECT_EQ(state.account.codeSuffix, "1234");  // the service's "ABCD1234"
  EXPECT_EQ(state.sourceScope, account_.toStdString() + ":v1");
  ASSERT_TRUE(state.welcomeOffer);
  EXPECT_TRUE(state.welcomeOffer->showPrompt());

  // The provider session the account read adopted is reused, not asked again.
  const std::size_t grants = serviceRequests("/me/provider-session");
  const auto provider = finish(providerSession(false));
  ASSERT_TRUE(provider.value);
  EXPECT_EQ(serviceRequests("/me/provider-session"), grants);

  const auto categories = finish(panelRequest(*provider.value, "get_live_categories"));
  const auto streams = finish(panelRequest(*provider.value, "get_live_streams"));
  ASSERT_TRUE(categories.value && streams.value);
  const JSONArrayReply categoryReply = jsonArray(*categories.value, 50'000);
  const JSONArrayReply streamReply = jsonArray(*streams.value, 50'000);
  const Catalog live = parseStreams(MediaKind::live, streamReply.objects, categoryReply.objects,
                                    state.sourceScope, provider.value->origin, false);
  EXPECT_FALSE(live.categories().empty());
  EXPECT_FALSE(live.items().empty());

  // Sign-out while a panel request waits: its reply is dropped, the session is gone.
  fake_.panelModel().setReplyDelay("get_vod_categories", 400ms);
  const qsizetype sent = fake_.panel().requestCount();
  auto inFlight = capture(panelRequest(*provider.value, "get_vod_categories"));
  ASSERT_TRUE(fake_.panel().waitForRequestCount(sent + 1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_EQ(QCoro::waitFor(std::move(inFlight)).errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);
  EXPECT_EQ(finish(repository_->refreshSession()).errorAs<VelmoraError>(),
            VelmoraError::authentication);
}

}  // namespace
}  // namespace velmora
