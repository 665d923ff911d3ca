// The whole way from the user-interface thread, starting at an e-mail sign-in: sign in with a
// password → the account plays → the provider session → a film category list from the panel
// → sign-out while a panel request waits for its reply.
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

class EmailSessionScenarioTest : public testing::ProviderFixture {};

TEST_F(EmailSessionScenarioTest, FromSignInToACategoryListAndSignOut) {
  model_->setAccountEmail(account_, "izleyici@example.com", "Gizli-Parola-1");
  const auto signedIn = finish(repository_->login("izleyici@example.com", "Gizli-Parola-1"));
  ASSERT_TRUE(signedIn.value) << "sign-in failed";
  const SessionState& state = *signedIn.value;
  EXPECT_TRUE(state.account.canPlay);
  EXPECT_EQ(state.account.message, "İzleme erişimin açık.");
  EXPECT_EQ(state.sourceScope, account_.toStdString() + ":v1");
  ASSERT_TRUE(parts_.vault->loadSession());

  const auto provider = finish(providerSession(false));
  ASSERT_TRUE(provider.value);
  EXPECT_EQ(serviceRequests("/me/provider-session"), 1u);  // the sign-in's, reused

  const auto categories = finish(panelRequest(*provider.value, "get_vod_categories"));
  const auto films = finish(panelRequest(*provider.value, "get_vod_streams"));
  ASSERT_TRUE(categories.value && films.value);
  const JSONArrayReply categoryReply = jsonArray(*categories.value, 50'000);
  const JSONArrayReply filmReply = jsonArray(*films.value, 50'000);
  const Catalog movies = parseStreams(MediaKind::movie, filmReply.objects, categoryReply.objects,
                                      state.sourceScope, provider.value->origin, false);
  EXPECT_FALSE(movies.categories().empty());
  EXPECT_FALSE(movies.items().empty());

  fake_.panelModel().setReplyDelay("get_series", 400ms);
  const qsizetype sent = fake_.panel().requestCount();
  auto inFlight = capture(panelRequest(*provider.value, "get_series"));
  ASSERT_TRUE(fake_.panel().waitForRequestCount(sent + 1));
  ASSERT_TRUE(finish(repository_->logout()).value);
  EXPECT_EQ(QCoro::waitFor(std::move(inFlight)).errorAs<VelmoraError>(), VelmoraError::staleSource);
  EXPECT_EQ(parts_.vault->loadSession(), std::nullopt);
}

}  // namespace
}  // namespace velmora
