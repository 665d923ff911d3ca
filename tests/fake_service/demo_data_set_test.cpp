/*
 * Installs the demo data into a running fake service and follows it as a client would: the
 * provider session from the API gives an origin and credentials, and these open the panel's
 * catalogue lists and a live stream.
 */
#include "tools/fake-service/demo_data_set.h"
#include "tests/fake_service/fake_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace velmora::fake {
namespace {

using testing::fetch;
using testing::plainRequest;

TEST(DemoDataSet, ProviderSessionLeadsToAWorkingPanel) {
  FakeService service;
  ASSERT_TRUE(service.start());
  DemoDataSet data;
  // Set after start(), which fixes the panel's port, and before install(), so that the session
  // hands out the right origin.
  data.panelOrigin = service.panel().baseUrl().toString();
  data.install(service);
  QNetworkAccessManager manager;

  const auto session = fetch(
      manager, plainRequest(service.api().url("/me/provider-session"), service.sslConfiguration()));
  ASSERT_EQ(session.status, 200);
  const QJsonObject grant = QJsonDocument::fromJson(session.body).object();
  EXPECT_EQ(grant["providerOrigin"].toString(), data.panelOrigin);
  const QString query =
      "username=" + grant["username"].toString() + "&password=" + grant["password"].toString();

  for (const char* action : {"get_live_categories", "get_live_streams", "get_vod_categories",
                             "get_vod_streams", "get_series_categories", "get_series"}) {
    SCOPED_TRACE(action);
    const auto reply =
        fetch(manager, plainRequest(service.panel().url("/player_api.php?" + query.toUtf8() +
                                                        "&action=" + action)));
    EXPECT_EQ(reply.status, 200);
    // A body that is no JSON array reads as an empty one, so this catches that as well.
    EXPECT_FALSE(QJsonDocument::fromJson(reply.body).array().isEmpty());
  }
  // Shows that the lists above depended on the credentials.
  const auto wrong = fetch(
      manager,
      plainRequest(service.panel().url("/player_api.php?username=x&password=y&action=get_series")));
  EXPECT_EQ(wrong.status, 401);
  const auto stream =
      fetch(manager, plainRequest(service.panel().url("/live/demo/demo-password/1001.ts")));
  EXPECT_EQ(stream.status, 200);
  EXPECT_EQ(stream.header("Content-Type"), "video/mp2t");
}

}  // namespace
}  // namespace velmora::fake
